/*
 * Data-driven Qt tests for the core helper functions: reading and formatting dates, rounding money
 * to five Rappen, keeping digits, HTML and URL encoding, checking email lists, writing the date
 * locale file and probing write access. Each _data slot fills a table of rows, and QTest then runs
 * the slot of the same name without the suffix once per row; that slot fetches the row and
 * compares the helper's result with the expected columns. Calls that can raise a dialog run under
 * a ScriptedDialogsGuard, and the test then inspects the questions it recorded. The tests that
 * change the environment or the program folder undo the change with a scope guard.
 */
#include "app/core/modFunctions.h"

#include "platform/util/ProgramFolder.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace core;

class tst_Functions : public QObject {
    Q_OBJECT

private slots:
    void formatDatum_data();
    void formatDatum();

    void roundTo5Rappen_data();
    void roundTo5Rappen();
    void roundTo5RappenEveryCent();

    void stripNonDigits_data();
    void stripNonDigits();

    void daysInFebruary_data();
    void daysInFebruary();

    void htmlEncode_data();
    void htmlEncode();
    void htmlDecode_data();
    void htmlDecode();
    void htmlRoundTrip_data();
    void htmlRoundTrip();
    void htmlNull();

    void urlEncode_data();
    void urlEncode();

    void isValidEmailAddress_data();
    void isValidEmailAddress();
    void isValidEmailAddressTellsAnEmptyList();

    void nullToEmpty();

    void setDateLocale();

    void checkWriteAccess_data();
    void checkWriteAccess();
};

// Empty expected text marks an input that is no date; the test slot then also expects ToDate to
// give an invalid value for that row.
void tst_Functions::formatDatum_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "05/03/2024";
    // Day number 29220.5; the year is known in full, so it stays 1979.
    QTest::newRow("31/12/1979 12:00 as date and time")
        << QVariant(QDateTime(QDate(1979, 12, 31), QTime(12, 0))) << "31/12/1979";
    // A day number may come as an int or a double, and any fraction is a time of day that the date
    // drops: 35065.75 still prints 01/01/1996.
    QTest::newRow("day number 1 Jan 1980") << QVariant(29221) << "01/01/1980";
    QTest::newRow("day number 31 Dec 1979") << QVariant(29220.0) << "31/12/1979";
    QTest::newRow("day number with time") << QVariant(35065.75) << "01/01/1996";
    QTest::newRow("text four-digit year") << QVariant("31/12/1979") << "31/12/1979";
    QTest::newRow("text four-digit year and time") << QVariant("31/12/1979 12:00") << "31/12/1979";
    QTest::newRow("text one-digit day and month") << QVariant("5/3/2024") << "05/03/2024";
    QTest::newRow("text with dots") << QVariant("31.12.2024") << "31/12/2024";
    QTest::newRow("text with hyphens") << QVariant("31-12-2024") << "31/12/2024";
    QTest::newRow("text with month abbreviation") << QVariant(u"05/Mär/2024"_qs) << "05/03/2024";
    QTest::newRow("text with blanks around") << QVariant(" 05/03/2024 ") << "05/03/2024";
    // Per these rows, a two-digit year that would fall before 1 Jan 1980 (day number 29221, as the
    // row above shows) moves a century on, so 75, 30 and 29 become 20xx while 80 stays 1980.
    QTest::newRow("two-digit year before 1980 moves on") << QVariant("15/06/75") << "15/06/2075";
    QTest::newRow("two-digit year 30 is 2030") << QVariant("15/06/30") << "15/06/2030";
    QTest::newRow("two-digit year 29 is 2029") << QVariant("15/06/29") << "15/06/2029";
    QTest::newRow("two-digit year 80 stays") << QVariant("01/01/80") << "01/01/1980";
    QTest::newRow("two-digit year, 29 February") << QVariant("29/02/76") << "29/02/2076";
    // 29220.5 rounds half to even, to 29220: still before 1980.
    QTest::newRow("two-digit year, 31/12/79 noon") << QVariant("31/12/79 12:00") << "31/12/2079";
    // 29220.75 rounds to 29221.
    QTest::newRow("two-digit year, 31/12/79 evening") << QVariant("31/12/79 18:00") << "31/12/1979";
    // Every row from here on is rejected, whether the date, hour, separators, month name or year
    // length is wrong, or the value is not text, a date or a number.
    QTest::newRow("no such day") << QVariant("31/02/2024") << "";
    QTest::newRow("no such hour") << QVariant("31/12/2024 25:00") << "";
    QTest::newRow("mixed separators") << QVariant("05/03-2024") << "";
    QTest::newRow("English month") << QVariant("05/Mar/2024") << "";
    QTest::newRow("three-digit year") << QVariant("05/03/202") << "";
    QTest::newRow("not a date") << QVariant("morgen") << "";
    QTest::newRow("empty text") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "";
    // A typed null double is still null, so it must not be read as day number 0.
    QTest::newRow("null number") << QVariant(QMetaType::fromType<double>()) << "";
    // A bool is refused even though it could be turned into a number.
    QTest::newRow("yes/no") << QVariant(true) << "";
    QTest::newRow("day number out of range") << QVariant(3e6) << "";
}

