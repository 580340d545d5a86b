// The receipt: what is staged from the order record, which printer gets how many runs, and what each
// layout prints.

#include "OrderStoreFixture.h"

#include "app/orders/BestellungDruck.h"
#include "app/orders/BestellungRechnung.h"
#include "platform/db/Connection.h"
#include "platform/report/Output.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"
#include "platform/util/ProgramFolder.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/support/FakePrinters.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/WriteLock.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>

using namespace ordertest;

namespace {

const report::PrinterInfo kBuero{QStringLiteral("Büro Drucker"), "Office", "ipp://buero"};
const report::PrinterInfo kKasse{"Kasse", "EPSON TM-T88V", "usb://EPSON/TM-T88V"};
const report::PrinterInfo kKueche{QStringLiteral("Küche"), "Star TSP100", "socket://192.168.1.40"};

// The order fixture plus the staging database, a printer list and an output that records every run.
class PrintFixture : public Fixture {
public:
    explicit PrintFixture(QList<report::PrinterInfo> printers = {kBuero, kKasse, kKueche})
    {
        core::PrintDatabasePath =
            QFileInfo(core::MainConnection.FilePath()).dir().filePath(QStringLiteral("DB_PRINT_Tlro.db"));
        core::PrintConnection.Open(core::PrintDatabasePath);
        report::Printers::install(std::make_unique<testsupport::FakePrinters>(std::move(printers)));
        output = new report::RecordingOutput(m_pdfs.path());
        report::Output::install(std::unique_ptr<report::Output>(output));
        core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");
        core::SystemEinstellungen.txt_Printer2_Name = QStringLiteral("Küche");
        core::SystemEinstellungen.dbl_MWStSatz1 = 7.6;
        core::SystemEinstellungen.dbl_MWStSatz3 = 2.4;
    }
    ~PrintFixture()
    {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
        core::PrintConnection.Close();
    }
    void Printers(int status1, int copies1, int status2, int copies2)
    {
        core::SystemEinstellungen.lng_Printer1_Status = qint16(status1);
        core::SystemEinstellungen.lng_Printer1_Copies = copies1;
        core::SystemEinstellungen.lng_Printer2_Status = qint16(status2);
        core::SystemEinstellungen.lng_Printer2_Copies = copies2;
    }
    QStringList Runs() const
    {
        QStringList runs;
        for (const auto& delivery : output->Deliveries()) {
            runs << delivery.request.printer.name;
        }
        return runs;
    }
    QStringList Staged(const QString& column) const
    {
        QStringList values;
        QSqlQuery rows = core::PrintConnection.Query(
            QStringLiteral("SELECT \"%1\" FROM BestellReport ORDER BY ID").arg(column));
        while (rows.next()) {
            values << rows.value(0).toString();
        }
        return values;
    }
    QString Info(const QString& column) const
    {
        return core::PrintConnection.Scalar(QStringLiteral("SELECT \"%1\" FROM ZusatzInfo").arg(column))
            .toString();
    }

    report::RecordingOutput* output = nullptr;

private:
    QTemporaryDir m_pdfs;
};

orders::BestellZeile Line(const QString& name, double anzahl, double preis, double rabatt, double ohne,
                          double satz)
{
    orders::BestellZeile zeile;
    zeile.Kurzzeichen = QStringLiteral("P");
    zeile.Bezeichnung = name;
    zeile.Einheit = QStringLiteral("Stk");
    zeile.Ccy = QStringLiteral("CHF");
    zeile.Anzahl = anzahl;
    zeile.Preis = preis;
    zeile.Rabatt = rabatt;
    zeile.PreisOhneMWSt = ohne;
    zeile.MWSt = satz;
    return zeile;
}

// The print system as the receipt meets it: a printer that is not installed is not available, and a queue
// may take a job and drop it (it then answers that it does not accept jobs).
class PrintSystem final : public report::Output {
public:
    QStringList runs;
    QStringList dropsHandedOverJobs;
    bool Deliver(const report::PrintRequest& request, std::shared_ptr<const report::Document>,
                 QString& error) override
    {
        if (report::FindPrinter(request.printer.name).isNull()) {
            error = QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar.").arg(request.printer.name);
            return false;
        }
        runs << request.printer.name;
        if (dropsHandedOverJobs.contains(request.printer.name)) {
            static_cast<testsupport::FakePrinters&>(report::Printers::instance()).refusing
                << request.printer.name;
        }
        return true;
    }
};

} // namespace

