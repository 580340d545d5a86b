// Pre-orders: store and load with their line rows, delete, the due check with its alarm and the count,
// and the pre-order list window.

#include "OrderStoreFixture.h"

#include "app/core/NeighbourServices.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/orders/VorbestellungEmpfaenger.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/orders/frmAuftragswesenVorbestellungen.h"
#include "app/orders/frmAuftragswesenVorbestellungenAlarm.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace ordertest;

namespace {

// Table names used both by the raw inserts below and by the checks on what a store left behind.
const QString kMaster = QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master");
const QString kDetails = QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details");

// A pre-order header put straight into the table (legacy rows included: a null date or any time text).
qint32 InsertVorbestellung(const QVariant& lieferTag, const QString& zeit, qint32 kunde = 1)
{
    // The text column is filled from the same OLE day, formatted day/month/year, so these rows
    // list like rows the program stores itself. A null day leaves the text null too, which gives
    // the "no date" rows the due check must pass over. The courier is always 1 and the customer
    // defaults to 1.
    core::MainConnection.Execute(
        QStringLiteral("INSERT INTO %1 (lng_KundenID, lng_KurierID, lng_LieferDatum, "
                       "txt_LieferDatum, time_Lieferzeit) VALUES (?, 1, ?, ?, ?)")
            .arg(kMaster),
        {kunde, lieferTag,
         lieferTag.isNull()
             ? QString()
             : util::FormatGermanDate(util::DateFromOleDate(lieferTag.toDouble()), u"dd/MM/yyyy"),
         zeit});
    // The header number is the row id SQLite just gave, so consecutive inserts get consecutive
    // numbers; the alarm test relies on this when it expects due + 1 next.
    return Scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// Puts one line with a fixed price under a master number, whether or not that header exists. The
// key is the master number plus a fraction, and the fraction names the row: 500.01 is the first
// row of pre-order 500.
void InsertLine(qint32 master, double key)
{
    core::MainConnection.Execute(QStringLiteral("INSERT INTO %1 (dbl_TrxNr, lng_TrxNrMaster, lng_ProduktID, "
                                                "flag_IsProdukt, dbl_PreisMitMWSt) VALUES (?, ?, ?, 1, 12.5)")
                                     .arg(kDetails),
                                 {key, master, FirstProdukt()});
}

// Fixed "today" for every test; delivery days are its OLE day plus an offset, and the list
// window's date choices are counted from it.
const QDate kHeute(2026, 3, 15);

// Pins the time util reads for as long as the object lives, and sets a null date-time again on
// destruction, so one test's time does not carry into the next.
struct FixedClock {
    explicit FixedClock(const QDateTime& now) { util::SetNow(now); }
    ~FixedClock() { util::SetNow(QDateTime()); }
};

// Order entry as the pre-order list sees it.
class OrderEntryStandIn : public QWidget, public orders::VorbestellungEmpfaenger {
public:
    // Deleted on close, so the static QPointer below goes null and the factory builds a fresh
    // window.
    OrderEntryStandIn() { setAttribute(Qt::WA_DeleteOnClose); }
    bool verwerfen = true; // the answer to the window's question before its order goes
    // Counts calls of DarfVerwerfen, one for each attempt to open a pre-order in this window.
    int asked = 0;
    // Every pre-order handed over, in order; an opening that DarfVerwerfen refused adds nothing.
    QList<orders::GeladeneBestellung> shown;
    bool DarfVerwerfen() override
    {
        ++asked;
        return verwerfen;
    }
    void ShowVorbestellung(const orders::GeladeneBestellung& vorbestellung) override
    {
        shown << vorbestellung;
    }
};

QPointer<OrderEntryStandIn>& OrderEntry()
{
    static QPointer<OrderEntryStandIn> window;
    return window;
}

void RegisterOrderEntry()
{
    core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"), []() -> QWidget* {
        if (!OrderEntry()) {
            OrderEntry() = new OrderEntryStandIn;
        }
        return OrderEntry().data();
    });
}

// Reads column 0 of every grid row, the pre-order number, in the grid's display order.
QStringList ListedNumbers(frmAuftragswesenVorbestellungen* liste)
{
    auto* grid = liste->findChild<forms::ListGrid*>(QStringLiteral("VorbestellungGrid"));
    QStringList numbers;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        numbers << grid->CellText(row, 0);
    }
    return numbers;
}

