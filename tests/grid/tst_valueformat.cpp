// Values: format pictures (number, date/time, text, boolean, literal) with the [intl] settings, plain texts
// of the data types, fitting into a cell width, parsing typed text back by type and edit picture, the
// calendar, default values of new rows and the cell flag words of a row.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/RowStorage.h"
#include "engine/ValueFormat.h"
#include "engine/ValueParse.h"

#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Copies the object bytes of v in the host's byte order, so each test value reaches the engine
// exactly as a cell of that type holds it. The size of the returned array is sizeof v, and the
// helpers below pass that size on as the cell length.
template <class T> QByteArray Raw(T v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

// Builds a fixed-length cell of length bytes, zero-filled, holding the first bytes of text. When
// text has at least length bytes no terminator is left, as in Text("abcd", 4), which the
// plain-text rows use for a string that fills its whole field.
QByteArray Text(const char* text, int length)
{
    QByteArray b(length, '\0');
    // std::min keeps the copy inside the buffer when text is longer than the field.
    std::memcpy(b.data(), text, std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(length)));
    return b;
}

// Lays out an SQL DateTime cell as 4 bytes of day number followed by 4 bytes of ticks, 8 bytes in
// all, the same size as the zero8 buffers used when storing parsed dates.
QByteArray SqlDateTime(std::int32_t days, std::uint32_t ticks)
{
    return Raw(days) + Raw(ticks);
}

// Day number of an SQL DateTime value for a date (day 0 is 1 January 1900).
std::int32_t SqlDay(int year, int month, int day)
{
    return JulianDay(year, month, day) - kSqlDateTimeDayZero;
}

// Turns a time of day into milliseconds, then into ticks of 1/300 second, multiplying by 3 before
// dividing by 10 so whole seconds stay exact. 13:30:15 is 48,615,000 ms and 14,584,500 ticks; even
// the last second of a day stays far below the int limit after the multiply.
std::uint32_t Ticks(int hour, int minute, int second)
{
    return static_cast<std::uint32_t>((hour * 3600000 + minute * 60000 + second * 1000) * 3 / 10);
}

// The built-in [intl] defaults, or the settings of a Swiss German desktop.
IntlSettings Intl(const QString& name)
{
    // With an empty or unknown name the profile stays empty, so ReadIntlSettings gives its
    // built-in defaults: "," grouping, "." decimals and month-first dates, as the rows below
    // expect.
    FakeProfile p;
    if (name == "de") {
        p.values = {{"intl/sDecimal", "."},   {"intl/sThousand", "'"}, {"intl/sShortDate", "dd.MM.yyyy"},
                    {"intl/sDate", "."},      {"intl/iTime", "1"},     {"intl/iTLZero", "1"},
                    {"intl/sCurrency", "CHF"}};
    } else if (name == "comma") {
        // Swaps the two separators only; every other setting stays at its default.
        p.values = {{"intl/sDecimal", ","}, {"intl/sThousand", "."}};
    } else if (name == "dmy") {
        // "dmy" and "ymd" change only the short-date order, which decides how ParseDateTimeText
        // reads the parts of a date.
        p.values = {{"intl/sShortDate", "dd/MM/yyyy"}};
    } else if (name == "ymd") {
        p.values = {{"intl/sShortDate", "yyyy-MM-dd"}};
    }
    return ReadIntlSettings(p);
}

// Formats with no device context, a width of 0 and a '\0' fill, so the text is never fitted to a
// cell; fittingIntoTheCellWidth shows that a null context fits nothing. The cell length is the
// byte count of value.
QString Format(const QByteArray& value, std::uint16_t type, const QString& picture, const IntlSettings& intl)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.constData());
    return QString::fromStdString(FormatCellText(nullptr, picture.toStdString(), bytes, type,
                                                 static_cast<std::uint16_t>(value.size()), 0, '\0', intl));
}

// A context that measures every character 6 pixels wide.
class MeasuringContext final : public DeviceContext {
public:
    // The drawing calls record nothing; the tests check only the text FormatCellText returns.
    void FillRect(const RECT&, COLORREF) override {}
    void SetPen(int, int, COLORREF) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const RECT&, bool, COLORREF) override {}
    void InvertRect(const RECT&) override {}
    void DrawFocusRect(const RECT&) override {}
    void SelectFont(const LOGFONT&) override {}
    void SetTextColor(COLORREF) override {}
    void SetBkColor(COLORREF) override {}
    void SetBkMode(int) override {}
    int DrawText(std::string_view, RECT&, std::uint32_t) override { return 12; }
    void TextOut(int, int, std::string_view) override {}
    // Width is the count of UTF-16 units of the UTF-8 text times 6, so "ä" counts as one character
    // like "a"; a 6-character text such as "12,345" measures 36 pixels.
    POINT GetTextExtent(std::string_view text) override
    {
        return {
            static_cast<std::int32_t>(QString::fromUtf8(text.data(), static_cast<int>(text.size())).size()) *
                6,
            12};
    }
    int GetTextHeight() override { return 12; }
    int GetAverageCharWidth() override { return 6; }
    void SaveState() override {}
    void RestoreState() override {}
    void IntersectClipRect(const RECT&) override {}
    void ExcludeClipRect(const RECT&) override {}
    void DrawPicture(HBITMAP, const RECT&, int, int) override {}
};

// A grid with the given column types (and lengths for the variable ones).
struct Grid {
    EngineKit kit;
    // Members are built in declaration order, so owner exists before the constructor body asks for
    // owner.hwnd() as the parent of the grid.
    TestOwner owner;
    HWND grid = 0;

    // Each pair is (data type, length). Columns are numbered from 0 in list order, and a length of
    // 0 skips TBM_SETDATALEN, so only variable-length columns such as ZSTRING get one.
    explicit Grid(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> columns)
    {
        grid = MakeGrid(owner.hwnd());
        Send(grid, TBM_SETCOLCOUNT, columns.size());
        WPARAM c = 0;
        for (const auto& [type, length] : columns) {
            Send(grid, TBM_SETDATATYPE, c, type);
            if (length != 0) {
                Send(grid, TBM_SETDATALEN, c, length);
            }
            ++c;
        }
    }
    // Selects (column, row) with TBM_SETTARGET and reads the cell into a value-initialized T. T
    // must have the cell's size, as in newRowsTakeTheDefaultValues, which reads an 8-byte ZSTRING
    // column as std::array<char, 8>.
    template <class T> T Value(std::int32_t row, std::uint16_t column)
    {
        T v{};
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&v));
        return v;
    }
    // Reaches the attribute store through the instance block handle kept in window long 0, so
    // tests can count live row and cell entries directly.
    AttributeStore& Store()
    {
        return LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)))->attrs.store;
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot with a _data partner runs once for each row
// added there, and QFETCH reads that row's columns.
class TestValueFormat : public QObject {
    Q_OBJECT

private slots:
    void numberPictures_data();
    void numberPictures();
    void plainTexts_data();
    void plainTexts();
    void textAndLiteralPictures_data();
    void textAndLiteralPictures();
    void dateTimePictures_data();
    void dateTimePictures();
    void booleanPictures_data();
    void booleanPictures();
    void fittingIntoTheCellWidth();
    void parseByType_data();
    void parseByType();
    void textIsCutAtCharacterBoundaries_data();
    void textIsCutAtCharacterBoundaries();
    void dateTimeTexts_data();
    void dateTimeTexts();
    void storingParsedDates();
    void editPictures_data();
    void editPictures();
    void editTextParsesThroughTheEditPicture_data();
    void editTextParsesThroughTheEditPicture();
    void calendar();
    void newRowsTakeTheDefaultValues();
    void rowCellFlagWords();
};

