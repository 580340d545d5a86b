/*
 * Qt test cases for the courier store in masterdata and for the courier window
 * frmVerwaltungKuriere. The store cases cover the ordered list, the default courier, menu and
 * combo filling, code lookups, the duplicate-code check and the booking guard. Each case opens a
 * fresh database and empties the courier table. cleanup deletes any window a case created, clears
 * the working windows and drops the database. The window cases find fields and buttons by object
 * name and click or type into them. ScriptedDialogsGuard records every message and supplies queued
 * answers, and RecordedWaits records the waits that were asked for.
 */
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmVerwaltungKuriere.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"

#include "masterdata/MasterDataTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using masterdata::Kurier;
using masterdata::KurierEintrag;

namespace {

qint32 AddKurier(const QString& code, int reihenfolge, const QString& name = QStringLiteral("Kurier"))
{
    // Saves a new courier, with -1 both in the record and as the target id, and returns the id the
    // store assigned.
    return masterdata::SaveKurier(Kurier{-1, code, name, reihenfolge}, -1);
}

QStringList MenuTexts(const QMenu& menu)
{
    // Flattens the menu into "text=data" strings, for example "B=2", so that order, codes and ids
    // are compared in one QCOMPARE.
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << action->text() + QLatin1Char('=') + action->data().toString();
    }
    return texts;
}

} // namespace

