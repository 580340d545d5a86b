// Cell value conversion: OLE date arithmetic with its rounding to the second, the stored forms of every
// data type that automation reaches, and values that have no form of the column's type.
#include "control/CellValue.h"
#include "engine/DataTypes.h"
#include "engine/Utf8.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace tabulon;

namespace {

// Builds every expected date-time in UTC, so the comparisons below don't depend on the machine's
// local time zone.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

template <class T> T Read(const std::vector<std::uint8_t>& buffer)
{
    T v{};
    std::memcpy(&v, buffer.data(), sizeof v);
    return v;
}

} // namespace

class TestCellValue : public QObject {
    Q_OBJECT

private slots:
    void oleDateReadsToTheNearestSecond_data();
    void oleDateReadsToTheNearestSecond();
    void partsMakeADateOnlyWhenItExists_data();
    void partsMakeADateOnlyWhenItExists();
    void everyDayGoesBothWays();
    void storedFormsRoundTrip_data();
    void storedFormsRoundTrip();
    void storedBytes_data();
    void storedBytes();
    void valueWithoutAFormStoresNothing_data();
    void valueWithoutAFormStoresNothing();
    void stringIsCutToTheColumnLength();
    void textIsStoredAsItsUtf8Form_data();
    void textIsStoredAsItsUtf8Form();
    void variantTypesChooseColumnTypes();
};

void TestCellValue::oleDateReadsToTheNearestSecond_data()
{
    // OLE dates count days from 30 December 1899, and the fraction of the day is the time.
    QTest::addColumn<double>("date");
    QTest::addColumn<QDateTime>("expected"); // invalid: the conversion fails
    // 0.999995 of a day is 86399.568 seconds, which rounds to 86400, so 31 December 1995 (day
    // 35064) becomes midnight of 1 January 1996.
    QTest::newRow("23:59:59.568 carries into the next day") << 35064.999995 << Utc(1996, 1, 1);
    // 0.99999 of a day is 86399.136 seconds, which rounds down to 86399, so the time stays at
    // 23:59:59 on day 35064.
    QTest::newRow("23:59:59.136 stays") << 35064.99999 << Utc(1995, 12, 31, 23, 59, 59);
    QTest::newRow("day 0") << 0.0 << Utc(1899, 12, 30);
    // The whole part -1 picks 29 December 1899, and the fraction 0.25 is added as 06:00 from that
    // day's midnight, not subtracted.
    QTest::newRow("negative: the fraction counts forward") << -1.25 << Utc(1899, 12, 29, 6);
    QTest::newRow("29 February 2000") << 36585.5 << Utc(2000, 2, 29, 12);
    // There is no 29 February 1900 between: day 2 is 1 January 1900, day 60 is 28 February, and
    // day 61 is 1 March.
    QTest::newRow("1 March 1900") << 61.0 << Utc(1900, 3, 1);
    // 2958465 and -657434 are the last and first days that convert; the rows that follow, one day
    // beyond each, must fail.
    QTest::newRow("31 December 9999") << 2958465.0 << Utc(9999, 12, 31);
    QTest::newRow("1 January 100") << -657434.0 << Utc(100, 1, 1);
    QTest::newRow("after 9999") << 2958466.0 << QDateTime();
    QTest::newRow("before 100") << -657435.0 << QDateTime();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
}

void TestCellValue::oleDateReadsToTheNearestSecond()
{
    QFETCH(double, date);
    QFETCH(QDateTime, expected);
    DateParts p;
    // TmFromOleDate reports success exactly when a valid expected date-time is given, and
    // DateTimeFromOleDate must agree with it, including returning an invalid QDateTime on failure.
    QCOMPARE(TmFromOleDate(date, p), expected.isValid());
    QCOMPARE(DateTimeFromOleDate(date), expected);
    if (expected.isValid()) {
        // Qt's dayOfWeek runs from 1 = Monday to 7 = Sunday, so % 7 + 1 maps Sunday 7 to 1 and
        // Monday 1 to 2, matching the parts' numbering. yearDay is compared with Qt's 1-based
        // dayOfYear.
        QCOMPARE(p.weekday, expected.date().dayOfWeek() % 7 + 1); // 1 = Sunday
        QCOMPARE(p.yearDay, expected.date().dayOfYear());
    }
}