// Each row gives a raw cell value, its type, a number picture, the profile name for Intl and the
// text FormatCellText must give.
void TestValueFormat::numberPictures_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("intl");
    QTest::addColumn<QString>("expected");

    // 1234.567 to two places rounds to 1234.57 and gets a grouping comma every three digits.
    QTest::newRow("grouped, rounded") << Raw(1234.567) << int(TBT_REAL8) << "#,##0.00"
                                      << ""
                                      << "1,234.57";
    QTest::newRow("grouping of seven digits") << Raw(1234567) << int(TBT_INT4) << "#,##0"
                                              << ""
                                              << "1,234,567";
    QTest::newRow("negative grouped") << Raw(-1234.5) << int(TBT_SQLFLT8) << "#,##0.00"
                                      << ""
                                      << "-1,234.50";
    // Parentheses around the picture wrap a negative value. A positive value keeps their places as
    // blanks, as the next row shows with " 5 ".
    QTest::newRow("negative in parentheses") << Raw(-5) << int(TBT_INT4) << "(#,##0)"
                                             << ""
                                             << "(5)";
    QTest::newRow("positive between blanks") << Raw(5) << int(TBT_INT4) << "(#,##0)"
                                             << ""
                                             << " 5 ";
    // A trailing b gives an empty text for zero; the -0.0 row shows that negative zero counts as
    // zero.
    QTest::newRow("blank when zero") << Raw(0) << int(TBT_INT4) << "#,##0b"
                                     << ""
                                     << "";
    QTest::newRow("blank when zero, negative zero") << Raw(-0.0) << int(TBT_REAL8) << "0.00b"
                                                    << ""
                                                    << "";
    QTest::newRow("not blank when not zero") << Raw(3) << int(TBT_INT2) << "#,##0b"
                                             << ""
                                             << "3";
    // 0 places fill with zeros, ? places with blanks, and # places drop when the value has no
    // digit there. Digits beyond the picture all appear, so 123456 under "0" stays whole.
    QTest::newRow("zeros fill") << Raw(7) << int(TBT_INT4) << "000"
                                << ""
                                << "007";
    QTest::newRow("question marks blank") << Raw(7) << int(TBT_INT4) << "??0"
                                          << ""
                                          << "  7";
    QTest::newRow("hashes drop") << Raw(7) << int(TBT_INT4) << "##0"
                                 << ""
                                 << "7";
    QTest::newRow("surplus digits at the first place") << Raw(123456) << int(TBT_INT4) << "0"
                                                       << ""
                                                       << "123456";
    // A + place shows the sign either way. A - place shows only a minus, with a blank for positive
    // values, and it may trail the digits.
    QTest::newRow("plus sign") << Raw(std::int16_t{5}) << int(TBT_INT2) << "+0"
                               << ""
                               << "+5";
    QTest::newRow("plus sign, negative") << Raw(std::int16_t{-5}) << int(TBT_INT2) << "+0"
                                         << ""
                                         << "-5";
    QTest::newRow("minus sign, positive") << Raw(5) << int(TBT_INT4) << "-0"
                                          << ""
                                          << " 5";
    QTest::newRow("trailing minus") << Raw(-5) << int(TBT_INT4) << "0-"
                                    << ""
                                    << "5-";
    // 9.996 rounds to 10.00, the carry adding a digit before the point; 2.5 in single precision
    // rounds up to 3.
    QTest::newRow("rounding carries") << Raw(9.996) << int(TBT_REAL8) << "0.00"
                                      << ""
                                      << "10.00";
    QTest::newRow("single rounds") << Raw(2.5f) << int(TBT_REAL4) << "0"
                                   << ""
                                   << "3";
    QTest::newRow("integer with decimals") << Raw(5) << int(TBT_INT4) << "0.00"
                                           << ""
                                           << "5.00";
    QTest::newRow("value below one") << Raw(0.5) << int(TBT_REAL8) << "#,##0.00"
                                     << ""
                                     << "0.50";
    QTest::newRow("unsigned 32-bit") << Raw(4000000000u) << int(TBT_UINT4) << "#,##0"
                                     << ""
                                     << "4,000,000,000";
    // SQL Money holds the value times 10,000 in 64 bits, so 15000 is 1.5, 12345678 is 1234.5678
    // and -50 is -0.0050.
    QTest::newRow("money to two places") << Raw(std::int64_t{15000}) << int(TBT_SQLMONEY) << "0.00"
                                         << ""
                                         << "1.50";
    QTest::newRow("money to four places") << Raw(std::int64_t{12345678}) << int(TBT_SQLMONEY) << "$#,##0.0000"
                                          << ""
                                          << "$1,234.5678";
    QTest::newRow("negative money") << Raw(std::int64_t{-50}) << int(TBT_SQLMONEY) << "0.0000"
                                    << ""
                                    << "-0.0050";
    // With "de" the $ becomes the desktop currency "CHF" and grouping uses the apostrophe, so
    // 1234.5 gives "CHF 1'234.50".
    QTest::newRow("currency and separators of the desktop") << Raw(1234.5) << int(TBT_REAL8) << "$ #,##0.00"
                                                            << "de"
                                                            << "CHF 1'234.50";
    // The picture still writes "," and "."; with "comma" the output swaps them for the [intl]
    // signs.
    QTest::newRow("decimal comma") << Raw(1234.567) << int(TBT_REAL8) << "#,##0.00"
                                   << "comma"
                                   << "1.234,57";
    // Text in double quotes and a character after a backslash are copied out unchanged.
    QTest::newRow("quoted and escaped literals") << Raw(12) << int(TBT_INT4) << "\"No. \"0\\%"
                                                 << ""
                                                 << "No. 12%";
    // A number picture on a string type gives "?".
    QTest::newRow("not a number type") << Text("abc", 4) << int(TBT_ZSTRING) << "#,##0"
                                       << ""
                                       << "?";
}

void TestValueFormat::numberPictures()
{
    QFETCH(QByteArray, value);
    QFETCH(int, type);
    QFETCH(QString, picture);
    QFETCH(QString, intl);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, type, picture, Intl(intl)), expected);
}

