#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The web shop's look (tbl_OnlineShop_CorporateIdentity): row 1 holds the current settings, row 0 the
// defaults; the database tool creates both and nothing here adds or deletes a row. The title picture is a
// file in Internet/: the last chosen picture waits as "temp_logo_kurier.<ext>", the saved one is
// "logo_kurier.<ext>", the default "logo_demokurier.jpg" comes with the program. Every statement is bound.
namespace shop {

struct CorporateIdentity {
    qint32 lng_ID = 1;
    QString txt_BalkenfarbeDEZ; // 24-bit colour, red in the low byte, as decimal text
    QString txt_BalkenfarbeHEX; // the same as six hex digits red, green, blue
    QString txt_SchriftfarbeDEZ;
    QString txt_SchriftfarbeHEX;
    QString txt_Hintergrundbild; // file name inside Internet/
    QString txt_ShopTitel;
};

// The row with this lng_ID (1 current, 0 defaults); nullopt when the database lacks it.
std::optional<CorporateIdentity> LoadCorporateIdentity(qint32 id);

// Writes the record into row 1. False (nothing written) when row 1 is missing. Throws db::Error.
bool SaveCorporateIdentity(const CorporateIdentity& settings);

// A colour value (red in the low byte) as six upper-case hex digits red, green, blue: 255 -> "FF0000".
QString ColorCodeToRGB(qint32 color);

// Quotes and apostrophes are not allowed in the shop's title and places: the shop's pages put them
// between quotes.
QString StripQuotes(const QString& text);

// The picture files of the look, all inside Internet/ of the program folder.
QString InternetPath(const QString& fileName);
QString DefaultLogoName(); // "logo_demokurier.jpg"

// Checks a chosen title picture: a GIF or JPEG of exactly 900 x 80 pixels. On success returns the
// three-letter extension the picture is kept under ("jpg", "gif", or the chosen name's own spelling of
// it such as "GIF"); otherwise nullopt and refusal holds the German message to show.
std::optional<QString> CheckLogo(const QString& path, QString& refusal);

// Copies a file to Internet/temp_logo_kurier.<ext>, replacing an earlier one. False with the reason.
bool StageLogo(const QString& source, const QString& ext, QString& error);

// Installs Internet/temp_logo_kurier.<ext> (first made from logo_demokurier.<ext> when there is none) as
// Internet/logo_kurier.<ext>. The old logo is replaced only once the copy is complete. False with the
// reason; the installed logo is then unchanged.
bool InstallLogo(const QString& ext, QString& error);

} // namespace shop