void SelectRow(frmAuftragswesenVorbestellungen* liste, int row)
{
    auto* grid = liste->findChild<forms::ListGrid*>(QStringLiteral("VorbestellungGrid"));
    // Moves the grid's current record; row -1 leaves no current row, which the delete test uses to
    // check that nothing is asked.
    grid->dataControl()->Move(row);
}

} // namespace

// Each slot builds its own Fixture, so every test starts on a fresh store; each _data slot feeds
// QFETCH rows to the slot of the same name.
class tst_Vorbestellungen : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void storedLinesComeBackInTheirOrder();
    void loadSkipsKeysThatNameNoRow_data();
    void loadSkipsKeysThatNameNoRow();
    void deleteRemovesHeaderAndLines();
    void due_data();
    void due();
    void checkShowsAlarmAndCount();
    void alarmButtonOpensTheList_data();
    void alarmButtonOpensTheList();
    void alarmWaitsWhileAQuestionIsOpen_data();
    void alarmWaitsWhileAQuestionIsOpen();
    void listWindowDatesAndFilters();
    void deleteFromTheListKeepsItsFilter();
    void doubleClickOpensInOrderEntry();
    void listAndAlarmFollowEveryStore_data();
    void listAndAlarmFollowEveryStore();
    void menuListsTheShownDateAfterAnAlarm();
};

void tst_Vorbestellungen::cleanup()
{
    // Deleting a window deletes its child windows too, so each is watched until its turn.
    QList<QPointer<QWidget>> windows;
    // All top-level windows are collected before any is deleted, because deleting changes that
    // list. A QPointer turns null when its window went with a parent, and delete on null does
    // nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        windows << window;
    }
    for (const QPointer<QWidget>& window : windows) {
        delete window.data();
    }
    // Registered windows and neighbour services are global, so they are cleared here; otherwise
    // the next test would see this test's factories and hooks.
    core::ClearWorkingWindows();
    core::Neighbours() = {};
}

void tst_Vorbestellungen::storedLinesComeBackInTheirOrder()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Two booked orders come first, so the checks below can tell pre-order numbers from order
    // numbers.
    QVERIFY(orders::SaveBestellung(Order({0})));
    QVERIFY(orders::SaveBestellung(Order({0})));
    // Rows 0, 2, 3 and 99 leave gaps, which the store must close when it numbers the lines.
    orders::Bestellung bestellung = Order({0, 2, 3, 99});
    bestellung.Kopf.LieferDatum = QDate(2027, 1, 5);
    bestellung.Kopf.Lieferzeit = QStringLiteral("12:00");
    const std::optional<qint32> first = orders::SaveVorbestellung(bestellung);
    const std::optional<qint32> nummer = orders::SaveVorbestellung(bestellung);
    QVERIFY(first && nummer);
    QCOMPARE(*nummer, *first + 1); // numbered by the database, apart from the order numbers
    QCOMPARE(
        Scalar(QStringLiteral("SELECT txt_LieferDatum FROM %1 WHERE lng_TrxNr = ?").arg(kMaster), {*nummer}),
        QVariant(QStringLiteral("05/01/2027")));
    QVariantList keys;
    QSqlQuery rows = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_TrxNr FROM %1 WHERE lng_TrxNrMaster = ? ORDER BY rowid").arg(kDetails),
        {*nummer});
    while (rows.next()) {
        // Each key is the pre-order number plus hundredths. Multiplying the difference by 100 and
        // rounding takes out floating-point noise, so a key of nummer + 0.03 reads 3.
        keys << std::round((rows.value(0).toDouble() - *nummer) * 100);
    }
    QCOMPARE(keys, (QVariantList{1.0, 2.0, 3.0, 4.0})); // numbered from the first, without gaps

    const orders::GeladeneBestellung geladen = orders::LoadVorbestellung(*nummer);
    QVERIFY(geladen.KopfGefunden);
    QCOMPARE(geladen.Daten.Kopf.lng_TrxNr, 1002); // the next booked number, not the pre-order's
    QCOMPARE(geladen.Daten.Kopf.lng_KundenID, bestellung.Kopf.lng_KundenID);
    QCOMPARE(geladen.Daten.Kopf.lng_KurierID, bestellung.Kopf.lng_KurierID);
    QCOMPARE(geladen.Daten.Kopf.LieferDatum, QDate(2027, 1, 5));
    // Keys 1 to 4 come back as rows 0 to 3; row 3 holds the line that was row 99, as its price
    // shows.
    QCOMPARE(geladen.Daten.Zeilen.keys(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(geladen.Daten.Zeilen[3].Preis, bestellung.Zeilen[99].Preis);
    QCOMPARE(geladen.Daten.Totale.TotalMitMWSt, bestellung.Totale.TotalMitMWSt);
    // Loading a complete pre-order asks nothing and warns of nothing.
    QVERIFY(f.dialogs().Questions().isEmpty());
}

void tst_Vorbestellungen::loadSkipsKeysThatNameNoRow_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("row"); // -1: skipped; a loaded line stands in the first row
    // An offset of 0.01 names the first stored row, and both values near 0.03 still count as the
    // third, so small floating-point error is tolerated. An offset of 1.0 is row 100, the last one
    // accepted; 1.01 would be row 101.
    QTest::newRow("a hair below .03") << 0.0299999999 << 0;
    QTest::newRow("a hair above .03") << 0.0300000001 << 0;
    QTest::newRow("row 100") << 1.0 << 0;
    QTest::newRow("beyond row 100") << 1.01 << -1;
    // 0.035 lies halfway between two hundredths and 0.0 is the header's own number, so neither
    // names a line.
    QTest::newRow("between two rows") << 0.035 << -1;
    QTest::newRow("the header's own number") << 0.0 << -1;
}