// Each row gives raw bytes and a type with the text DefaultValueText must give; the same text is
// expected for an empty picture.
void TestValueFormat::plainTexts_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // Money shows all four decimal places: 15000 is 1.5000 and 5 is 0.0005.
    QTest::newRow("money 1.5") << Raw(std::int64_t{15000}) << int(TBT_SQLMONEY) << "1.5000";
    QTest::newRow("money below a unit") << Raw(std::int64_t{5}) << int(TBT_SQLMONEY) << "0.0005";
    QTest::newRow("negative money") << Raw(std::int64_t{-123456}) << int(TBT_SQLMONEY) << "-12.3456";
    // Doubles show only significant decimals: 0.25 stays "0.25" and 3.0 loses its point.
    QTest::newRow("double, significant decimals") << Raw(0.25) << int(TBT_REAL8) << "0.25";
    QTest::newRow("whole double") << Raw(3.0) << int(TBT_SQLFLT8) << "3";
    QTest::newRow("signed byte") << Raw(std::int8_t{-1}) << int(TBT_INT1) << "-1";
    QTest::newRow("unsigned byte") << Raw(std::uint8_t{255}) << int(TBT_UINT1) << "255";
    // The SQL one-byte integer reads its byte unsigned, so 200 stays 200, while TBT_INT1 reads the
    // byte 0xFF as -1.
    QTest::newRow("SQL Int1 is unsigned") << Raw(std::uint8_t{200}) << int(TBT_SQLINT1) << "200";
    QTest::newRow("unsigned 16-bit") << Raw(std::uint16_t{65535}) << int(TBT_UINT2) << "65535";
    QTest::newRow("check box") << Raw(-1) << int(TBT_CHECKBOX) << "-1";
    // An SQL Bit shows "True" or "False"; TBT_CHAR shows its single byte 0xE4 as the character "ä"
    // in UTF-8.
    QTest::newRow("SQL Bit true") << Raw(std::uint8_t{1}) << int(TBT_SQLBIT) << "True";
    QTest::newRow("SQL Bit false") << Raw(std::uint8_t{0}) << int(TBT_SQLBIT) << "False";
    QTest::newRow("character") << Raw(std::uint8_t{0xE4}) << int(TBT_CHAR) << "ä";
    QTest::newRow("zstring") << Text("Crème", 10) << int(TBT_ZSTRING) << "Crème";
    QTest::newRow("zstring filling its length") << Text("abcd", 4) << int(TBT_SQLCHAR) << "abcd";
    // The first byte counts the text bytes that follow: 3 keeps "abc" of "abcdef", and a count of
    // 9 with only 3 bytes stored still keeps just those 3.
    QTest::newRow("varchar counted") << QByteArray("\x03"
                                                   "abcdef",
                                                   7)
                                     << int(TBT_SQLVARCHAR) << "abc";
    QTest::newRow("varchar count beyond its length") << QByteArray("\x09"
                                                                   "abc",
                                                                   4)
                                                     << int(TBT_SQLVARCHAR) << "abc";
    // A final C3 opens a two-byte UTF-8 sequence with nothing after it, so it is dropped and "ab"
    // remains.
    QTest::newRow("stored text cut inside a character")
        << QByteArray("ab\xC3", 3) << int(TBT_SQLCHAR) << "ab";
    // The plain date-time text uses a two-digit year, a 12-hour clock and lower-case am/pm.
    QTest::newRow("date time") << SqlDateTime(SqlDay(1996, 12, 31), Ticks(13, 30, 15)) << int(TBT_SQLDATETIME)
                               << "12/31/96 1:30:15 pm";
    // A bitmap has no text and shows "N/A".
    QTest::newRow("bitmap") << Raw(7) << int(TBT_BITMAP) << "N/A";
}

void TestValueFormat::plainTexts()
{
    QFETCH(QByteArray, value);
    QFETCH(int, type);
    QFETCH(QString, expected);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.constData());
    // The byte count of value is passed as the cell length, so the varchar rows get their field
    // size from it.
    QCOMPARE(QString::fromStdString(
                 DefaultValueText(bytes, type, static_cast<std::uint16_t>(value.size()), Intl({}))),
             expected);
    // An empty picture shows the plain text.
    QCOMPARE(Format(value, type, "", Intl({})), expected);
}

// Each row gives a text, stored as a terminated ZSTRING, a text picture and the expected result.
void TestValueFormat::textAndLiteralPictures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");

    // u upper-cases one character and l lowers one, so "u@" changes only the first and "ll@" the
    // first two. "ä" becomes "Ä", so the case mapping reaches beyond ASCII.
    QTest::newRow("upper first, rest as is") << "abc"
                                             << "u@"
                                             << "Abc";
    QTest::newRow("upper an umlaut") << "ärger"
                                     << "u@"
                                     << "Ärger";
    QTest::newRow("lower") << "ABC"
                           << "ll@"
                           << "abC";
    // _ and n each hold one character and the rest of the text is dropped. Literals between places
    // are copied, so "0791234567" splits as 079 123 45 67.
    QTest::newRow("fixed places") << "abcdef"
                                  << "___"
                                  << "abc";
    QTest::newRow("places around literals") << "0791234567"
                                            << "nnn nnn nn nn"
                                            << "079 123 45 67";
    // @ takes whatever the fixed places leave: with one _ after it, "abcdef" gives "abcde", then
    // "-", then "f". When the text runs short, "[@___]" leaves the _ places empty and still shows
    // the literals, giving "[ab]".
    QTest::newRow("at sign takes what the others leave") << "abcdef"
                                                         << "@-_"
                                                         << "abcde-f";
    QTest::newRow("text shorter than the places") << "ab"
                                                  << "[@___]"
                                                  << "[ab]";
    // A backslash makes the next @ a literal. A picture of only a quoted literal shows that
    // literal instead of the text, and the *. fill marker adds nothing, since Format gives no
    // context or width to fill.
    QTest::newRow("escaped at sign") << "abc"
                                     << "\\@@"
                                     << "@abc";
    QTest::newRow("literal picture") << "abc"
                                     << "\"Total\""
                                     << "Total";
    QTest::newRow("fill marker outputs nothing") << "abc"
                                                 << "*.@"
                                                 << "abc";
}

void TestValueFormat::textAndLiteralPictures()
{
    QFETCH(QString, text);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    // The extra byte beyond the UTF-8 length gives the ZSTRING its terminator.
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(
        Format(Text(utf8.constData(), static_cast<int>(utf8.size()) + 1), TBT_ZSTRING, picture, Intl({})),
        expected);
}

