// The booked-order store: numbers, save, re-store, cancel and load of order records, and what a failing
// write leaves behind.

#include "OrderStoreFixture.h"

#include "app/core/ProgramEnd.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

using namespace ordertest;

namespace {

// Header and line table of booked orders; the pre-order tables are written out by name where a
// test needs them.
const QString kMaster = QStringLiteral("tbl_Auftragswesen_Bestellungen_Master");
const QString kDetails = QStringLiteral("tbl_Auftragswesen_Bestellungen_Details");

// Writes a bare header row straight into the master table, past SaveBestellung, so a test can lay
// out numbers with gaps (such as 5, 7 and 9) or an extreme value. Only the number, customer 1 and
// courier 1 are given; every other column keeps its table default.
void InsertHeader(qint32 nummer)
{
    core::MainConnection.Execute(
        QStringLiteral("INSERT INTO %1 (lng_TrxNr, lng_KundenID, lng_KurierID) VALUES (?, 1, 1)")
            .arg(kMaster),
        {nummer});
}

// Returns one order's line keys in the order they were inserted (rowid), each rounded to two
// decimals. The table argument lets the same helper read the pre-order lines.
QVariantList LineKeys(qint32 nummer, const QString& table = kDetails)
{
    QVariantList keys;
    QSqlQuery rows = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_TrxNr FROM %1 WHERE lng_TrxNrMaster = ? ORDER BY rowid").arg(table),
        {nummer});
    while (rows.next()) {
        // Rounding to hundredths makes a stored key such as 1000.0299999 compare equal to 1000.03:
        // 100002.99999 rounds to 100003, and dividing by 100 gives 1000.03.
        keys << std::round(rows.value(0).toDouble() * 100) / 100;
    }
    return keys;
}

// Another program writing: a connection of its own that takes the write lock, holds it for a while and
// then commits. started() returns once the lock is held.
class OtherWriter {
public:
    // The thread opens the file with plain sqlite3 rather than through MainConnection, so it is a
    // separate connection. BEGIN IMMEDIATE takes the write lock at once, and the UPDATE sets the
    // lowest customer's name to itself, a write that changes no data. The promise reports whether
    // both the open and the lock succeeded.
    OtherWriter(const QString& path, int holdMs)
    {
        std::promise<bool> locked;
        m_locked = locked.get_future();
        m_thread =
            std::thread([path = QFile::encodeName(path), holdMs, locked = std::move(locked)]() mutable {
                sqlite3* db = nullptr;
                const bool ok =
                    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db,
                                 "BEGIN IMMEDIATE; UPDATE tbl_Verwaltung_Kunden SET txt_Name = txt_Name "
                                 "WHERE lng_ID = (SELECT min(lng_ID) FROM tbl_Verwaltung_Kunden)",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
                // The result is published before the sleep, so started() lets the test go on while
                // the lock is still held. If opening or locking failed there is nothing to commit.
                locked.set_value(ok);
                if (ok) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                }
                sqlite3_close(db);
            });
    }
    // Joining in the destructor makes leaving the owning scope wait until the other writer has
    // committed and closed its connection, so code after that scope finds the database free.
    ~OtherWriter() { m_thread.join(); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    // Blocks until the thread has tried to take the lock. A std::future can be read only once, so
    // started() may be called a single time.
    bool started() { return m_locked.get(); }

private:
    std::future<bool> m_locked;
    std::thread m_thread;
};

} // namespace

// Each test builds its own Fixture and checks isValid() before touching the order store; failures
// are reported through the dialogs that Fixture records.
class tst_Bestellspeicher : public QObject {
    Q_OBJECT

private slots:
    void firstOrderGetsStartNumber();
    void lookups_data();
    void lookups();
    void cancelledLastStillTakesItsNumber();
    void saveWritesHeaderAndLines_data();
    void saveWritesHeaderAndLines();
    void loadPutsLinesBackWithCurrentNames();
    void loadOfUnknownNumber();
    void storedAndLoadedWithoutGaps_data();
    void storedAndLoadedWithoutGaps();
    void updateReplacesEverythingButTheNumber();
    void cancelKeepsTheHeader();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void invalidRecordRefused_data();
    void invalidRecordRefused();
    void missingCustomerOrCourierRefused_data();
    void missingCustomerOrCourierRefused();
    void trxNrFromText_data();
    void trxNrFromText();
    void highestNumberDoesNotOverflow();
    void noStartNumberEndsTheProgram();
    void bookingWaitsForAnotherWriter_data();
    void bookingWaitsForAnotherWriter();
};