void tst_Vorbestellungen::loadSkipsKeysThatNameNoRow()
{
    QFETCH(double, offset);
    QFETCH(int, row);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const qint32 nummer = 500;
    InsertLine(nummer, nummer + offset); // no header row: the lines are loaded all the same
    const orders::GeladeneBestellung geladen = orders::LoadVorbestellung(nummer);
    // No header row was inserted, so the header is reported missing while its lines still load.
    QVERIFY(!geladen.KopfGefunden);
    // A loaded line is renumbered to row 0 whatever its key; a skipped line is counted and brings
    // exactly one warning.
    if (row >= 0) {
        QCOMPARE(geladen.Daten.Zeilen.keys(), QList<int>{row});
        QVERIFY(f.dialogs().Questions().isEmpty());
    } else {
        QVERIFY(geladen.Daten.Zeilen.isEmpty());
        QCOMPARE(geladen.UebersprungeneZeilen, 1);
        QCOMPARE(f.dialogs().Questions().size(), 1);
        QCOMPARE(f.dialogs().Last().icon, forms::Icon::Warning);
    }
}

void tst_Vorbestellungen::deleteRemovesHeaderAndLines()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Two pre-orders with two lines each, so the checks can see that deleting one leaves the
    // other's lines in place.
    const std::optional<qint32> weg = orders::SaveVorbestellung(Order({0, 1}));
    const std::optional<qint32> bleibt = orders::SaveVorbestellung(Order({0, 1}));
    QVERIFY(weg && bleibt);
    QVERIFY(orders::DeleteVorbestellung(*weg));
    QVERIFY(orders::DeleteVorbestellung(4711)); // no such pre-order: nothing changes, nothing is said
    QCOMPARE(Count(kMaster), 1);
    QCOMPARE(Count(kDetails, QStringLiteral("lng_TrxNrMaster = ?"), {*weg}), 0);
    QCOMPARE(Count(kDetails, QStringLiteral("lng_TrxNrMaster = ?"), {*bleibt}), 2);
    // The total counts headers only, so one is left.
    QCOMPARE(orders::GetTotalVorbestellungen(), 1L);
    QVERIFY(f.dialogs().Questions().isEmpty());
}

void tst_Vorbestellungen::due_data()
{
    QTest::addColumn<QTime>("now");
    // Minutes added to now. A pre-order is due when its delivery time is no later than now plus
    // this lead, with seconds counted.
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("dayOffset"); // delivery day relative to today; 99: no date
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("due");
    // 11:40:30 plus 30 minutes is 12:10:30, so 12:10 is due and 12:11 is not.
    QTest::newRow("30 min lead, 12:10") << QTime(11, 40, 30) << 30 << 0 << "12:10" << true;
    QTest::newRow("30 min lead, 12:11") << QTime(11, 40, 30) << 30 << 0 << "12:11" << false;
    // With no lead the delivery minute itself counts: a 12:00 delivery is due at 12:00:00 but not
    // at 11:59:59.
    QTest::newRow("lead 0 at the minute") << QTime(12, 0, 0) << 0 << 0 << "12:00" << true;
    QTest::newRow("lead 0 a second before") << QTime(11, 59, 59) << 0 << 0 << "12:00" << false;
    // 11:31 plus 30 minutes is 12:01 today, still before tomorrow's 12:00.
    QTest::newRow("tomorrow 12:00 at 11:31 with 30 min") << QTime(11, 31) << 30 << 1 << "12:00" << false;
    // 23:50 plus 30 minutes is 0:20 tomorrow, past the 0:15 delivery, so the lead crosses midnight
    // into the next day.
    QTest::newRow("lead into tomorrow") << QTime(23, 50) << 30 << 1 << "0:15" << true;
    // A day already past is due at any time.
    QTest::newRow("yesterday") << QTime(8, 0) << 30 << -1 << "20:00" << true;
    // An empty time is taken as midnight of the delivery day, which is before 8:30.
    QTest::newRow("empty time counts from midnight") << QTime(8, 0) << 30 << 0 << "" << true;
    QTest::newRow("invalid time tomorrow") << QTime(8, 0) << 30 << 1 << "abc" << false;
    // Offset 99 stores a null date, which is never due.
    QTest::newRow("no date") << QTime(8, 0) << 30 << 99 << "08:00" << false;
}

