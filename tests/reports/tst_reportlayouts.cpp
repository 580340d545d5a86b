// The report layouts of Reports/: each prints its staged rows in staged order with its headings and
// totals, long lists break into pages that repeat their heading, and receipts are one page as long as
// their content.

#include "ReportTestSupport.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportJob.h"
#include "platform/util/Clock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QtTest>

using reporttest::InOrder;
using reporttest::PdfText;
using reporttest::StagingFolder;

namespace {

// Journal columns in the order the staging table is created with; each Stage call passes its
// values in this same order.
const QStringList kJournalColumns{"Datum", "AuftragsNr", "Buchung", "Kurier", "Betrag"};
const QStringList kCustomerColumns{"KundenNummer", "KundenNr", "Anrede", "Namen",   "Vorname",
                                   "Strasse",      "Plz",      "Ort",    "Telefon", "Natel"};
const QStringList kLineColumns{"Kurzzeichen", "Einheit", "Bezeichnung",         "CCy", "Anzahl", "Preis/Stk",
                               "Preis/Total", "Rabatt",  "PreisOhneMWSt/Total", "MWSt"};
// Four lines of umlauts and commas, so a layout has to print each line of a multi-line field and
// keep non-ASCII text intact.
const QString kAddress =
    QStringLiteral("Café Rösti GmbH\nMüller Jürg\nHauptstrasse 5, 2. Stock\n8001 Zürich");

// Sets one heading column of PrintSettings. The UPDATE has no WHERE clause, so it writes that
// column in every row, and it does nothing when the table is empty. The column name is put into
// the SQL in double quotes; the text is bound as a parameter.
void SetHeading(StagingFolder& f, const QString& column, const QString& text)
{
    f.Staging().Execute(QStringLiteral("UPDATE PrintSettings SET \"%1\" = ?").arg(column), {text});
}

// The amounts 1234.5 + 42.5 + 0.0 add up to the "1'277.00" the journal case expects as its total,
// printed with an apostrophe as the thousands separator.
void StageBuchungsjournal(StagingFolder& f)
{
    SetHeading(f, "BuchungsJournalVonBis", QStringLiteral("02/03/2026 - 09/03/2026 / Kurier: JÜ"));
    // Staged in an order of their own: the report keeps it.
    f.Stage("PrintBuchungsJournal", kJournalColumns,
            {46090.0, 1003, QStringLiteral("Bäckerei Özdemir, Bern"), "AB", 1234.5});
    // Order numbers are staged as 1003, 1001, 1002. The expected list keeps this order, so a
    // layout that sorted by number or by date would fail.
    f.Stage("PrintBuchungsJournal", kJournalColumns,
            {46083.0, 1001, QStringLiteral("Müller Hans, Zürich"), QStringLiteral("JÜ"), 42.5});
    // A row with an empty courier and a zero amount still counts toward "Anzahl Buchungen: 3".
    f.Stage("PrintBuchungsJournal", kJournalColumns, {46086.0, 1002, "STORNIERT", "", 0.0});
}

void StageKundenBuchungsjournal(StagingFolder& f)
{
    // The multi-line address is the customer heading. The expected list shows its lines one after
    // another, below "Kunde:".
    SetHeading(f, "KundenUmsatzKunde", kAddress);
    const QStringList columns{"Datum", "KundenNr", "AuftragsNr", "Betrag"};
    // Datum is staged here as ready text, not as a number. 55.0 + 20.25 gives the expected total
    // of "75.25".
    f.Stage("PrintKundenUmsatz", columns, {"05/03/2026", 7, 1010, 55.0});
    f.Stage("PrintKundenUmsatz", columns, {"02/03/2026", 7, 1004, 20.25});
}

void StageUmsatzKundenProdukte(StagingFolder& f)
{
    SetHeading(f, "KundenUmsatzVonBis", "01/03/2026 - 31/03/2026");
    SetHeading(f, "KundenUmsatzKunde", QStringLiteral("Müller Jürg\n8001 Zürich"));
    const QStringList columns{"Artikel", "Menge", "Umsatz"};
    // Menge 3.0 is expected as "3" and 2.5 as "2.5", so quantities drop a zero fraction and keep a
    // real one. Umsatz 43.5 + 9.0 gives the total "52.50".
    f.Stage("PrintKundenArtikelUmsatz", columns, {"Pizza Margherita", 3.0, 43.5});
    f.Stage("PrintKundenArtikelUmsatz", columns, {QStringLiteral("Getränke"), 2.5, 9.0});
}

void StageUmsatz(StagingFolder& f)
{
    // Three side-by-side blocks (day, month, year) share each staged row. Every block has its own
    // period, currency and amount.
    const QStringList columns{"TagPeriode",  "TagCcy",      "TagUmsatz", "MonatPeriode", "MonatCcy",
                              "MonatUmsatz", "JahrPeriode", "JahrCcy",   "JahrUmsatz"};
    const QStringList months{"Jan", "Feb", "Mar", "Apr", "Mai", "Jun",
                             "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const QString euro = QStringLiteral("€");
    // Twelve rows, one per month. Only some fill the day and year blocks, so each block's total
    // sums a different subset.
    for (int i = 0; i < 12; ++i) {
        // Only rows 0 and 1 get a day: 10 - i zero-padded to two digits gives "10" then "09".
        // Later rows stage an empty period.
        const QString day =
            i < 2 ? QStringLiteral("%1/Mär/2026").arg(10 - i, 2, 10, QLatin1Char('0')) : QString();
        // Day amounts are 750 and 1500, total 2'250.00. Months 0 to 2 get 1000, 1001 and 1002,
        // total 3'003.00.
        const double dayAmount = i < 2 ? 750.0 * (i + 1) : 0.0;
        const double monthAmount = i < 3 ? 1000.0 + i : 0.0;
        // Only i = 10 and 11 get a year amount, 20000 and 40000, total 60'000.00. The year period
        // is 2015 + i, so i = 11 stages 2026 with 40'000.00 as expected.
        const double yearAmount = i >= 10 ? 20000.0 * (i - 9) : 0.0;
        f.Stage("PrintUmsatz", columns,
                {day, euro, dayAmount, months.at(i) + QStringLiteral("-2026"), euro, monthAmount, 2015 + i,
                 euro, yearAmount});
    }
}

void StageUmsatzProdukte(StagingFolder& f)
{
    SetHeading(f, "ArtikelUmsatzVonBis", "01/03/2026 - 10/03/2026");
    // The currency heading is expected as "Beträge in €". The totals 180 + 120.5 = 300.50 and 13.5
    // + 3.1 = 16.60 are expected on the Total line.
    SetHeading(f, "Ccy", QStringLiteral("€"));
    const QStringList columns{"Gruppe", "TotalMenge", "TotalUmsatz", "TotalMWSt"};
    f.Stage("PrintArtikelUmsatz", columns, {"Pizzas", 12.0, 180.0, 13.5});
    f.Stage("PrintArtikelUmsatz", columns, {QStringLiteral("Getränke"), 30.0, 120.5, 3.1});
}

void StageKundenliste(StagingFolder& f)
{
    // The first two values are the same customer number under both number columns. The expected
    // list prints the number only once, under "Nr.".
    f.Stage("KundenStamm", kCustomerColumns,
            {7, 7, QStringLiteral("Café Rösti GmbH"), QStringLiteral("Müller"), QStringLiteral("Jürg"),
             "Hauptstrasse 5", "8001", QStringLiteral("Zürich"), "044 123 45 67", "079 765 43 21"});
    // An empty Firma and an empty Natel: the expected list goes straight from the number to the
    // name and ends the row at the telephone.
    f.Stage("KundenStamm", kCustomerColumns,
            {3, 3, "", QStringLiteral("Weiß"), QStringLiteral("Ärni"), "Bahnhofweg 1", "3000", "Bern",
             "031 000 00 00", ""});
}

void StageProdukte(StagingFolder& f)
{
    const QStringList columns{"Kurzzeichen", "Produkt",  "ProduktGruppe", "Stückelung",  "Einheit", "Ccy",
                              "Preis",       "MWStCode", "Status",        "PreisGruppe", "Internet"};
    const QString euro = QStringLiteral("€");
    f.Stage("ArtikelStamm", columns,
            {"P1", "Pizza Margherita", "Pizzas", "Stk.", 1, euro, 14.5, 0, "Aktiv", 1, "Ja"});
    // 1250.0 is expected as "1'250.00", which checks the thousands separator in a price column.
    f.Stage("ArtikelStamm", columns,
            {QStringLiteral("Ü2"), QStringLiteral("Überraschungsmenü"), QStringLiteral("Menüs"), "Stk.", 2,
             euro, 1250.0, 1, "Inaktiv", 1, "Nein"});
}

void StageProdukteExtras(StagingFolder& f)
{
    const QStringList columns{"Bezeichnung", "Stückelung", "Einheit",     "Ccy",     "Preis",
                              "MWStCode",    "Status",     "PreisGruppe", "Internet"};
    // The currency here is CHF while other fixtures use €. This checks that the Whg. column prints
    // the staged value and not a fixed symbol.
    f.Stage("ArtikelZusatzStamm", columns,
            {QStringLiteral("Extra Käse"), "Stk.", 1, "CHF", 2.5, 0, "Aktiv", 3, "Ja"});
    f.Stage("ArtikelZusatzStamm", columns,
            {QStringLiteral("Rösti-Beilage"), "Pack", 2, "CHF", 4.0, 2, "Aktiv", 3, "Nein"});
}

// One header row with every receipt field. The values are already formatted strings, and the
// layouts print them as given.
void StageReceiptHeader(StagingFolder& f)
{
    const QStringList columns{"Adresse",     "Auftragsnummer", "Kundennummer", "Kurier",      "Datum",
                              "Bestellzeit", "Lieferzeit",     "MWSt-Nr",      "Konditionen", "Lieferung",
                              "TotalRabatt", "TotalPreis",     "MWST-Satz",    "Werbung",     "MWStSatz1",
                              "MWStSatz2",   "MWStBetrag1",    "MWStBetrag2"};
    // TotalPreis "28.50" equals the line totals staged by StageReceipt, 19.50 + 2.50 + 6.50.
    // TotalRabatt "1.00" is expected as "-1.00".
    f.Stage("ZusatzInfo", columns,
            {kAddress, 1042, 7, QStringLiteral("JÜ"), "10/03/2026", "18:05", "18:50", "CHE-123.456.789 MWST",
             "Bar", "10/03/2026", "1.00", "28.50", "-", "Jeden Dienstag: 2 Pizzas zum Preis von einer!",
             "8.10", "2.60", "2.06", "0.15"});
}

void StageReceipt(StagingFolder& f)
{
    // The header comes first, so the receipt lines below join a staging folder that already has
    // its ZusatzInfo row.
    StageReceiptHeader(f);
    const QString euro = QStringLiteral("€");
    // Anzahl "2.00" times Preis/Stk "9.75" gives the Preis/Total "19.50" that every receipt layout
    // expects. Rabatt "1.00" is expected as a "Rabatt -1.00" row under this line.
    f.Stage("BestellReport", kLineColumns,
            {"P1", "Stk.", "Pizza Margherita", euro, "2.00", "9.75", "19.50", "1.00", "17.12", "8.10"});
    // A grid row between two lines is staged with its empty cells.
    f.Stage("BestellReport", kLineColumns, {"", "", "", "", "", "", "", "", "", ""});
    f.Stage(
        "BestellReport", kLineColumns,
        {"X1", "Stk.", QStringLiteral("Extra Käse"), euro, "1.00", "2.50", "2.50", "0.00", "2.31", "8.10"});
    // A name with an ß. The expected list for rep_report2 shows it broken over two lines, with the
    // amount between them.
    f.Stage("BestellReport", kLineColumns,
            {"G3", "Fl.", QStringLiteral("Mineralwasser Süß"), euro, "1.00", "6.50", "6.50", "0.00", "6.34",
             "2.60"});
}

// What every receipt shows, in print order; lines holds what each layout prints of its lines.
QStringList ReceiptTexts(const QStringList& lines)
{
    // Header texts in print order, down to the three column headings that come before the lines.
    QStringList texts{"Bestellung 1042",
                      "Lieferadresse",
                      QStringLiteral("Café Rösti GmbH"),
                      QStringLiteral("Müller Jürg"),
                      "Hauptstrasse 5, 2. Stock",
                      QStringLiteral("8001 Zürich"),
                      "Kunden-Nr.",
                      "7",
                      "Datum",
                      "10/03/2026",
                      "Bestellzeit",
                      "18:05",
                      "Lieferzeit ca.",
                      "18:50",
                      "Lieferung",
                      "10/03/2026",
                      "Kurier",
                      QStringLiteral("JÜ"),
                      "Konditionen",
                      "Bar",
                      "Mg",
                      "Bezeichnung",
                      "Betrag"};
    // The layout-specific line texts go between the column headings and the totals block. The
    // whole list is then checked in order.
    texts << lines;
    // Each VAT line joins "inkl. MWSt", the rate from MWStSatz1 or MWStSatz2 and "%". It is
    // followed by the matching MWStBetrag. Only the opening words of the Werbung text are
    // expected.
    texts << QStringList{"Rabatt",
                         "-1.00",
                         "Total",
                         QStringLiteral("€"),
                         "28.50",
                         "inkl. MWSt 8.10 %",
                         "2.06",
                         "inkl. MWSt 2.60 %",
                         "0.15",
                         "MWSt-Nr.: CHE-123.456.789 MWST",
                         "Jeden Dienstag: 2 Pizzas"};
    return texts;
}

// The text lines of a page image: each run of rows with dark pixels, as its first and last row.
QList<QPair<int, int>> InkedRows(const QImage& page)
{
    // Each pair holds the first and last row, inclusive, of one run of inked rows.
    QList<QPair<int, int>> runs;
    int start = -1;
    // The loop runs one step past the last row. At y == height the inner loop does not run, so
    // inked stays false and a run that reaches the bottom edge is still closed and appended.
    for (int y = 0; y <= page.height(); ++y) {
        bool inked = false;
        // A row counts as inked as soon as one pixel has a grey value below 128. The loop stops at
        // the first such pixel.
        for (int x = 0; y < page.height() && x < page.width() && !inked; ++x)
            inked = qGray(page.pixel(x, y)) < 128;
        if (inked && start < 0)
            start = y;
        if (!inked && start >= 0) {
            // The run ends at y - 1, the last inked row before this blank one.
            runs.append({start, y - 1});
            start = -1;
        }
    }
    return runs;
}

// A layout case: stages a small fixture and names the texts the printed report shows, in print order.
struct LayoutCase {
    // Layout file name under the source tree. It is also the name of the data row in
    // printsStagedRowsInOrder_data.
    const char* layout;
    // Fills a fresh staging folder. Several cases share one function, such as the four receipt
    // layouts with StageReceipt.
    void (*stage)(StagingFolder&);
    // Texts the PDF must contain, in this order. Other text may come between them.
    QStringList expected;
    // Handed to ReportJob::Texts. The expected lists show them printed, for example courier "Alle"
    // as "Kurier: Alle".
    QMap<QString, QString> texts; // what the print names besides the staged rows
};

const QList<LayoutCase>& Cases()
{
    // Built once, on the first call, and then shared by the data function and the test. Indices
    // therefore stay stable between the two.
    static const QList<LayoutCase> cases{
        {"rep_Buchungsjournal.rpt",
         StageBuchungsjournal,
         {"Buchungsjournal",
          QStringLiteral("02/03/2026 - 09/03/2026 / Kurier: JÜ"),
          "Datum",
          "Auftrags-Nr.",
          "Buchungstext",
          "Kurier",
          "Betrag",
          "09/03/2026",
          "1003",
          QStringLiteral("Bäckerei Özdemir, Bern"),
          "AB",
          "1'234.50",
          "02/03/2026",
          "1001",
          QStringLiteral("Müller Hans, Zürich"),
          QStringLiteral("JÜ"),
          "42.50",
          "05/03/2026",
          "1002",
          "STORNIERT",
          "0.00",
          "Anzahl Buchungen: 3",
          "Total Umsatz:",
          "1'277.00",
          "Gedruckt am 10/03/2026 18:05",
          "Seite 1 von 1"}},
        {"rep_KundenBuchungsjournal.rpt",
         StageKundenBuchungsjournal,
         {"Buchungsjournal per Kunde",
          "Kunde:",
          QStringLiteral("Café Rösti GmbH"),
          QStringLiteral("Müller Jürg"),
          QStringLiteral("8001 Zürich"),
          "Datum",
          "Kunden-Nr.",
          "Auftrags-Nr.",
          "Betrag",
          "05/03/2026",
          "7",
          "1010",
          "55.00",
          "02/03/2026",
          "7",
          "1004",
          "20.25",
          QStringLiteral("Anzahl Aufträge: 2"),
          "Total Umsatz:",
          "75.25",
          "Seite 1 von 1"}},
        {"rep_UmsatzKundenProdukte.rpt",
         StageUmsatzKundenProdukte,
         {"Produkte Umsatz per Kunde", "Periode: 01/03/2026 - 31/03/2026",
          "Kunde:", QStringLiteral("Müller Jürg"), QStringLiteral("8001 Zürich"), "Produkt / Gruppe", "Menge",
          "Umsatz", "Pizza Margherita", "3", "43.50", QStringLiteral("Getränke"), "2.5", "9.00",
          "Total Umsatz:", "52.50", "Seite 1 von 1"}},
        {"rep_Umsatz.rpt",
         StageUmsatz,
         {"Umsatz Tag / Monat / Jahr",
          "Kurier: Alle",
          "Tage",
          "Monate",
          "Jahre",
          "Periode",
          "Umsatz",
          "Periode",
          "Umsatz",
          "Periode",
          "Umsatz",
          QStringLiteral("10/Mär/2026"),
          "750.00",
          QStringLiteral("€"),
          "Jan-2026",
          "1'000.00",
          "2015",
          QStringLiteral("09/Mär/2026"),
          "1'500.00",
          "Feb-2026",
          "1'001.00",
          "2016",
          "Mar-2026",
          "1'002.00",
          "2017",
          "Dez-2026",
          "2026",
          "40'000.00",
          "Total",
          "2'250.00",
          "Total",
          "3'003.00",
          "Total",
          "60'000.00",
          "Seite 1 von 1"},
         {{"measure", "Umsatz"}, {"measureHeading", "Umsatz"}, {"courier", "Alle"}}},
        {"rep_UmsatzProdukte.rpt",
         StageUmsatzProdukte,
         {"Produkte / Gruppen Umsatz",
          "Periode: 01/03/2026 - 10/03/2026",
          QStringLiteral("Beträge in €"),
          QStringLiteral("Kurier: JÜ"),
          "Gliederung: Kategorien",
          "Arbeitstag: 06:00 - 06:00",
          "Produkt / Gruppe",
          "Menge",
          "Umsatz",
          "Mehrwertsteuer",
          "Pizzas",
          "12",
          "180.00",
          "13.50",
          QStringLiteral("Getränke"),
          "30",
          "120.50",
          "3.10",
          "Total",
          QStringLiteral("€"),
          "300.50",
          "16.60",
          "Seite 1 von 1"},
         {{"courier", QStringLiteral("JÜ")},
          {"breakdown", "Kategorien"},
          {"day", "Arbeitstag: 06:00 - 06:00"}}},
        {"rep_Kundenliste.rpt",
         StageKundenliste,
         {"Kundenliste",
          "Nr.",
          "Firma",
          "Name",
          "Vorname",
          "Strasse",
          "PLZ",
          "Ort",
          "Telefon",
          "Natel",
          "7",
          QStringLiteral("Café Rösti GmbH"),
          QStringLiteral("Müller"),
          QStringLiteral("Jürg"),
          "Hauptstrasse 5",
          "8001",
          QStringLiteral("Zürich"),
          "044 123 45 67",
          "079 765 43 21",
          "3",
          QStringLiteral("Weiß"),
          QStringLiteral("Ärni"),
          "Bahnhofweg 1",
          "3000",
          "Bern",
          "031 000 00 00",
          "Anzahl Kunden: 2",
          "Seite 1 von 1"}},
        {"rep_Produkte.rpt",
         StageProdukte,
         {"Produkte",
          "Kurzz.",
          "Produkt",
          "Kategorie",
          QStringLiteral("Stückelung"),
          "Einheit",
          "Preis",
          "Whg.",
          "MWSt-Code",
          "Preisgr.",
          "Internet",
          "Status",
          "P1",
          "Pizza Margherita",
          "Pizzas",
          "Stk.",
          "1",
          "14.50",
          QStringLiteral("€"),
          "0",
          "1",
          "Ja",
          "Aktiv",
          QStringLiteral("Ü2"),
          QStringLiteral("Überraschungsmenü"),
          QStringLiteral("Menüs"),
          "Stk.",
          "2",
          "1'250.00",
          QStringLiteral("€"),
          "1",
          "1",
          "Nein",
          "Inaktiv",
          "Anzahl Produkte: 2",
          "Seite 1 von 1"}},
        {"rep_ProdukteExtras.rpt",
         StageProdukteExtras,
         {"Extras",
          "Bezeichnung",
          QStringLiteral("Stückelung"),
          "Einheit",
          "Preis",
          "Whg.",
          "MWSt",
          "Preisgr.",
          "Internet",
          "Status",
          QStringLiteral("Extra Käse"),
          "Stk.",
          "1",
          "2.50",
          "CHF",
          "0",
          "3",
          "Ja",
          "Aktiv",
          QStringLiteral("Rösti-Beilage"),
          "Pack",
          "2",
          "4.00",
          "CHF",
          "2",
          "3",
          "Nein",
          "Aktiv",
          "Anzahl Extras: 2",
          "Seite 1 von 1"}},
        {"rep_report1.rpt", StageReceipt,
         ReceiptTexts({"2.00", "Pizza Margherita", "19.50", "Rabatt", "-1.00", "1.00",
                       QStringLiteral("Extra Käse"), "2.50", "1.00", QStringLiteral("Mineralwasser Süß"),
                       "6.50"})},
        {"rep_report2.rpt", StageReceipt,
         ReceiptTexts({"2.00", "P1", "Pizza Margherita", "19.50", "Rabatt", "-1.00", "1.00", "X1",
                       QStringLiteral("Extra Käse"), "2.50", "1.00", "G3", "Mineralwasser", "6.50",
                       QStringLiteral("Süß")})},
        {"rep_report3.rpt", StageReceipt,
         ReceiptTexts({"2.00", "Pizza Margherita", "19.50", "Rabatt", "-1.00", "1.00",
                       QStringLiteral("Extra Käse"), "2.50", "1.00", QStringLiteral("Mineralwasser Süß"),
                       "6.50"})},
        {"rep_report4.rpt", StageReceipt,
         ReceiptTexts({"2.00", "Pizza Margherita", "9.75", "8.10", "19.50", "Rabatt", "-1.00", "1.00",
                       QStringLiteral("Extra Käse"), "2.50", "8.10", "2.50", "1.00",
                       QStringLiteral("Mineralwasser Süß"), "6.50", "2.60", "6.50"})},
    };
    // Every receipt layout gets the same header and totals from ReceiptTexts and differs only in
    // its line texts. rep_report4 adds unit price and VAT rate, and rep_report2 adds the
    // Kurzzeichen.
    return cases;
}

} // namespace

class TestReportLayouts : public QObject {
    Q_OBJECT

private:
    // Renders a layout of the source tree from the folder's staging database into a PDF file.
    static bool Render(StagingFolder& folder, const QString& layout, const QString& pdf,
                       const QMap<QString, QString>& texts = {})
    {
        // A file destination writes the PDF without any printer or dialog. The result of
        // PrintReport is what Render returns.
        report::ReportJob job;
        job.Texts = texts;
        job.ReportFileName = reporttest::SourceLayout(layout);
        // The job reads only the folder's staging file, so each test sees only the rows it staged
        // itself.
        job.DataFiles = {folder.StagingFile()};
        job.Destination = report::ReportDestination::File;
        job.PrintFileName = pdf;
        return job.PrintReport();
    }