// With no orders stored, last and first both report the configured start number 1000, and two
// saves in a row take 1000 and then 1001.
void tst_Bestellspeicher::firstOrderGetsStartNumber()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QCOMPARE(core::SystemEinstellungen.lng_InitTrxNr, 1000);
    QCOMPARE(orders::GetLastTrxNr(), 1000);
    QCOMPARE(orders::GetFirstTrxNr(), 1000);
    QCOMPARE(orders::SaveBestellung(Order()), std::optional<qint32>(1000));
    QCOMPARE(orders::SaveBestellung(Order()), std::optional<qint32>(1001));
    QCOMPARE(orders::GetLastTrxNr(), 1001);
    // An empty Questions() list means no dialog was shown; Last().text is only read to explain a
    // failure.
    QVERIFY2(f.dialogs().Questions().isEmpty(), qPrintable(f.dialogs().Last().text));
}

void tst_Bestellspeicher::lookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");
    // Headers 5, 7 and 9 exist and 7 is cancelled. Lookups step over gaps (next of 6 is 7), and
    // from a value outside the range they find the nearest stored number. -1 means there is none.
    QTest::newRow("next of 7") << "next" << 7 << 9;
    QTest::newRow("previous of 7") << "previous" << 7 << 5;
    QTest::newRow("next of the last") << "next" << 9 << -1;
    QTest::newRow("previous of the first") << "previous" << 5 << -1;
    QTest::newRow("next of a gap") << "next" << 6 << 7;
    QTest::newRow("previous beyond the last") << "previous" << 100 << 9;
    QTest::newRow("next below the first") << "next" << 0 << 5;
    QTest::newRow("first") << "first" << 0 << 5;
    QTest::newRow("last") << "last" << 0 << 9;
}

void tst_Bestellspeicher::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(int, from);
    QFETCH(int, expected);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The numbers are inserted out of order, so a lookup cannot get its answer from insertion
    // order.
    for (qint32 nummer : {9, 5, 7}) {
        InsertHeader(nummer);
    }
    QVERIFY(orders::DeleteBestellung(7)); // a cancelled order is found like any other
    // "first" and "last" ignore the from column.
    const qint32 found = lookup == QLatin1String("next")       ? orders::GetNextTrxNr(from)
                         : lookup == QLatin1String("previous") ? orders::GetPreviousTrxNr(from)
                         : lookup == QLatin1String("first")    ? orders::GetFirstTrxNr()
                                                               : orders::GetLastTrxNr();
    QCOMPARE(found, expected);
}

// A new number is one above the highest header, even when that order is cancelled: cancelling 9
// leaves its header, so the next number is 10.
void tst_Bestellspeicher::cancelledLastStillTakesItsNumber()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (qint32 nummer : {5, 7, 9}) {
        InsertHeader(nummer);
    }
    QVERIFY(orders::DeleteBestellung(9));
    // GetNewTrxNr does not use the number up: the save right after it still gets 10.
    QCOMPARE(orders::GetNewTrxNr(), std::optional<qint32>(10));
    QCOMPARE(orders::SaveBestellung(Order()), std::optional<qint32>(10));
}

void tst_Bestellspeicher::saveWritesHeaderAndLines_data()
{
    // These columns fill the record's totals cells, which the save is expected to disregard.
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("vat1");
    QTest::addColumn<double>("vat3");
    QTest::addColumn<double>("total");
    // The header carries the sums of the lines written, in whole hundredths, whatever the totals cells
    // hold: 32.50 with VAT, 30.06 without (9.50, 10.50 and 12.50 at 8.1 %), 2.44 VAT.
    QTest::newRow("the lines' own sums") << 30.0647548566142 << 2.4352451433858 << 0.0 << 32.5;
    // The cell values have nothing to do with the lines, yet the stored header still holds 30.06,
    // 2.44 and 32.50.
    QTest::newRow("cells that disagree with the lines") << 20.0 << 1.20 << 0.35 << 21.55;
    // All-zero cells give the same stored sums as well.
    QTest::newRow("no sums") << 0.0 << 0.0 << 0.0 << 0.0;
}