void tst_Vorbestellungen::due()
{
    QFETCH(QTime, now);
    QFETCH(int, lead);
    QFETCH(int, dayOffset);
    QFETCH(QString, time);
    QFETCH(bool, due);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // A null QVariant of type Int stores a null date; every other row gets today's OLE day plus
    // the offset.
    const QVariant tag =
        dayOffset == 99 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(util::OleDay(kHeute) + dayOffset);
    const qint32 nummer = InsertVorbestellung(tag, time);
    // Only the pre-order inserted here exists, so any number found must be this one.
    const std::optional<qint32> found = orders::GetFaelligeVorbestellung(QDateTime(kHeute, now), lead);
    QCOMPARE(found.has_value(), due);
    if (due) {
        QCOMPARE(*found, nummer);
    }
}

void tst_Vorbestellungen::checkShowsAlarmAndCount()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // 11:31 plus the 30-minute lead gives 12:01, so of the three pre-orders below only today's
    // 12:00 is due. Tomorrow's 12:00 and today's 12:02 are not.
    FixedClock clock(QDateTime(kHeute, QTime(11, 31)));
    core::SystemEinstellungen.lng_VorbestellungAutomatischZeit = 30;
    frmMDI mdi;
    InsertVorbestellung(util::OleDay(kHeute) + 1, QStringLiteral("12:00"));
    const qint32 due = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:02"));

    // A focused line edit stands for the user typing; the alarm must show without being activated
    // so it does not take the focus.
    QLineEdit typing(&mdi);
    mdi.show();
    typing.setFocus();
    orders::CheckVorbestellungen();
    // The main window's count shows all three stored pre-orders, not only the due one.
    QCOMPARE(mdi.MDIVorbestellung()->text(), QStringLiteral("3"));
    auto* alarm = forms::Existing<frmAuftragswesenVorbestellungenAlarm>();
    QVERIFY(alarm);
    QVERIFY(alarm->isVisible());
    QCOMPARE(alarm->AuftragsNr(), QString::number(due));
    QVERIFY(alarm->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(alarm->windowTitle(), QStringLiteral("Auftragswesen: Fällige Vorbestellung"));

    // Deleted while its alarm is open: the alarm no longer names it and, with none other due, goes out of
    // sight; the next run does not name it either.
    QVERIFY(orders::DeleteVorbestellung(due));
    QVERIFY(!alarm->isVisible());
    orders::CheckVorbestellungen();
    // Two pre-orders are left in the count, and neither is due at 11:31.
    QCOMPARE(mdi.MDIVorbestellung()->text(), QStringLiteral("2"));
    QCOMPARE(forms::Existing<frmAuftragswesenVorbestellungenAlarm>(), alarm);
    QVERIFY(!alarm->isVisible());

    // The main window's timer reaches the check through the neighbour services once registered.
    core::SystemEinstellungen.lng_VorbestellungAutomatischStatus = 1;
    // Registering puts the check into the neighbour services that the main window's timer calls.
    orders::RegisterVorbestellungWindows();
    // One minute later the window reaches 12:02. Today's 12:02 pre-order was inserted right after
    // the deleted one, so it is numbered due + 1, and it is now due.
    util::SetNow(QDateTime(kHeute, QTime(11, 32)));
    mdi.VorbestellungTimer_Timer();
    QCOMPARE(alarm->AuftragsNr(), QString::number(due + 1));
    QVERIFY(alarm->isVisible());
    QVERIFY(f.dialogs().Questions().isEmpty());
}

void tst_Vorbestellungen::alarmButtonOpensTheList_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::newRow("number") << true;
    QTest::newRow("not a number") << false;
}

