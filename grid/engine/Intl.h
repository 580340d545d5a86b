// The number, date and time settings of the [intl] profile section, read once at module start.
#pragma once

#include "engine/Platform.h"

#include <string>

namespace tabulon {

struct IntlSettings {
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string decimal = ".";
    std::string thousand = ",";
    std::string am = "AM";
    std::string pm = "PM";
    std::string currency = "$";
    std::string shortDate = "M/D/YY"; // upper-cased
    bool clock24 = false;
    bool hourLeadingZero = false;

    // Derived pictures.
    std::string hourPicture = "h";
    std::string timeFormat = "h:mm:ss p\\m";
    std::string dateTimeFormat = "M/D/YY h:mm:ss p\\m";
    int dateOrder = 0; // 0 month-day-year, 1 day-month-year, 2 year-month-day
};

IntlSettings ReadIntlSettings(ProfileReader& profile);

// The date order of an upper-cased short date picture: 1 when D < M < Y, 2 when Y < M < D, else 0.
int DateOrderOf(const std::string& upperShortDate);

// The first n UTF-8 characters of text.
std::string KeepCharacters(std::string_view text, std::size_t n);

} // namespace tabulon