// Saves a record with lines in grid rows 0, 1 and 3 and an unpadded delivery time, then checks
// every header column and the third line.
void tst_Bestellspeicher::saveWritesHeaderAndLines()
{
    QFETCH(double, net);
    QFETCH(double, vat1);
    QFETCH(double, vat3);
    QFETCH(double, total);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::Bestellung bestellung = Order({0, 1, 3});
    // One-digit hour; it is stored zero-padded as "09:05".
    bestellung.Kopf.Lieferzeit = QStringLiteral("9:05");
    bestellung.Totale = {net, vat1, vat3, total};
    const std::optional<qint32> nummer = orders::SaveBestellung(bestellung);
    QCOMPARE(nummer, std::optional<qint32>(1000));

    QSqlQuery header = core::MainConnection.Query(QStringLiteral("SELECT * FROM %1").arg(kMaster));
    QVERIFY(header.next());
    const QSqlRecord row = header.record();
    QCOMPARE(row.value("lng_TrxNr").toInt(), 1000);
    QCOMPARE(row.value("lng_KundenID").toInt(), bestellung.Kopf.lng_KundenID);
    QCOMPARE(row.value("lng_KurierID").toInt(), bestellung.Kopf.lng_KurierID);
    // The order day is stored both as an integer and as a double of the same value.
    QCOMPARE(row.value("lng_BestellDatum").toInt(), 46363);
    QCOMPARE(row.value("date_BestellDatum").toDouble(), 46363.0);
    QCOMPARE(row.value("time_BestellZeit").toString(), QStringLiteral("18:30"));
    // The order time 18:30 is 18.5 hours, so the combined stamp is the day number plus 18.5/24. A
    // tolerance is used because the fraction is not exact in binary.
    QVERIFY(std::abs(row.value("dbl_BestellDatumNow").toDouble() - (46363 + 18.5 / 24)) < 1e-9);
    QCOMPARE(row.value("time_Lieferzeit").toString(), QStringLiteral("09:05"));
    QCOMPARE(row.value("txt_Konditionen").toString(), QStringLiteral("Bar"));
    // The delivery date is stored both as a day number and as text.
    QCOMPARE(row.value("lng_LieferDatum").toInt(), 46364);
    QCOMPARE(row.value("txt_LieferDatum").toString(), QStringLiteral("08/12/2026"));
    // These equal the first data row's sums whatever the cells held, since the header takes its
    // sums from the lines.
    QCOMPARE(row.value("dbl_SummeOhneMWSt").toDouble(), 30.06);
    QCOMPARE(row.value("dbl_MWStBetrag").toDouble(), 2.44);
    QCOMPARE(row.value("dbl_TotalMitMWSt").toDouble(), 32.5);
    // The save wrote exactly one header row.
    QVERIFY(!header.next());

    // Lines from rows 0, 1 and 3 are numbered from the first, without a gap.
    QCOMPARE(LineKeys(1000), (QVariantList{1000.01, 1000.02, 1000.03}));
    // The range 1000.025 to 1000.035 picks the third key, 1000.03, without relying on exact
    // floating equality. That key belongs to the line from grid row 3.
    QSqlQuery line = core::MainConnection.Query(
        QStringLiteral("SELECT * FROM %1 WHERE dbl_TrxNr > 1000.025 AND dbl_TrxNr < 1000.035").arg(kDetails));
    QVERIFY(line.next());
    // Zeilen is keyed by grid row, so [3] is the line inserted for row 3, not the fourth element.
    const orders::BestellZeile& zeile = bestellung.Zeilen[3];
    QCOMPARE(line.value("lng_ProduktID").toInt(), zeile.ProduktID);
    QCOMPARE(line.value("flag_IsProdukt").toInt(), 1);
    QCOMPARE(line.value("dbl_Menge").toDouble(), zeile.Anzahl);
    QCOMPARE(line.value("txt_Stückelung").toString(), zeile.Einheit);
    QCOMPARE(line.value("dbl_PreisMitMWSt").toDouble(), zeile.Preis);
    QCOMPARE(line.value("dbl_Rabatt").toDouble(), zeile.Rabatt);
    QCOMPARE(line.value("dbl_PreisOhneMWSt").toDouble(), zeile.PreisOhneMWSt);
    // Each line carries the same order stamp as its header.
    QVERIFY(std::abs(line.value("dbl_BestellZeitDouble").toDouble() - (46363 + 18.5 / 24)) < 1e-9);
}