void tst_Vorbestellungen::alarmButtonOpensTheList()
{
    QFETCH(bool, numeric);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    FixedClock clock(QDateTime(kHeute, QTime(11, 31)));
    orders::RegisterVorbestellungWindows();
    InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    // Thirty days ahead lies beyond the list's last date choice, so seeing this pre-order listed
    // shows that the list was narrowed to its number rather than to a day.
    const qint32 nummer = InsertVorbestellung(util::OleDay(kHeute) + 30, QStringLiteral("12:00"));
    auto* alarm = forms::Instance<frmAuftragswesenVorbestellungenAlarm>();
    // The alarm's number is set directly, so a text that is not a number can be tried.
    alarm->ShowAlarm(numeric ? QString::number(nummer) : QStringLiteral("abc"));
    QPointer<frmAuftragswesenVorbestellungenAlarm> watch(alarm);
    // The number button closes the alarm. Its deletion is deferred, so the posted DeferredDelete
    // events are sent before the QPointer is checked.
    alarm->findChild<QPushButton*>(QStringLiteral("txt_AuftragsNr"))->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    auto* liste = forms::Existing<frmAuftragswesenVorbestellungen>();
    // Only a numeric number opens the list; otherwise no list window exists.
    QCOMPARE(liste != nullptr, numeric);
    if (numeric) {
        QCOMPARE(ListedNumbers(liste), QStringList{QString::number(nummer)});
    }
}

void tst_Vorbestellungen::alarmWaitsWhileAQuestionIsOpen_data()
{
    QTest::addColumn<bool>("openBefore"); // the alarm was open before the question came
    QTest::newRow("falls due during the question") << false;
    QTest::newRow("open when the question comes") << true;
}

// A real modal question (the pre-order list's delete question) is open when the due check runs: the alarm
// neither covers it nor sits there with blocked buttons; it comes when the question is answered, and its
// "Schliessen" closes it.
void tst_Vorbestellungen::alarmWaitsWhileAQuestionIsOpen()
{
    QFETCH(bool, openBefore);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    FixedClock clock(QDateTime(kHeute, QTime(11, 31)));
    // 11:31 plus 30 minutes gives 12:01, so the 12:00 pre-order below is due.
    core::SystemEinstellungen.lng_VorbestellungAutomatischZeit = 30;
    frmMDI mdi;
    mdi.show();
    const qint32 due = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    if (openBefore) {
        orders::CheckVorbestellungen();
        QVERIFY(forms::Existing<frmAuftragswesenVorbestellungenAlarm>()->isVisible());
    }
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Vorbestellung Löschen"),
                         QStringLiteral("Möchten Sie diese Vorbestellung löschen?"),
                         QMessageBox::Yes | QMessageBox::No, &mdi);
    bool outOfSight = false;
    // The single shot fires inside the question's own event loop once exec starts, so the check
    // runs while the modal question is open. With the question as context object, the call is
    // dropped if the box is gone first.
    QTimer::singleShot(0, &question, [&] {
        orders::CheckVorbestellungen(); // the main window's timer, during the question
        // Lets the alarm handle what the check posted before its visibility is read.
        QApplication::processEvents();
        auto* alarm = forms::Existing<frmAuftragswesenVorbestellungenAlarm>();
        outOfSight = alarm && !alarm->isVisible();
        // Answering No ends exec and keeps the pre-order stored, so the alarm still has it to
        // show.
        question.button(QMessageBox::No)->click();
    });
    question.exec();
    QVERIFY(outOfSight);

    QPointer<frmAuftragswesenVorbestellungenAlarm> alarm =
        forms::Existing<frmAuftragswesenVorbestellungenAlarm>();
    QVERIFY(alarm);
    // The alarm returns asynchronously after the question closes, so QTRY_VERIFY polls until it
    // shows.
    QTRY_VERIFY(alarm->isVisible());
    QCOMPARE(alarm->AuftragsNr(), QString::number(due));
    QTest::mouseClick(alarm->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    // As with the number button, the close is deferred, so pending deletions are sent before the
    // QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alarm);
}