void tst_Functions::formatDatum()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatDatum(value), expected);
    // ToDate must give a valid date for exactly the rows that FormatDatum can print.
    QCOMPARE(ToDate(value).isValid(), !expected.isEmpty());
}

// RoundTo5Rappen takes the amount by reference: rounded is the value it must leave in the variable
// and text is what it returns, always with two decimals.
void tst_Functions::roundTo5Rappen_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.58") << 0.58 << 0.60 << "0.60";
    QTest::newRow("2.28") << 2.28 << 2.30 << "2.30";
    // Hundredths 0 to 2 go down to the tens, 3 to 7 go to 5, and 8 or 9 go up to the next tens, as
    // the rows 12.32 to 12.38 show.
    QTest::newRow("0.57") << 0.57 << 0.55 << "0.55";
    QTest::newRow("12.32") << 12.32 << 12.30 << "12.30";
    QTest::newRow("12.33") << 12.33 << 12.35 << "12.35";
    QTest::newRow("12.34") << 12.34 << 12.35 << "12.35";
    QTest::newRow("12.37") << 12.37 << 12.35 << "12.35";
    QTest::newRow("12.38") << 12.38 << 12.40 << "12.40";
    // With a third decimal the step is still the one of the hundredths shown: 12.349 and 1.234
    // both land on a value ending in 5.
    QTest::newRow("12.349") << 12.349 << 12.35 << "12.35";
    QTest::newRow("1.234") << 1.234 << 1.25 << "1.25";
    // Negative amounts round by their size, the same way as positive ones: -1.234 gives -1.25 and
    // -7.26 gives -7.25.
    QTest::newRow("-1.234") << -1.234 << -1.25 << "-1.25";
    QTest::newRow("9.99") << 9.99 << 10.00 << "10.00";
    QTest::newRow("-7.26") << -7.26 << -7.25 << "-7.25";
    QTest::newRow("0") << 0.0 << 0.0 << "0.00";
    // -0.01 rounds to zero and must also print as 0.00, without a minus sign.
    QTest::newRow("-0.01 has no sign left") << -0.01 << 0.0 << "0.00";
    QTest::newRow("0.999") << 0.999 << 1.00 << "1.00";
    QTest::newRow("tiny") << 1e-7 << 0.0 << "0.00";
    QTest::newRow("whole") << 250.0 << 250.0 << "250.00";
    QTest::newRow("large") << 123456789.98 << 123456790.0 << "123456790.00";
    // Discounts as computed in binary count by their decimal value.
    QTest::newRow("10 % of 2.80") << 2.80 * (10 * 0.01) << 0.30 << "0.30";
    QTest::newRow("10 % of 12.40") << 12.40 * (10 * 0.01) << 1.25 << "1.25";
    QTest::newRow("10 % of 19.90") << 19.90 * (10 * 0.01) << 2.00 << "2.00";
    QTest::newRow("2 % of 7.50") << 7.50 * (2 * 0.01) << 0.15 << "0.15";
    QTest::newRow("-10 % of 12.40") << 12.40 * (-10 * 0.01) << -1.25 << "-1.25";
    QTest::newRow("3 x 0.1") << 3 * 0.1 << 0.30 << "0.30";
}

void tst_Functions::roundTo5Rappen()
{
    QFETCH(double, amount);
    QFETCH(double, rounded);
    QFETCH(QString, text);
    // The returned text is compared before the variable, but both come from the one call above.
    QCOMPARE(RoundTo5Rappen(amount), text);
    QCOMPARE(amount, rounded);
    // Only a result below zero may keep the sign bit, so -0.01 must end as +0.0 and not as -0.0.
    QVERIFY(!std::signbit(amount) || rounded < 0);
}