// Saves lines from rows 0, 1 (an extra), 2, 4 (a product that does not exist) and 99, then renames
// the first product. Loading must pack the lines into rows 0 to 4 and show the names the master
// data holds at load time.
void tst_Bestellspeicher::loadPutsLinesBackWithCurrentNames()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::Bestellung bestellung = Order({0, 2, 99});
    // Zeile's second argument is false here; on loading, this line gets no short sign and takes
    // its name from the extras table.
    bestellung.Zeilen.insert(1, Zeile(1, false)); // an extra line
    orders::BestellZeile verschwunden = Zeile(4);
    verschwunden.ProduktID = 999999; // a product that no longer exists
    bestellung.Zeilen.insert(4, verschwunden);
    const std::optional<qint32> nummer = orders::SaveBestellung(bestellung);
    QVERIFY(nummer);
    // The rename happens after the save, so matching names prove the load reads names from the
    // product table and not from the stored line.
    core::MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_Produkte SET txt_Produkt = 'Neu benannt', "
                       "txt_Kurzzeichen = 'NB' WHERE lng_ID = ?"),
        {FirstProdukt()});

    const orders::GeladeneBestellung geladen = orders::LoadBestellung(*nummer);
    QVERIFY(geladen.KopfGefunden);
    QVERIFY(!geladen.Storniert);
    // The lines of rows 0, 1, 2, 4 and 99 come back in their order from the first row on.
    QCOMPARE(geladen.Daten.Zeilen.keys(), (QList<int>{0, 1, 2, 3, 4}));
    // Each pair maps a stored grid row to the row it is shown in: 0 to 0, 2 to 2, 99 to 4. Apart
    // from the two renamed fields, the loaded line equals the saved one.
    for (const auto& [row, shown] : {std::pair{0, 0}, {2, 2}, {99, 4}}) {
        orders::BestellZeile expected = bestellung.Zeilen[row];
        expected.Kurzzeichen = QStringLiteral("NB");
        expected.Bezeichnung = QStringLiteral("Neu benannt");
        QCOMPARE(geladen.Daten.Zeilen[shown], expected);
    }
    const orders::BestellZeile extra = geladen.Daten.Zeilen[1];
    QCOMPARE(extra.Kurzzeichen, QString());
    QCOMPARE(extra.Bezeichnung,
             Scalar(QStringLiteral("SELECT txt_Extra FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?"),
                    {FirstExtra()})
                 .toString());
    // Shown row 3 is the line from row 4, whose product is missing: it loads with an empty name
    // but keeps its price.
    const orders::BestellZeile lost = geladen.Daten.Zeilen[3];
    QCOMPARE(lost.Bezeichnung, QString());
    QCOMPARE(lost.Preis, verschwunden.Preis);

    // The whole loaded header must equal the saved one, plus the assigned number and the courier's
    // short sign looked up by ID.
    orders::BestellKopf expectedKopf = bestellung.Kopf;
    expectedKopf.lng_TrxNr = *nummer;
    expectedKopf.Kurier =
        Scalar(QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?"),
               {bestellung.Kopf.lng_KurierID})
            .toString();
    QCOMPARE(geladen.Daten.Kopf, expectedKopf);
    // The customer address is built from the master data and contains the customer's name.
    QVERIFY(geladen.KundenAdresse.contains(
        Scalar(QStringLiteral("SELECT txt_Name FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"),
               {bestellung.Kopf.lng_KundenID})
            .toString()));
    // The header's sums are those of every line stored, in whole hundredths.
    double total = 0;
    double netto = 0;
    // The expected sums run over every stored line, the extra and the missing product included.
    // The total is each price minus its discount; both sums are rounded to cents with qRound64.
    for (const orders::BestellZeile& zeile : std::as_const(bestellung.Zeilen)) {
        total += zeile.Preis - zeile.Rabatt;
        netto += zeile.PreisOhneMWSt;
    }
    QCOMPARE(geladen.Daten.Totale.TotalMitMWSt, qRound64(total * 100) / 100.0);
    QCOMPARE(geladen.Daten.Totale.SummeOhneMWSt, qRound64(netto * 100) / 100.0);
}

// Only order 1000 exists, so 4711 finds no header; the result then has no lines and default
// totals.
void tst_Bestellspeicher::loadOfUnknownNumber()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(orders::SaveBestellung(Order()));
    const orders::GeladeneBestellung geladen = orders::LoadBestellung(4711);
    QVERIFY(!geladen.KopfGefunden);
    QVERIFY(geladen.Daten.Zeilen.isEmpty());
    QCOMPARE(geladen.Daten.Totale, orders::BestellTotale{});
}

void tst_Bestellspeicher::storedAndLoadedWithoutGaps_data()
{
    // The existing column comments name the four ways of writing; pre-orders go to their own
    // tables.
    QTest::addColumn<QString>("write");   // "save", "update", "preorder", or "old" for keys of older data
    QTest::addColumn<QList<int>>("rows"); // rows of the record, or the hundredths of the old keys
    QTest::newRow("saved from rows 84 to 86") << "save" << QList<int>{84, 85, 86};
    QTest::newRow("saved from rows 0, 5 and 6") << "save" << QList<int>{0, 5, 6};
    QTest::newRow("re-stored from rows 6 and 9") << "update" << QList<int>{6, 9};
    QTest::newRow("pre-order from rows 84 to 86") << "preorder" << QList<int>{84, 85, 86};
    QTest::newRow("older data: .85, .86, .87") << "old" << QList<int>{85, 86, 87};
    // The old keys are inserted out of order (.09, .03, .40); loading must order them by key.
    QTest::newRow("older data: .09, .03, .40, read out of order") << "old" << QList<int>{9, 3, 40};
}