void TestCellValue::partsMakeADateOnlyWhenItExists_data()
{
    QTest::addColumn<QList<int>>("parts"); // year, month, day, hour, minute, second
    QTest::addColumn<double>("expected");  // NaN: fails
    const double fails = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("1996") << QList<int>{1996, 1, 1, 0, 0, 0} << 35065.0;
    // A year of 96 is read as 1996, so it gives the same day number 35065.
    QTest::newRow("96 counts from 1900") << QList<int>{96, 1, 1, 0, 0, 0} << 35065.0;
    // 1900 is not a leap year, so 29 February 1900 fails. 2000 and 1996 are leap years, so their
    // 29 February exists.
    QTest::newRow("29 February 1900") << QList<int>{1900, 2, 29, 0, 0, 0} << fails;
    QTest::newRow("29 February 2000") << QList<int>{2000, 2, 29, 0, 0, 0} << 36585.0;
    QTest::newRow("29 February 1996") << QList<int>{1996, 2, 29, 0, 0, 0} << 35124.0;
    QTest::newRow("31 April") << QList<int>{1996, 4, 31, 0, 0, 0} << fails;
    QTest::newRow("month 0") << QList<int>{1996, 0, 1, 0, 0, 0} << fails;
    QTest::newRow("month 13") << QList<int>{1996, 13, 1, 0, 0, 0} << fails;
    // Each time part must be below its limit: an hour of 24, a minute of 60 or a second of 60
    // fails rather than carrying into the next unit.
    QTest::newRow("hour 24") << QList<int>{1996, 1, 1, 24, 0, 0} << fails;
    QTest::newRow("minute 60") << QList<int>{1996, 1, 1, 0, 60, 0} << fails;
    QTest::newRow("second 60") << QList<int>{1996, 1, 1, 0, 0, 60} << fails;
    QTest::newRow("year 10000") << QList<int>{10000, 1, 1, 0, 0, 0} << fails;
    QTest::newRow("noon") << QList<int>{1996, 1, 1, 12, 0, 0} << 35065.5;
    // Before day 0 the result is -(1 + 0.25): day -1 plus a quarter day is stored as -1.25, not
    // -0.75, which mirrors the forward-counting fraction in the reading test.
    QTest::newRow("before day 0 the time subtracts") << QList<int>{1899, 12, 29, 6, 0, 0} << -1.25;
}

void TestCellValue::partsMakeADateOnlyWhenItExists()
{
    QFETCH(QList<int>, parts);
    QFETCH(double, expected);
    double date = 0;
    const bool ok = OleDateFromTm(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], date);
    QCOMPARE(ok, !std::isnan(expected));
    if (ok) {
        // A tolerance of 1e-9 days, about 86 microseconds, allows for floating-point error in the
        // time fraction.
        QVERIFY(std::fabs(date - expected) < 1e-9);
    }
}

void TestCellValue::everyDayGoesBothWays()
{
    // Every day from 1 January 1800 to 31 December 2200 at 13:45:07: parts to date to parts.
    for (QDate d(1800, 1, 1); d <= QDate(2200, 12, 31); d = d.addDays(1)) {
        double date = 0;
        // 13:45:07 is an odd time with odd seconds, so a rounding slip in either direction shows
        // up as a wrong second.
        QVERIFY(OleDateFromTm(d.year(), d.month(), d.day(), 13, 45, 7, date));
        DateParts p;
        QVERIFY(TmFromOleDate(date, p));
        if (p.year != d.year() || p.month != d.month() || p.day != d.day() || p.hour != 13 ||
            p.minute != 45 || p.second != 7) {
            // The ISO date of the first day that fails to round-trip is the failure message.
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
        }
    }
}

