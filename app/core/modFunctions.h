#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Small procedures the whole program shares: date texts, 5-Rappen rounding, text clean-up for the web
// shop, e-mail address checks, the write probe and the date settings of the start. They keep no state.
namespace core {

// The day of a value: a QDateTime, a QDate, a number (an OLE date) or a text in day, month, year order
// ("31/12/2024", "31.12.2024", "31-12-2024", "31/Dez/2024", a two-digit year "31/12/24" read in the
// window 1930..2029, each optionally followed by "HH:MM" or "HH:MM:SS"). Anything else gives an invalid
// QDate, so ToDate(value).isValid() tells whether a field holds a date.
QDate ToDate(const QVariant& value);

// The date as "DD/MM/YYYY". A text whose year was written with two digits and that reads as a day
// before 1 January 1980 (day number, rounded half to even, below 29221) is moved 100 years forward:
// "15/06/75" -> "15/06/2075", "15/06/85" -> "15/06/1985". A value that is no date gives "".
QString FormatDatum(const QVariant& value);

// Every character of text that is not one of the digits 0-9 becomes a blank in text itself; the result
// is the digits alone: "079 123/45-67" leaves "079 123 45 67" in text and returns "0791234567".
QString StripNonDigits(QString& text);

// Rounds amount to a multiple of 0.05 by its hundredths digit (0-2 down, 3-7 to 5, 8-9 up), keeping the
// sign; digits beyond the hundredths do not count. The digits are those of the amount's decimal value
// to the millionth, so 0.58 gives 0.60 although 0.58 x 100 is 57.999... in binary, and 2.80 x 0.1
// (0.27999999999999997 in binary) gives 0.30. amount is replaced by the rounded value;
// the result is its text with two decimals ("12.35", "0.00").
QString RoundTo5Rappen(double& amount);

// The per-user file that carries the program's date settings in its [intl] section
// ($XDG_CONFIG_HOME/Tellaro/intl.ini); the start names it to the grid library.
QString IntlIniPath();
// Writes the short-date format "dd/MM/yyyy" and the date separator "/" into IntlIniPath(). The
// machine's locale is left alone. A failure to write leaves the grid library on its own defaults.
void SetDateLocale();

// "" for a null value (a database NULL, an empty QVariant), else the value itself.
QVariant NullToEmpty(const QVariant& value);

// 29 in a leap year of the Gregorian calendar (1900 is none, 2000 is one), else 28.
int DaysInFebruary(int year);

// Text for the web shop's pages: CR LF -> "<br />", "&" -> "&amp;", '"' -> "&quot;", and ö Ö ü Ü ä Ä
// to their entities; nothing else changes. A null value gives " ".
QString HtmlEncode(const QVariant& text);
// The reverse; "&amp;" is decoded last and regardless of case, so an entity text that stood in the
// original comes back as that text. A "<br />" that stood in the original comes back as CR LF.
// A null value gives " ".
QString HtmlDecode(const QVariant& text);

// Percent-encoding for the server pages: CR LF first becomes "<br />", then every character other than
// the ASCII letters and digits becomes "%" and the upper-case hex code of each byte of its UTF-8 form,
// each character once ("ü" -> "%C3%BC", a lone LF -> "%0A").
QString UrlEncode(const QString& text);

// Checks a ";"-separated list of e-mail addresses (a trailing ";" is ignored); each address is checked
// trimmed of blanks and in lower case. On the first bad address errorText becomes that address and the
// reason (" : Too short!", " : Invalid character in email!", " : Missing the @ or .!", " : Too many @!",
// " : Invalid format!", " : Suffix too long!", " : Suffix too short!") and the result is false. All
// good: errorText is emptied, true. A list without any address (";") is false and leaves errorText as it
// is. An empty list, or any other failure inside the check, is shown in a message box
// ("PublicFonctions.IsValidEmailAddress : " and the reason) and answered false.
bool IsValidEmailAddress(const QString& list, QString& errorText);

// Probes that the user may write into the program folder: writes "OK" into "WriteTest.tmp" there,
// reads it back and deletes it. On any failure it tells the user that the program will end and
// returns false; the start then ends the program.
bool CheckWriteAccess();
// Its message alone, for data that cannot be written although the program folder can.
void TellNoWriteAccess();

// Opens the web shop's transfer window (or brings it back when it is open).
void ShowOnlineShopTransfer();

} // namespace core