// Whatever rows the lines stood in, they are stored numbered from the first and come back from row 0
// on in their order; lines stored with gaps by older versions come back the same way.
void tst_Bestellspeicher::storedAndLoadedWithoutGaps()
{
    QFETCH(QString, write);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Pre-orders use their own details table for the key check and their own load function.
    const bool preOrder = write == QLatin1String("preorder");
    const QString details = preOrder ? QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details") : kDetails;
    // Starts from a record without lines, then places Zeile(row) at each given grid row.
    orders::Bestellung bestellung = Order({});
    for (int row : rows) {
        bestellung.Zeilen.insert(row, Zeile(row));
    }
    qint32 nummer = 0;
    if (write == QLatin1String("save")) {
        nummer = orders::SaveBestellung(bestellung).value_or(0);
    } else if (write == QLatin1String("update")) {
        // "update" first stores a one-line order and then replaces its content, so renumbering is
        // tested for a re-store too.
        nummer = orders::SaveBestellung(Order({0})).value_or(0);
        QVERIFY(orders::UpdateBestellung(nummer, bestellung));
    } else if (preOrder) {
        nummer = orders::SaveVorbestellung(bestellung).value_or(0);
    } else {
        // "old" stores a header without lines, then writes raw detail rows whose keys leave gaps,
        // with a price equal to each key's hundredths.
        nummer = orders::SaveBestellung(Order({})).value_or(0);
        for (int hundredths : rows) {
            core::MainConnection.Execute(
                QStringLiteral("INSERT INTO %1 (dbl_TrxNr, lng_TrxNrMaster, lng_ProduktID, flag_IsProdukt, "
                               "dbl_PreisMitMWSt) VALUES (?, ?, ?, 1, ?)")
                    .arg(kDetails),
                {nummer + hundredths * 0.01, nummer, FirstProdukt(), double(hundredths)});
        }
    }
    QVERIFY(nummer > 0);

    // The sorted copy gives the order in which the lines must come back, both for grid rows and
    // for old keys.
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    // Newly written lines must have consecutive keys; old keys stay as inserted and are not
    // checked here.
    if (write != QLatin1String("old")) {
        QVariantList keys;
        for (int n = 1; n <= rows.size(); ++n) {
            // For order 1000 with three lines this gives 1000.01, 1000.02 and 1000.03, whether the
            // rows were 84 to 86 or 0, 5 and 6.
            keys << std::round((nummer + n * 0.01) * 100) / 100;
        }
        QCOMPARE(LineKeys(nummer, details), keys);
    }
    const orders::GeladeneBestellung geladen =
        preOrder ? orders::LoadVorbestellung(nummer) : orders::LoadBestellung(nummer);
    QList<int> shown;
    for (int n = 0; n < rows.size(); ++n) {
        shown << n;
    }
    // The loaded lines fill rows 0 to n-1 without a gap.
    QCOMPARE(geladen.Daten.Zeilen.keys(), shown);
    for (int n = 0; n < ordered.size(); ++n) {
        // Each line's price tells the row or key it came from: 10 + row, or the old key's hundredths.
        const double preis = write == QLatin1String("old") ? ordered[n] : 10 + ordered[n];
        QCOMPARE(geladen.Daten.Zeilen[n].Preis, preis);
    }
    QVERIFY2(f.dialogs().Questions().isEmpty(), qPrintable(f.dialogs().Last().text));
}

// Re-storing an order must replace its header fields and lines in place, leave other orders alone
// and use up no new number.
void tst_Bestellspeicher::updateReplacesEverythingButTheNumber()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const std::optional<qint32> nummer = orders::SaveBestellung(Order({0, 1, 3}));
    // A second order shows that the update touches nothing else and takes no number.
    const std::optional<qint32> other = orders::SaveBestellung(Order({0}));
    QVERIFY(nummer && other);

    orders::Bestellung changed = Order({0, 5});
    changed.Zeilen[0].Anzahl = 7;
    changed.Kopf.Konditionen = QStringLiteral("Visa");
    changed.Kopf.BestellDatum = QDate(2026, 12, 9);
    changed.Kopf.LieferDatum = QDate(2026, 12, 10);
    QVERIFY(orders::UpdateBestellung(*nummer, changed));

    // The three old lines are gone; the two new ones are numbered .01 and .02 again.
    QCOMPARE(LineKeys(*nummer), (QVariantList{*nummer + 0.01, *nummer + 0.02}));
    // The header was rewritten in place; exactly one row holds that number.
    QCOMPARE(Count(kMaster, QStringLiteral("lng_TrxNr = ?"), {*nummer}), 1);
    const orders::GeladeneBestellung geladen = orders::LoadBestellung(*nummer);
    QCOMPARE(geladen.Daten.Kopf.Konditionen, QStringLiteral("Visa"));
    QCOMPARE(geladen.Daten.Kopf.BestellDatum, QDate(2026, 12, 9));
    QCOMPARE(geladen.Daten.Zeilen[0].Anzahl, 7.0);
    QCOMPARE(LineKeys(*other), (QVariantList{*other + 0.01})); // the other order untouched
    // The next free number is one above the other order, so the update allocated none.
    QCOMPARE(orders::GetNewTrxNr(), std::optional<qint32>(*other + 1));
}