void TestValueFormat::dateTimePictures_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("intl");
    QTest::addColumn<QString>("expected");

    // 31 December 1996 at 13:05:09, a Tuesday.
    const QByteArray newYear = SqlDateTime(SqlDay(1996, 12, 31), Ticks(13, 5, 9));
    // With "de", the picture's "/" comes out as the desktop's "." and HH shows hours 0 to 23.
    QTest::newRow("date picture of the desktop") << newYear << int(TBT_SQLDATETIME) << "DD/MM/YYYY"
                                                 << "de"
                                                 << "31.12.1996";
    QTest::newRow("date-time picture, 24 hours") << newYear << int(TBT_SQLDATETIME) << "DD/MM/YYYY HH:mm:ss"
                                                 << "de"
                                                 << "31.12.1996 13:05:09";
    // DDDD and MMMM give full English names, DDD and MMM three letters, YY two digits. YYY is YY
    // followed by a literal Y, and a lone Y is literal.
    QTest::newRow("names") << newYear << int(TBT_SQLDATETIME) << "DDDD, D. MMMM YYYY"
                           << ""
                           << "Tuesday, 31. December 1996";
    QTest::newRow("short names") << newYear << int(TBT_SQLDATETIME) << "DDD MMM YY"
                                 << ""
                                 << "Tue Dec 96";
    QTest::newRow("three Y") << newYear << int(TBT_SQLDATETIME) << "YYY"
                             << ""
                             << "96Y";
    QTest::newRow("single Y is literal") << newYear << int(TBT_SQLDATETIME) << "Y"
                                         << ""
                                         << "Y";
    // PM picks the afternoon and keeps the case of its letters; in "p\\m", p gives a or p and the
    // escaped m follows it, giving "am" or "pm".
    QTest::newRow("afternoon letters") << newYear << int(TBT_SQLDATETIME) << "h:mm PM"
                                       << ""
                                       << "1:05 PM";
    // Day 0 with 0 ticks is 1 January 1900 at midnight. In the next row 3723 ticks at 300 a second
    // are 12.41 s, shown as "12.410".
    QTest::newRow("day zero of SQL DateTime") << SqlDateTime(0, 0) << int(TBT_SQLDATETIME) << "D/M/YYYY"
                                              << ""
                                              << "1/1/1900";
    QTest::newRow("milliseconds") << SqlDateTime(0, 3723) << int(TBT_SQLDATETIME) << "s.fff"
                                  << ""
                                  << "12.410";
    // A DOS file date packs years since 1980 from bit 9, the month from bit 5 and the day in bits
    // 0 to 4, so 16, 2 and 29 give 29 February 1996. A zero date shows as empty.
    QTest::newRow("DOS file date") << Raw(std::uint16_t{(16 << 9) | (2 << 5) | 29}) << int(TBT_FILEDATE)
                                   << "D.M.YYYY"
                                   << ""
                                   << "29.2.1996";
    QTest::newRow("DOS file date zero is empty") << Raw(std::uint16_t{0}) << int(TBT_FILEDATE) << "M/D/YY"
                                                 << ""
                                                 << "";
    // A DOS file time packs hours from bit 11, minutes from bit 5 and seconds halved in bits 0 to
    // 4, so 29 means 58 seconds. Time zero is midnight, shown as 12:00:00 am.
    QTest::newRow("DOS file time zero") << Raw(std::uint16_t{0}) << int(TBT_FILETIME) << "h:mm:ss p\\m"
                                        << ""
                                        << "12:00:00 am";
    QTest::newRow("DOS file time") << Raw(std::uint16_t{(23 << 11) | (59 << 5) | 29}) << int(TBT_FILETIME)
                                   << "hh:mm:ss p\\m"
                                   << ""
                                   << "11:59:58 pm";
    // The nine ints follow struct tm: seconds, minutes, hours, day, month from 0, years since
    // 1900, weekday, day of year and DST flag, so 124 is 2024 and month 0 is January.
    QTest::newRow("C DateTime") << (Raw(std::array<std::int32_t, 9>{30, 15, 8, 1, 0, 124, 1, 0, 0}))
                                << int(TBT_CDATETIME) << "YYYY-MM-DD HH:mm:ss"
                                << ""
                                << "2024-01-01 08:15:30";
    // A date picture on an integer type gives an empty text.
    QTest::newRow("not a date type") << Raw(5) << int(TBT_INT4) << "M/D/YY"
                                     << ""
                                     << "";
}

void TestValueFormat::dateTimePictures()
{
    QFETCH(QByteArray, value);
    QFETCH(int, type);
    QFETCH(QString, picture);
    QFETCH(QString, intl);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, type, picture, Intl(intl)), expected);
}

// "tt" and "t" give True/False or T/F, while "yy" and "y" give Yes/No or Y/N. Any nonzero value
// counts as true, 2 included.
void TestValueFormat::booleanPictures_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");

    QTest::newRow("True") << Raw(std::uint8_t{1}) << int(TBT_SQLBIT) << "tt"
                          << "True";
    QTest::newRow("F") << Raw(std::uint8_t{0}) << int(TBT_SQLBIT) << "t"
                       << "F";
    QTest::newRow("Yes") << Raw(std::int16_t{2}) << int(TBT_INT2) << "yy"
                         << "Yes";
    QTest::newRow("N") << Raw(std::int16_t{0}) << int(TBT_INT2) << "y"
                       << "N";
    // 0x100 in a 16-bit cell and 0x10000 in a check box both read as true, so the whole width of
    // the value is tested, not just its low byte or word.
    QTest::newRow("high half of a 16-bit value") << Raw(std::int16_t{0x100}) << int(TBT_UINT2) << "tt"
                                                 << "True";
    QTest::newRow("high half of a check box") << Raw(0x10000) << int(TBT_CHECKBOX) << "tt"
                                              << "True";
    QTest::newRow("with literals") << Raw(1) << int(TBT_INT4) << "[yy]"
                                   << "[Yes]";
}

void TestValueFormat::booleanPictures()
{
    QFETCH(QByteArray, value);
    QFETCH(int, type);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, type, picture, Intl({})), expected);
}

void TestValueFormat::fittingIntoTheCellWidth()
{
    // Every character measures 6 pixels, so a width in pixels divided by 6 is the number of
    // characters that fit.
    MeasuringContext dc;
    const IntlSettings intl = Intl({});
    const std::int32_t value = 12345;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    // "12,345" is 36 pixels wide: a 26-pixel cell shows four overflow characters.
    QCOMPARE(FormatCellText(&dc, "#,##0", bytes, TBT_INT4, 4, 26, '#', intl), std::string("####"));
    // At 36 pixels the six characters of "12,345" just fit, where 26 pixels held only 26 / 6 = 4
    // overflow characters. In the next check 60 pixels less the 42 of "$12,345" leave 18, room for
    // three dots.
    QCOMPARE(FormatCellText(&dc, "#,##0", bytes, TBT_INT4, 4, 36, '#', intl), std::string("12,345"));
    // The fill character takes the room that is left, at the place of the asterisk.
    QCOMPARE(FormatCellText(&dc, "$*.#,##0", bytes, TBT_INT4, 4, 60, '#', intl), std::string("$...12,345"));
    // Without a context (editor, clipboard) nothing is fitted.
    QCOMPARE(FormatCellText(nullptr, "#,##0", bytes, TBT_INT4, 4, 26, '#', intl), std::string("12,345"));
}