class tst_Bestelldruck : public QObject {
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void stagesTheLinesInTheirOrder_data();
    void stagesTheLinesInTheirOrder();
    void layoutOutsideTheRangeFallsBack();
    void noPrinterInstalledIsReported();
    void printerFailuresAreSaidOnceForTheReceipt_data();
    void printerFailuresAreSaidOnceForTheReceipt();
    void aPausedPrinterIsToldAsWaiting_data();
    void aPausedPrinterIsToldAsWaiting();
    void printersAreAskedAfreshForEachReceipt();
    void layoutsPrintTheOrder_data();
    void layoutsPrintTheOrder();
    void eachReceiptPrintsItsOwnOrder();
    void failureAfterBookingSaysTheOrderIsStored_data();
    void failureAfterBookingSaysTheOrderIsStored();
    void vatRowsAddUpToTheOrdersVat_data();
    void vatRowsAddUpToTheOrdersVat();
};

void tst_Bestelldruck::runs_data()
{
    QTest::addColumn<int>("status1");
    QTest::addColumn<int>("copies1");
    QTest::addColumn<int>("status2");
    QTest::addColumn<int>("copies2");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("both on") << 1 << 2 << 1 << 1 << "Kasse" << false
                             << QStringList{"Kasse", "Kasse", "Küche"};
    QTest::newRow("preview") << 1 << 1 << 1 << 1 << "Kasse" << true << QStringList{"Kasse", "Küche"};
    QTest::newRow("printer 1 off") << 0 << 2 << 1 << 1 << "Kasse" << false << QStringList{"Küche"};
    QTest::newRow("both off") << 0 << 1 << 0 << 1 << "Kasse" << false << QStringList{};
    QTest::newRow("no copies") << 1 << 0 << 1 << 1 << "Kasse" << false << QStringList{"Küche"};
    QTest::newRow("no name: the current printer")
        << 1 << 1 << 0 << 1 << "" << false << QStringList{QStringLiteral("Büro Drucker")};
}