void tst_Vorbestellungen::listWindowDatesAndFilters()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // At 9:00, so the clock sets the date the list opens on.
    FixedClock clock(QDateTime(kHeute, QTime(9, 0)));
    const qint32 heute = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    // Forty days ahead, beyond the last date choice, so only the full list or the pre-order's own
    // list shows it.
    const qint32 spaeter = InsertVorbestellung(util::OleDay(kHeute) + 40, QStringLiteral("12:00"));
    auto* liste = forms::Instance<frmAuftragswesenVorbestellungen>();
    QCOMPARE(liste->windowTitle(), QStringLiteral("Vorbestellungen"));
    auto* combo = liste->findChild<QComboBox*>(QStringLiteral("combo_AuftragsDatum"));
    // The choices run from ten days before today to 22 days after, 33 dates in all. Today is
    // preselected, so the list opens on today's pre-orders.
    QCOMPARE(combo->count(), 33);
    QCOMPARE(combo->itemText(0), QStringLiteral("05/03/2026"));
    QCOMPARE(combo->itemText(32), QStringLiteral("06/04/2026"));
    QCOMPARE(combo->currentText(), QStringLiteral("15/03/2026"));
    QCOMPARE(ListedNumbers(liste), QStringList{QString::number(heute)});

    liste->findChild<QPushButton*>(QStringLiteral("cmdShowAll"))->click();
    QCOMPARE(ListedNumbers(liste), (QStringList{QString::number(heute), QString::number(spaeter)}));
    auto* grid = liste->findChild<forms::ListGrid*>(QStringLiteral("VorbestellungGrid"));
    // Column 1 holds the delivery date as day/month/year text.
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lieferdatum"));
    QCOMPARE(grid->CellText(1, 1), util::FormatGermanDate(kHeute.addDays(40), u"dd/MM/yyyy"));

    // Index 10 is today, so index 11 is tomorrow, on which nothing is stored.
    combo->setCurrentIndex(11);
    liste->findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    QVERIFY(ListedNumbers(liste).isEmpty());
    // Showing one pre-order by its number lists it whatever the date choice says.
    liste->ShowVorbestellung(spaeter);
    QCOMPARE(ListedNumbers(liste), QStringList{QString::number(spaeter)});
}

void tst_Vorbestellungen::deleteFromTheListKeepsItsFilter()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    FixedClock clock(QDateTime(kHeute, QTime(9, 0)));
    // The stored pre-order stays out of today's list, so the count of three below shows which
    // deletes took place.
    const orders::Bestellung bestellung = Order({0, 2});
    QVERIFY(orders::SaveVorbestellung(bestellung)); // delivered 8 December 2026: not in today's list
    const qint32 a = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    const qint32 b = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("13:00"));
    // Pre-order a gets one line, key a + 0.01 (its first row), so the delete can be checked to
    // remove lines as well.
    InsertLine(a, a + 0.01);
    auto* liste = forms::Instance<frmAuftragswesenVorbestellungen>();
    QCOMPARE(ListedNumbers(liste), (QStringList{QString::number(a), QString::number(b)}));

    // Each answer is queued before the action that asks; No leaves all three headers stored.
    f.dialogs().QueueAnswer(forms::Answer::No);
    SelectRow(liste, 0);
    liste->cmdDelete_Click();
    QCOMPARE(Count(kMaster), 3);

    f.dialogs().QueueAnswer(forms::Answer::Yes);
    SelectRow(liste, 0);
    liste->cmdDelete_Click();
    QCOMPARE(f.dialogs().Last().title, QStringLiteral("Vorbestellung Löschen"));
    QCOMPARE(f.dialogs().Last().text, QStringLiteral("Möchten Sie diese Vorbestellung löschen?"));
    QCOMPARE(ListedNumbers(liste), QStringList{QString::number(b)}); // the same date's list, refreshed
    QCOMPARE(Count(kMaster, QStringLiteral("lng_TrxNr = ?"), {a}), 0);
    QCOMPARE(Count(kDetails, QStringLiteral("lng_TrxNrMaster = ?"), {a}), 0);

    SelectRow(liste, -1); // no current row: nothing is asked
    liste->cmdDelete_Click();
    QVERIFY2(f.dialogs().AsScripted(), qPrintable(f.dialogs().Problems()));
    // Two questions in all, one for each delete made with a current row.
    QCOMPARE(f.dialogs().Questions().size(), 2);
}

