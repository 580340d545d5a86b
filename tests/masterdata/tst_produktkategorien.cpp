/*
 * Tests the product-category master data on a fresh database for each test function, with the
 * working windows registered. It covers the check that must pass before the product window opens,
 * the store's save, load, duplicate and in-use queries, and the frmProdukteKategorien window
 * driven through its named widgets. A ScriptedDialogsGuard records each message and hands out
 * queued answers, and RecordedWaits records the pauses the window asks for. The window is created
 * with forms::Instance and looked up with forms::Existing, and cleanup deletes it before the
 * database goes so that no test inherits one.
 */
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmProdukteKategorien.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"

#include "masterdata/MasterDataTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using masterdata::ProduktKategorie;

namespace {

// Saves a new category, with -1 both as the ID in the struct and as the ID argument, and returns
// the new ID.
qint32 AddKategorie(const QString& name, int reihenfolge = 1, bool internet = true)
{
    return masterdata::SaveProduktKategorie(ProduktKategorie{-1, name, reihenfolge, internet}, -1);
}

} // namespace

// The product categories: the gate before the product window, the store and the category window.
class TestProduktKategorien : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<mdtest::Database>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        // Registered before each test and cleared in cleanup, so no registration made inside a
        // test outlives it.
        masterdata::RegisterWorkingWindows();
    }
    void cleanup()
    {
        // Existing yields null when no window was opened, as the gate tests show, and deleting
        // null does nothing.
        delete forms::Existing<frmProdukteKategorien>();
        core::ClearWorkingWindows();
        m_db.reset();
    }

    // "Produkte" without a category: the message, then the category window instead.
    void gateWithoutCategory()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        // With no category the check fails and shows exactly one message with only an OK button.
        // It then opens the category window visibly, so a category can be added first.
        QVERIFY(!masterdata::CheckProduktKategorienVorhanden());
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlende Eingabe"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Sie müssen zu erst mindestens eine Produkt Gruppe "
                                                      "definieren, bevor Sie die Prokukte erfassen können."));
        QCOMPARE(dialogs->Last().buttons, forms::Buttons::Ok);
        QVERIFY(forms::Existing<frmProdukteKategorien>());
        QVERIFY(forms::Existing<frmProdukteKategorien>()->isVisible());
    }

    void gateWithACategory()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        AddKategorie(QStringLiteral("Pizza"));
        // With a category present the check passes without a message and opens no window.
        QVERIFY(masterdata::CheckProduktKategorienVorhanden());
        QVERIFY(dialogs->Questions().isEmpty());
        QVERIFY(!forms::Existing<frmProdukteKategorien>());
    }

    // The main window's "Produkte" opens frmProdukte through the registry, gated by the check.
    void productsMenuEntryThroughTheRegistry()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        QWidget produkte;
        // Registers frmProdukte with a factory that returns the local widget and a gate that runs
        // the category check.
        core::RegisterWorkingWindow(
            QStringLiteral("frmProdukte"), [&produkte] { return &produkte; },
            [] { return masterdata::CheckProduktKategorienVorhanden(); });
        // While the gate fails, ShowWorkingWindow returns null and the product window does not
        // open; the gate's message and the category window appear instead.
        QCOMPARE(core::ShowWorkingWindow(QStringLiteral("frmProdukte"), core::WindowShow::Modal), nullptr);
        QCOMPARE(dialogs->Questions().size(), 1);
        QVERIFY(forms::Existing<frmProdukteKategorien>());

        AddKategorie(QStringLiteral("Pizza"));
        QCOMPARE(core::ShowWorkingWindow(QStringLiteral("frmProdukte"), core::WindowShow::Modal), &produkte);
        // Once a category exists the same call returns the widget, and the message count stays at
        // 1, so the second call shows no message.
        QCOMPARE(dialogs->Questions().size(), 1);
    }

    void saveAndLoad()
    {
        const qint32 id = AddKategorie(QStringLiteral("Pasta"), 7, false);
        QCOMPARE(masterdata::LoadProduktKategorie(id)->txt_ProduktGruppe, QStringLiteral("Pasta"));
        QCOMPARE(masterdata::LoadProduktKategorie(id)->lng_Reihenfolge, 7);
        QVERIFY(!masterdata::LoadProduktKategorie(id)->flag_Internet);
        // Passing an existing ID updates that category and returns the same ID; the -1 inside the
        // struct does not turn it into an insert.
        QCOMPARE(masterdata::SaveProduktKategorie(ProduktKategorie{-1, "Pasta fresca", 2, true}, id), id);
        // Reads flag_Internet and lng_Updated joined by a slash. True is stored as -1 and the
        // update sets lng_Updated to 1, giving -1/1.
        QCOMPARE(mdtest::Scalar(QStringLiteral("SELECT flag_Internet || '/' || lng_Updated FROM "
                                               "tbl_Verwaltung_ProdukteKategorien WHERE lng_ID = ?"),
                                {id})
                     .toString(),
                 QStringLiteral("-1/1"));
        // An unknown ID loads nothing.
        QCOMPARE(masterdata::LoadProduktKategorie(999), std::nullopt);
    }

    void duplicateName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "Getränke" << true;
        // The same case folding as for extras: GETRÄNKE matches, Getranke does not.
        QTest::newRow("other case, umlaut too") << "GETRÄNKE" << true;
        QTest::newRow("without the umlaut") << "Getranke" << false;
    }
    void duplicateName()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const qint32 id = AddKategorie(QStringLiteral("Getränke"));
        QCOMPARE(masterdata::ProduktKategorieExists(name, -1), matches ? id : -1);
        // Leaving out the category's own ID means its own name is no duplicate.
        QCOMPARE(masterdata::ProduktKategorieExists(name, id), -1);
    }

    void productsGuardTheDelete_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("active product") << 0;
        // Inactive products, stored with status -1, block the delete just as active ones with 0
        // do.
        QTest::newRow("inactive product") << -1;
    }
    void productsGuardTheDelete()
    {
        QFETCH(int, status);
        const qint32 id = AddKategorie(QStringLiteral("Pizza"));
        const qint32 other = AddKategorie(QStringLiteral("Pasta"));
        // A new category has no products, and a product in one category does not mark another.
        QVERIFY(!masterdata::ProduktKategorieHasProdukte(id));
        mdtest::Insert(QStringLiteral("tbl_Verwaltung_Produkte"), {"lng_ProduktGruppe", "flag_Status"},
                       {id, status});
        QVERIFY(masterdata::ProduktKategorieHasProdukte(id));
        QVERIFY(!masterdata::ProduktKategorieHasProdukte(other));
    }

    // --- the window ---

    void windowSavesWithoutQuotesAndRefusesDuplicates()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        AddKategorie(QStringLiteral("Pizza"), 2);
        auto* window = forms::Instance<frmProdukteKategorien>();
        QCOMPARE(window->windowTitle(), QStringLiteral("Produkt Kategorien"));

        // A name made only of blanks counts as empty and is refused with its own message.
        Field(window, "txt_Gruppe")->setText(QStringLiteral("  "));
        Button(window, "cmdSave")->click();
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlerhafte Eingabe"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Bitte geben Sie eine Gruppe ein."));

        // Quotes and apostrophes are stripped before the duplicate check. So "PIZ'ZA" in double
        // quotes becomes PIZZA, which matches Pizza ignoring case: the save is refused and the
        // cleaned text stays in the field.
        Field(window, "txt_Gruppe")->setText(QStringLiteral("\"PIZ'ZA\""));
        Button(window, "cmdSave")->click();
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlende Eingabe"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Diese Gruppe existiert bereits."));
        QCOMPARE(Field(window, "txt_Gruppe")->text(), QStringLiteral("PIZZA")); // shown cleaned
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_ProdukteKategorien")), 1);

        // Clears the recorded messages so the next check sees only what the successful save shows.
        dialogs->ClearQuestions();
        Field(window, "txt_Gruppe")->setText(QStringLiteral("Salat \"Hausart\""));
        // The first position in the combo, which the grid order below puts above Pizza at position
        // 2.
        window->findChild<QComboBox*>(QStringLiteral("combo_Reihenfolge"))->setCurrentIndex(0);
        window->findChild<QCheckBox*>(QStringLiteral("check_Internet"))->setChecked(false);
        Button(window, "cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // The window asks for exactly one wait of WaitAfterWriteMs after writing.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        // After a save the mask is reset for a new entry: no loaded ID, an empty name, and the
        // web-shop box checked again although it was cleared before the save.
        QCOMPARE(window->ProduktGruppeID, -1);
        QVERIFY(Field(window, "txt_Gruppe")->text().isEmpty());
        QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("check_Internet"))->isChecked());

        // Sorted by position, the web-shop flag in words.
        auto* grid = window->findChild<forms::ListGrid*>(QStringLiteral("ProduktGruppenGrid"));
        QCOMPARE(grid->model()->rowCount(), 2);
        // The grid shows the name without its quotes, so it was stored cleaned.
        QCOMPARE(grid->CellText(0, 1), QStringLiteral("Salat Hausart"));
        QCOMPARE(grid->CellText(0, 3), QStringLiteral("Nein"));
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("Pizza"));
        QCOMPARE(grid->CellText(1, 3), QStringLiteral("Ja"));

        // Loaded, the unchanged name is no duplicate of itself.
        emit grid->rowDoubleClicked(1, grid->IdAt(1));
        QCOMPARE(window->ProduktGruppeID, grid->IdAt(1));
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("combo_Reihenfolge"))->currentText(),
                 QStringLiteral("2"));
        QVERIFY(Button(window, "cmdDelete")->isEnabled());
        const qint32 pizza = window->ProduktGruppeID;
        // Saving the loaded category under its unchanged name passes the duplicate check and
        // updates it instead of adding a third row.
        Button(window, "cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_ProdukteKategorien")), 2);
        QCOMPARE(masterdata::LoadProduktKategorie(pizza)->txt_ProduktGruppe, QStringLiteral("Pizza"));
    }

    void windowDeletes()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        const qint32 used = AddKategorie(QStringLiteral("Pizza"));
        const qint32 free = AddKategorie(QStringLiteral("Pasta"));
        // Links one product to the first category, so only that one is in use.
        mdtest::Insert(QStringLiteral("tbl_Verwaltung_Produkte"), {"lng_ProduktGruppe"}, {used});
        auto* window = forms::Instance<frmProdukteKategorien>();

        // Pressing delete on a category in use shows only an information message; the final checks
        // confirm that it still exists.
        window->LoadProduktKategorie(used);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Gruppe"));
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral(
                     "Diese Produkte Gruppe kann nicht gelöscht werden, da bereits Produkte vernetzt sind."));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);

        window->LoadProduktKategorie(free);
        // Answering No to the confirmation keeps the category. The question names the category in
        // quotes and offers Yes and No.
        dialogs->QueueAnswer(forms::Answer::No);
        Button(window, "cmdDelete")->click();
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Möchten Sie die Produkt Gruppe \"Pasta\" wirklich löschen?"));
        QCOMPARE(dialogs->Last().buttons, forms::Buttons::YesNo);
        QVERIFY(masterdata::LoadProduktKategorie(free));

        // Answering Yes deletes the free category, leaves the used one alone and resets the mask
        // to no loaded ID.
        dialogs->QueueAnswer(forms::Answer::Yes);
        Button(window, "cmdDelete")->click();
        QVERIFY(!masterdata::LoadProduktKategorie(free));
        QVERIFY(masterdata::LoadProduktKategorie(used));
        QCOMPARE(window->ProduktGruppeID, -1);
    }

private:
    // Looks up a line edit by object name. Qt's findChild searches all descendants and returns
    // null when nothing matches.
    static QLineEdit* Field(QWidget* window, const char* name)
    {
        return window->findChild<QLineEdit*>(QLatin1String(name));
    }
    static QPushButton* Button(QWidget* window, const char* name)
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }

    // Owns the test database of the running test function; cleanup releases it after the window
    // and registrations are gone.
    std::unique_ptr<mdtest::Database> m_db;
};

QTEST_MAIN(TestProduktKategorien)
#include "tst_produktkategorien.moc"