// Every amount of whole Rappen from -100.00 to 100.00, as the binary double nearest to it, rounds by
// its written hundredths digit.
void tst_Functions::roundTo5RappenEveryCent()
{
    // 20001 amounts from -100.00 to 100.00; the expected result is computed from whole cents, so
    // binary error cannot creep into it.
    for (int cents = -10000; cents <= 10000; ++cents) {
        const int magnitude = std::abs(cents);
        const int hundredths = magnitude % 10;
        // Example: cents 1233 has hundredths 3, so step 5 gives 1235; cents -728 has hundredths 8,
        // so 728 - 8 + 10 = 730, negated to -730.
        const int step = hundredths <= 2 ? 0 : hundredths <= 7 ? 5 : 10;
        const int expectedCents = (magnitude - hundredths + step) * (cents < 0 ? -1 : 1);
        // amount is made fresh from the cents each time, as the double nearest to it, and
        // RoundTo5Rappen overwrites it.
        double amount = cents / 100.0;
        const QString text = RoundTo5Rappen(amount);
        // The rounded variable and the text are both checked; the text must match QString::number
        // with two fixed decimals.
        if (amount != expectedCents / 100.0 || text != QString::number(expectedCents / 100.0, 'f', 2))
            QFAIL(qPrintable(QStringLiteral("%1 gave %2").arg(cents / 100.0).arg(text)));
    }
}

// StripNonDigits also changes its argument: every character that is not a digit becomes a blank
// there (the blanked column), and the call returns only the digits.
void tst_Functions::stripNonDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("blanked");
    QTest::addColumn<QString>("digits");
    QTest::newRow("blanks, slash, hyphen") << "079 123/45-67"
                                           << "079 123 45 67"
                                           << "0791234567";
    // Each of +, ( and ) becomes a blank, and the blanks already in the text stay, so the length
    // stays the same.
    QTest::newRow("international") << "+41 (0)79"
                                   << " 41  0 79"
                                   << "41079";
    QTest::newRow("no digits") << "abc"
                               << "   "
                               << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // An Arabic-Indic digit counts as a non-digit here: it is blanked and dropped, so only ASCII 0
    // to 9 are kept.
    QTest::newRow("digits of another script") << u"12\u0663"_qs << "12 "
                                              << "12";
}

void tst_Functions::stripNonDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, blanked);
    QFETCH(QString, digits);
    QCOMPARE(StripNonDigits(text), digits);
    QCOMPARE(text, blanked);
}

void tst_Functions::daysInFebruary_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    // Century years are leap years only when they divide by 400: 1900 and 2100 get 28 days, 2000
    // gets 29.
    QTest::newRow("1900") << 1900 << 28;
    QTest::newRow("2000") << 2000 << 29;
    QTest::newRow("2024") << 2024 << 29;
    QTest::newRow("2023") << 2023 << 28;
    QTest::newRow("2100") << 2100 << 28;
}

void tst_Functions::daysInFebruary()
{
    QFETCH(int, year);
    QFETCH(int, days);
    QCOMPARE(DaysInFebruary(year), days);
}

// HtmlEncode turns the umlauts, the ampersand and the double quote into named entities and a CR LF
// pair into <br />; everything else passes through as it is.
void tst_Functions::htmlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("umlauts and ampersand") << u"Müller & Söhne"_qs << "M&uuml;ller &amp; S&ouml;hne";
    QTest::newRow("capitals and quotes")
        << u"\"ÄÖÜ\" äöü"_qs << "&quot;&Auml;&Ouml;&Uuml;&quot; &auml;&ouml;&uuml;";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a<br />b";
    // Only the pair CR LF becomes <br />; a lone LF or CR stays as it is.
    QTest::newRow("lone line breaks stay") << "a\nb\rc"
                                           << "a\nb\rc";
    QTest::newRow("others stay") << u"<b>Spaß</b> 'x'"_qs << u"<b>Spaß</b> 'x'"_qs;
    // Because the ampersand is encoded, text that already looks like an entity comes out as that
    // text and not as the character.
    QTest::newRow("entity text") << "&uuml;"
                                 << "&amp;uuml;";
}

void tst_Functions::htmlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(HtmlEncode(text), encoded);
}