// Cancelling keeps the header under its number but sets customer and courier to -1, the terms to
// "gelöscht" and the sums to zero. Order date and time stay, and every line is removed.
void tst_Bestellspeicher::cancelKeepsTheHeader()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const std::optional<qint32> nummer = orders::SaveBestellung(Order());
    QVERIFY(nummer);
    QVERIFY(orders::DeleteBestellung(*nummer));
    QSqlQuery header = core::MainConnection.Query(QStringLiteral("SELECT * FROM %1").arg(kMaster));
    QVERIFY(header.next());
    QCOMPARE(header.value("lng_TrxNr").toInt(), *nummer);
    QCOMPARE(header.value("lng_KundenID").toInt(), -1);
    QCOMPARE(header.value("lng_KurierID").toInt(), -1);
    QCOMPARE(header.value("txt_Konditionen").toString(), QStringLiteral("gelöscht"));
    QCOMPARE(header.value("dbl_TotalMitMWSt").toDouble(), 0.0);
    QCOMPARE(header.value("dbl_MWStBetrag").toDouble(), 0.0);
    QCOMPARE(header.value("dbl_SummeOhneMWSt").toDouble(), 0.0);
    QCOMPARE(header.value("lng_BestellDatum").toInt(), 46363);
    QCOMPARE(header.value("time_BestellZeit").toString(), QStringLiteral("18:30"));
    // Only one order existed, so an empty details table shows that all its lines were deleted.
    QCOMPARE(Count(kDetails), 0);

    // Loading a cancelled order finds its header and flags it cancelled, with no courier, no
    // address and no lines.
    const orders::GeladeneBestellung geladen = orders::LoadBestellung(*nummer);
    QVERIFY(geladen.KopfGefunden);
    QVERIFY(geladen.Storniert);
    QCOMPARE(geladen.Daten.Kopf.Kurier, QString());
    QCOMPARE(geladen.KundenAdresse, QString());
    QVERIFY(geladen.Daten.Zeilen.isEmpty());
}

void tst_Bestellspeicher::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("save") << "save";
    QTest::newRow("re-store") << "update";
    QTest::newRow("pre-order save") << "preorder";
}

