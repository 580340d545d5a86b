#pragma once

#include <QString>

// The messages the web shop's settings windows share.
namespace shop {

// The database lacks a row a settings window needs (an old or damaged database): what names the
// settings ("Die Gestaltung des Online Shops").
void ReportMissingShopRow(const QString& title, const QString& what);

} // namespace shop