// On decoding, &amp; is found in any letter case, while the umlaut entities are found only in the
// case shown in each row.
void tst_Functions::htmlDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("entities") << "M&uuml;ller &amp; S&Ouml;hne &quot;x&quot;" << u"Müller & SÖhne \"x\""_qs;
    QTest::newRow("line break") << "a<br />b"
                                << "a\r\nb";
    QTest::newRow("ampersand in any case") << "&AMP; &Amp;"
                                           << "& &";
    QTest::newRow("umlaut entities only as written") << "&OUML; &Auml;" << u"&OUML; Ä"_qs;
    // &amp; is decoded after the other entities, so &amp;ouml; gives the text &ouml; and not ö.
    QTest::newRow("ampersand last") << "&amp;ouml;"
                                    << "&ouml;";
}

void tst_Functions::htmlDecode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(HtmlDecode(text), decoded);
}

void tst_Functions::htmlRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");
    // Each of these texts must come back unchanged from HtmlDecode(HtmlEncode(text)); the
    // entity-like ones rely on the ampersand being decoded last.
    const QStringList same = {u"Müller & Söhne"_qs, u"ÄÖÜäöü ß"_qs, "\"quoted\"", "Zeile 1\r\nZeile 2",
                              "&auml; as text",     "&amp;",        "&AMP;",      "&quot;&"};
    for (const QString& text : same)
        QTest::addRow("%s", qPrintable(QString(text).replace("\r\n", "<CR LF>"))) << text << text;
    // HtmlEncode leaves <br /> alone, so decoding turns it into CR LF: this text does not come
    // back as it was.
    QTest::newRow("<br /> in the text comes back as a line break") << "a<br />b"
                                                                   << "a\r\nb";
}

void tst_Functions::htmlRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, back);
    QCOMPARE(HtmlDecode(HtmlEncode(text)), back);
}

void tst_Functions::htmlNull()
{
    // A null QVariant gives a single blank from both functions, while a null QString given to
    // HtmlEncode gives empty text.
    QCOMPARE(HtmlEncode(QVariant()), QStringLiteral(" "));
    QCOMPARE(HtmlDecode(QVariant()), QStringLiteral(" "));
    QCOMPARE(HtmlEncode(QString()), QString());
}

// UrlEncode writes each escaped byte as % with two upper-case hex digits; letters and digits stay,
// and non-ASCII characters are escaped byte by byte in UTF-8.
void tst_Functions::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("percent, blank, ampersand, exclamation") << "% &!"
                                                            << "%25%20%26%21";
    // The hyphen, dot and underscore are escaped as well as the other marks.
    QTest::newRow("every escaped character")
        << "!\"#$%&'()*+,-./:;<=>?@[\\]_ "
        << "%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F%3A%3B%3C%3D%3E%3F%"
           "40%5B%5C%5D%5F%20";
    // An escape already in the text is not kept: its % is escaped again.
    QTest::newRow("an escape in the text is escaped once") << "%25"
                                                           << "%2525";
    // CR LF is first turned into <br />, which is then escaped; a lone LF or CR is escaped as its
    // own byte.
    QTest::newRow("line break") << "Zeile\r\nZwei"
                                << "Zeile%3Cbr%20%2F%3EZwei";
    QTest::newRow("lone line feed and carriage return") << "a\nb\rc"
                                                        << "a%0Ab%0Dc";
    QTest::newRow("umlauts and other characters as UTF-8")
        << u"Grüße~^{}|`\tabcXYZ019€"_qs << "Gr%C3%BC%C3%9Fe%7E%5E%7B%7D%7C%60%09abcXYZ019%E2%82%AC";
}

void tst_Functions::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(UrlEncode(text), encoded);
}

