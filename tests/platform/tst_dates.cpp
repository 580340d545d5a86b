/*
 * Tests two groups of date helpers: conversion between QDateTime or QDate and OLE dates, and
 * German date text. An OLE date is a double counting days from 30 December 1899, with the fraction
 * giving the time of day. The rows pin known values, the accepted range from year 100 to 9999,
 * rounding to whole seconds on reading, and a round trip of every second of chosen days. The
 * German helpers are checked for month texts, quoted pattern text, independence from the default
 * QLocale, and strict parsing of two formats.
 */
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"

#include <QLocale>
#include <QTest>

#include <cmath>

using namespace util;

class tst_Dates : public QObject {
    Q_OBJECT

private slots:
    // germanWhateverTheLocale changes the default locale; resetting it after every test keeps
    // later tests from formatting under that locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void oleDateOfMoment_data();
    void oleDateOfMoment();
    void wallClockWhateverTheZone();
    void readingRoundsToTheSecond_data();
    void readingRoundsToTheSecond();
    void everySecondOfADayRoundTrips_data();
    void everySecondOfADayRoundTrips();
    void outOfRange();

    void monthTexts();
    void formatPatterns_data();
    void formatPatterns();
    void germanWhateverTheLocale_data();
    void germanWhateverTheLocale();
    void parse_data();
    void parse();
    void parseReadsWhatFormatWrites();
};

void tst_Dates::oleDateOfMoment_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("ole");
    // Moments are built in UTC so that no zone offset enters the expected doubles.
    auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    QTest::newRow("epoch") << at(1899, 12, 30) << 0.0;
    QTest::newRow("epoch noon") << at(1899, 12, 30, 12) << 0.5;
    QTest::newRow("day after epoch") << at(1899, 12, 31) << 1.0;
    QTest::newRow("1 March 1900 (1900 is no leap year)") << at(1900, 3, 1) << 61.0;
    // Before the epoch the whole part counts days backwards but the fraction still runs forward:
    // -1.25 is day -1, 29 December, plus a quarter day, so 06:00 rather than 18:00; -2.75 is
    // likewise 28 December at 18:00.
    QTest::newRow("day before epoch, 06:00") << at(1899, 12, 29, 6) << -1.25;
    QTest::newRow("two days before epoch, 18:00") << at(1899, 12, 28, 18) << -2.75;
    QTest::newRow("last day of 1979, noon") << at(1979, 12, 31, 12) << 29220.5;
    QTest::newRow("first day of 1980") << at(1980, 1, 1) << 29221.0;
    QTest::newRow("first day of 1996") << at(1996, 1, 1) << 35065.0;
    // These two rows are the limits of the accepted range; outOfRange checks that the days just
    // beyond them are refused.
    QTest::newRow("first valid day") << at(100, 1, 1) << -657434.0;
    QTest::newRow("last valid day") << at(9999, 12, 31) << 2958465.0;
}

void tst_Dates::oleDateOfMoment()
{
    QFETCH(QDateTime, moment);
    QFETCH(double, ole);
    QCOMPARE(ToOleDate(moment), ole);
    QCOMPARE(FromOleDate(ole, Qt::UTC), moment);
    // The date-only value is the whole day truncated toward zero: -1.25 gives -1, the day itself,
    // where flooring would give -2.
    QCOMPARE(ToOleDate(moment.date()), std::trunc(ole));
    QCOMPARE(OleDay(moment.date()), static_cast<int>(std::trunc(ole)));
    QCOMPARE(DateFromOleDate(ole), moment.date());
}

void tst_Dates::wallClockWhateverTheZone()
{
    const QDate day(2024, 3, 5);
    const QTime noon(12, 0);
    // ToOleDate uses the wall-clock fields whatever the time spec, so noon as local time and noon
    // at UTC-5 both give the value of noon UTC.
    const double expected = ToOleDate(QDateTime(day, noon, Qt::UTC));
    QCOMPARE(ToOleDate(QDateTime(day, noon, Qt::LocalTime)), expected);
    QCOMPARE(ToOleDate(QDateTime(day, noon, Qt::OffsetFromUTC, -5 * 3600)), expected);
    // Without a spec, FromOleDate returns local time with the same wall-clock fields.
    const QDateTime local = FromOleDate(expected);
    QCOMPARE(local.timeSpec(), Qt::LocalTime);
    QCOMPARE(local.date(), day);
    QCOMPARE(local.time(), noon);
}