    static report::Document Load(StagingFolder& folder, const QString& layoutName)
    {
        // The layout is read straight from the source tree. qFatal ends the whole test run rather
        // than just failing one test.
        QFile file(reporttest::SourceLayout(layoutName));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("layout %s missing", qPrintable(layoutName));
        QString error;
        std::optional<report::Layout> layout = report::ParseLayout(file.readAll(), error);
        if (!layout)
            qFatal("layout %s: %s", qPrintable(layoutName), qPrintable(error));
        // The staging data is loaded against the parsed layout. The Document then takes ownership
        // of both through the moves.
        report::ReportData data = report::ReportData::Load(*layout, folder.StagingFile());
        return report::Document(std::move(*layout), std::move(data));
    }

private slots:
    // Every test starts with the same fixed clock. The expected "Gedruckt am ... 18:05" line
    // depends on it.
    void init() { util::SetNow(QDateTime(QDate(2026, 3, 10), QTime(18, 5))); }
    // An invalid QDateTime is passed back to SetNow after each test, so the fixed clock is not
    // left in place.
    void cleanup() { util::SetNow(QDateTime()); }

    void printsStagedRowsInOrder_data()
    {
        // Only the index is passed. The test looks the case up again in Cases(), whose static list
        // outlives every row.
        QTest::addColumn<int>("index");
        for (int i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases().at(i).layout) << i;
    }
    void printsStagedRowsInOrder()
    {
        QFETCH(int, index);
        const LayoutCase& c = Cases().at(index);
        // The guard records dialogs instead of showing them. A question during rendering fails the
        // test, and the last dialog's text is the message.
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // Staging happens after the folder check, because a folder that failed to set up would
        // make every staged row fail.
        c.stage(folder);
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("out.pdf"));
        QVERIFY(Render(folder, QString::fromLatin1(c.layout), pdf, c.texts));
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        const QString text = PdfText(pdf);
        QString missing;
        // InOrder reports through missing the first expected text it could not find after the
        // previous one. The message shows that text with the full PDF text.
        QVERIFY2(InOrder(text, c.expected, &missing),
                 qPrintable(QStringLiteral("\"%1\" not in order in:\n%2").arg(missing, text)));
    }

