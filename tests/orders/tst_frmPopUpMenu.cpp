// The pop-up menus of order entry and the booking journal, driven through their entries.

#include "OrderStoreFixture.h"

#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/frmPopUpMenu.h"
#include "platform/forms/FormRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace ordertest;

namespace {

// Stands in for both menu targets at once and records each call as one line of text, so a test
// compares what the menus did as a plain string list; for example SetKurier(7, "AB") records
// "Kurier 7 AB".
struct RecordingZiel final : orders::BestellungMenuZiel, orders::BuchungJournalMenuZiel {
    QStringList calls;
    void SetKonditionen(const QString& text) override { calls << QStringLiteral("Konditionen ") + text; }
    void SetKurier(qint32 id, const QString& code) override
    {
        calls << QStringLiteral("Kurier %1 %2").arg(id).arg(code);
    }
    void RemoveBestellZeile(int row) override { calls << QStringLiteral("Remove %1").arg(row); }
    void SortBuchungJournal(const QString& sort) override { calls << QStringLiteral("Sort ") + sort; }
};

// Looks an entry up by its object name rather than its caption, so the caption can be checked on
// its own; it returns null when no entry has that name, and the callers turn that into a QVERIFY
// failure.
QAction* Entry(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}

// Collects the captions in menu order, so a comparison checks the order of the entries as well as
// which entries there are.
QStringList Captions(QMenu* menu)
{
    QStringList captions;
    for (QAction* action : menu->actions()) {
        captions << action->text();
    }
    return captions;
}

} // namespace

class tst_frmPopUpMenu : public QObject {
    Q_OBJECT

private slots:
    void entriesWriteTheirText_data();
    void entriesWriteTheirText();
    void courierEntriesShowOnce();
    void deleteTakesTheRightClickedRow();
    void nothingHappensWithoutATarget();
};

// Each row names a menu, one of its entries, the caption that entry must show and the one line it
// must record; the Eurocard row shows that the caption and the recorded text can differ.
void tst_frmPopUpMenu::entriesWriteTheirText_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("call");
    QTest::newRow("Eurocard") << "mnKonditionen"
                              << "mnKonditionenMastercard"
                              << "Eurocard"
                              << "Konditionen Euro/Mastercard";
    QTest::newRow("Visa") << "mnKonditionen"
                          << "mnKonditionenVisa"
                          << "Visa"
                          << "Konditionen Visa";
    QTest::newRow("American Express") << "mnKonditionen"
                                      << "mnKonditionenAmex"
                                      << "American Express"
                                      << "Konditionen American Express";
    QTest::newRow("abgeholt") << "mnKonditionen"
                              << "mnKonditionenAbgeholt"
                              << "abgeholt"
                              << "Konditionen abgeholt";
    QTest::newRow("journal by number") << "mnBuchungJournal"
                                       << "mnBuchungJournalAuftragsNr"
                                       << "Auftrags-Nr"
                                       << "Sort lng_TrxNr ASC";
    QTest::newRow("journal by amount") << "mnBuchungJournal"
                                       << "mnBuchungJournalBetrag"
                                       << "Betrag"
                                       << "Sort dbl_TotalMitMWSt ASC";
}

void tst_frmPopUpMenu::entriesWriteTheirText()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, call);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::frmPopUpMenu form;
    RecordingZiel ziel;
    // Both targets are set because the rows cover the conditions menu and the booking journal
    // menu, and one recorder serves both.
    form.SetBestellungZiel(&ziel);
    form.SetBuchungJournalZiel(&ziel);
    // findChild matches on object name, so a row's menu name must equal the QMenu's objectName.
    QMenu* m = form.findChild<QMenu*>(menu);
    QVERIFY(m);
    QAction* action = Entry(m, entry);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    action->trigger();
    action->trigger(); // the same entry twice gives the same call again
    QCOMPARE(ziel.calls, (QStringList{call, call}));
    // This is checked on every row, so it also shows that triggering an entry leaves the
    // conditions menu's entries and their order unchanged.
    QCOMPARE(Captions(form.mnKonditionen()),
             (QStringList{"Cash", "EC", "Postcard", "Visa", "Eurocard", "Diners", "American Express",
                          "Quittung", "Rechnung", "abgeholt", "geliefert"}));
}