// Each row gives text, type, profile name and the bytes ParseCellText must write; the byte count
// of expected is also the cell length.
void TestValueFormat::parseByType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("intl");
    QTest::addColumn<QByteArray>("expected");

    // Grouping signs are skipped and reading stops at the first other character. Leading blanks
    // are passed over, and text with no digits reads as 0.
    QTest::newRow("thousands removed") << "1,234" << int(TBT_INT4) << "" << Raw(1234);
    QTest::newRow("read up to the first other character")
        << "12abc" << int(TBT_INT2) << "" << Raw(std::int16_t{12});
    QTest::newRow("no digits reads 0") << "abc" << int(TBT_INT4) << "" << Raw(0);
    QTest::newRow("negative") << " -42" << int(TBT_SQLINT4) << "" << Raw(-42);
    // Integers keep their low bytes: 300 in one byte is 300 - 256 = 44, -1 in 16 unsigned bits is
    // 65535, and 65537 in a check box is 0x10001, keeping 1. A 32-bit field instead holds at its
    // largest value.
    QTest::newRow("low bytes stored") << "300" << int(TBT_INT1) << "" << Raw(std::int8_t{44});
    QTest::newRow("32-bit range held") << "99999999999" << int(TBT_INT4) << "" << Raw(2147483647);
    QTest::newRow("unsigned wraps a minus") << "-1" << int(TBT_UINT2) << "" << Raw(std::uint16_t{65535});
    QTest::newRow("check box, low 16 bits") << "65537" << int(TBT_CHECKBOX) << "" << Raw(1);
    QTest::newRow("check box 0 clears") << "0" << int(TBT_STDCHECKBOX) << "" << Raw(0);
    // "1,234.5" reads as 1234.5 with the defaults, and "1.234,5" does with "comma".
    QTest::newRow("double") << "1,234.5" << int(TBT_REAL8) << "" << Raw(1234.5);
    QTest::newRow("double, decimal comma") << "1.234,5" << int(TBT_SQLFLT8) << "comma" << Raw(1234.5);
    QTest::newRow("single") << "0.25" << int(TBT_REAL4) << "" << Raw(0.25f);
    // A bit is read from the first letter of its text: "yes" gives 1, while "Nein" and "1 false"
    // give 0.
    QTest::newRow("bit yes") << "yes" << int(TBT_SQLBIT) << "" << Raw(std::uint8_t{1});
    QTest::newRow("bit Nein") << "Nein" << int(TBT_SQLBIT) << "" << Raw(std::uint8_t{0});
    QTest::newRow("bit, first letter decides") << "1 false" << int(TBT_SQLBIT) << "" << Raw(std::uint8_t{0});
    // The UTF-8 "ä" is stored as the single byte 0xE4.
    QTest::newRow("character") << "ä" << int(TBT_CHAR) << "" << Raw(std::uint8_t{0xE4});
    // Money scales by 10,000 and keeps four decimals, dropping later ones without rounding, so
    // -12.345678 gives -123456. Reading stops at a grouping sign, so "1,234.50" keeps only 1,
    // stored as 10000. Text beyond 64 bits holds at the largest int64.
    QTest::newRow("money") << "1.5" << int(TBT_SQLMONEY) << "" << Raw(std::int64_t{15000});
    QTest::newRow("money, later decimals dropped")
        << "  -12.345678" << int(TBT_SQLMONEY) << "" << Raw(std::int64_t{-123456});
    QTest::newRow("money stops at a grouping sign")
        << "1,234.50" << int(TBT_SQLMONEY) << "" << Raw(std::int64_t{10000});
    QTest::newRow("money, decimal comma")
        << "3,25" << int(TBT_SQLMONEY) << "comma" << Raw(std::int64_t{32500});
    QTest::newRow("money beyond 64 bits held")
        << "99999999999999999999" << int(TBT_SQLMONEY) << "" << Raw(std::numeric_limits<std::int64_t>::max());
}

void TestValueFormat::parseByType()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, intl);
    QFETCH(QByteArray, expected);
    // Filled with 0x55, so any byte ParseCellText leaves unwritten shows in the hex comparison.
    QByteArray value(expected.size(), '\x55');
    ParseCellText(reinterpret_cast<std::uint8_t*>(value.data()), text.toStdString(), type,
                  static_cast<std::uint16_t>(value.size()), Intl(intl));
    QCOMPARE(value.toHex(), expected.toHex());
}

void TestValueFormat::textIsCutAtCharacterBoundaries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    // Ć takes two UTF-8 bytes, so "Ćevap" uses 6 of the 8 bytes and the rest stay zero.
    QTest::newRow("fits") << int(TBT_ZSTRING) << 8 << "Ćevap"
                          << QByteArray("\xC4\x86"
                                        "evap\0\0",
                                        8);
    // In 4 bytes, "ab" takes 2 and the two bytes of ć would fill the field with no room for a
    // terminator, so the text stops before ć.
    QTest::newRow("cut before a two-byte character")
        << int(TBT_ZSTRING) << 4 << "abćd" << QByteArray("ab\0\0", 4);
    // An SQL Char of 4 keeps Ć and e, 3 bytes, and a zero in the last byte.
    QTest::newRow("cut after a whole character") << int(TBT_SQLCHAR) << 4 << "Ćevap"
                                                 << QByteArray("\xC4\x86"
                                                               "e\0",
                                                               4);
    // A varchar's first byte counts its text bytes, so 5 bytes leave 4 for b, r and the two bytes
    // of û. With 4 bytes û no longer fits, the count is 2 and the last byte is zero.
    QTest::newRow("varchar counts its bytes") << int(TBT_SQLVARCHAR) << 5 << "brûlée"
                                              << QByteArray("\x04"
                                                            "br\xC3\xBB",
                                                            5);
    // 280 characters in a 300-byte varchar: the count stops at 255 (0xFF), followed by 255 'a' and
    // 300 - 1 - 255 = 44 zero bytes.
    QTest::newRow("varchar count byte holds at most 255")
        << int(TBT_SQLVARCHAR) << 300 << QString(280, 'a')
        << QByteArray(1, '\xFF') + QByteArray(255, 'a') + QByteArray(44, '\0');
    QTest::newRow("varchar cut inside a character") << int(TBT_SQLVARCHAR) << 4 << "brûlée"
                                                    << QByteArray("\x02"
                                                                  "br\0",
                                                                  4);
}

void TestValueFormat::textIsCutAtCharacterBoundaries()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // Filled with 'x', so any byte the parse leaves alone shows in the comparison.
    QByteArray value(length, 'x');
    ParseCellText(reinterpret_cast<std::uint8_t*>(value.data()), text.toStdString(), type,
                  static_cast<std::uint16_t>(length), Intl({}));
    QCOMPARE(value.toHex(), expected.toHex());
    // Read back, the kept text is whole characters.
    const QString shown =
        QString::fromStdString(DefaultValueText(reinterpret_cast<const std::uint8_t*>(value.data()), type,
                                                static_cast<std::uint16_t>(length), Intl({})));
    // The stored bytes, shown again, must be a prefix of the input, so no cut leaves half a
    // character.
    QVERIFY(text.startsWith(shown));
}