void tst_Bestelldruck::runs()
{
    QFETCH(int, status1);
    QFETCH(int, copies1);
    QFETCH(int, status2);
    QFETCH(int, copies2);
    QFETCH(QString, name1);
    QFETCH(bool, preview);
    QFETCH(QStringList, runs);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(status1, copies1, status2, copies2);
    core::SystemEinstellungen.txt_Printer1_Name = name1;
    QVERIFY(
        orders::PrintBestellung(Order({0, 2}), QStringLiteral("Meier Anna"),
                                preview ? orders::BelegAusgabe::Vorschau : orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Runs(), runs);
    for (const auto& delivery : f.output->Deliveries()) {
        QCOMPARE(delivery.request.destination,
                 preview ? report::ReportDestination::Window : report::ReportDestination::Printer);
        QVERIFY(delivery.request.reportFile.endsWith(QStringLiteral("Reports/rep_report1.rpt")));
    }
    QCOMPARE(report::CurrentPrinter(), kBuero);                  // the printer that was current before
    QCOMPARE(f.Staged(QStringLiteral("Bezeichnung")).size(), 2); // staged also when nothing prints
    QVERIFY(f.dialogs().Questions().isEmpty());
}

void tst_Bestelldruck::stagesTheLinesInTheirOrder_data()
{
    // The rows the lines stood in: an order taken in the first rows, one with empty rows between its lines
    // (a line typed further down, an order read back from older data), one far down the grid.
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("rows 0, 1, 2") << QList<int>{0, 1, 2};
    QTest::newRow("rows 0, 2, 3") << QList<int>{0, 2, 3};
    QTest::newRow("rows 84, 85, 86") << QList<int>{84, 85, 86};
}

// One receipt row per line, in their order and with no empty rows between or before them: the receipt
// is as long as its lines.
void tst_Bestelldruck::stagesTheLinesInTheirOrder()
{
    QFETCH(QList<int>, rows);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(0, 1, 0, 1);
    orders::Bestellung bestellung = Order({});
    bestellung.Zeilen.insert(rows[0], Line(QStringLiteral("Pizza Margherita"), 2, 10.0, 1.0, 8.36, 7.6));
    bestellung.Zeilen.insert(rows[1], Line(QStringLiteral("Tiramisù ohne Menge"), 0, 4.5, 0, 4.39, 2.4));
    bestellung.Zeilen.insert(rows[2], Line(QStringLiteral("Gratis-Dessert"), 1, 0, 0, 0, 7.6));
    bestellung.Kopf.lng_TrxNr = 1234;
    bestellung.Kopf.MWStNr = QStringLiteral("CHE-123.456.789");
    bestellung.Totale.TotalMitMWSt = 13.5;
    QVERIFY(
        orders::PrintBestellung(bestellung, QStringLiteral("Müller Jörg"), orders::BelegAusgabe::Drucker));

    QCOMPARE(f.Staged(QStringLiteral("Bezeichnung")),
             (QStringList{"Pizza Margherita", QStringLiteral("Tiramisù ohne Menge"), "Gratis-Dessert"}));
    QCOMPARE(f.Staged(QStringLiteral("Anzahl")), (QStringList{"2.00", "", "1.00"}));
    QCOMPARE(f.Staged(QStringLiteral("Preis/Stk")), (QStringList{"5.00", "4.50", ""}));
    QCOMPARE(f.Staged(QStringLiteral("Preis/Total")), (QStringList{"10.00", "4.50", ""}));
    QCOMPARE(f.Staged(QStringLiteral("Rabatt")), (QStringList{"1.00", "0.00", ""}));
    QCOMPARE(f.Staged(QStringLiteral("MWSt")), (QStringList{"7.60", "2.40", ""}));
    QCOMPARE(f.Info(QStringLiteral("MWStBetrag1")), QStringLiteral("0.64"));
    QCOMPARE(f.Info(QStringLiteral("MWStBetrag2")), QStringLiteral("0.11"));
    QCOMPARE(f.Info(QStringLiteral("MWStSatz1")), QStringLiteral("7.60"));
    QCOMPARE(f.Info(QStringLiteral("MWStSatz2")), QStringLiteral("2.40"));
    QCOMPARE(f.Info(QStringLiteral("TotalRabatt")), QStringLiteral("1.00"));
    QCOMPARE(f.Info(QStringLiteral("TotalPreis")), QStringLiteral("13.50"));
    QCOMPARE(f.Info(QStringLiteral("Adresse")), QStringLiteral("Müller Jörg"));
    QCOMPARE(f.Info(QStringLiteral("Auftragsnummer")), QStringLiteral("1234"));
    QCOMPARE(f.Info(QStringLiteral("Datum")), QStringLiteral("07/12/2026"));
    QCOMPARE(f.Info(QStringLiteral("Lieferung")), QStringLiteral("08/12/2026"));
    QCOMPARE(f.Info(QStringLiteral("MWSt-Nr")), QStringLiteral("CHE-123.456.789"));
    QCOMPARE(core::PrintConnection.Scalar(QStringLiteral("SELECT Count(*) FROM ZusatzInfo")).toInt(), 1);

    // An order without lines stages no line row.
    QVERIFY(orders::PrintBestellung(Order({}), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Staged(QStringLiteral("Bezeichnung")), QStringList{});

    // A last line whose name is no longer known (its extra gone from the master data) is printed too.
    orders::Bestellung namenlos = Order({});
    namenlos.Zeilen.insert(rows[0], Line(QStringLiteral("Pizza Margherita"), 1, 10.0, 0, 9.29, 7.6));
    namenlos.Zeilen.insert(rows[2], Line(QString(), 1, 2.0, 0, 1.86, 7.6));
    QVERIFY(orders::PrintBestellung(namenlos, QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Staged(QStringLiteral("Preis/Total")), (QStringList{"10.00", "2.00"}));
}

void tst_Bestelldruck::layoutOutsideTheRangeFallsBack()
{
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 0, 1);
    core::SystemEinstellungen.lng_VorlageBestellung = 7;
    QVERIFY(orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QVERIFY(orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.output->Deliveries().size(), 2);
    for (const auto& delivery : f.output->Deliveries()) {
        QVERIFY(delivery.request.reportFile.endsWith(QStringLiteral("Reports/rep_report1.rpt")));
    }
    QCOMPARE(f.dialogs().Questions().size(), 1); // said once
    QCOMPARE(f.dialogs().Last().icon, forms::Icon::Warning);
}

void tst_Bestelldruck::noPrinterInstalledIsReported()
{
    PrintFixture f(QList<report::PrinterInfo>{});
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 1, 1);
    QVERIFY(!orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QVERIFY(f.output->Deliveries().isEmpty());
    QCOMPARE(f.dialogs().Questions().size(), 1); // said once, not once per printer
    QCOMPARE(f.dialogs().Last().text,
             QStringLiteral("Es ist kein Drucker eingerichtet. Der Beleg wurde nicht gedruckt."));
    QCOMPARE(f.Staged(QStringLiteral("Bezeichnung")).size(), 3); // the receipt is staged all the same
}

void tst_Bestelldruck::printerFailuresAreSaidOnceForTheReceipt_data()
{
    QTest::addColumn<QString>("printer1");     // the configured name of printer 1
    QTest::addColumn<bool>("running");         // the print system lists its printers
    QTest::addColumn<QStringList>("refusing"); // queues not accepting jobs
    QTest::addColumn<QStringList>("dropping"); // queues that drop a job once it is handed over
    QTest::addColumn<QStringList>("runs");     // jobs handed over
    QTest::addColumn<QStringList>("failures"); // the lines of the one message
    QTest::addColumn<QStringList>("warnings"); // said before it: a job handed over is printed
    const QString kasseRefused = QStringLiteral("Der Drucker \"Kasse\" hat den Druck nicht angenommen.");
    QTest::newRow("a queue refusing jobs")
        << "Kasse" << true << QStringList{"Kasse"} << QStringList{} << QStringList{QStringLiteral("Küche")}
        << QStringList{kasseRefused} << QStringList{};
    // The first copy is the print system's once handed over; the second finds the queue refusing.
    QTest::newRow("a queue dropping the job")
        << "Kasse" << true << QStringList{} << QStringList{"Kasse"}
        << QStringList{"Kasse", QStringLiteral("Küche")} << QStringList{kasseRefused}
        << QStringList{report::PrinterStoppedText(QStringLiteral("Kasse"))};
    QTest::newRow("print system stopped")
        << "Kasse" << false << QStringList{} << QStringList{} << QStringList{}
        << QStringList{QStringLiteral("Der Drucker \"Kasse\" ist nicht verfügbar."),
                       QStringLiteral("Der Drucker \"Küche\" ist nicht verfügbar.")}
        << QStringList{};
    // Printer 1's receipts never come out of another printer.
    QTest::newRow("a configured printer not installed")
        << "Bar" << true << QStringList{} << QStringList{} << QStringList{QStringLiteral("Küche")}
        << QStringList{QStringLiteral("Der Drucker \"Bar\" ist nicht verfügbar.")} << QStringList{};
}

// Whatever the receipt printers meet is said once, for the receipt, naming the receipt printers; the
// further copies of a failing printer are not tried.
void tst_Bestelldruck::printerFailuresAreSaidOnceForTheReceipt()
{
    QFETCH(QString, printer1);
    QFETCH(bool, running);
    QFETCH(QStringList, refusing);
    QFETCH(QStringList, dropping);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, warnings);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 2, 1, 1);
    core::SystemEinstellungen.txt_Printer1_Name = printer1;
    if (!running) {
        // Stopped after the program had found its current printer.
        report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{}));
        report::SetCurrentPrinter(kBuero);
    }
    static_cast<testsupport::FakePrinters&>(report::Printers::instance()).refusing = refusing;
    auto* system = new PrintSystem;
    system->dropsHandedOverJobs = dropping;
    report::Output::install(std::unique_ptr<report::Output>(system));

    QVERIFY(!orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(system->runs, runs);
    QCOMPARE(f.dialogs().Questions().size(), warnings.size() + 1);
    for (int i = 0; i < warnings.size(); ++i) {
        QCOMPARE(f.dialogs().Questions()[i].text, warnings[i]);
        QCOMPARE(f.dialogs().Questions()[i].icon, forms::Icon::Warning);
    }
    QCOMPARE(f.dialogs().Last().title, QStringLiteral("Bestellung drucken"));
    QCOMPARE(f.dialogs().Last().text,
             QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\n") + failures.join(u'\n'));
}

void tst_Bestelldruck::aPausedPrinterIsToldAsWaiting_data()
{
    QTest::addColumn<QStringList>("paused");
    QTest::addColumn<QStringList>("told");
    const QString kasse = report::PrinterPausedText(QStringLiteral("Kasse"));
    const QString kueche = report::PrinterPausedText(QStringLiteral("Küche"));
    QTest::newRow("printer 1 paused") << QStringList{"Kasse"} << QStringList{kasse};
    QTest::newRow("both paused") << QStringList{"Kasse", QStringLiteral("Küche")}
                                 << QStringList{kasse, kueche};
}

// A paused queue (stopped by hand, or by the print system when its printer failed) takes the receipt,
// which waits there: the receipt is handed over, and one message says which printers hold it.
void tst_Bestelldruck::aPausedPrinterIsToldAsWaiting()
{
    QFETCH(QStringList, paused);
    QFETCH(QStringList, told);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 2, 1, 1);
    static_cast<testsupport::FakePrinters&>(report::Printers::instance()).paused = paused;

    QVERIFY(orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker, true));
    QCOMPARE(f.Runs(), (QStringList{"Kasse", "Kasse", QStringLiteral("Küche")}));
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().title, QStringLiteral("Bestellung drucken"));
    QCOMPARE(f.dialogs().Last().text, told.join(u'\n'));
    QCOMPARE(f.dialogs().Last().icon, forms::Icon::Warning);
}