void tst_Dates::readingRoundsToTheSecond_data()
{
    QTest::addColumn<double>("ole");
    QTest::addColumn<QDateTime>("expected");
    // One second as a fraction of a day, used to place values just above or below a whole second.
    const double second = 1.0 / 86400;
    auto at = [](int y, int m, int d, int h, int min, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
    };
    // 23:59:59.57 of 31 December 1995.
    QTest::newRow("end of day carries into the next") << 35064.999995 << at(1996, 1, 1, 0, 0, 0);
    QTest::newRow("0.4 s rounds down") << 35065.5 + 0.4 * second << at(1996, 1, 1, 12, 0, 0);
    QTest::newRow("0.6 s rounds up") << 35065.5 + 0.6 * second << at(1996, 1, 1, 12, 0, 1);
    // -1.5 is 29 December at noon; subtracting 0.6 s makes the fraction 0.500007, so the time
    // moves forward to 12:00:00.6 and rounds to 12:00:01.
    QTest::newRow("before epoch, fraction runs forward") << -1.5 - 0.6 * second << at(1899, 12, 29, 12, 0, 1);
    // Day -1 with fraction 0.999995 is 23:59:59.57 on 29 December; rounding up carries into 30
    // December.
    QTest::newRow("before epoch, carry into next day") << -1.999995 << at(1899, 12, 30, 0, 0, 0);
    // Day -365 is 30 December 1898, since 1899 has 365 days; the rounding carry then lands on 31
    // December.
    QTest::newRow("carry across the year before epoch") << -365.999995 << at(1898, 12, 31, 0, 0, 0);
    // -0.5 has whole part 0, the epoch day, and fraction 0.5.
    QTest::newRow("-0.5 is noon of the epoch day") << -0.5 << at(1899, 12, 30, 12, 0, 0);
    // A value with 700 ms is stored as it is, but reading rounds 30.7 s up to 31 s.
    QTest::newRow("millisecond stored, second read")
        << ToOleDate(at(2024, 2, 29, 8, 15, 30).addMSecs(700)) << at(2024, 2, 29, 8, 15, 31);
}

void tst_Dates::readingRoundsToTheSecond()
{
    QFETCH(double, ole);
    QFETCH(QDateTime, expected);
    QCOMPARE(FromOleDate(ole, Qt::UTC), expected);
    // DateFromOleDate applies the same rounding, so the carrying rows give the following day as
    // their date.
    QCOMPARE(DateFromOleDate(ole), expected.date());
}

void tst_Dates::everySecondOfADayRoundTrips_data()
{
    QTest::addColumn<QDate>("day");
    QTest::newRow("1996-01-01") << QDate(1996, 1, 1);
    QTest::newRow("day before epoch") << QDate(1899, 12, 29);
    QTest::newRow("first valid day") << QDate(100, 1, 1);
    QTest::newRow("last valid day") << QDate(9999, 12, 31);
}

void tst_Dates::everySecondOfADayRoundTrips()
{
    QFETCH(QDate, day);
    const QDateTime start(day, QTime(0, 0), Qt::UTC);
    // All 86400 seconds are checked, and only a mismatch is reported, naming the moment and what
    // came back.
    for (int s = 0; s < 86400; ++s) {
        const QDateTime moment = start.addSecs(s);
        const QDateTime back = FromOleDate(ToOleDate(moment), Qt::UTC);
        if (back != moment)
            QFAIL(qPrintable(moment.toString(Qt::ISODate) + " read back as " + back.toString(Qt::ISODate)));
    }
}

void tst_Dates::outOfRange()
{
    // Invalid input and dates outside year 100 to 9999 give NaN rather than a number.
    QVERIFY(std::isnan(ToOleDate(QDateTime())));
    QVERIFY(std::isnan(ToOleDate(QDate())));
    QVERIFY(std::isnan(ToOleDate(QDate(99, 12, 31))));
    QVERIFY(std::isnan(ToOleDate(QDate(10000, 1, 1))));
    // OleDay has no NaN to give, so an invalid date yields 0.
    QCOMPARE(OleDay(QDate()), 0);
    QVERIFY(!FromOleDate(std::nan("")).isValid());
    QVERIFY(!FromOleDate(INFINITY).isValid());
    QVERIFY(!FromOleDate(-657435.0).isValid());
    QVERIFY(!FromOleDate(2958466.0).isValid());
    QVERIFY(!DateFromOleDate(std::nan("")).isValid());
    // -657434.5 lies below the first valid day's value, yet it reads as noon of that day, because
    // its whole part is -657434 and the fraction runs forward.
    QCOMPARE(FromOleDate(-657434.5, Qt::UTC), QDateTime(QDate(100, 1, 1), QTime(12, 0), Qt::UTC));
}

void tst_Dates::monthTexts()
{
    // The German texts are a fixed list; month numbers 0 and 13 give an empty string.
    const QStringList abbreviations = {u"Jan"_qs, u"Feb"_qs, u"Mär"_qs, u"Apr"_qs, u"Mai"_qs, u"Jun"_qs,
                                       u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Okt"_qs, u"Nov"_qs, u"Dez"_qs};
    const QStringList names = {u"Januar"_qs,    u"Februar"_qs, u"März"_qs,     u"April"_qs,
                               u"Mai"_qs,       u"Juni"_qs,    u"Juli"_qs,     u"August"_qs,
                               u"September"_qs, u"Oktober"_qs, u"November"_qs, u"Dezember"_qs};
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(GermanMonthAbbreviation(m), abbreviations[m - 1]);
        QCOMPARE(GermanMonthName(m), names[m - 1]);
    }
    QCOMPARE(GermanMonthAbbreviation(0), QString());
    QCOMPARE(GermanMonthAbbreviation(13), QString());
    QCOMPARE(GermanMonthName(0), QString());
    QCOMPARE(GermanMonthName(13), QString());
}