// Each row gives text, profile, the expected hasDate and hasTime, and six parts; only the halves
// that parsed are compared.
void TestValueFormat::dateTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("intl");
    QTest::addColumn<bool>("hasDate");
    QTest::addColumn<bool>("hasTime");
    QTest::addColumn<QList<int>>("parts"); // year, month, day, hour, minute, second

    using L = QList<int>;
    // The date order follows the profile's short date; with the month-first default, "31/12/96"
    // fails as month 31.
    QTest::newRow("day-month-year") << "31/12/96"
                                    << "dmy" << true << false << L{1996, 12, 31, 0, 0, 0};
    QTest::newRow("month 31 fails") << "31/12/96"
                                    << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("month-day-year") << "12/31/1996"
                                    << "" << true << false << L{1996, 12, 31, 0, 0, 0};
    QTest::newRow("year-month-day") << "2024-02-29"
                                    << "ymd" << true << false << L{2024, 2, 29, 0, 0, 0};
    QTest::newRow("desktop separator") << "24.12.23 18:30"
                                       << "de" << true << true << L{2023, 12, 24, 18, 30, 0};
    // Two-digit years fall in 1930 to 2029.
    QTest::newRow("year 27") << "1.1.27"
                             << "de" << true << false << L{2027, 1, 1, 0, 0, 0};
    QTest::newRow("year 29") << "31.12.29"
                             << "de" << true << false << L{2029, 12, 31, 0, 0, 0};
    QTest::newRow("year 30") << "1.1.30"
                             << "de" << true << false << L{1930, 1, 1, 0, 0, 0};
    QTest::newRow("year 99") << "1.1.99"
                             << "de" << true << false << L{1999, 1, 1, 0, 0, 0};
    QTest::newRow("year 00") << "29.2.00"
                             << "de" << true << false << L{2000, 2, 29, 0, 0, 0};
    QTest::newRow("four digits stay") << "1.1.1927"
                                      << "de" << true << false << L{1927, 1, 1, 0, 0, 0};
    // Without a year, the year passed to ParseDateTimeText, 2025 here, fills it in.
    QTest::newRow("without a year") << "3/4"
                                    << "" << true << false << L{2025, 3, 4, 0, 0, 0};
    QTest::newRow("without a year, day first") << "3/4"
                                               << "dmy" << true << false << L{2025, 4, 3, 0, 0, 0};
    // "pm" after the minutes adds 12 to hours below 12, with or without a blank. 12 am is hour 0,
    // and a single p is enough to make 12 noon.
    QTest::newRow("afternoon") << "1:30 pm"
                               << "" << false << true << L{0, 0, 0, 13, 30, 0};
    QTest::newRow("afternoon joined") << "1:30PM"
                                      << "" << false << true << L{0, 0, 0, 13, 30, 0};
    QTest::newRow("midnight quarter") << "12:15 am"
                                      << "" << false << true << L{0, 0, 0, 0, 15, 0};
    QTest::newRow("noon") << "12:00 p"
                          << "" << false << true << L{0, 0, 0, 12, 0, 0};
    QTest::newRow("24-hour afternoon") << "13:00"
                                       << "" << false << true << L{0, 0, 0, 13, 0, 0};
    QTest::newRow("seconds") << "1:02:03"
                             << "" << false << true << L{0, 0, 0, 1, 2, 3};
    QTest::newRow("date and time") << "12/31/96 11:59:59 PM"
                                   << "" << true << true << L{1996, 12, 31, 23, 59, 59};
    // A lone hour is no time, hour 25 fails, and a word other than am or pm fails. A bad time
    // fails the whole text, date included.
    QTest::newRow("hour without minutes fails") << "13"
                                                << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("hour beyond 24 fails") << "25:00"
                                          << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("unknown word fails") << "1:30 xm"
                                        << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("date with a bad time fails whole") << "12/31/96 13"
                                                      << "" << false << false << L{0, 0, 0, 0, 0, 0};
    // A day past its month's end is no date; leap years as the calendar counts them.
    QTest::newRow("30 April") << "30/04/2005"
                              << "dmy" << true << false << L{2005, 4, 30, 0, 0, 0};
    QTest::newRow("31 April fails") << "31/04/2005"
                                    << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("31 February fails") << "31/02/2005"
                                       << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("29 February of a leap year") << "29/02/2004"
                                                << "dmy" << true << false << L{2004, 2, 29, 0, 0, 0};
    QTest::newRow("29 February of a common year fails") << "29/02/2005"
                                                        << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    // 1900 is no leap year in this calendar, and "29/2" takes the year 2025, which is a common
    // year.
    QTest::newRow("29 February 1900 fails") << "29/02/1900"
                                            << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("29 February without a year, common year fails")
        << "29/2"
        << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    // 10 October 1582 lies among the days the calendar skips after 4 October 1582, as calendar()
    // checks, so it fails.
    QTest::newRow("day skipped by the calendar fails") << "10/10/1582"
                                                       << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
    // Minutes and seconds end at 59.
    QTest::newRow("last minute and second") << "10:59:59"
                                            << "" << false << true << L{0, 0, 0, 10, 59, 59};
    QTest::newRow("minute 60 fails") << "10:60"
                                     << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("minute 75 fails") << "10:75"
                                     << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("second 60 fails") << "10:15:60"
                                     << "" << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("date with minute 75 fails whole") << "31/01/2005 10:75"
                                                     << "dmy" << false << false << L{0, 0, 0, 0, 0, 0};
}

void TestValueFormat::dateTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, intl);
    QFETCH(bool, hasDate);
    QFETCH(bool, hasTime);
    QFETCH(QList<int>, parts);
    // 2025 is the year given to dates written without one.
    const ParsedDateTime p = ParseDateTimeText(text.toStdString(), Intl(intl), 2025);
    QCOMPARE(p.hasDate, hasDate);
    QCOMPARE(p.hasTime, hasTime);
    // Failed halves are not compared, since the parse sets no parts for them.
    if (hasDate) {
        QCOMPARE((QList<int>{p.year, p.month, p.day}), parts.mid(0, 3));
    }
    if (hasTime) {
        QCOMPARE((QList<int>{p.hour, p.minute, p.second}), parts.mid(3, 3));
    }
}