void TestCellValue::storedFormsRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");
    // The column type sets how many bytes the stored form takes (the length column), and the out
    // column gives both the value and the exact Qt type that reading back yields.
    QTest::newRow("short") << int{TBT_INT2} << 2 << QVariant(-1234) << QVariant::fromValue<qint16>(-1234);
    QTest::newRow("long from text") << int{TBT_INT4} << 4 << QVariant(" 70000 ")
                                    << QVariant::fromValue<qint32>(70000);
    // Integer columns round halves to even: 2.5 becomes 2, while 3.5 becomes 4.
    QTest::newRow("long rounds half to even")
        << int{TBT_INT4} << 4 << QVariant(2.5) << QVariant::fromValue<qint32>(2);
    QTest::newRow("long rounds 3.5 up")
        << int{TBT_INT4} << 4 << QVariant(3.5) << QVariant::fromValue<qint32>(4);
    // A true check box is stored as -1 in a 4-byte integer.
    QTest::newRow("check box true") << int{TBT_STDCHECKBOX} << 4 << QVariant(true)
                                    << QVariant::fromValue<qint32>(-1);
    QTest::newRow("real") << int{TBT_REAL4} << 4 << QVariant(1.5) << QVariant::fromValue<float>(1.5f);
    QTest::newRow("double from text") << int{TBT_REAL8} << 8 << QVariant("12.75") << QVariant(12.75);
    // Currency is kept in ten-thousandths (see storedBytes), so 19.9 is stored as 199000 and reads
    // back as 19.9.
    QTest::newRow("currency") << int{TBT_SQLMONEY} << 8 << QVariant(19.9) << QVariant(19.9);
    QTest::newRow("byte") << int{TBT_UINT1} << 1 << QVariant(200) << QVariant::fromValue<quint8>(200);
    // The 64-bit inputs at the very ends of the 32-bit and 16-bit ranges still fit. The overflow
    // rows in valueWithoutAFormStoresNothing go one step further.
    QTest::newRow("long from a 64-bit number, lowest")
        << int{TBT_INT4} << 4 << QVariant::fromValue<qint64>(-2147483648LL)
        << QVariant::fromValue<qint32>(std::numeric_limits<qint32>::min());
    QTest::newRow("long from a 64-bit number, highest")
        << int{TBT_INT4} << 4 << QVariant::fromValue<qint64>(2147483647LL)
        << QVariant::fromValue<qint32>(std::numeric_limits<qint32>::max());
    QTest::newRow("short from a 64-bit number")
        << int{TBT_INT2} << 2 << QVariant::fromValue<qint64>(-32768) << QVariant::fromValue<qint16>(-32768);
    QTest::newRow("text of a number")
        << int{TBT_ZSTRING} << 20 << QVariant(42) << QVariant(QStringLiteral("42"));
    // An empty QVariant stored into text reads back as a null QString.
    QTest::newRow("empty text") << int{TBT_ZSTRING} << 20 << QVariant() << QVariant(QString());
    // A DOS date keeps only the calendar day, so the 10:30 is dropped.
    QTest::newRow("DOS date") << int{TBT_FILEDATE} << 2 << QVariant(Utc(1996, 3, 17, 10, 30))
                              << QVariant(Utc(1996, 3, 17));
    QTest::newRow("DOS date from German text")
        << int{TBT_FILEDATE} << 2 << QVariant("17.03.1996") << QVariant(Utc(1996, 3, 17));
    // A DOS time holds seconds in two-second steps, so :31 becomes :30. The date is lost, and
    // reading back yields day 0, 30 December 1899.
    QTest::newRow("DOS time keeps even seconds")
        << int{TBT_FILETIME} << 2 << QVariant(Utc(2001, 5, 6, 13, 45, 31))
        << QVariant(Utc(1899, 12, 30, 13, 45, 30));
    // A double given to a date-time column is read as an OLE day number, with the same rounding to
    // the second as oleDateReadsToTheNearestSecond.
    QTest::newRow("date-time from a day number")
        << int{TBT_CDATETIME} << 36 << QVariant(35064.999995) << QVariant(Utc(1996, 1, 1));
    QTest::newRow("date-time") << int{TBT_CDATETIME} << 36 << QVariant(Utc(2024, 12, 24, 18, 30, 5))
                               << QVariant(Utc(2024, 12, 24, 18, 30, 5));
    QTest::newRow("bitmap handle") << int{TBT_BITMAP} << 4 << QVariant(77) << QVariant::fromValue<qint32>(77);
}