// The printers are the print system's at the time of each receipt: a receipt printer deleted (also
// while it was the default one) is named as missing and the other receipt printer still prints, and a
// new default printer takes the receipts of a receipt printer without a name from the next receipt on.
void tst_Bestelldruck::printersAreAskedAfreshForEachReceipt()
{
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 1, 1);
    auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
    QVERIFY(orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Runs(), (QStringList{"Kasse", QStringLiteral("Küche")}));

    printers.Reinstall({kBuero, kKueche}, -1); // "Kasse" deleted, and with it the default printer
    QVERIFY(!orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Runs().mid(2), QStringList{QStringLiteral("Küche")});
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().text,
             QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\nDer Drucker \"Kasse\" ist nicht "
                            "verfügbar."));

    // Printer 1 without a name goes to the default printer: none yet, then a new one.
    core::SystemEinstellungen.txt_Printer1_Name.clear();
    f.dialogs().ClearQuestions();
    QVERIFY(!orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Runs().mid(3), QStringList{QStringLiteral("Küche")});
    QCOMPARE(f.dialogs().Last().text,
             QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\nEs ist kein Drucker eingerichtet."));
    printers.Reinstall({kBuero, kKueche}, 0);
    f.dialogs().ClearQuestions();
    QVERIFY(orders::PrintBestellung(Order(), QString(), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.Runs().mid(4), (QStringList{kBuero.name, QStringLiteral("Küche")}));
    QVERIFY(f.dialogs().Questions().isEmpty());
}

void tst_Bestelldruck::layoutsPrintTheOrder_data()
{
    QTest::addColumn<int>("vorlage");
    QTest::addColumn<int>("lines");
    QTest::newRow("rep_report1") << 0 << 40;
    QTest::newRow("rep_report2") << 1 << 40;
    QTest::newRow("rep_report3") << 2 << 40;
    QTest::newRow("rep_report4") << 3 << 40;
    QTest::newRow("rep_report3 (58 mm), 100 lines") << 2 << 100;
}

void tst_Bestelldruck::layoutsPrintTheOrder()
{
    QFETCH(int, vorlage);
    QFETCH(int, lines);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 0, 1);
    core::SystemEinstellungen.lng_VorlageBestellung = qint16(vorlage);
    orders::Bestellung bestellung = Order({});
    for (int row = 0; row < lines; ++row) {
        bestellung.Zeilen.insert(row,
                                 Line(QStringLiteral("Pizza Nr. %1 Äpfel").arg(row), 1, 12.5, 0, 11.56, 8.1));
    }
    bestellung.Kopf.lng_TrxNr = 4711;
    bestellung.Totale.TotalMitMWSt = 500;
    core::SystemEinstellungen.dbl_MWStSatz1 = 8.1;
    QVERIFY(
        orders::PrintBestellung(bestellung, QStringLiteral("Müller Jörg"), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.output->Deliveries().size(), 1);
    QCOMPARE(f.output->Deliveries().front().pageCount, 1);
    const QString text = reporttest::PdfText(f.output->Deliveries().front().pdfFile);
    QVERIFY2(reporttest::InOrder(text, {QStringLiteral("4711"), QStringLiteral("Müller Jörg"),
                                        QStringLiteral("Pizza Nr. 0 Äpfel"),
                                        QStringLiteral("Pizza Nr. %1 Äpfel").arg(lines - 1),
                                        QStringLiteral("500.00")}),
             qPrintable(text));
    // Each line carries 0.94 VAT at 8.1 %.
    QVERIFY2(text.contains(QString::number(lines * 0.94, 'f', 2)), qPrintable(text));
}

// Two workstations on one program folder share the staging file, and the print system takes a moment to
// answer: while it is asked, the other workstation stages its own receipt. Each receipt prints its own
// order, and the other workstation is never kept waiting for the staging file.
void tst_Bestelldruck::eachReceiptPrintsItsOwnOrder()
{
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 1, 1);
    auto* system = new testsupport::OtherWorkstation(
        {kBuero, kKasse, kKueche}, core::PrintDatabasePath, [](db::Connection& staging) {
            staging.Execute(QStringLiteral("DELETE FROM BestellReport"));
            staging.Execute(QStringLiteral("INSERT INTO BestellReport (Anzahl, Bezeichnung, \"Preis/Total\") "
                                           "VALUES ('1.00', 'Lasagne der anderen Kasse', '99.00')"));
            staging.Execute(QStringLiteral("DELETE FROM ZusatzInfo"));
            staging.Execute(QStringLiteral("INSERT INTO ZusatzInfo (Auftragsnummer, Adresse, TotalPreis) "
                                           "VALUES (1044, 'Andere Kundin', '99.00')"));
        });
    report::Printers::install(std::unique_ptr<report::Printers>(system));
    orders::Bestellung bestellung = Order({0, 2});
    bestellung.Kopf.lng_TrxNr = 1043;

    QVERIFY(orders::PrintBestellung(bestellung, QStringLiteral("Meier Anna"), orders::BelegAusgabe::Drucker));
    QVERIFY(system->Staged() > 0); // the other workstation did stage while the print system was asked
    QCOMPARE(system->Failures(), QStringList{});
    QCOMPARE(f.Runs(), (QStringList{"Kasse", QStringLiteral("Küche")}));
    for (const auto& delivery : f.output->Deliveries()) {
        const QString text = reporttest::PdfText(delivery.pdfFile);
        QVERIFY2(reporttest::InOrder(text, {QStringLiteral("Bestellung 1043"), QStringLiteral("Meier Anna"),
                                            QStringLiteral("Zeile 0"), QStringLiteral("Zeile 2")}),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("1044")) && !text.contains(QStringLiteral("Lasagne")),
                 qPrintable(text));
    }

    // Rows read back that are not the order's (here changed under the receipt by the staging file itself)
    // print nothing, and the user is told.
    core::PrintConnection.Execute(QStringLiteral(
        "CREATE TRIGGER andere_kasse AFTER INSERT ON ZusatzInfo BEGIN UPDATE ZusatzInfo SET Auftragsnummer "
        "= 1044; END"));
    f.dialogs().ClearQuestions();
    QVERIFY(
        !orders::PrintBestellung(bestellung, QStringLiteral("Meier Anna"), orders::BelegAusgabe::Drucker));
    QCOMPARE(f.output->Deliveries().size(), 2);
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(
        f.dialogs().Last().text,
        QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\nDie gelesenen Belegdaten gehören nicht "
                       "zur Bestellung 1043."));
}

