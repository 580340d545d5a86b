/*
 * Implements the shared helpers declared for the whole program. Every date helper goes through
 * dateParts, which turns a QDateTime, QDate, number or text into a DateParts and rejects anything
 * else; FormatDatum adds the two-digit-year correction on top of that. The money, text, web-shop
 * and e-mail helpers work only on their arguments, but RoundTo5Rappen and StripNonDigits also
 * rewrite the argument they take by reference. The e-mail check splits the list, cleans each part
 * with trimBlanks and reports the first reason emailFault finds. The write probe and the message
 * helpers work through the program folder and the dialogs singleton.
 */
#include "app/core/modFunctions.h"

#include "app/core/WorkingWindows.h"
#include "platform/forms/Dialogs.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

#include <charconv>
#include <cmath>
#include <optional>

namespace core {
namespace {

// A date as a value gives it: wall-clock date and time, and whether a text wrote its year with two
// digits (the only case the 1980 correction is for).
struct DateParts {
    QDate date;
    // Midnight unless the value carried a time, so a QDate or a date-only text keeps midnight.
    QTime time{0, 0};
    bool twoDigitYear = false;
};

std::optional<DateParts> dateFromText(const QString& text)
{
    // Day first, then the month as one or two digits or three letters, then a four- or two-digit
    // year. The \2 backreference forces both separators to be the same, so "31/12.2024" fails. A
    // time needs hours and minutes; seconds are optional.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{1,2})([/.\-])(\d{1,2}|\p{L}{3})\2(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // A letter month gives 0 here and is looked up among the German abbreviations, without regard
    // to case. A name that matches none, or "00", leaves 0, and the QDate below is then invalid.
    int month = m.capturedView(3).toInt();
    if (month == 0) {
        for (int candidate = 1; candidate <= 12 && month == 0; ++candidate) {
            if (m.capturedView(3).compare(util::GermanMonthAbbreviation(candidate), Qt::CaseInsensitive) == 0)
                month = candidate;
        }
    }
    DateParts parts;
    int year = m.capturedView(4).toInt();
    // Two-digit years pivot at 30: "29" is read as 2029 and "30" as 1930.
    if (m.capturedLength(4) == 2) {
        year += year < 30 ? 2000 : 1900;
        parts.twoDigitYear = true;
    }
    parts.date = QDate(year, month, m.capturedView(1).toInt());
    // Without a seconds group, capturedView(7) is empty and toInt gives 0, so "8:05" is read as
    // 08:05:00.
    if (m.hasCaptured(5))
        parts.time = QTime(m.capturedView(5).toInt(), m.capturedView(6).toInt(), m.capturedView(7).toInt());
    // Out-of-range fields such as "31/02/2024" or "24:00" make QDate or QTime invalid, and the
    // text then counts as no date.
    if (!parts.date.isValid() || !parts.time.isValid())
        return std::nullopt;
    return parts;
}

std::optional<DateParts> dateParts(const QVariant& value)
{
    // Dispatches on the stored type, not on what the value could convert to: a bool or a byte
    // array gives nothing.
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.date().isValid())
            return std::nullopt;
        return DateParts{dateTime.date(), dateTime.time()};
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return std::nullopt;
        return DateParts{value.toDate()};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        // A typed NULL number would convert to 0.0 and be read as a day, so nullness is checked
        // first.
        if (value.isNull())
            return std::nullopt;
        // Numbers are OLE day counts: the whole part is the day and the fraction is the time of
        // day.
        const QDateTime dateTime = util::FromOleDate(value.toDouble(), Qt::UTC);
        if (!dateTime.isValid())
            return std::nullopt;
        return DateParts{dateTime.date(), dateTime.time()};
    }
    case QMetaType::QString:
        return dateFromText(value.toString());
    default:
        return std::nullopt;
    }
}