void TestValueFormat::storingParsedDates()
{
    EngineKit kit([](FakePlatform& p) { p.clock.now = 45000.75; }); // 15 March 2023, 18:00
    const IntlSettings intl = Intl({});
    // Parses text into a copy of value with the edit picture "M/D/YY", then shows the result with
    // a full date-time picture, or with a time picture for a DOS file time, which holds no date.
    auto stored = [&](std::uint16_t type, const char* text, QByteArray value) {
        ParseEditText(reinterpret_cast<std::uint8_t*>(value.data()), text, "M/D/YY",
                      static_cast<std::uint16_t>(value.size()), type, intl);
        return Format(value, type, type == TBT_FILETIME ? "HH:mm:ss" : "YYYY-MM-DD HH:mm:ss", intl);
    };
    // Eight zero bytes are an SQL DateTime at day 0, midnight.
    const QByteArray zero8(8, '\0');
    QCOMPARE(stored(TBT_SQLDATETIME, "12/31/96 1:30 pm", zero8), QString("1996-12-31 13:30:00"));
    // A missing time or date comes from the clock.
    QCOMPARE(stored(TBT_SQLDATETIME, "12/31/96", zero8), QString("1996-12-31 18:00:00"));
    QCOMPARE(stored(TBT_SQLDATETIME, "7:05", zero8), QString("2023-03-15 07:05:00"));
    // 36 bytes hold the nine 32-bit ints of a C DateTime.
    QCOMPARE(stored(TBT_CDATETIME, "2/29/24 6:07:08 am", QByteArray(36, '\0')),
             QString("2024-02-29 06:07:08"));
    // A text that does not parse leaves the value as it was.
    const QByteArray christmas = Raw(std::uint16_t{((2020 - 1980) << 9) | (12 << 5) | 24});
    QCOMPARE(stored(TBT_FILEDATE, "31/12/96", christmas), QString("2020-12-24 00:00:00"));
    // A DOS file date takes only a date, and only one its year field can hold.
    QCOMPARE(stored(TBT_FILEDATE, "1/2/99 13:00", christmas), QString("1999-01-02 00:00:00"));
    QCOMPARE(stored(TBT_FILEDATE, "1/2/1970", christmas), QString("2020-12-24 00:00:00"));
    QCOMPARE(stored(TBT_FILETIME, "11:59:58 pm", Raw(std::uint16_t{0})), QString("23:59:58"));
    // A date or time that does not exist is refused and leaves the value as it was.
    const QByteArray newYear = Raw(std::uint16_t{((2021 - 1980) << 9) | (1 << 5) | 1});
    QCOMPARE(stored(TBT_FILEDATE, "2/31/05", newYear), QString("2021-01-01 00:00:00"));
    QCOMPARE(stored(TBT_FILETIME, "10:75", Raw(std::uint16_t{(9 << 11) | (30 << 5)})), QString("09:30:00"));
    // First stores 1 January 2021 at 12:00, so the refused 29 February 2005 below has a known
    // value to leave in place.
    QByteArray noon(8, '\0');
    ParseEditText(reinterpret_cast<std::uint8_t*>(noon.data()), "1/1/2021 12:00 pm", "M/D/YY", 8,
                  TBT_SQLDATETIME, intl);
    QCOMPARE(stored(TBT_SQLDATETIME, "2/29/2005 10:00", noon), QString("2021-01-01 12:00:00"));
    // The weekday and day of the year of a C DateTime.
    QByteArray c(36, '\0');
    ParseEditText(reinterpret_cast<std::uint8_t*>(c.data()), "12/31/2024", "M/D/YY", 36, TBT_CDATETIME, intl);
    // Copies out the nine ints to read the weekday and day-of-year fields.
    std::int32_t fields[9];
    std::memcpy(fields, c.constData(), sizeof fields);
    // In struct tm, day of the year counts from 0, so 31 December of a 366-day year is 365.
    QCOMPARE(fields[6], 2);   // Tuesday
    QCOMPARE(fields[7], 365); // leap year
}

// Each row gives a display picture, a type, a profile and the edit picture EditPictureFor must
// derive.
void TestValueFormat::editPictures_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("intl");
    QTest::addColumn<QString>("expected");

    // Money edits with its picture's decimal count and no grouping, "#,##0.00" giving "0.00"
    // whatever the [intl] decimal sign. A double edits as free text "@" and an integer as "0".
    QTest::newRow("money") << "#,##0.00" << int(TBT_SQLMONEY) << ""
                           << "0.00";
    // A picture marks the decimal place with "."; the text it gives shows the [intl] sign.
    QTest::newRow("money, decimal comma") << "#,##0.00" << int(TBT_SQLMONEY) << "comma"
                                          << "0.00";
    QTest::newRow("floating") << "#,##0.00" << int(TBT_REAL8) << ""
                              << "@";
    QTest::newRow("integer") << "#,##0" << int(TBT_INT4) << ""
                             << "0";
    // Under "de", "DD.MM" widens to "DD.MM.YYYY" and "HH:mm" to "HH:mm:ss"; an SQL DateTime
    // picture gains the time part "h:mm:ss p\m".
    QTest::newRow("file date") << "DD.MM" << int(TBT_FILEDATE) << "de"
                               << "DD.MM.YYYY";
    QTest::newRow("file time") << "HH:mm" << int(TBT_FILETIME) << "de"
                               << "HH:mm:ss";
    QTest::newRow("date time") << "M/D/YY" << int(TBT_SQLDATETIME) << ""
                               << "M/D/YY h:mm:ss p\\m";
    // A boolean picture edits as "t", and an empty or literal picture falls back to "@".
    QTest::newRow("boolean") << "yy" << int(TBT_INT2) << ""
                             << "t";
    QTest::newRow("empty") << "" << int(TBT_INT4) << ""
                           << "@";
    QTest::newRow("literal") << "\"x\"" << int(TBT_INT4) << ""
                             << "@";
}

void TestValueFormat::editPictures()
{
    QFETCH(QString, format);
    QFETCH(int, type);
    QFETCH(QString, intl);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(EditPictureFor(format.toStdString(), type, Intl(intl))), expected);
}

// Each row gives a picture, a type, a text, the cell before and the cell after ParseEditText;
// before and after are equal where the text is not taken.
void TestValueFormat::editTextParsesThroughTheEditPicture_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("expected");

    // A number picture takes text only into number-like cells: string and date cells keep their
    // bytes, while bit and character cells read digits, 65 becoming 'A'.
    QTest::newRow("number picture leaves a text column")
        << "#,##0" << int(TBT_ZSTRING) << "12" << Text("ab", 4) << Text("ab", 4);
    QTest::newRow("number picture leaves a date column")
        << "0" << int(TBT_FILEDATE) << "12/24/20" << Raw(std::uint16_t{7}) << Raw(std::uint16_t{7});
    QTest::newRow("number picture reads a bit as a number")
        << "0" << int(TBT_SQLBIT) << "1" << Raw(std::uint8_t{0}) << Raw(std::uint8_t{1});
    QTest::newRow("number picture reads a character as a number")
        << "0" << int(TBT_CHAR) << "65" << Raw(std::uint8_t{0}) << Raw(std::uint8_t{'A'});
    // A boolean picture writes 0 or 1 into integer cells, so -1 becomes 0 for "False", and it
    // leaves a double as it was. Under a text picture the text parses by the column type, "17"
    // into an INT4.
    QTest::newRow("boolean picture, 16 bits")
        << "tt" << int(TBT_INT2) << "False" << Raw(std::int16_t{-1}) << Raw(std::int16_t{0});
    QTest::newRow("boolean picture, check box") << "yy" << int(TBT_CHECKBOX) << "Yes" << Raw(0) << Raw(1);
    QTest::newRow("boolean picture leaves a double")
        << "tt" << int(TBT_REAL8) << "True" << Raw(2.5) << Raw(2.5);
    QTest::newRow("text picture parses by type") << "u@" << int(TBT_INT4) << "17" << Raw(0) << Raw(17);
}

void TestValueFormat::editTextParsesThroughTheEditPicture()
{
    QFETCH(QString, format);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, expected);
    // A copy, so each row starts from its own before bytes.
    QByteArray value = before;
    ParseEditText(reinterpret_cast<std::uint8_t*>(value.data()), text.toStdString(), format.toStdString(),
                  static_cast<std::uint16_t>(value.size()), type, Intl({}));
    QCOMPARE(value.toHex(), expected.toHex());
}