void tst_Vorbestellungen::doubleClickOpensInOrderEntry()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The seconds are dropped, so the order time shown reads 10:15.
    FixedClock clock(QDateTime(kHeute, QTime(10, 15, 40)));
    RegisterOrderEntry();
    orders::Bestellung bestellung = Order({0, 2, 3});
    bestellung.Kopf.LieferDatum = kHeute.addDays(1);
    bestellung.Kopf.Lieferzeit = QStringLiteral("12:00");
    const std::optional<qint32> nummer = orders::SaveVorbestellung(bestellung);
    QVERIFY(nummer);
    auto* liste = forms::Instance<frmAuftragswesenVorbestellungen>();
    // Tomorrow's delivery is not in today's list, so the full list is needed before row 0 is this
    // pre-order.
    liste->findChild<QPushButton*>(QStringLiteral("cmdShowAll"))->click();
    SelectRow(liste, 0);
    liste->VorbestellungGrid_DblClick();
    QVERIFY(OrderEntry());
    QCOMPARE(OrderEntry()->shown.size(), 1);
    const orders::GeladeneBestellung& shown = OrderEntry()->shown.front();
    // The opened order takes today's date and the current minute as its order date and time; the
    // delivery day comes from the pre-order.
    QCOMPARE(shown.Daten.Kopf.BestellDatum, kHeute);
    QCOMPARE(shown.Daten.Kopf.BestellZeit, QStringLiteral("10:15"));
    QCOMPARE(shown.Daten.Kopf.LieferDatum, kHeute.addDays(1));
    QCOMPARE(shown.Daten.Kopf.lng_KundenID, bestellung.Kopf.lng_KundenID);
    QCOMPARE(shown.Daten.Kopf.lng_KurierID, bestellung.Kopf.lng_KurierID);
    QCOMPARE(shown.Daten.Zeilen.keys(), (QList<int>{0, 1, 2})); // its three lines from the first row on
    QCOMPARE(Count(kMaster), 1);                                // the pre-order stays stored
    QVERIFY(f.dialogs().Questions().isEmpty());

    // The order in the window is not wiped without the window's question; an order kept stops the opening.
    QCOMPARE(OrderEntry()->asked, 1);
    // When the window refuses, the double click asks and then stops: asked rises to 2, but nothing
    // more is shown.
    OrderEntry()->verwerfen = false;
    liste->VorbestellungGrid_DblClick();
    QCOMPARE(OrderEntry()->asked, 2);
    QCOMPARE(OrderEntry()->shown.size(), 1);
    OrderEntry()->verwerfen = true;
    // When the window allows it again, the pre-order opens a second time; it is still stored, so
    // it can be opened again.
    liste->VorbestellungGrid_DblClick();
    QCOMPARE(OrderEntry()->shown.size(), 2);
    QVERIFY2(f.dialogs().AsScripted(), qPrintable(f.dialogs().Problems()));
}