// Whole day number, a half day rounded to the even day.
double roundHalfToEven(double value)
{
    // For 29220.5 (noon on 31 Dec 1979) the floor is 29220 and the rest is exactly 0.5; 29220 is
    // even, so the result is 29220. 29221.5 gives 29222.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5)
        return down;
    if (rest > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

constexpr double kFirstDayOf1980 = 29221;

} // namespace

QDate ToDate(const QVariant& value)
{
    const auto parts = dateParts(value);
    return parts ? parts->date : QDate();
}

QString FormatDatum(const QVariant& value)
{
    const auto parts = dateParts(value);
    if (!parts)
        return {};
    QDate date = parts->date;
    // The time of day counts. 31/12/79 23:00 is day 29220.958, rounds to 29221 and stays in 1979.
    // 31/12/79 12:00 is 29220.5, rounds to 29220 and becomes 31/12/2079. A QDate, a number or a
    // four-digit year is never moved.
    const double day = util::ToOleDate(QDateTime(parts->date, parts->time, Qt::UTC));
    // A two-digit year that lands before 1980 means the 21st century.
    if (roundHalfToEven(day) < kFirstDayOf1980 && parts->twoDigitYear)
        date = date.addYears(100);
    return util::FormatGermanDate(date, u"dd/MM/yyyy");
}

QString StripNonDigits(QString& text)
{
    // Rewrites the caller's string in place, so the caller sees the blanks where the other
    // characters stood.
    for (QChar& c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            c = QLatin1Char(' ');
    }
    // The copy is taken after the rewrite, so removing every blank leaves only the digits.
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    return digits;
}

QString RoundTo5Rappen(double& amount)
{
    // Beyond this, a double no longer holds every hundredth; no amount of the program comes near it.
    constexpr double kLargest = 1e13;
    // Infinity, NaN and huge values are left unchanged and only formatted.
    if (!std::isfinite(amount) || std::fabs(amount) >= kLargest)
        return QString::number(amount, 'f', 2);

    // The amount's decimal value to the millionth: an amount computed in binary (10 % of 2.80 is
    // 0.27999999999999997) reads as the decimal amount it stands for (0.280000), and its digits count.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed, 6);
    const std::string_view digits(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);

    // cents first collects the whole units from the integer digits and only becomes cents below.
    qint64 cents = 0;
    for (char c : whole)
        cents = cents * 10 + (c - '0');
    const int tenths = fraction.size() > 0 ? fraction[0] - '0' : 0;
    const int hundredths = fraction.size() > 1 ? fraction[1] - '0' : 0;
    // Worked example: -2.8749 is written as "2.874900", giving whole 2, tenths 8 and hundredths 7.
    // That makes 200 + 80 = 280, plus 5 for the 7, so 285, and the amount becomes -2.85.
    cents = cents * 100 + tenths * 10;
    if (hundredths >= 8)
        cents += 10;
    else if (hundredths >= 3)
        cents += 5;

    // A zero result is written as plain 0.0 rather than with the input's sign, so -0.02 gives
    // "0.00".
    amount = cents == 0 ? 0.0 : std::copysign(static_cast<double>(cents) / 100.0, amount);
    return QString::number(amount, 'f', 2);
}

QString IntlIniPath()
{
    // GenericConfigLocation is the per-user configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tellaro/intl.ini");
}

void SetDateLocale()
{
    QSettings intl(IntlIniPath(), QSettings::IniFormat);
    intl.beginGroup(QStringLiteral("intl"));
    intl.setValue(QStringLiteral("sShortDate"), QStringLiteral("dd/MM/yyyy"));
    intl.setValue(QStringLiteral("sDate"), QStringLiteral("/"));
    intl.endGroup();
    // sync writes the file now, rather than only when intl is destroyed.
    intl.sync();
}

QVariant NullToEmpty(const QVariant& value)
{
    return value.isNull() ? QVariant(QString()) : value;
}

int DaysInFebruary(int year)
{
    return QDate::isLeapYear(year) ? 29 : 28;
}

namespace {
// The characters the web shop's pages carry as named entities, besides "&" and the line break.
const std::pair<QString, QString> kHtmlEntities[] = {
    {QStringLiteral("\""), QStringLiteral("&quot;")}, {QStringLiteral("ö"), QStringLiteral("&ouml;")},
    {QStringLiteral("Ö"), QStringLiteral("&Ouml;")},  {QStringLiteral("ü"), QStringLiteral("&uuml;")},
    {QStringLiteral("Ü"), QStringLiteral("&Uuml;")},  {QStringLiteral("ä"), QStringLiteral("&auml;")},
    {QStringLiteral("Ä"), QStringLiteral("&Auml;")},
};
} // namespace

QString HtmlEncode(const QVariant& text)
{
    if (text.isNull())
        return QStringLiteral(" ");
    QString s = text.toString();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    // "&" is escaped before the entity table so the "&" of each inserted entity is not escaped
    // again; in the other order "ö" would end as "&amp;ouml;".
    s.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    for (const auto& [plain, entity] : kHtmlEntities)
        s.replace(plain, entity);
    return s;
}

QString HtmlDecode(const QVariant& text)
{
    if (text.isNull())
        return QStringLiteral(" ");
    QString s = text.toString();
    // Only the exact "<br />" is turned back; "<br>" or "<BR />" stay as they are.
    s.replace(QStringLiteral("<br />"), QStringLiteral("\r\n"));
    // Entities match case-sensitively here, unlike "&amp;" below.
    for (const auto& [plain, entity] : kHtmlEntities)
        s.replace(entity, plain);
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return s;
}

QString UrlEncode(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    // Every byte of the UTF-8 form except the letters and digits of ASCII is written as "%" and its
    // upper-case hex code, so no character of a value (umlaut, brace, tab, lone CR or LF) reaches the
    // server page unencoded or changes how its query string is read.
    const QByteArray bytes = lines.toUtf8();
    QString out;
    // Three output characters per byte is the most any byte takes.
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += QLatin1Char(char(c));
        else
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

namespace {

// Why address fails, or "" when it is good. address is already trimmed and lower-case.
QString emailFault(const QString& address)
{
    // After lower-casing, the allowed characters are the digits, a-z, and @ . _ + -.
    static const QRegularExpression invalidCharacter(QStringLiteral("[^0-9a-z@._+\\-]"));
    static const QRegularExpression atThenDot(QStringLiteral("@.*\\."),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression shape(QStringLiteral("^.+@.+\\..+$"),
                                          QRegularExpression::DotMatchesEverythingOption);

    if (address.size() < 7)
        return QStringLiteral(" : Too short!");
    if (invalidCharacter.match(address).hasMatch())
        return QStringLiteral(" : Invalid character in email!");
    // Needs a dot somewhere after an "@"; "ab.cd@ef" fails here.
    if (!atThenDot.match(address).hasMatch())
        return QStringLiteral(" : Missing the @ or .!");
    if (address.count(QLatin1Char('@')) > 1)
        return QStringLiteral(" : Too many @!");
    if (!shape.match(address).hasMatch() || address.endsWith(QLatin1Char('@')) ||
        address.endsWith(QLatin1Char('.')) || address.startsWith(QLatin1Char('@')) ||
        address.startsWith(QLatin1Char('.')) || address.contains(QStringLiteral("..")))
        return QStringLiteral(" : Invalid format!");
    const qsizetype suffix = address.size() - address.lastIndexOf(QLatin1Char('.')) - 1;
    if (suffix > 3)
        return QStringLiteral(" : Suffix too long!");
    if (suffix < 2)
        return QStringLiteral(" : Suffix too short!");
    return {};
}

QString trimBlanks(QStringView text)
{
    // Strips only the blank U+0020 at both ends, unlike QString::trimmed. A tab or line break
    // stays and then fails the character check.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.sliced(first, last - first).toString();
}

} // namespace

bool IsValidEmailAddress(const QString& list, QString& errorText)
{
    // A failure the check does not expect is shown, and the answer is no.
    const auto fail = [](const QString& reason) {
        forms::Dialogs::instance().MsgBox(QStringLiteral("PublicFonctions.IsValidEmailAddress : \n") + reason,
                                          forms::Buttons::Ok, forms::Icon::None, QStringLiteral("Tellaro"));
        return false;
    };
    if (list.isEmpty())
        return fail(QStringLiteral("Die Liste enthält keine E-Mail Adresse."));
    try {
        QStringView addresses(list);
        // Only one trailing ";" is dropped, so with ";;" the last part is empty and fails as too
        // short.
        if (addresses.endsWith(QLatin1Char(';')))
            addresses.chop(1);
        if (addresses.isEmpty())
            return false;
        // Parts are checked in list order. An empty part between two ";" becomes "" and fails as
        // too short, leaving errorText as just " : Too short!".
        for (QStringView part : addresses.split(QLatin1Char(';'))) {
            const QString address = trimBlanks(part).toLower();
            const QString fault = emailFault(address);
            if (!fault.isEmpty()) {
                errorText = address + fault;
                return false;
            }
        }
    } catch (const std::exception& error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }
    errorText.clear();
    return true;
}

bool CheckWriteAccess()
{
    const QString probe = util::ProgramPath(QStringLiteral("WriteTest.tmp"));
    bool ok = true;
    // A leftover probe from an earlier run is removed first; a probe that cannot be removed
    // already counts as missing rights.
    if (QFile::exists(probe) && !QFile::remove(probe))
        ok = false;
    QString read;
    if (ok) {
        QFile file(probe);
        // All three steps must succeed: opening with truncation, writing exactly the three bytes
        // "OK\n", and flushing.
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("OK\n") == 3 && file.flush();
        file.close();
        // Reading the file back catches a write that reported success but left other content.
        // readLine keeps the line break, which trimmed drops.
        if (ok && file.open(QIODevice::ReadOnly))
            read = QString::fromLatin1(file.readLine()).trimmed();
        file.close();
        // The probe is deleted even after a failed write or read, and a probe that cannot be
        // deleted counts as a failure.
        if (file.exists() && !file.remove())
            ok = false;
    }
    if (ok && read == QLatin1String("OK"))
        return true;
    TellNoWriteAccess();
    return false;
}

void TellNoWriteAccess()
{
    forms::Dialogs::instance().MsgBox(
        QStringLiteral("Dieser Benutzer hat keine Schreibzugriff. Geben Sie dem Benutzer die nötigen "
                       "Berechtigungen oder starten Sie die Applikation als Administrator. Das Programm wird "
                       "nun beendet."),
        forms::Buttons::Ok, forms::Icon::Information, QStringLiteral("Keine Benutzerberechtigung"));
}

void ShowOnlineShopTransfer()
{
    // Modeless, so the main window stays usable while the transfer window is open.
    ShowWorkingWindow(QStringLiteral("frmOnlineShopTransfer"), WindowShow::Modeless);
}

} // namespace core