// Each row gives a list of addresses split by semicolons, whether the list is accepted, and the
// text left in the error argument. For a rejected list that text is the first bad address, in
// lower case, then " : " and the reason.
void tst_Functions::isValidEmailAddress_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("errorText");
    const QString untouched = QStringLiteral("(as before)");
    QTest::newRow("one address") << "info@pizza.ch" << true << "";
    // A trailing semicolon is allowed, but an empty address between two semicolons is not.
    QTest::newRow("trailing ;") << "info@pizza.ch;" << true << "";
    QTest::newRow("two, blanks and capitals") << " Info@Pizza.CH ; kontakt@pizza.com" << true << "";
    QTest::newRow("plus, underscore, hyphen") << "a_b+c-d@piz-za.de" << true << "";
    // Six characters are still too short, so a valid address needs at least seven.
    QTest::newRow("six characters") << "a@b.ch" << false << "a@b.ch : Too short!";
    QTest::newRow("valid and Bad") << "info@pizza.ch;Bad" << false << "bad : Too short!";
    QTest::newRow("empty part") << "info@pizza.ch;;kontakt@pizza.ch" << false << " : Too short!";
    QTest::newRow("umlaut") << u"müller@pizza.ch"_qs << false
                            << u"müller@pizza.ch : Invalid character in email!"_qs;
    QTest::newRow("blank inside") << "info pizza@x.ch" << false
                                  << "info pizza@x.ch : Invalid character in email!";
    QTest::newRow("no dot") << "info@pizzach" << false << "info@pizzach : Missing the @ or .!";
    // A dot only before the @ counts as a missing dot.
    QTest::newRow("dot only before @") << "info.pizza@ch" << false << "info.pizza@ch : Missing the @ or .!";
    QTest::newRow("two @") << "info@@pizza.ch" << false << "info@@pizza.ch : Too many @!";
    QTest::newRow("ends with dot") << "info@pizza.ch." << false << "info@pizza.ch. : Invalid format!";
    QTest::newRow("begins with dot") << ".info@pizza.ch" << false << ".info@pizza.ch : Invalid format!";
    QTest::newRow("begins with @") << "@pizza.ch" << false << "@pizza.ch : Invalid format!";
    QTest::newRow("two dots") << "info@pizza..ch" << false << "info@pizza..ch : Invalid format!";
    QTest::newRow("nothing between @ and dot") << "info@.ch" << false << "info@.ch : Invalid format!";
    // The part after the last dot must be two or three characters long, as .ch and .com are.
    QTest::newRow("suffix of four") << "info@pizza.info" << false << "info@pizza.info : Suffix too long!";
    QTest::newRow("suffix of one") << "info@pizza.c" << false << "info@pizza.c : Suffix too short!";
    QTest::newRow("first bad address counts") << "x@y;info@pizza.c" << false << "x@y : Too short!";
    // A list made only of a semicolon is rejected, yet the error text is left as it was.
    QTest::newRow("lone ;") << ";" << false << untouched;
}

void tst_Functions::isValidEmailAddress()
{
    QFETCH(QString, list);
    QFETCH(bool, valid);
    QFETCH(QString, errorText);
    testsupport::ScriptedDialogsGuard dialogs;
    // The error starts out as the same marker that the untouched rows expect, so a row can show
    // that nothing was written.
    QString error = QStringLiteral("(as before)");
    QCOMPARE(IsValidEmailAddress(list, error), valid);
    QCOMPARE(error, errorText);
    // No row in the table may raise a dialog; only the empty list does that.
    QVERIFY(dialogs->Questions().isEmpty());
}

// An empty list is rejected with a single OK message box instead of an error text, and the error
// argument keeps its value.
void tst_Functions::isValidEmailAddressTellsAnEmptyList()
{
    testsupport::ScriptedDialogsGuard dialogs;
    QString error = QStringLiteral("(as before)");
    QVERIFY(!IsValidEmailAddress(QString(), error));
    QCOMPARE(error, QStringLiteral("(as before)"));
    QCOMPARE(dialogs->Questions().size(), 1);
    QVERIFY(dialogs->Last().text.startsWith(QStringLiteral("PublicFonctions.IsValidEmailAddress : \n")));
    QCOMPARE(dialogs->Last().buttons, forms::Buttons::Ok);
}

void tst_Functions::nullToEmpty()
{
    // A null variant, untyped or typed, becomes an empty QString variant; a value that is not null
    // comes back as it was given.
    QCOMPARE(NullToEmpty(QVariant()), QVariant(QString()));
    QCOMPARE(NullToEmpty(QVariant(QMetaType::fromType<int>())), QVariant(QString()));
    QCOMPARE(NullToEmpty(QVariant(5)), QVariant(5));
    QCOMPARE(NullToEmpty(QVariant(QStringLiteral("Pizza"))), QVariant(QStringLiteral("Pizza")));
}