void tst_Vorbestellungen::listAndAlarmFollowEveryStore_data()
{
    QTest::addColumn<QString>("store"); // what happens to the pre-order shown
    QTest::addColumn<bool>("one");      // the list shows that pre-order only (opened from its alarm)
    // Each store is tried with a day list and with a list narrowed to the one pre-order, six rows
    // in all.
    for (const char* store : {"stored again", "booked", "deleted from the list"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, day list").arg(QLatin1String(store))))
            << QString::fromLatin1(store) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, list of one").arg(QLatin1String(store))))
            << QString::fromLatin1(store) << true;
    }
}

// The open pre-order list, the alarm and the main window's count show the pre-orders as stored,
// whichever store changed them.
void tst_Vorbestellungen::listAndAlarmFollowEveryStore()
{
    QFETCH(QString, store);
    QFETCH(bool, one);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // 11:40 plus 30 minutes gives 12:10, so the 12:00 pre-order is due and the 18:00 one is not;
    // the count is 2.
    FixedClock clock(QDateTime(kHeute, QTime(11, 40)));
    core::SystemEinstellungen.lng_VorbestellungAutomatischZeit = 30;
    orders::RegisterVorbestellungWindows();
    frmMDI mdi;
    mdi.show();
    orders::Bestellung bestellung = Order({0, 2});
    bestellung.Kopf.LieferDatum = kHeute;
    bestellung.Kopf.Lieferzeit = QStringLiteral("12:00");
    const std::optional<qint32> nummer = orders::SaveVorbestellung(bestellung);
    QVERIFY(nummer);
    const qint32 spaeter = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("18:00"));
    orders::CheckVorbestellungen();
    auto* alarm = forms::Existing<frmAuftragswesenVorbestellungenAlarm>();
    QVERIFY(alarm && alarm->isVisible());
    QCOMPARE(alarm->AuftragsNr(), QString::number(*nummer));
    QCOMPARE(mdi.MDIVorbestellung()->text(), QStringLiteral("2"));
    auto* liste = forms::Instance<frmAuftragswesenVorbestellungen>();
    if (one) {
        // Showing by number narrows the list to the one pre-order.
        liste->ShowVorbestellung(*nummer);
    }
    const QStringList before = one ? QStringList{QString::number(*nummer)}
                                   : QStringList{QString::number(*nummer), QString::number(spaeter)};
    QCOMPARE(ListedNumbers(liste), before);

    std::optional<qint32> neu;
    if (store == QLatin1String("stored again")) {
        // Storing again under the old number gives a new number. As with booking and deleting, the
        // old header must be gone afterwards.
        neu = orders::SaveVorbestellung(bestellung, *nummer);
        QVERIFY(neu);
    } else if (store == QLatin1String("booked")) {
        // Booking the pre-order under its number removes it from the pre-orders.
        QVERIFY(orders::SaveBestellung(bestellung, *nummer));
    } else {
        // The delete is made from the full list; row 0 is the pre-order stored first, since its
        // number is the lower one.
        liste->cmdShowAll_Click();
        SelectRow(liste, 0);
        f.dialogs().QueueAnswer(forms::Answer::Yes);
        liste->cmdDelete_Click();
    }
    QCOMPARE(Count(kMaster, QStringLiteral("lng_TrxNr = ?"), {*nummer}), 0);

    // A list of one shows the pre-order that replaced its own, or the pre-orders of its date once its own
    // is gone; a day list (also the full list the delete was made from) shows what is stored, in the order
    // of the numbers.
    QList<qint32> listed;
    // When stored again, a day list shows spaeter and neu, while a list of one shows only neu.
    // When booked or deleted, both lists show spaeter, because a list of one falls back to its
    // date.
    if (!one || !neu) {
        listed << spaeter;
    }
    if (neu) {
        listed << *neu;
    }
    std::sort(listed.begin(), listed.end());
    QStringList after;
    for (const qint32 n : listed) {
        after << QString::number(n);
    }
    QCOMPARE(ListedNumbers(liste), after);
    // The main window counts what is stored; the alarm names the stored pre-order, or goes when none is
    // due.
    QCOMPARE(mdi.MDIVorbestellung()->text(), QString::number(neu ? 2 : 1));
    // The new pre-order keeps the 12:00 delivery, so it is still due and the alarm names it.
    // Without it, nothing is due before 18:00 and the alarm goes.
    QCOMPARE(alarm->isVisible(), neu.has_value());
    if (neu) {
        QCOMPARE(alarm->AuftragsNr(), QString::number(*neu));
    }
    QVERIFY2(f.dialogs().AsScripted(), qPrintable(f.dialogs().Problems()));
}

// The list the alarm narrowed to one pre-order shows every pre-order of its date when it is opened from
// the menu again; a list of all stays a list of all.
void tst_Vorbestellungen::menuListsTheShownDateAfterAnAlarm()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    FixedClock clock(QDateTime(kHeute, QTime(11, 40)));
    orders::RegisterVorbestellungWindows();
    frmMDI mdi;
    mdi.show();
    // a and b are today and c is tomorrow, so today's list holds a and b and the full list holds
    // all three.
    const qint32 a = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("12:00"));
    const qint32 b = InsertVorbestellung(util::OleDay(kHeute), QStringLiteral("18:00"));
    const qint32 c = InsertVorbestellung(util::OleDay(kHeute) + 1, QStringLiteral("12:00"));
    QAction* menu = mdi.findChild<QAction*>(QStringLiteral("mnAuftragswesenVorbestellungen"));
    QVERIFY(menu && menu->isEnabled());

    // Asking for one pre-order's info opens the list narrowed to it.
    orders::GetVorbestellungInfo(a);
    auto* liste = forms::Existing<frmAuftragswesenVorbestellungen>();
    QVERIFY(liste);
    QCOMPARE(ListedNumbers(liste), QStringList{QString::number(a)});
    // The menu reuses the open list and widens it to the date of the pre-order shown.
    menu->trigger();
    QCOMPARE(forms::Existing<frmAuftragswesenVorbestellungen>(), liste);
    QCOMPARE(ListedNumbers(liste), (QStringList{QString::number(a), QString::number(b)}));

    // After show all, the menu keeps the full list.
    liste->cmdShowAll_Click();
    menu->trigger();
    QCOMPARE(ListedNumbers(liste), (QStringList{QString::number(a), QString::number(b), QString::number(c)}));
    QVERIFY2(f.dialogs().AsScripted(), qPrintable(f.dialogs().Problems()));
}

QTEST_MAIN(tst_Vorbestellungen)
#include "tst_vorbestellungen.moc"
