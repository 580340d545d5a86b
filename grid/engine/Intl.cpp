/*
 * Reads the [intl] profile section into IntlSettings, cutting each string to a count of UTF-8
 * characters and upper-casing the short date picture. It then builds the hour picture, time
 * format, date-time format and date order from what was read, so the derived fields always match
 * the read ones.
 */
#include "engine/Intl.h"

#include "engine/Utf8.h"

#include <cctype>

namespace tabulon {

std::string KeepCharacters(std::string_view text, std::size_t n)
{
    // Steps one character boundary at a time; n = 0 gives an empty string, and a text shorter than
    // n characters comes back whole.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i) {
        pos = Utf8NextBoundary(text, pos);
    }
    return std::string(text.substr(0, pos));
}

int DateOrderOf(const std::string& s)
{
    // Only the first M, D and Y count: "D/M/YY" gives positions 0, 2 and 4, so 1; "M/D/YY" falls
    // through to 0, as does any picture lacking one of the letters.
    const auto m = s.find('M');
    const auto d = s.find('D');
    const auto y = s.find('Y');
    if (m == std::string::npos || d == std::string::npos || y == std::string::npos) {
        return 0;
    }
    if (d < m && m < y) {
        return 1;
    }
    if (y < m && m < d) {
        return 2;
    }
    return 0;
}

IntlSettings ReadIntlSettings(ProfileReader& p)
{
    IntlSettings s;
    s.dateSeparator = KeepCharacters(p.GetProfileString("intl", "sDate", "/"), 1);
    s.timeSeparator = KeepCharacters(p.GetProfileString("intl", "sTime", ":"), 1);
    s.decimal = KeepCharacters(p.GetProfileString("intl", "sDecimal", "."), 1);
    s.thousand = KeepCharacters(p.GetProfileString("intl", "sThousand", ","), 1);
    s.am = KeepCharacters(p.GetProfileString("intl", "s1159", "AM"), 9);
    s.pm = KeepCharacters(p.GetProfileString("intl", "s2359", "PM"), 9);
    s.currency = KeepCharacters(p.GetProfileString("intl", "sCurrency", "$"), 9);
    s.shortDate = KeepCharacters(p.GetProfileString("intl", "sShortDate", "M/d/yy"), 49);
    // Only ASCII letters are raised, which is all DateOrderOf needs, since it looks for upper-case
    // M, D and Y.
    for (char& c : s.shortDate) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    s.clock24 = p.GetProfileInt("intl", "iTime", 0) != 0;
    s.hourLeadingZero = p.GetProfileInt("intl", "iTLZero", 0) != 0;

    // With the defaults (12-hour, no leading zero, ":") this gives "h", then "h:mm:ss" with the "
    // p\m" suffix that only 12-hour settings get.
    s.hourPicture = s.clock24 ? (s.hourLeadingZero ? "HH" : "H") : (s.hourLeadingZero ? "hh" : "h");
    s.timeFormat = s.hourPicture + s.timeSeparator + "mm" + s.timeSeparator + "ss";
    if (!s.clock24) {
        s.timeFormat += " p\\m";
    }
    s.dateTimeFormat = s.shortDate + " " + s.timeFormat;
    s.dateOrder = DateOrderOf(s.shortDate);
    return s;
}

} // namespace tabulon