// Stores a four-line order, then makes writing lines to the target details table fail through a
// trigger named fail_line (dropped at the end). The failing write must roll back completely and
// show one critical message.
void tst_Bestellspeicher::failedWriteLeavesNothing()
{
    QFETCH(QString, write);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const std::optional<qint32> stored = orders::SaveBestellung(Order({0, 1, 2, 3}));
    QVERIFY(stored);
    const orders::GeladeneBestellung before = orders::LoadBestellung(*stored);
    const bool preOrder = write == QLatin1String("preorder");
    FailLineInsert(preOrder ? QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details") : kDetails, 3);

    orders::Bestellung changed = Order({0, 1, 2, 3, 4});
    changed.Kopf.Konditionen = QStringLiteral("Visa");
    bool ok = false;
    if (write == QLatin1String("save")) {
        ok = orders::SaveBestellung(changed).has_value();
    } else if (write == QLatin1String("update")) {
        ok = orders::UpdateBestellung(*stored, changed);
    } else {
        ok = orders::SaveVorbestellung(changed).has_value();
    }
    QVERIFY(!ok);
    // Exactly one critical dialog: its text starts with the sentence for the kind of write and
    // contains the database's error text.
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().icon, forms::Icon::Critical);
    QVERIFY(f.dialogs().Last().text.startsWith(
        preOrder ? QStringLiteral("Die Vorbestellung konnte nicht gespeichert werden.")
                 : QStringLiteral("Die Bestellung konnte nicht gespeichert werden.")));
    QVERIFY(f.dialogs().Last().text.contains(QStringLiteral("Testfehler")));

    // Only the first order's header and four lines remain, and no pre-order rows exist. The failed
    // save left no header, and the failed update kept the old lines and terms.
    QCOMPARE(Count(kMaster), 1);
    QCOMPARE(Count(kDetails), 4);
    QCOMPARE(Count(QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master")), 0);
    QCOMPARE(Count(QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details")), 0);
    const orders::GeladeneBestellung after = orders::LoadBestellung(*stored);
    QCOMPARE(after.Daten.Kopf, before.Daten.Kopf);
    QCOMPARE(after.Daten.Zeilen, before.Daten.Zeilen);

    // No number was used up: the next order gets the number the failed one would have had.
    core::MainConnection.Execute(QStringLiteral("DROP TRIGGER fail_line"));
    // With the trigger gone, the same record saves as stored + 1, so the failed attempt used up no
    // number.
    QCOMPARE(orders::SaveBestellung(changed), std::optional<qint32>(*stored + 1));
}

// Each row makes one field invalid. Grid rows 100 and -1 are refused, while row 99 is accepted
// elsewhere, so valid rows run from 0 to 99.
void tst_Bestellspeicher::invalidRecordRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("order date") << "BestellDatum"
                                << "";
    QTest::newRow("delivery date") << "LieferDatum"
                                   << "";
    QTest::newRow("delivery time 24:00") << "Lieferzeit"
                                         << "24:00";
    QTest::newRow("delivery time a date") << "Lieferzeit"
                                          << "08/12/2026";
    QTest::newRow("delivery time with seconds") << "Lieferzeit"
                                                << "19:15:00";
    QTest::newRow("order time text") << "BestellZeit"
                                     << "abc";
    QTest::newRow("line beyond the grid") << "Zeile"
                                          << "100";
    QTest::newRow("line before the grid") << "Zeile"
                                          << "-1";
}

// Both a save and a pre-order save must refuse the record, with one dialog each (two in all), and
// write nothing to either table pair.
void tst_Bestellspeicher::invalidRecordRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::Bestellung bestellung = Order();
    if (field == QLatin1String("BestellDatum")) {
        bestellung.Kopf.BestellDatum = QDate();
    } else if (field == QLatin1String("LieferDatum")) {
        bestellung.Kopf.LieferDatum = QDate();
    } else if (field == QLatin1String("Lieferzeit")) {
        bestellung.Kopf.Lieferzeit = value;
    } else if (field == QLatin1String("BestellZeit")) {
        bestellung.Kopf.BestellZeit = value;
    } else {
        // The "Zeile" case puts a line at the out-of-range row given as text.
        bestellung.Zeilen.insert(value.toInt(), Zeile(0));
    }
    QVERIFY(!orders::SaveBestellung(bestellung));
    QVERIFY(!orders::SaveVorbestellung(bestellung));
    QCOMPARE(f.dialogs().Questions().size(), 2);
    QCOMPARE(Count(kMaster) + Count(kDetails), 0);
    QCOMPARE(Count(QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master")), 0);
}

void tst_Bestellspeicher::missingCustomerOrCourierRefused_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("missing");
    // 4 kinds of write times 3 kinds of missing reference give 12 rows, named "write, missing".
    for (const char* write : {"save", "update", "preorder", "book preorder"}) {
        for (const char* missing : {"deleted customer", "deleted courier", "courier 0"}) {
            QTest::addRow("%s, %s", write, missing) << write << missing;
        }
    }
}

// Saving, re-storing, pre-ordering or booking a pre-order must be refused when the customer or
// courier does not exist, and must leave the stored order and the pre-order as they were.
void tst_Bestellspeicher::missingCustomerOrCourierRefused()
{
    QFETCH(QString, write);
    QFETCH(QString, missing);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const std::optional<qint32> stored = orders::SaveBestellung(Order({0}));
    const std::optional<qint32> vorbestellung = orders::SaveVorbestellung(Order({0}));
    QVERIFY(stored && vorbestellung);
    const orders::GeladeneBestellung before = orders::LoadBestellung(*stored);

    // A customer or courier stored and deleted again while the order was open.
    orders::Bestellung bestellung = Order({0, 1});
    if (missing == QLatin1String("deleted customer")) {
        masterdata::Kunde kunde;
        kunde.txt_Name = QStringLiteral("Schneider");
        // The new customer's ID goes into the record and is then deleted, so the record points to
        // a row that no longer exists.
        bestellung.Kopf.lng_KundenID = masterdata::SaveKunde(kunde, -1);
        masterdata::DeleteKunde(bestellung.Kopf.lng_KundenID);
    } else if (missing == QLatin1String("deleted courier")) {
        bestellung.Kopf.lng_KurierID = masterdata::SaveKurier({-1, QStringLiteral("ZZ"), QString(), 9}, -1);
        masterdata::DeleteKurier(bestellung.Kopf.lng_KurierID);
    } else {
        // Courier ID 0 is refused like a deleted courier.
        bestellung.Kopf.lng_KurierID = 0;
    }
    bool ok = true;
    if (write == QLatin1String("save")) {
        ok = orders::SaveBestellung(bestellung).has_value();
    } else if (write == QLatin1String("update")) {
        ok = orders::UpdateBestellung(*stored, bestellung);
    } else if (write == QLatin1String("preorder")) {
        ok = orders::SaveVorbestellung(bestellung).has_value();
    } else {
        // The two-argument save books the pre-order; on refusal the pre-order must still exist.
        ok = orders::SaveBestellung(bestellung, *vorbestellung).has_value();
    }
    QVERIFY(!ok);
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().icon, forms::Icon::Critical);
    // The message ends with the sentence for the customer or for the courier, matching what is
    // missing.
    QVERIFY2(f.dialogs().Last().text.endsWith(
                 missing.contains(QLatin1String("customer"))
                     ? QStringLiteral("Der Kunde dieser Bestellung existiert nicht.")
                     : QStringLiteral("Der Kurier dieser Bestellung existiert nicht.")),
             qPrintable(f.dialogs().Last().text));

    // Nothing was written: the stored order and the pre-order stay as they were.
    QCOMPARE(Count(kMaster), 1);
    QCOMPARE(Count(kDetails), 1);
    QCOMPARE(orders::LoadBestellung(*stored).Daten, before.Daten);
    QVERIFY(orders::VorbestellungExists(*vorbestellung));
    QCOMPARE(Count(QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master")), 1);
    QCOMPARE(Count(QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details")), 1);
}

// A number is only digits with optional blanks around them, at most nine digits: 1000000000 is
// refused although it fits in qint32.
void tst_Bestellspeicher::trxNrFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: no number
    QTest::newRow("digits") << "1234" << 1234;
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("nine digits") << "999999999" << 999999999;
    QTest::newRow("ten digits") << "1000000000" << -1;
    QTest::newRow("eleven digits") << "99999999999" << -1;
    QTest::newRow("letter") << "12a" << -1;
    QTest::newRow("sign") << "-12" << -1;
    QTest::newRow("empty") << "" << -1;
}

// Pure text parsing; no database, so no Fixture.
void tst_Bestellspeicher::trxNrFromText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint32> nummer = orders::TrxNrFromText(text);
    QCOMPARE(nummer.value_or(-1), expected);
}

// With the highest qint32 already stored, the next number would overflow. The save is refused with
// a message, no header is added, and there is no next number.
void tst_Bestellspeicher::highestNumberDoesNotOverflow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    InsertHeader(std::numeric_limits<qint32>::max());
    QVERIFY(!orders::SaveBestellung(Order()));
    QVERIFY(f.dialogs().Last().text.contains(QStringLiteral("Es ist keine weitere Auftragsnummer frei.")));
    QCOMPARE(Count(kMaster), 1);
    QCOMPARE(orders::GetNextTrxNr(std::numeric_limits<qint32>::max()), -1);
}

// With the system settings emptied there is no start number: the save fails, the end-program
// handler runs exactly once, and a fatal dialog is shown before anything is written.
void tst_Bestellspeicher::noStartNumberEndsTheProgram()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    int ends = 0;
    // The handler is swapped for a counter so the test process keeps running. The previous handler
    // and the program-ending state are restored before the comparisons below.
    const core::EndProgramHandler previous = core::SetEndProgramHandler([&ends](int) { ++ends; });
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Einstellungen_System"));
    QVERIFY(!orders::SaveBestellung(Order()));
    core::SetEndProgramHandler(previous);
    core::ResetProgramEnding();
    QCOMPARE(ends, 1);
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().title, QStringLiteral("Schwerer Fehler"));
    QCOMPARE(f.dialogs().Last().text,
             QStringLiteral("Es konnte keine Trx-Nr gefunden werden. Das Program wird darum beendet."));
    QCOMPARE(Count(kMaster), 0);
}

// Two cases: a lock released within the time-out, and one held past it.
void tst_Bestellspeicher::bookingWaitsForAnotherWriter_data()
{
    QTest::addColumn<int>(
        "busyTimeoutMs"); // the program's own time-out is 5 s; a shorter one keeps the test short
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("booked");
    QTest::newRow("the other writer finishes within the time-out") << 5000 << 800 << true;
    QTest::newRow("the other writer holds past the time-out") << 300 << 1200 << false;
}

// Another connection holds the write lock while the program books an order. The save either waits
// and succeeds, or gives up after busy_timeout with a "busy" message and writes nothing.
void tst_Bestellspeicher::bookingWaitsForAnotherWriter()
{
    QFETCH(int, busyTimeoutMs);
    QFETCH(int, holdMs);
    QFETCH(bool, booked);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // busy_timeout sets how many milliseconds SQLite keeps retrying on a locked database before
    // reporting it busy.
    core::MainConnection.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs));
    // The program has read before (as the order window does), so its connection holds no stale snapshot.
    QCOMPARE(Count(kMaster), 0);

    std::optional<qint32> nummer;
    QElapsedTimer waited;
    {
        // The inner scope ends with the destructor's join, so after it the other writer has
        // committed and closed its connection.
        OtherWriter other(core::MainConnection.FilePath(), holdMs);
        // Booking starts only once the lock is really held.
        QVERIFY(other.started());
        waited.start();
        nummer = orders::SaveBestellung(Order());
    }
    if (booked) {
        QCOMPARE(nummer, std::optional<qint32>(1000));
        // Half the hold time is a loose bound that allows for timing jitter and still shows that
        // the save waited.
        QVERIFY2(waited.elapsed() >= holdMs / 2, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(f.dialogs().Questions().isEmpty(), qPrintable(f.dialogs().Last().text));
        // The record written here has three lines, and all of them were stored under 1000.
        QCOMPARE(Count(kDetails, QStringLiteral("lng_TrxNrMaster = 1000")), 3);
    } else {
        QCOMPARE(nummer, std::nullopt);
        // Giving up also took at least half the time-out, so the save did retry before failing.
        QVERIFY2(waited.elapsed() >= busyTimeoutMs / 2, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(f.dialogs().Questions().size(), 1);
        QCOMPARE(f.dialogs().Last().title, QStringLiteral("Bestellung"));
        QVERIFY2(f.dialogs().Last().text.startsWith(
                     QStringLiteral("Die Bestellung konnte nicht gespeichert werden.\n\nDie Datenbank ist "
                                    "gerade durch einen anderen Vorgang belegt.")),
                 qPrintable(f.dialogs().Last().text));
        QCOMPARE(Count(kMaster), 0);
        QCOMPARE(Count(kDetails), 0);
        // Once the other writer is done, the same booking goes through.
        QCOMPARE(orders::SaveBestellung(Order()), std::optional<qint32>(1000));
    }
}

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because the class is declared in this .cpp with Q_OBJECT.
QTEST_MAIN(tst_Bestellspeicher)
#include "tst_bestellspeicher.moc"