void tst_Bestelldruck::failureAfterBookingSaysTheOrderIsStored_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("first"); // the message's first line
    QTest::newRow("staging file busy") << "busy"
                                       << "Der Beleg konnte nicht vorbereitet werden.";
    QTest::newRow("printer missing") << "missing"
                                     << "Der Beleg konnte nicht gedruckt werden.";
    QTest::newRow("print system silent") << "silent"
                                         << "Der Beleg konnte nicht gedruckt werden.";
    QTest::newRow("layout missing") << "layout"
                                    << "Der Beleg konnte nicht gedruckt werden.";
}

// A receipt that fails after its order was booked says, in its one message, that the order is stored
// under its number and how its receipt is printed again.
void tst_Bestelldruck::failureAfterBookingSaysTheOrderIsStored()
{
    QFETCH(QString, failure);
    QFETCH(QString, first);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 0, 1);
    std::optional<testsupport::WriteLock> busy;
    const int timeout = report::SetPrintSystemTimeout(300);
    const auto restore = qScopeGuard([timeout] { report::SetPrintSystemTimeout(timeout); });
    if (failure == QLatin1String("busy")) {
        busy.emplace(core::PrintDatabasePath);
    } else if (failure == QLatin1String("missing")) {
        core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Bar");
    } else if (failure == QLatin1String("silent")) {
        static_cast<testsupport::FakePrinters&>(report::Printers::instance()).silent =
            testsupport::FakePrinters::Silent::Always;
    } else {
        QVERIFY(QFile::remove(util::ProgramPath(QStringLiteral("Reports/rep_report1.rpt"))));
    }
    orders::Bestellung bestellung = Order();
    bestellung.Kopf.lng_TrxNr = 1085;

    QVERIFY(!orders::PrintBestellung(bestellung, QString(), orders::BelegAusgabe::Drucker, true));
    QVERIFY(f.output->Deliveries().isEmpty());
    QCOMPARE(f.dialogs().Questions().size(), 1);
    const QString text = f.dialogs().Last().text;
    QCOMPARE(f.dialogs().Last().icon, forms::Icon::Critical);
    QVERIFY2(text.startsWith(first), qPrintable(text));
    // The order is stored: nothing advises storing it again.
    QVERIFY2(!text.contains(db::RetryText()), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n\nDie Bestellung 1085 ist gespeichert. Ihren Beleg drucken Sie, "
                                          "indem Sie die Bestellung mit \"Laden\" öffnen und \"Drucken\" "
                                          "wählen.")),
             qPrintable(text));
}