    // Nothing staged, not even the headings row: the report still prints its headings and zero totals.
    void printsEmptyStagingTables()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // Deleting every row of PrintSettings also removes the headings that SetHeading updates.
        // The journal must still print its title, headings, a count of 0 and a zero total.
        folder.Staging().Execute(QStringLiteral("DELETE FROM PrintSettings"));
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("out.pdf"));
        QVERIFY(Render(folder, QStringLiteral("rep_Buchungsjournal.rpt"), pdf));
        QVERIFY(InOrder(PdfText(pdf),
                        {"Buchungsjournal", "Buchungstext", "Anzahl Buchungen: 0", "0.00", "Seite 1 von 1"}));
    }

    // Every font of the PDF travels with it, so a receipt prints the same on any machine.
    void embedsItsFonts()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageReceipt(folder);
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("out.pdf"));
        QVERIFY(Render(folder, QStringLiteral("rep_report4.rpt"), pdf));
        // This uses the poppler tool pdffonts, so it must be on the PATH. A start failure shows up
        // as waitForFinished returning false.
        QProcess pdffonts;
        pdffonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(pdffonts.waitForFinished(30000));
        // name, type, encoding, then "emb sub uni object ID"; two heading lines.
        const QStringList lines =
            QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        // The first two output lines are the column headings and the dashed rule, so font rows
        // start at index 2.
        for (const QString& line : lines.mid(2)) {
            // The emb column is read counting from the end: object ID and generation are the last
            // two tokens, then uni, sub, emb. A type such as "CID TrueType" holds spaces, so its
            // position from the front varies.
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7 && columns.at(columns.size() - 5) == QLatin1String("yes"),
                     qPrintable(line));
            // Every embedded font must be a DejaVuSans face, so the PDF carries no font taken from
            // the host.
            QVERIFY2(line.startsWith(QLatin1String("DejaVuSans")), qPrintable(line));
        }
    }

    void longListRepeatsPageHeaderOnEveryPage()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        constexpr int kRows = 2000;
        // All 2000 inserts run in one transaction, committed below before the report reads the
        // staging file.
        folder.Staging().BeginTrans();
        for (int i = 1; i <= kRows; ++i) {
            // The number is zero-padded to four digits, as in Kunde0001 and Kunde0010. A name is
            // never a prefix of another, so contains() below matches one row only.
            const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            folder.Stage("KundenStamm", kCustomerColumns,
                         {i, i, "", QStringLiteral("Kunde%1").arg(n), QStringLiteral("Jürg"), "Weg 1", "8001",
                          QStringLiteral("Zürich"), "", ""});
        }
        folder.Staging().CommitTrans();
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("list.pdf"));
        QVERIFY(Render(folder, QStringLiteral("rep_Kundenliste.rpt"), pdf));

        // Pages are split on the form feed between pages of the extracted text. Empty pieces, such
        // as after a final form feed, are dropped.
        const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // 2000 rows must span more than 20 pages, so the page-break checks below run many times.
        QVERIFY2(pages.size() > 20, qPrintable(QString::number(pages.size())));
        QStringList names;
        for (int i = 1; i <= kRows; ++i)
            names << QStringLiteral("Kunde%1").arg(i, 4, 10, QLatin1Char('0'));
        int next = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages.at(p);
            // The column headings stand at the top of every page, above its rows.
            QVERIFY2(InOrder(page, {"Nr.", "Firma", "Name", "Vorname", "Ort", "Telefon", "Kunde"}),
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
            QVERIFY(page.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages.size())));
            // The report title "Kundenliste" appears once on the first page and never on later
            // pages, whereas the column headings repeat.
            QCOMPARE(page.count(QStringLiteral("Kundenliste")), p == 0 ? 1 : 0);
            // Consumes names in staged order for as long as the current page holds them. A row
            // missing from every page stops the count, and the final comparison fails.
            while (next < kRows && page.contains(names.at(next)))
                ++next;
        }
        QCOMPARE(next, kRows); // every row, in staged order, none lost at a page break
        // The count in the footer is printed only after the last row, on the last page.
        QVERIFY(pages.last().contains(QStringLiteral("Anzahl Kunden: 2000")));
    }

    void receiptIsOnePageAsLongAsItsContent()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageReceiptHeader(folder);
        QStringList lines;
        // Thirty lines make the receipt longer than a short fixed page, so its height has to grow
        // with the content.
        for (int i = 1; i <= 30; ++i) {
            lines << QStringLiteral("Pizza Nr. %1").arg(i);
            folder.Stage(
                "BestellReport", kLineColumns,
                {"P", "Stk.", lines.last(), "CHF", "1.00", "10.00", "10.00", "0.00", "9.25", "8.10"});
        }
        // rep_report3 is left out here because it is checked below for its narrower 58 mm width.
        for (const char* layoutName : {"rep_report1.rpt", "rep_report2.rpt", "rep_report4.rpt"}) {
            const report::Document document = Load(folder, QString::fromLatin1(layoutName));
            // Document is laid out on loading, so page count and page size in millimetres are
            // known before any rendering.
            QCOMPARE(document.PageCount(), 1);
            QCOMPARE(document.PageSize().width(), 80.0);
            // Thirty lines of at least 4 mm each, and not a sheet of fixed length.
            QVERIFY2(document.PageSize().height() > 30 * 4.0 && document.PageSize().height() < 400,
                     qPrintable(QString::number(document.PageSize().height())));
            const QString pdf =
                QDir(folder.path()).filePath(QString::fromLatin1(layoutName) + QStringLiteral(".pdf"));
            QVERIFY(Render(folder, QString::fromLatin1(layoutName), pdf));
            const QString text = PdfText(pdf);
            // The text is one page if it has no form feed, or only a single one as its last
            // character.
            QVERIFY(!text.contains(QLatin1Char('\f')) || text.indexOf(QLatin1Char('\f')) == text.size() - 1);
            // All thirty line names in order, followed by the staged total, which comes from the
            // header row and not from these lines.
            QVERIFY(InOrder(text, lines + QStringList{"Total", "28.50"}));
        }
        const report::Document narrow = Load(folder, QStringLiteral("rep_report3.rpt"));
        QCOMPARE(narrow.PageCount(), 1);
        QCOMPARE(narrow.PageSize().width(), 58.0);
    }

    // The printer and the preview paint the same pages as the PDF file.
    void paintsOnAPrinterAsInThePdf()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageReceipt(folder);
        const report::Document document = Load(folder, QStringLiteral("rep_report1.rpt"));
        // HighResolution with PdfFormat lets the same Paint call that drives a real printer write
        // a PDF that can be read back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("printer.pdf"));
        printer.setOutputFileName(pdf);
        QVERIFY(document.Paint(printer));
        // 80 mm in points is 80 / 25.4 * 72 ≈ 226.8, rounded to 227. The printer's page is
        // therefore the receipt width set by the layout.
        QCOMPARE(printer.pageLayout().fullRectPoints().width(), qRound(80 / 25.4 * 72));
        // ReceiptTexts with one line's texts checks the header, one line and the totals in order.
        // The other lines may lie between them.
        QVERIFY(InOrder(PdfText(pdf), ReceiptTexts({"Pizza Margherita", "19.50"})));
    }
    // The preview shows what the paper shows: on the 58 mm receipt the preview's page has the text lines
    // of the PDF page, at the same places, so a name is neither cut nor wrapped where the paper differs.
    void previewShowsThePageAsPrinted()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageReceiptHeader(folder);
        // The long Carbonara name is the one that may need to wrap or be cut on 58 mm paper.
        // Preview and paper must do the same with it.
        for (const char* name : {"Spaghetti Bolognese", "Spaghetti Carbonara mit Speck und Ei", "Tiramisu"})
            folder.Stage("BestellReport", kLineColumns,
                         {"P", "Stk.", name, "CHF", "1.00", "10.00", "10.00", "0.00", "9.25", "8.10"});
        // PreviewWindow takes the document as a shared pointer to const, so the loaded Document is
        // moved into one.
        auto document =
            std::make_shared<const report::Document>(Load(folder, QStringLiteral("rep_report3.rpt")));
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("beleg.pdf"));
        QString error;
        QVERIFY2(document->WritePdf(pdf, error), qPrintable(error));

        report::PreviewWindow preview(document, {}, 1);
        preview.show();
        auto* scroll = preview.findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->widget());
        // The PDF is rasterised below at the preview widget's logical DPI, so both images have the
        // same pixels per millimetre.
        const int dpi = scroll->widget()->logicalDpiX();
        // Page size in pixels is millimetres / 25.4 * dpi. At 96 dpi the width is 58 / 25.4 * 96 ≈
        // 219.2, which rounds to 219.
        const QSize pagePixels(qRound(58 / 25.4 * dpi), qRound(document->PageSize().height() / 25.4 * dpi));
        // The page without its frame, from the grey ground of the preview.
        const QImage shown =
            scroll->widget()->grab(QRect(QPoint(12, 12), pagePixels).adjusted(1, 1, -1, -1)).toImage();

        QProcess rasterize;
        const QString prefix = QDir(folder.path()).filePath(QStringLiteral("papier"));
        // pdftoppm with -singlefile writes only the first page, as prefix + ".png". -r matches the
        // DPI used for the preview.
        rasterize.start(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, prefix});
        QVERIFY(rasterize.waitForFinished(60000) && rasterize.exitCode() == 0);
        // The same rectangle, shifted to the origin and trimmed by one pixel, makes the paper
        // image cover the same area as the preview image.
        const QImage paper = QImage(prefix + QStringLiteral(".png"))
                                 .copy(QRect(QPoint(0, 0), pagePixels).adjusted(1, 1, -1, -1));
        QVERIFY(!paper.isNull());

        const QList<QPair<int, int>> shownLines = InkedRows(shown);
        const QList<QPair<int, int>> paperLines = InkedRows(paper);
        // More than 20 text lines show that the receipt was rendered with its content, so the
        // comparison below is not between two near-blank images.
        QVERIFY2(paperLines.size() > 20, qPrintable(QString::number(paperLines.size())));
        // The same number of text lines means no line was wrapped or dropped in only one of the
        // two renderings.
        QCOMPARE(shownLines.size(), paperLines.size());
        for (int i = 0; i < paperLines.size(); ++i) {
            // Each line's top and bottom may differ by at most 2 pixels, which allows for rounding
            // between the two rasterisers.
            QVERIFY2(std::abs(shownLines.at(i).first - paperLines.at(i).first) <= 2 &&
                         std::abs(shownLines.at(i).second - paperLines.at(i).second) <= 2,
                     qPrintable(QStringLiteral("line %1: preview %2-%3, paper %4-%5")
                                    .arg(i)
                                    .arg(shownLines.at(i).first)
                                    .arg(shownLines.at(i).second)
                                    .arg(paperLines.at(i).first)
                                    .arg(paperLines.at(i).second)));
        }
    }

    // "Gedruckt am" is the time the report is printed, also when it is printed from a preview built
    // before; the preview itself shows the time it was built.
    void printedIsTheTimeOfPrinting()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageBuchungsjournal(folder);
        // The document is built under init's clock at 18:05. The clock then moves to 19:42 before
        // the PDF is written.
        const report::Document document = Load(folder, QStringLiteral("rep_Buchungsjournal.rpt"));
        util::SetNow(QDateTime(QDate(2026, 3, 10), QTime(19, 42)));
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("journal.pdf"));
        QString error;
        // WritePdf on an already-built Document must read the clock again for the printed-on line.
        QVERIFY2(document.WritePdf(pdf, error), qPrintable(error));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Gedruckt am 10/03/2026 19:42")), qPrintable(text));
        // The journal's staged rows contain no "18:05", so any occurrence could only come from the
        // time the document was built.
        QVERIFY(!text.contains(QStringLiteral("18:05")));
    }
};

// QTEST_MAIN creates a QApplication. The preview test needs it to show and grab its widget.
QTEST_MAIN(TestReportLayouts)
#include "tst_reportlayouts.moc"