void tst_frmPopUpMenu::courierEntriesShowOnce()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QList<masterdata::KurierEintrag> kuriere = masterdata::KurierListe();
    // Two couriers are the least the test needs, since it triggers the entry at index 1.
    QVERIFY(kuriere.size() >= 2);
    QStringList codes;
    for (const masterdata::KurierEintrag& kurier : kuriere) {
        codes << kurier.txt_Kurzzeichen;
    }
    // The form comes from forms::Instance rather than a local object, so the courier refresh below
    // can reach it; the test deletes it itself at the end.
    orders::frmPopUpMenu* form = forms::Instance<orders::frmPopUpMenu>();
    RecordingZiel ziel;
    form->SetBestellungZiel(&ziel);
    // Three openings, each followed by a refresh, must still give one entry per courier, so the
    // entries are rebuilt rather than appended each time.
    for (int opening = 0; opening < 3; ++opening) {
        emit form->mnKurier()->aboutToShow();
        masterdata::FillKurierListe(); // the courier window's refresh finds this form by its name
        QCOMPARE(Captions(form->mnKurier()), codes);
    }
    // The entry at index 1 must report the second courier's id and short code, which shows that
    // entries follow the courier list in order.
    form->mnKurier()->actions().at(1)->trigger();
    QCOMPARE(ziel.calls, (QStringList{QStringLiteral("Kurier %1 %2").arg(kuriere[1].lng_ID).arg(codes[1])}));

    // Once the table is emptied, the next opening must leave no entries, so entries from earlier
    // openings are not kept.
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"));
    emit form->mnKurier()->aboutToShow();
    QVERIFY(form->mnKurier()->actions().isEmpty());
    delete form;
}

void tst_frmPopUpMenu::deleteTakesTheRightClickedRow()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::frmPopUpMenu form;
    RecordingZiel ziel;
    form.SetBestellungZiel(&ziel);
    QAction* loschen = Entry(form.mnBestellungLoschen(), QStringLiteral("mnBestellungLoschenLoschen"));
    QVERIFY(loschen);
    QCOMPARE(loschen->text(), QStringLiteral("Löschen"));

    // The row is taken when the menu pops up; with row -1 the delete entry must record nothing
    // when triggered.
    form.PopUpBestellungLoschen(-1, QPoint(10, 10)); // a right click outside the rows
    // The menu is hidden before the entry fires, so only the row stored by the pop-up decides what
    // the entry does.
    form.mnBestellungLoschen()->hide();
    loschen->trigger();
    QVERIFY(ziel.calls.isEmpty());

    // After the refused pop-up, row 3 must give exactly one "Remove 3", so the -1 pop-up recorded
    // nothing and the new row replaced it.
    form.PopUpBestellungLoschen(3, QPoint(10, 10));
    form.mnBestellungLoschen()->hide();
    loschen->trigger();
    QCOMPARE(ziel.calls, QStringList{QStringLiteral("Remove 3")});
}

void tst_frmPopUpMenu::nothingHappensWithoutATarget()
{
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    orders::frmPopUpMenu form;
    RecordingZiel ziel;
    form.SetBestellungZiel(&ziel);
    // The target is set and then cleared, so the test checks that clearing it cuts the menus off
    // from the recorder.
    form.SetBestellungZiel(nullptr); // the order-entry window went
    // A valid row is set so that a negative row cannot be the reason the delete entry stays
    // silent; only the missing target is left.
    form.lngPopupRow = 0;
    for (QMenu* menu :
         {form.mnKonditionen(), form.mnKurier(), form.mnBuchungJournal(), form.mnBestellungLoschen()}) {
        for (QAction* action : menu->actions()) {
            action->trigger();
        }
    }
    QVERIFY(ziel.calls.isEmpty());
    // Without a target the entries must not ask the user anything either.
    QVERIFY(f.dialogs().Questions().isEmpty());
}

QTEST_MAIN(tst_frmPopUpMenu)
#include "tst_frmPopUpMenu.moc"