void tst_Bestelldruck::vatRowsAddUpToTheOrdersVat_data()
{
    QTest::addColumn<int>("vorlage");
    QTest::addColumn<double>("satz3");    // the second rate of the settings; the first is 8.1
    QTest::addColumn<double>("typed");    // the rate of the third line
    QTest::addColumn<QStringList>("vat"); // MWStBetrag1, MWStBetrag2, MWStBetragAndere
    for (int vorlage = 0; vorlage < 4; ++vorlage) {
        // Both rates set equal: each line's VAT in the first row only.
        QTest::addRow("rep_report%d, equal rates", vorlage + 1)
            << vorlage << 8.1 << 8.1 << QStringList{"2.62", "0.00", "0.00"};
        // A rate typed into a line that is neither setting: in a row of its own.
        QTest::addRow("rep_report%d, a third rate", vorlage + 1)
            << vorlage << 2.6 << 3.8 << QStringList{"1.50", "0.13", "0.37"};
    }
}

// Each line's VAT is in exactly one VAT row of the receipt, the one the order window counts it in, so the
// receipt's VAT rows add up to the order's VAT on every layout.
void tst_Bestelldruck::vatRowsAddUpToTheOrdersVat()
{
    QFETCH(int, vorlage);
    QFETCH(double, satz3);
    QFETCH(double, typed);
    QFETCH(QStringList, vat);
    PrintFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    f.Printers(1, 1, 0, 1);
    core::SystemEinstellungen.lng_VorlageBestellung = qint16(vorlage);
    core::SystemEinstellungen.dbl_MWStSatz1 = 8.1;
    core::SystemEinstellungen.dbl_MWStSatz3 = satz3;
    orders::Bestellung bestellung = Order({});
    const auto add = [&](int row, const QString& name, double preis, double satz) {
        bestellung.Zeilen.insert(row, Line(name, 1, preis, 0, orders::PreisOhneMWSt(preis, 0, satz), satz));
        bestellung.Totale.TotalMitMWSt += preis;
    };
    add(0, QStringLiteral("Pizza"), 20.0, 8.1);
    add(1, QStringLiteral("Wasser"), 5.0, satz3);
    add(2, QStringLiteral("Torte"), 10.0, typed);
    bestellung.Kopf.lng_TrxNr = 4711;
    QVERIFY(orders::PrintBestellung(bestellung, QString(), orders::BelegAusgabe::Drucker));

    // The order's VAT as the order window sums it.
    QList<orders::TotalZeile> zeilen;
    for (const orders::BestellZeile& zeile : std::as_const(bestellung.Zeilen)) {
        zeilen << orders::TotalZeile{zeile.Preis, zeile.Rabatt, zeile.MWSt, zeile.PreisOhneMWSt};
    }
    const orders::Totals totals = orders::BerechneTotals(zeilen, 8.1, satz3);
    const qint64 orderVat = orders::Hundredths(totals.total - totals.netto);

    QCOMPARE(f.output->Deliveries().size(), 1);
    const QString text = reporttest::PdfText(f.output->Deliveries().front().pdfFile);
    static const QRegularExpression amount(QStringLiteral("(\\d+\\.\\d\\d)\\s*$"));
    qint64 printedVat = 0;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(QStringLiteral("inkl. MWSt"))) {
            const QRegularExpressionMatch match = amount.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            printedVat += orders::Hundredths(match.captured(1).toDouble());
        }
    }
    QVERIFY2(printedVat == orderVat,
             qPrintable(
                 QStringLiteral("%1 printed, %2 the order's:\n%3").arg(printedVat).arg(orderVat).arg(text)));
    QCOMPARE((QStringList{f.Info(QStringLiteral("MWStBetrag1")), f.Info(QStringLiteral("MWStBetrag2")),
                          f.Info(QStringLiteral("MWStBetragAndere"))}),
             vat);
}

QTEST_MAIN(tst_Bestelldruck)
#include "tst_bestelldruck.moc"