// The courier store's lookups and the courier window.
class TestKuriere : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<mdtest::Database>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        // The cases start from a courier table without the courier a new database holds.
        core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"));
    }
    void cleanup()
    {
        // forms::Existing yields the window only if a case created one, and deleting a null
        // pointer does nothing. Removing it makes the next case's forms::Instance build a fresh
        // window.
        delete forms::Existing<frmVerwaltungKuriere>();
        core::ClearWorkingWindows();
        m_db.reset();
    }

    // Entered A then B, B placed first: lists follow the position, the default is the lowest id.
    void listFollowsPositionDefaultTakesLowestId()
    {
        const qint32 a = AddKurier(QStringLiteral("A"), 5);
        const qint32 b = AddKurier(QStringLiteral("B"), 2);
        // A has position 5 and B position 2, so the list puts B first. The default is A, the lower
        // id because it was entered first, whatever the positions.
        QCOMPARE(masterdata::KurierListe(), (QList<KurierEintrag>{{b, "B"}, {a, "A"}}));
        QCOMPARE(masterdata::GetDefaultKurier(), QStringLiteral("A"));

        QMenu menu;
        masterdata::FillKurierListe(&menu);
        QCOMPARE(MenuTexts(menu),
                 (QStringList{QStringLiteral("B=%1").arg(b), QStringLiteral("A=%1").arg(a)}));

        // Deleting A moves the default to B. With no courier left the default is empty and
        // FillKurierListe adds no actions.
        masterdata::DeleteKurier(a);
        QCOMPARE(masterdata::GetDefaultKurier(), QStringLiteral("B"));
        masterdata::DeleteKurier(b);
        QCOMPARE(masterdata::GetDefaultKurier(), QString());
        QMenu empty;
        masterdata::FillKurierListe(&empty);
        QVERIFY(empty.actions().isEmpty());
    }

    // Without arguments the list goes into the pop-up menu form's courier menu, found by its names.
    void fillKurierListeFindsThePopUpMenuForm()
    {
        AddKurier(QStringLiteral("X"), 1);
        // Without a widget named frmPopUpMenu, filling without arguments has no target and returns
        // without failing.
        masterdata::FillKurierListe(); // no pop-up menu form yet: nothing happens

        QWidget popUp;
        // A top-level widget named frmPopUpMenu with a child menu named mnKurier is enough to be
        // found. Each action added there is named mnKurierName and shows the courier's code.
        popUp.setObjectName(QStringLiteral("frmPopUpMenu"));
        auto* mnKurier = new QMenu(&popUp);
        mnKurier->setObjectName(QStringLiteral("mnKurier"));
        masterdata::FillKurierListe();
        QCOMPARE(mnKurier->actions().size(), 1);
        QCOMPARE(mnKurier->actions().front()->objectName(), QStringLiteral("mnKurierName"));
        QCOMPARE(mnKurier->actions().front()->text(), QStringLiteral("X"));
    }

    void comboAppendsEveryTime()
    {
        const qint32 a = AddKurier(QStringLiteral("A"), 2);
        AddKurier(QStringLiteral("B"), 1);
        QComboBox combo;
        combo.addItem(QStringLiteral("Alle"), -1);
        // Filling twice does not clear the combo: 1 existing entry plus 2 couriers twice gives 5.
        // The "Alle" entry stays first, each item's data is the courier id, and the current index
        // is left at 0.
        masterdata::FillKurierCombo(&combo);
        masterdata::FillKurierCombo(&combo);
        QCOMPARE(combo.count(), 5);
        QCOMPARE(combo.itemText(0), QStringLiteral("Alle"));
        QCOMPARE(combo.findText(QStringLiteral("A")) > 0, true);
        QCOMPARE(combo.itemData(combo.findText(QStringLiteral("A"))).toInt(), a);
        QCOMPARE(combo.currentIndex(), 0);
    }

    void codeLookups()
    {
        const qint32 id = AddKurier(QStringLiteral("Mü"), 1);
        AddKurier(QStringLiteral("O'B"), 2);
        // Code lookups ignore case, umlauts included, and return the stored spelling: "MÜ" finds
        // "Mü", while "Mu" finds nothing. A code with an apostrophe is found as typed.
        QCOMPARE(masterdata::KurierExists(QStringLiteral("MÜ")), QStringLiteral("Mü")); // stored spelling
        QCOMPARE(masterdata::KurierExists(QStringLiteral("Mu")), QString());
        QCOMPARE(masterdata::KurierExists(QStringLiteral("O'B")), QStringLiteral("O'B"));
        // GetKurierID gives -1 for an unknown code, and GetKurierKurzzeichen gives an empty text
        // for an unknown id.
        QCOMPARE(masterdata::GetKurierID(QStringLiteral("mü")), id);
        QCOMPARE(masterdata::GetKurierID(QStringLiteral("ZZ")), -1);
        QCOMPARE(masterdata::GetKurierKurzzeichen(id), QStringLiteral("Mü"));
        QCOMPARE(masterdata::GetKurierKurzzeichen(999), QString());
    }

    // A new courier (-1, or 0 before the mask was first cleared) clashes with any courier of the code;
    // the courier being edited never clashes with itself.
    void duplicateCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same code") << "Mü" << true;
        QTest::newRow("other case, umlaut too") << "mÜ" << true;
        QTest::newRow("without the umlaut") << "Mu" << false;
        // Blanks are not trimmed, so " Mü" does not clash with "Mü".
        QTest::newRow("leading blank") << " Mü" << false;
    }
    void duplicateCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, matches);
        const qint32 id = AddKurier(QStringLiteral("Mü"), 1);
        // The second argument is the id of the courier being edited; -1 and 0 both count as a new
        // courier. The result is the clashing courier's id, or -1; passing the courier's own id
        // never reports a clash.
        QCOMPARE(masterdata::KurierKurzzeichenExists(code, -1), matches ? id : -1);
        QCOMPARE(masterdata::KurierKurzzeichenExists(code, 0), matches ? id : -1);
        QCOMPARE(masterdata::KurierKurzzeichenExists(code, id), -1);
    }

    void bookingGuard_data()
    {
        QTest::addColumn<bool>("order");
        QTest::addColumn<bool>("preOrder");
        QTest::newRow("none") << false << false;
        QTest::newRow("order") << true << false;
        QTest::newRow("pre-order only") << false << true;
    }
    void bookingGuard()
    {
        QFETCH(bool, order);
        QFETCH(bool, preOrder);
        const qint32 id = AddKurier(QStringLiteral("A"), 1);
        // Delivery areas name couriers by code and never block.
        mdtest::Insert(QStringLiteral("tbl_PLZ_Verzeichnis"), {"txt_Kurier"}, {QStringLiteral("A")});
        if (order) {
            // Here the fourth argument carries the courier, and either an order or a pre-order
            // counts.
            mdtest::InsertOrder(false, 1000, 1, id);
        }
        if (preOrder) {
            mdtest::InsertOrder(true, 2000, 1, id);
        }
        QCOMPARE(masterdata::KurierHasBuchungen(id), order || preOrder);
    }

    // --- the window ---

    void windowOpensThroughTheMainWindowsRegistry()
    {
        // Registering the masterdata windows makes the courier window known by name. Showing it a
        // second time returns the same window, and a freshly opened window has KurierID 0.
        masterdata::RegisterWorkingWindows();
        QVERIFY(core::IsWorkingWindowRegistered(QStringLiteral("frmVerwaltungKuriere")));
        QWidget* window =
            core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKuriere"), core::WindowShow::Modeless);
        QVERIFY(qobject_cast<frmVerwaltungKuriere*>(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Verwaltung: Kuriere"));
        QCOMPARE(core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKuriere"), core::WindowShow::Modeless),
                 window);
        QCOMPARE(static_cast<frmVerwaltungKuriere*>(window)->KurierID, 0);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reihenfolge");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Each row fills the mask, presses save and expects exactly one message with this title
        // and text. The table must still hold only the existing courier afterwards. A blanks-only
        // code or description counts as empty, "ab" clashes with the stored "AB" because case is
        // ignored, and empty position text counts as no position.
        QTest::newRow("blank code") << "   "
                                    << "Hans"
                                    << "1"
                                    << "Fehlerhafte Eingabe"
                                    << "Bitte geben Sie ein Kurzzeichen ein.";
        QTest::newRow("code taken") << "ab"
                                    << "Hans"
                                    << "1"
                                    << "Fehlende Eingabe"
                                    << "Dieses Kurzzeichen existiert bereits.";
        QTest::newRow("blank description") << "CD"
                                           << " "
                                           << "1"
                                           << "Fehlerhafte Eingabe"
                                           << "Bitte geben Sie eine Bezeichnung ein.";
        QTest::newRow("no position") << "CD"
                                     << "Hans"
                                     << ""
                                     << "Fehlerhafte Eingabe"
                                     << "Bitte geben Sie eine Reihenfolge ein.";
    }
    void saveRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, reihenfolge);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The stored "AB" makes the "code taken" row clash.
        AddKurier(QStringLiteral("AB"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        auto* window = forms::Instance<frmVerwaltungKuriere>();
        Field(window, "txt_Kurzzeichen")->setText(code);
        Field(window, "txt_Bezeichnung")->setText(name);
        // The position is typed as the combo's edit text, so an empty text can be tested.
        window->findChild<QComboBox*>(QStringLiteral("combo_Reihenfolge"))->setEditText(reihenfolge);
        Button(window, "cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, title);
        QCOMPARE(dialogs->Last().text, text);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Kuriere")), 1);
        // A refused save leaves the mask as it was typed, so the user can correct it.
        QCOMPARE(Field(window, "txt_Kurzzeichen")->text(), code); // the mask keeps what was typed
    }

    void saveNewThenEditLoadedThenDelete()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        const qint32 first = AddKurier(QStringLiteral("ZZ"), 9);
        auto* window = forms::Instance<frmVerwaltungKuriere>();
        auto* grid = window->findChild<forms::ListGrid*>(QStringLiteral("KuriereGrid"));
        auto* reihenfolge = window->findChild<QComboBox*>(QStringLiteral("combo_Reihenfolge"));
        // The position combo offers 25 entries and starts at "1", and the code field accepts at
        // most 3 characters.
        QCOMPARE(reihenfolge->count(), 25);
        QCOMPARE(reihenfolge->currentText(), QStringLiteral("1"));
        QCOMPARE(Field(window, "txt_Kurzzeichen")->maxLength(), 3);

        // A new courier with a leading blank in its code, placed before the existing one.
        Field(window, "txt_Kurzzeichen")->setText(QStringLiteral(" AB"));
        Field(window, "txt_Bezeichnung")->setText(QStringLiteral("Anna Berger"));
        reihenfolge->setEditText(QStringLiteral("3"));
        Button(window, "cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // A successful write asks for exactly one wait of forms::WaitAfterWriteMs.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        // After a new courier is saved the mask is cleared: KurierID becomes -1, the code is empty
        // and delete is disabled. The position combo keeps its last value 3.
        QCOMPARE(window->KurierID, -1);
        QVERIFY(Field(window, "txt_Kurzzeichen")->text().isEmpty());
        QVERIFY(!Button(window, "cmdDelete")->isEnabled());
        QCOMPARE(reihenfolge->currentText(), QStringLiteral("3")); // the position keeps its value
        // The grid is ordered by position, so " AB" with 3 comes before ZZ with 9. Column 1 shows
        // the code and column 0 is hidden.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->CellText(0, 1), QStringLiteral(" AB"));
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("ZZ"));
        QVERIFY(grid->isColumnHidden(0));

        // Double click loads; saving under the unchanged code updates the same row.
        const qint32 id = grid->IdAt(0);
        // Emitting the grid's signal directly loads that id into the mask and enables delete.
        emit grid->rowDoubleClicked(0, id);
        QCOMPARE(window->KurierID, id);
        QVERIFY(Button(window, "cmdDelete")->isEnabled());
        QCOMPARE(reihenfolge->currentText(), QStringLiteral("3"));
        Field(window, "txt_Bezeichnung")->setText(QStringLiteral("Anna B."));
        // 30 lies beyond the 25 entries offered, yet typed as edit text it is accepted and stored.
        reihenfolge->setEditText(QStringLiteral("30"));
        Button(window, "cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QCOMPARE(masterdata::LoadKurier(id)->txt_Bezeichnung, QStringLiteral("Anna B."));
        QCOMPARE(masterdata::LoadKurier(id)->lng_Reihenfolge, 30);
        // Still 2 rows: saving under the loaded id with its unchanged code updates that row and is
        // not taken as a duplicate of itself.
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Kuriere")), 2);
        // With position 30, " AB" now sorts after ZZ at 9.
        QCOMPARE(grid->CellText(1, 1), QStringLiteral(" AB")); // now after ZZ

        // A courier that a pre-order names stays; the other goes once the question naming it is answered.
        mdtest::InsertOrder(true, 2000, 1, first);
        window->LoadKurier(first);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Kurier"));
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Dieser Kurier kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        QVERIFY(masterdata::LoadKurier(first));
        QCOMPARE(window->KurierID, first);

        // Clears the recorded messages so Questions counts only the delete question. The Yes
        // answer is queued before the click that asks it.
        dialogs->ClearQuestions();
        window->LoadKurier(id);
        dialogs->QueueAnswer(forms::Answer::Yes);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        // The question quotes the code with its leading blank and shows the name in brackets.
        // After Yes the mask resets and the grid drops to 1 row.
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Möchten Sie den Kurier \" AB\" (Anna B.) wirklich löschen?"));
        QVERIFY(!masterdata::LoadKurier(id));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(window->KurierID, -1);
        QVERIFY(!Button(window, "cmdDelete")->isEnabled());
    }

    // MK loaded, then Down highlights LS: the mask shows LS, and "Löschen" asks for LS by its code and
    // name. No keeps both; Yes deletes LS and leaves MK.
    void deleteAsksForTheHighlightedCourier()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        const qint32 mk = AddKurier(QStringLiteral("MK"), 1, QStringLiteral("Marco Keller"));
        const qint32 ls = AddKurier(QStringLiteral("LS"), 2, QStringLiteral("Luca Schmid"));
        auto* window = forms::Instance<frmVerwaltungKuriere>();
        // Shown and exposed so that a real mouse double click on row 0, column 1 goes through the
        // grid's own event handling, not a direct emit.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* grid = window->findChild<forms::ListGrid*>(QStringLiteral("KuriereGrid"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(window->KurierID, mk);
        QCOMPARE(Field(window, "txt_Kurzzeichen")->text(), QStringLiteral("MK"));

        grid->setFocus();
        // The Down key moves the current row to 1, and the mask follows the highlighted courier
        // without a further double click.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->CurrentRow(), 1);
        QCOMPARE(window->KurierID, ls);
        QCOMPARE(Field(window, "txt_Kurzzeichen")->text(), QStringLiteral("LS"));
        QCOMPARE(Field(window, "txt_Bezeichnung")->text(), QStringLiteral("Luca Schmid"));

        const QString question =
            QStringLiteral("Möchten Sie den Kurier \"LS\" (Luca Schmid) wirklich löschen?");
        // No keeps both couriers; the Yes that follows deletes LS and leaves MK, which was loaded
        // first.
        dialogs->QueueAnswer(forms::Answer::No);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Kurier"));
        QCOMPARE(dialogs->Last().text, question);
        QVERIFY(masterdata::LoadKurier(mk) && masterdata::LoadKurier(ls));

        dialogs->QueueAnswer(forms::Answer::Yes);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Last().text, question);
        QVERIFY(!masterdata::LoadKurier(ls));
        QVERIFY(masterdata::LoadKurier(mk));
        // Checks that the dialogs went as scripted; Problems gives the failure text otherwise.
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    }

    // Enter walks code, description, position, save button; the save needs its own press.
    void enterChain()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        auto* window = forms::Instance<frmVerwaltungKuriere>();
        window->show();
        // The window must be active so that focus changes and key clicks reach its widgets.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Field(window, "txt_Kurzzeichen")->setFocus();
        // Each Return must move focus to the next widget in the chain. A combo's focus may rest on
        // its inner editor, so a focus widget whose parent carries the expected name also passes.
        for (const char* next : {"txt_Bezeichnung", "combo_Reihenfolge", "cmdSave"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(
                focus->objectName() == QLatin1String(next) ||
                    (focus->parentWidget() && focus->parentWidget()->objectName() == QLatin1String(next)),
                qPrintable(focus->objectName()));
        }
        // Walking the chain alone saves nothing and shows no message.
        QVERIFY(dialogs->Questions().isEmpty());
        // The further press on the save button saves (here: refuses the empty mask).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialogs->Last().text, QStringLiteral("Bitte geben Sie ein Kurzzeichen ein."));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Kuriere")), 0);
    }

private:
    static QLineEdit* Field(QWidget* window, const char* name)
    {
        // Finds the line edit by object name and returns nullptr if none exists, so a wrong name
        // ends the case at its first use.
        return window->findChild<QLineEdit*>(QLatin1String(name));
    }
    static QPushButton* Button(QWidget* window, const char* name)
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }

    // Owns the database for the running case; cleanup resets it after the window has been deleted.
    std::unique_ptr<mdtest::Database> m_db;
};

QTEST_MAIN(TestKuriere)
#include "tst_kuriere.moc"