void tst_Dates::formatPatterns_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    const QDate march5(2024, 3, 5);
    // Patterns use d, dd, M, MM, MMM, MMMM, yy and yyyy; MMM and MMMM take the German list above.
    QTest::newRow("DD/MM/YYYY") << march5 << "dd/MM/yyyy"
                                << "05/03/2024";
    QTest::newRow("DD/MMM/YYYY") << march5 << "dd/MMM/yyyy" << u"05/Mär/2024"_qs;
    QTest::newRow("DDMMMYYYY") << QDate(2023, 12, 24) << "ddMMMyyyy"
                               << "24Dez2023";
    QTest::newRow("full month name") << march5 << "d. MMMM yyyy" << u"5. März 2024"_qs;
    QTest::newRow("short numbers") << march5 << "d.M.yy"
                                   << "5.3.24";
    // yyyy always pads to four digits, so year 100 shows as 0100.
    QTest::newRow("early year keeps four digits") << QDate(100, 1, 9) << "dd/MM/yyyy"
                                                  << "09/01/0100";
    // Text inside quotes stands as it is, and a doubled quote inside it gives one apostrophe:
    // 'd''MM' gives d'MM.
    QTest::newRow("quoted text stands as it is") << march5 << "'Monat' MM, 'd''MM'"
                                                 << "Monat 03, d'MM";
    // A doubled quote outside quoted text gives one apostrophe too.
    QTest::newRow("lone quote pair") << march5 << "dd''MM"
                                     << "05'03";
    // An invalid date formats as an empty string.
    QTest::newRow("invalid date") << QDate() << "dd/MM/yyyy"
                                  << "";
}

void tst_Dates::formatPatterns()
{
    QFETCH(QDate, date);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatGermanDate(date, pattern), expected);
}

void tst_Dates::germanWhateverTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    // The German locale is tested as well, because its own month abbreviations differ from the
    // fixed list.
    QTest::newRow("German (Qt's own abbreviations differ)") << QLocale(QLocale::German, QLocale::Germany);
}

void tst_Dates::germanWhateverTheLocale()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    QCOMPARE(FormatGermanDate(QDate(2024, 3, 5), u"dd/MMM/yyyy MMMM"), u"05/Mär/2024 März"_qs);
    QCOMPARE(FormatGermanDate(QDate(2024, 10, 31), u"ddMMMyyyy"), u"31Okt2024"_qs);
    QCOMPARE(ParseGermanDate(u"01/Mai/2024"), QDate(2024, 5, 1));
}

void tst_Dates::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // Only day/month/year separated by slashes is read, with a four-digit year and the month as
    // one or two digits or as the German abbreviation in any case.
    QTest::newRow("DD/MM/YYYY") << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("one-digit day and month") << "5/3/2024" << QDate(2024, 3, 5);
    QTest::newRow("DD/MMM/YYYY") << u"05/Mär/2024"_qs << QDate(2024, 3, 5);
    QTest::newRow("abbreviation in other case") << u"24/DEZ/2023"_qs << QDate(2023, 12, 24);
    QTest::newRow("29 February of a leap year") << "29/02/2024" << QDate(2024, 2, 29);
    // 1900 is divisible by 100 but not by 400, so it has no 29 February.
    QTest::newRow("29 February of 1900") << "29/02/1900" << QDate();
    QTest::newRow("31 April") << "31/04/2024" << QDate();
    QTest::newRow("day 0") << "00/03/2024" << QDate();
    QTest::newRow("month 13") << "05/13/2024" << QDate();
    QTest::newRow("English abbreviation") << "05/Mar/2024" << QDate();
    QTest::newRow("full month name") << u"05/März/2024"_qs << QDate();
    QTest::newRow("two-digit year") << "05/03/24" << QDate();
    QTest::newRow("three-digit day") << "005/03/2024" << QDate();
    QTest::newRow("dots") << "05.03.2024" << QDate();
    QTest::newRow("trailing time") << "05/03/2024 12:00" << QDate();
    // The year has four characters but not four digits, so it is refused.
    QTest::newRow("sign in year") << "05/03/+202" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void tst_Dates::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(ParseGermanDate(text), expected);
}

void tst_Dates::parseReadsWhatFormatWrites()
{
    // Day 28 exists in every month, so each of the twelve dates is valid in both formats.
    for (int m = 1; m <= 12; ++m) {
        const QDate date(2025, m, 28);
        QCOMPARE(ParseGermanDate(FormatGermanDate(date, u"dd/MM/yyyy")), date);
        QCOMPARE(ParseGermanDate(FormatGermanDate(date, u"dd/MMM/yyyy")), date);
    }
}

QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_dates.moc"