void TestCellValue::storedFormsRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    // Filling with 0xAB instead of zeros makes any byte the conversion leaves unwritten show up as
    // a wrong value on reading back.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length), 0xAB);
    QCOMPARE(VariantToCellValue(static_cast<std::uint16_t>(type), buffer, in), CellStatus::Stored);
    const QVariant back = CellValueToVariant(static_cast<std::uint16_t>(type), buffer);
    // The type is checked first because QVariant equality compares numbers across types, so a
    // qint32 could equal a qint16 of the same value.
    QCOMPARE(back.metaType(), out.metaType());
    QCOMPARE(back, out);
}

void TestCellValue::storedBytes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("DOS date 17 March 1996")
        << int{TBT_FILEDATE} << QVariant(Utc(1996, 3, 17)) << QByteArray::fromHex("7120"); // 0x2071
    // Seconds are stored halved: 31 / 2 = 15, and with 13 << 11 = 0x6800 and 45 << 5 = 0x5A0 this
    // gives 0x6DAF.
    QTest::newRow("DOS time 13:45:31") << int{TBT_FILETIME} << QVariant(Utc(1899, 12, 30, 13, 45, 31))
                                       << QByteArray::fromHex("af6d"); // (13 << 11) | (45 << 5) | 15
    QTest::newRow("currency in ten-thousandths")
        << int{TBT_SQLMONEY} << QVariant(12.345) << QByteArray::fromHex("3ae2010000000000"); // 123450
    // Seconds, minutes, hours, day, month 0 to 11, year - 1900, weekday 0 = Sunday, day of year from 0.
    QTest::newRow("date-time fields") << int{TBT_CDATETIME} << QVariant(Utc(1996, 3, 17, 10, 20, 30))
                                      << QByteArray::fromHex("1e000000"
                                                             "14000000"
                                                             "0a000000"
                                                             "11000000"
                                                             "02000000"
                                                             "60000000"
                                                             "00000000"
                                                             "4c000000");
}

void TestCellValue::storedBytes()
{
    QFETCH(int, type);
    QFETCH(QVariant, in);
    QFETCH(QByteArray, bytes);
    // 36 bytes hold the largest form here, the date-time fields. Only the first bytes.size() bytes
    // are compared, so the rest of the buffer is not checked.
    std::vector<std::uint8_t> buffer(36, 0);
    QCOMPARE(VariantToCellValue(static_cast<std::uint16_t>(type), buffer, in), CellStatus::Stored);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), bytes.size()), bytes);
}

void TestCellValue::valueWithoutAFormStoresNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<CellStatus>("status");
    // NotConvertible means the value has no form in the column's type. NotStorable, in the last
    // row, means the column type takes no value at all.
    QTest::newRow("text into a double") << int{TBT_REAL8} << QVariant("zwölf") << CellStatus::NotConvertible;
    QTest::newRow("empty text into a long") << int{TBT_INT4} << QVariant("") << CellStatus::NotConvertible;
    // 40000 is above the 16-bit limit of 32767, so it is rejected rather than wrapped.
    QTest::newRow("short overflows") << int{TBT_INT2} << QVariant(40000) << CellStatus::NotConvertible;
    QTest::newRow("long overflows from 64 bits")
        << int{TBT_INT4} << QVariant::fromValue<qint64>(2147483648LL) << CellStatus::NotConvertible;
    QTest::newRow("long underflows from 64 bits")
        << int{TBT_INT4} << QVariant::fromValue<qint64>(-2147483649LL) << CellStatus::NotConvertible;
    QTest::newRow("byte overflows from 64 bits")
        << int{TBT_UINT1} << QVariant::fromValue<qint64>(256) << CellStatus::NotConvertible;
    QTest::newRow("byte below 0") << int{TBT_UINT1} << QVariant(-1) << CellStatus::NotConvertible;
    // 1e39 is beyond the largest finite float, about 3.4e38.
    QTest::newRow("real overflows") << int{TBT_REAL4} << QVariant(1e39) << CellStatus::NotConvertible;
    // A DOS date's seven-bit year offset from 1980 limits it to the years 1980 to 2107.
    QTest::newRow("DOS date before 1980")
        << int{TBT_FILEDATE} << QVariant(Utc(1979, 12, 31)) << CellStatus::NotConvertible;
    QTest::newRow("DOS date after 2107")
        << int{TBT_FILEDATE} << QVariant(Utc(2108, 1, 1)) << CellStatus::NotConvertible;
    // The text has a date's shape, but 31 February does not exist.
    QTest::newRow("date from a wrong text")
        << int{TBT_CDATETIME} << QVariant("31.02.2001") << CellStatus::NotConvertible;
    // 3e6 days lies past day 2958465, 31 December 9999.
    QTest::newRow("date beyond 9999") << int{TBT_CDATETIME} << QVariant(3e6) << CellStatus::NotConvertible;
    QTest::newRow("1-byte integer takes nothing") << int{TBT_INT1} << QVariant(5) << CellStatus::NotStorable;
}

void TestCellValue::valueWithoutAFormStoresNothing()
{
    QFETCH(int, type);
    QFETCH(QVariant, in);
    QFETCH(CellStatus, status);
    // The 0x5A fill must survive untouched, which checks that a refused value writes no byte at
    // all, not even a partial or zeroed form.
    std::vector<std::uint8_t> buffer(36, 0x5A);
    QCOMPARE(VariantToCellValue(static_cast<std::uint16_t>(type), buffer, in), status);
    QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0x5A; }));
}

void TestCellValue::stringIsCutToTheColumnLength()
{
    // DataLen 6: five bytes of text and the NUL.
    std::vector<std::uint8_t> buffer(6, 0xFF);
    // With 6 bytes, only "Schni" fits before the terminating NUL.
    QCOMPARE(VariantToCellValue(TBT_ZSTRING, buffer, QStringLiteral("Schnitzel")), CellStatus::Stored);
    QCOMPARE(CellValueToVariant(TBT_ZSTRING, buffer), QVariant(QStringLiteral("Schni")));
    // A character is never cut in half: "Crème" is C r (two bytes of è) m e.
    std::vector<std::uint8_t> small(4, 0xFF);
    // With 4 bytes, 3 are free for text. "Cr" plus the two bytes of è would need 4, so the whole è
    // is dropped and the text stops at "Cr".
    QCOMPARE(VariantToCellValue(TBT_ZSTRING, small, QStringLiteral("Crème")), CellStatus::Stored);
    QCOMPARE(CellValueToVariant(TBT_ZSTRING, small), QVariant(QStringLiteral("Cr")));
}