// IntlIniPath lies below XDG_CONFIG_HOME, so the test points that variable at a temporary folder.
void tst_Functions::setDateLocale()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // qgetenv alone cannot tell an unset variable from an empty one, so the guard also needs to
    // know whether it was set.
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    auto restore = qScopeGuard([&] {
        if (hadPrevious)
            qputenv("XDG_CONFIG_HOME", previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });

    QCOMPARE(IntlIniPath(), home.path() + "/Tellaro/intl.ini");
    // The folder is made here so that the seed file can be written before SetDateLocale runs.
    QVERIFY(QDir().mkpath(home.path() + "/Tellaro"));
    {
        // A value that is already in the file stays.
        QFile file(IntlIniPath());
        // The inner scope closes the file, writing the seed text out before SetDateLocale reads
        // it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[intl]\nsDecimal=.\nsShortDate=M/d/yy\n");
    }
    // SetDateLocale must set sShortDate to dd/MM/yyyy, add sDate=/ and keep sDecimal, leaving the
    // section header and these three keys: four lines in all.
    SetDateLocale();
    QFile file(IntlIniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("[intl]"));
    QVERIFY2(lines.contains(QStringLiteral("sShortDate=dd/MM/yyyy")), qPrintable(lines.join(" | ")));
    QVERIFY2(lines.contains(QStringLiteral("sDate=/")), qPrintable(lines.join(" | ")));
    QVERIFY2(lines.contains(QStringLiteral("sDecimal=.")), qPrintable(lines.join(" | ")));
    QCOMPARE(lines.size(), 4);
}

void tst_Functions::checkWriteAccess_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("writable");
    // setUp names how the test prepares the program folder before the probe.
    QTest::newRow("writable folder") << "plain" << true;
    QTest::newRow("stale probe file is replaced") << "stale" << true;
    QTest::newRow("folder does not exist") << "missing" << false;
    QTest::newRow("folder is a file") << "file" << false;
    QTest::newRow("probe name taken by a folder") << "blocked" << false;
    QTest::newRow("read-only folder") << "readonly" << false;
}

// CheckWriteAccess probes the program folder with a file named WriteTest.tmp. On success it raises
// no dialog and leaves no probe behind; on failure it shows one information box.
void tst_Functions::checkWriteAccess()
{
    QFETCH(QString, setUp);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    if (setUp == "stale") {
        QFile stale(folder + "/WriteTest.tmp");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("XX\n");
    } else if (setUp == "missing") {
        folder += "/nicht-da";
    } else if (setUp == "file") {
        folder += "/Tellaro.ini";
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setUp == "blocked") {
        // A folder with the probe's name, and something inside it, keeps the probe file from being
        // made there.
        QVERIFY(QDir(folder).mkpath("WriteTest.tmp/inside"));
    } else if (setUp == "readonly") {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QFile attempt(folder + "/attempt");
        // If the user can still write into the read-only folder, the failure case cannot be made
        // here, so the write right is given back and the row is skipped.
        if (attempt.open(QIODevice::WriteOnly)) {
            attempt.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("The user may write into a read-only folder (root); the other cases cover the failure.");
        }
    }
    // The guard gives back the write right so that QTemporaryDir can remove the folder, and it
    // clears the program folder for the next row.
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        util::SetProgramFolder(QString());
    });
    util::SetProgramFolder(folder);

    testsupport::ScriptedDialogsGuard dialogs;
    QCOMPARE(CheckWriteAccess(), writable);
    if (writable) {
        QVERIFY(dialogs->Questions().isEmpty());
        // A stale probe must be gone afterwards too, so it was replaced and then removed.
        QVERIFY(!QFile::exists(folder + "/WriteTest.tmp"));
        return;
    }
    // Each failing row must show exactly one message box with the title, text, icon and button
    // below.
    QCOMPARE(dialogs->Questions().size(), 1);
    const testsupport::Question asked = dialogs->Last();
    QCOMPARE(asked.kind, testsupport::Question::Kind::MsgBox);
    QCOMPARE(asked.title, QStringLiteral("Keine Benutzerberechtigung"));
    QCOMPARE(asked.text, u"Dieser Benutzer hat keine Schreibzugriff. Geben Sie dem Benutzer die nötigen "
                         u"Berechtigungen oder starten Sie die Applikation als Administrator. Das Programm "
                         u"wird nun beendet."_qs);
    QCOMPARE(asked.icon, forms::Icon::Information);
    QCOMPARE(asked.buttons, forms::Buttons::Ok);
}

QTEST_GUILESS_MAIN(tst_Functions)
#include "tst_functions.moc"