void TestValueFormat::calendar()
{
    // 31 December 1899 is day 2,415,020, a Sunday, which WeekdayOf numbers 1; Saturday is 7.
    QCOMPARE(JulianDay(1899, 12, 31), 2415020);
    QCOMPARE(WeekdayOf(JulianDay(1899, 12, 31)), 1); // Sunday
    QCOMPARE(WeekdayOf(JulianDay(2000, 1, 1)), 7);   // Saturday
    // The Gregorian calendar follows 4 October 1582 with 15 October.
    QCOMPARE(JulianDay(1582, 10, 15) - JulianDay(1582, 10, 4), 1);
    // Every day from 1583 to 2199 goes there and back.
    for (std::int32_t jd = JulianDay(1583, 1, 1); jd < JulianDay(2200, 1, 1); ++jd) {
        const CalendarDate d = JulianToDate(jd);
        if (JulianDay(d.year, d.month, d.day) != jd) {
            QFAIL(qPrintable(
                QString("day %1 read back as %2-%3-%4").arg(jd).arg(d.year).arg(d.month).arg(d.day)));
        }
    }
}

void TestValueFormat::newRowsTakeTheDefaultValues()
{
    // Column 2 is an 8-byte ZSTRING; the other columns take their fixed type sizes.
    Grid g({{TBT_INT4, 0}, {TBT_SQLMONEY, 0}, {TBT_ZSTRING, 8}, {TBT_SQLBIT, 0}, {TBT_INT2, 0}});
    // Default texts parse like typed text, so "1,234" gives 1234 in column 0. Column 1's picture
    // makes "2.5" the money 25000, and column 3's "yy" lets "Yes" store 1.
    Send(g.grid, TBM_SETDEFVAL, 0, Ptr("1,234"));
    Send(g.grid, TBM_SETFORMAT, 1, Ptr("#,##0.00"));
    Send(g.grid, TBM_SETDEFVAL, 1, Ptr("2.5"));
    // "Menü" is 5 UTF-8 bytes plus its terminator, which fits in 8.
    Send(g.grid, TBM_SETDEFVAL, 2, Ptr("Menü"));
    Send(g.grid, TBM_SETFORMAT, 3, Ptr("yy"));
    Send(g.grid, TBM_SETDEFVAL, 3, Ptr("Yes"));
    // The target row -2 is set before the insert, which must return 0.
    Send(g.grid, TBM_SETTARGET, 0, -2);
    QCOMPARE(Send(g.grid, TBM_INSERTROW), 0);
    // Growing to 2 rows adds a second row, so the loop checks both the inserted row and a row
    // added by the count.
    Send(g.grid, TBM_SETROWCOUNT, 0, 2);
    for (std::int32_t row = 0; row < 2; ++row) {
        QCOMPARE(g.Value<std::int32_t>(row, 0), 1234);
        QCOMPARE(g.Value<std::int64_t>(row, 1), 25000);
        // The 8 bytes are read as a C string, ending at the terminator.
        QCOMPARE(QString::fromUtf8(g.Value<std::array<char, 8>>(row, 2).data()), QString("Menü"));
        QCOMPARE(g.Value<std::uint8_t>(row, 3), 1);
        QCOMPARE(g.Value<std::int16_t>(row, 4), 0); // no DefVal
    }
}

void TestValueFormat::rowCellFlagWords()
{
    Grid g({{TBT_INT4, 0}, {TBT_INT4, 0}, {TBT_INT4, 0}});
    // Two rows of three INT4 cells; row 1 gets one 16-bit word for each of its columns.
    Send(g.grid, TBM_SETROWCOUNT, 0, 2);
    Send(g.grid, TBM_SETTARGET, 0, 1);
    const std::array<std::uint16_t, 3> words{1, 0, 0x8002};
    // Setting and getting each return 0, and the words come back unchanged.
    QCOMPARE(Send(g.grid, TBM_SETROWCELLATTRS, 0, Ptr(words.data())), 0);
    // Filled with 9, so a read that wrote nothing would not match.
    std::array<std::uint16_t, 3> read{9, 9, 9};
    QCOMPARE(Send(g.grid, TBM_GETROWCELLATTRS, 0, Ptr(read.data())), 0);
    QCOMPARE(read, words);
    // Bit 0 is the cell's NULL mark.
    Send(g.grid, TBM_SETTARGET, 0, 1);
    // Column 0's word is 1, so its bit 0 is set and TBM_GETNULLFLAG for column 0, row 1 gives 1.
    QCOMPARE(Send(g.grid, TBM_GETNULLFLAG), 1);
    // Row 0 has no words at all.
    Send(g.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(g.grid, TBM_GETROWCELLATTRS, 0, Ptr(read.data())), 0);
    QCOMPARE(read, (std::array<std::uint16_t, 3>{0, 0, 0}));

    // Zero words free the row's entry when it holds nothing else; a cell font keeps it.
    const std::array<std::uint16_t, 3> zeros{};
    Send(g.grid, TBM_SETTARGET, 0, 1);
    QCOMPARE(Send(g.grid, TBM_SETROWCELLATTRS, 0, Ptr(zeros.data())), 0);
    // After all-zero words, row 1 holds nothing else, so the store keeps no live row or cell
    // entry.
    QCOMPARE(g.Store().rows.LiveCount(), 0u);
    QCOMPARE(g.Store().cells.LiveCount(), 0u);
    LOGFONT font{};
    font.lfHeight = -12;
    // A font on column 2, row 1 makes a cell entry. After the words are set and cleared again, one
    // row entry and one cell entry stay live.
    Send(g.grid, TBM_SETTARGET, 2, 1);
    QCOMPARE(Send(g.grid, TBM_SETCELLFONT, 0, Ptr(&font)), 0);
    Send(g.grid, TBM_SETTARGET, 0, 1);
    Send(g.grid, TBM_SETROWCELLATTRS, 0, Ptr(words.data()));
    Send(g.grid, TBM_SETTARGET, 0, 1);
    Send(g.grid, TBM_SETROWCELLATTRS, 0, Ptr(zeros.data()));
    QCOMPARE(g.Store().rows.LiveCount(), 1u);
    QCOMPARE(g.Store().cells.LiveCount(), 1u);

    // References that name no row, and a missing array.
    Send(g.grid, TBM_SETTARGET, 0, 5);
    // Row 5 is past the 2 rows and gives TBERR_BADROW; a null array pointer gives TBERR_NULLARG.
    QCOMPARE(Send(g.grid, TBM_GETROWCELLATTRS, 0, Ptr(read.data())), TBERR_BADROW);
    Send(g.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(g.grid, TBM_SETROWCELLATTRS, 0, 0), TBERR_NULLARG);
}

// Builds main with a QCoreApplication and no GUI and runs every slot. The .moc include is needed
// because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestValueFormat)
#include "tst_valueformat.moc"