void TestCellValue::textIsStoredAsItsUtf8Form_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("whole"); // the UTF-8 bytes when there is room for all of it
    // Builds a QString from raw UTF-16 units, so unpaired surrogates can be written, which a
    // string literal cannot hold.
    const auto utf16 = [](std::initializer_list<char16_t> units) {
        return QString::fromUtf16(std::u16string(units).data(), static_cast<qsizetype>(units.size()));
    };
    QTest::newRow("plain") << QStringLiteral("Schnitzel") << QByteArray("Schnitzel");
    QTest::newRow("two-byte characters") << QStringLiteral("Crème brûlée")
                                         << QByteArray("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                                       "e");
    QTest::newRow("three-byte characters") << QStringLiteral("5 €") << QByteArray("5 \xE2\x82\xAC");
    // The surrogate pair forms one character that UTF-8 writes in four bytes.
    QTest::newRow("outside the first plane") << utf16({u'a', 0xD83D, 0xDE00, u'b'})
                                             << QByteArray("a\xF0\x9F\x98\x80"
                                                           "b");
    // A surrogate without its partner is written as a single '?', whether it is high, low or at
    // the end of the text.
    QTest::newRow("high surrogate alone") << utf16({u'a', 0xD800, u'b'}) << QByteArray("a?b");
    QTest::newRow("low surrogate alone") << utf16({u'a', 0xDC00, u'b'}) << QByteArray("a?b");
    QTest::newRow("high surrogate at the end") << utf16({u'a', u'b', 0xD800}) << QByteArray("ab?");
    // The first high surrogate is followed by another high surrogate rather than a low one, so it
    // becomes '?', and the second pairs with the low surrogate.
    QTest::newRow("two high surrogates, then a pair")
        << utf16({0xD83D, 0xD83D, 0xDE00}) << QByteArray("?\xF0\x9F\x98\x80");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCellValue::textIsStoredAsItsUtf8Form()
{
    // Every column length from none to more than the text: the bytes are the text's UTF-8 form as Qt writes
    // it, cut at a character boundary to leave room for the NUL.
    QFETCH(QString, text);
    QFETCH(QByteArray, whole);
    // First pins the expected bytes to what Qt's own toUtf8 produces, so the loop below compares
    // the stored form with Qt's encoding.
    QCOMPARE(text.toUtf8(), whole);
    // Lengths run from 1, room for only the NUL, to two past the full text, covering every cut
    // point and the case with spare room.
    for (int length = 1; length <= whole.size() + 2; ++length) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length), 0xEE);
        QCOMPARE(VariantToCellValue(TBT_ZSTRING, buffer, text), CellStatus::Stored);
        // The expected content is the prefix that Utf8Prefix allows within length - 1 bytes,
        // leaving the last byte for the NUL.
        const std::string_view fit =
            Utf8Prefix(std::string_view(whole.constData(), static_cast<std::size_t>(whole.size())),
                       static_cast<std::size_t>(length - 1));
        // Constructing from a char pointer reads up to the first NUL, so this checks the content,
        // and the next check pins that NUL to exactly where the prefix ends.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data())),
                 QByteArray(fit.data(), static_cast<qsizetype>(fit.size())));
        QVERIFY2(buffer[fit.size()] == 0, qPrintable(QStringLiteral("length %1").arg(length)));
        // Bytes after the NUL keep their 0xEE fill, so the conversion writes no padding past the
        // terminator.
        for (std::size_t i = fit.size() + 1; i < buffer.size(); ++i) {
            QCOMPARE(buffer[i], std::uint8_t{0xEE});
        }
    }
}

void TestCellValue::variantTypesChooseColumnTypes()
{
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<qint16>()), std::uint16_t{TBT_INT2});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<qint32>()), std::uint16_t{TBT_INT4});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<float>()), std::uint16_t{TBT_REAL4});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<double>()), std::uint16_t{TBT_REAL8});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<QDateTime>()), std::uint16_t{TBT_CDATETIME});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<bool>()), std::uint16_t{TBT_STDCHECKBOX});
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<QString>()), std::uint16_t{TBT_ZSTRING});
    // qint64 has no integer column type of its own, so it maps to a text column, the same as
    // QString.
    QCOMPARE(VarTypeToDataType(QMetaType::fromType<qint64>()), std::uint16_t{TBT_ZSTRING});
}

// Runs the tests without a GUI application object, since nothing here needs one.
QTEST_GUILESS_MAIN(TestCellValue)
#include "tst_cellvalue.moc"
