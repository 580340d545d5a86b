#pragma once

#include <QString>
#include <QtGlobal>

// The web shop's texts and the order confirmation e-mail (tbl_OnlineShop_Dokumente): row 1 the current
// texts, row 0 the defaults, both created by the database tool. The shop's texts are kept HTML-encoded
// (the shop shows them as they stand); the e-mail's subject and body stay plain.
namespace shop {

// True for the nine document keys: "Danke", "Kontakt", "AGB", "FAQ", "Widerspruchsrecht",
// "Datenschutz", "Informationen", "Betreff", "ConfoText".
bool IsShopDokumentKey(const QString& key);

// The text of one document in row id, decoded where it is stored encoded. Empty for an unknown key, a
// missing row or a null value. Throws db::Error.
QString LoadShopDokument(const QString& key, qint32 id);

// Writes one document into row 1, encoded where it is stored encoded. False (nothing written) when the
// key is unknown or row 1 is missing. Throws db::Error.
bool SaveShopDokument(const QString& text, const QString& key);

// True when the row exists.
bool ShopDokumenteRowExists(qint32 id);

} // namespace shop
