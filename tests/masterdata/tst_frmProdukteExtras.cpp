/*
 * Drives the extras master-data window the way an operator does and checks its widgets, its
 * database writes, its message boxes and its printing. Each test slot gets a fresh mwtest::Program
 * from init and loses it again in cleanup, so seeded rows never carry over between slots. The
 * AddExtra and OfferedBy helpers seed rows through the same connection the window reads.
 * ScriptedDialogsGuard and RecordedWaits capture the message boxes and waits the window asks for.
 * The private accessors look widgets up by object name on the single window instance.
 */
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmProdukteExtras.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"

#include "masterdata/MaskWindowTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using masterdata::ProduktExtra;

namespace {

// Saves an extra with every price group filled. Group g gets price 1.0 + 0.5·g and VAT code g % 3:
// group 0 is 1.00 with code 0, group 1 is 1.50 with code 1, group 2 is 2.00 with code 2. Later
// checks rely on these numbers, such as "1.00" in the grid, the "1.50" replaced in txt_Preis2 and
// "2.0|2" in the print rows. value() unwraps the id that the save returns.
qint32 AddExtra(const QString& name, int reihenfolge, bool inaktiv = false, bool internet = true)
{
    ProduktExtra extra;
    extra.txt_Extra = name;
    extra.txt_Stueckelung = QStringLiteral("Stk.");
    extra.lng_Reihenfolge = reihenfolge;
    extra.flag_Status = inaktiv;
    extra.flag_Internet = internet;
    for (int g = 0; g < masterdata::kPreisGruppen; ++g) {
        extra.Preise[g] = {1.0 + g * 0.5, g % 3};
    }
    return masterdata::SaveProduktExtra(extra, -1).value();
}

// A product of a new category that offers the extra.
void OfferedBy(qint32 extra)
{
    // Writes the product-to-extra link row that the deactivation and delete refusals react to.
    core::MainConnection.Execute(
        QStringLiteral(
            "INSERT INTO tbl_Verwaltung_Produkte_Extras (lng_ProduktID, lng_ProduktExtraID) VALUES (1, ?)"),
        {extra});
}

} // namespace

// The extras window, tried as an operator uses it.
class TestFrmProdukteExtras : public QObject {
    Q_OBJECT
private slots:
    // Every slot starts on a new program. If the program cannot be built, the slot fails with the
    // program's own error text.
    void init()
    {
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    }
    // Deletes the window first, then empties the working-window list, then drops the program, so
    // nothing built on the program outlives it.
    void cleanup()
    {
        delete forms::Existing<frmProdukteExtras>();
        core::ClearWorkingWindows();
        m_program.reset();
    }

    // Opens the window through the working-window registry, as the application does. The window
    // can only be found by name after RegisterWorkingWindows has run.
    void opensWithTheLayoutState()
    {
        AddExtra(QStringLiteral("Oliven"), 2);
        masterdata::RegisterWorkingWindows();
        QWidget* window =
            core::ShowWorkingWindow(QStringLiteral("frmProdukteExtras"), core::WindowShow::Modeless);
        QVERIFY(qobject_cast<frmProdukteExtras*>(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Extras"));
        // The expected size is given in twips and converted to pixels, so the check holds at any
        // screen resolution.
        QCOMPARE(window->size(), forms::TwipsToPixels(10365, 13035));
        // A freshly opened window holds id 0, not the -1 that it holds after a save or a delete.
        QCOMPARE(Window()->ProduktExtraID, 0);
        QVERIFY(Field("txt_Extra")->text().isEmpty());
        QVERIFY(Check("check_Internet")->isChecked());
        QVERIFY(!Check("check_Status")->isChecked());
        QVERIFY(!Button("cmdDelete")->isEnabled());
        // The sort-order combo offers 250 entries, and the VAT combos show the code with its rate.
        QCOMPARE(Combo("combo_Reihenfolge")->count(), 250);
        QCOMPARE(Combo("combo_MWSt10")->itemText(1), QStringLiteral("1 (2.60%)"));
        QCOMPARE(Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Extras"));
        // Column 0 holds the hidden id, column 1 the name. Columns 5, 8 and 9 show the price of
        // the chosen group, the web-shop flag and the status.
        QVERIFY(Grid()->isColumnHidden(0));
        QCOMPARE(Grid()->CellText(0, 5), QStringLiteral("1.00"));
        QCOMPARE(Grid()->CellText(0, 8), QStringLiteral("Ja"));
        QCOMPARE(Grid()->CellText(0, 9), QStringLiteral("Aktiv"));
    }

    // A new window (before any clear) saves a new extra with its ten prices; the list shows each extra
    // once, at the price of the chosen group, active or inactive.
    void saveNewThenFilterTheList()
    {
        // An inactive extra is seeded so that switching the status filter later has a row to show.
        AddExtra(QStringLiteral("Alt"), 9, true);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        QWidget* window = Window();
        window->show();
        // The window must be active so that Return and setFocus really move the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
        Field("txt_Extra")->setFocus();
        // The name holds a double quote and an apostrophe. Both are dropped on save, which is why
        // the lookup below searches for 'Extra Scharf dOro'.
        Type(QStringLiteral("Extra \"Scharf\" d'Oro"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("combo_Stückelung"));
        // The second Return leaves a field between the unit combo and the order combo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("combo_Reihenfolge"));
        Combo("combo_Reihenfolge")->setEditText(QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_Preis1"));
        Type(QStringLiteral("2.5")); // replaces the selected "0.00"
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Type(QStringLiteral("3"));
        Combo("combo_MWSt2")->setFocus();
        // Leaving a price box rewrites "3" as "3.00".
        QCOMPARE(Field("txt_Preis2")->text(), QStringLiteral("3.00"));
        Combo("combo_MWSt2")->setCurrentIndex(1);
        Combo("combo_MWSt10")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return on the last VAT combo wraps round to the first one.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("combo_MWSt1"));
        Field("txt_Preis10")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return on the last price box likewise wraps to the first price box.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_Preis1"));

        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // A successful save requests exactly one wait, of WaitAfterWriteMs.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        const qint32 id = core::MainConnection
                              .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE "
                                                     "txt_Extra = 'Extra Scharf dOro'"))
                              .toInt();
        const std::optional<ProduktExtra> saved = masterdata::LoadProduktExtra(id);
        QVERIFY(saved);
        QCOMPARE(saved->lng_Reihenfolge, 3);
        QCOMPARE(saved->Preise[0], (masterdata::Preis{2.5, 0}));
        QCOMPARE(saved->Preise[1], (masterdata::Preis{3.0, 1}));
        // One price row is stored for each of the ten groups, not only for the two that were
        // typed.
        QCOMPARE(core::MainConnection
                     .Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_ProdukteExtras_Preise WHERE "
                                            "lng_ExtraID = ?"),
                             {id})
                     .toInt(),
                 10);
        // After the save the window is cleared to id -1.
        QCOMPARE(Window()->ProduktExtraID, -1);
        // Only the new extra is listed, because "Alt" is inactive and the list starts on active
        // extras.
        QCOMPARE(Names(), QStringList{"Extra Scharf dOro"});
        QCOMPARE(Grid()->CellText(0, 5), QStringLiteral("2.50"));

        // Index 1 selects price group 2. Column 4 shows the group number, column 5 the price typed
        // for it, and column 6 its VAT code 1.
        Combo("combo_Sort_Gruppe")->setCurrentIndex(1);
        QCOMPARE(Names(), QStringList{"Extra Scharf dOro"});
        QCOMPARE(Grid()->CellText(0, 4), QStringLiteral("2"));
        QCOMPARE(Grid()->CellText(0, 5), QStringLiteral("3.00"));
        QCOMPARE(Grid()->CellText(0, 6), QStringLiteral("1"));
        // Ticking the status filter switches the list to inactive extras only.
        Check("check_Sort_Status")->click();
        QCOMPARE(Names(), QStringList{"Alt"});
        QCOMPARE(Grid()->CellText(0, 9), QStringLiteral("Inaktiv"));
    }

    // Each row gives the name and the group-7 price to type, the expected message title, text and
    // icon, and what the name box shows after the refusal.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("preis");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no name") << "  "
                                 << "1"
                                 << "Fehlerhafte Eingabe"
                                 << "Bitte geben Sie eine Bezeichnung ein." << int(forms::Icon::None) << "  ";
        QTest::newRow("price not a number")
            << "Neu"
            << "zwei"
            << "Ungültige Eingabe"
            << "Der Preis der Gruppe 7 ist ungültig. Bitte geben Sie überall einen gültigen Preis ein."
            << int(forms::Icon::None) << "Neu";
        // 255 letters plus "ü" make 256 characters, so the limit counts characters.
        const QString lang = QString(255, QLatin1Char('x')) + QStringLiteral("ü");
        QTest::newRow("name too long")
            << lang << "1"
            << "Fehlerhafte Eingabe"
            << "Die Eingabe im Feld \"Bezeichnung\" ist zu lang (256 Zeichen). Bitte "
               "geben Sie höchstens 255 Zeichen ein."
            << int(forms::Icon::None) << lang;
        // "o'LIVEN" loses its apostrophe and collides with the seeded "Oliven" regardless of case.
        // Only this refusal uses the information icon.
        QTest::newRow("name taken, other case")
            << "o'LIVEN"
            << "1"
            << "Ungültige Eingabe"
            << "Diese Bezeichnung existiert bereits." << int(forms::Icon::Information) << "oLIVEN";
    }
    // Each case must end in a single message and must leave only the seeded extra in the table.
    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, preis);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, shown);
        AddExtra(QStringLiteral("Oliven"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        Field("txt_Extra")->setText(name);
        Field("txt_Preis7")->setText(preis);
        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, title);
        QCOMPARE(dialogs->Last().text, text);
        QCOMPARE(int(dialogs->Last().icon), icon);
        QCOMPARE(Field("txt_Extra")->text(), shown);
        QCOMPARE(Count(), 1);
    }

    // An extra that a product offers cannot be deactivated; it can be saved while it stays active.
    void offeredExtraCannotBeDeactivated()
    {
        const qint32 id = AddExtra(QStringLiteral("Oliven"), 1);
        OfferedBy(id);
        testsupport::ScriptedDialogsGuard dialogs;
        // Double-clicking a grid row, with that row's id, loads the extra into the form.
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        QCOMPARE(Window()->ProduktExtraID, id);
        Check("check_Status")->click();
        // Ticking "inaktiv" clears the web-shop box at the same time.
        QVERIFY(!Check("check_Internet")->isChecked());
        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Statusmeldung"));
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral(
                     "Dieses Extra kann noch nicht deaktiviert werden, da noch Beziehungen mit Produkten "
                     "bestehen. Bitte löschen Sie diese Beziehungen bevor Sie das Extra deaktivieren "
                     "können."));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        // The refused save leaves the stored extra active.
        QVERIFY(!masterdata::IsProduktExtraInaktiv(id));

        testsupport::RecordedWaits waits;
        Check("check_Status")->click();
        Field("txt_Preis1")->setText(QStringLiteral("4.2"));
        Button("cmdSave")->click(); // under its own name, still active
        // Still one message in all, so the second save passes without a question.
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(masterdata::LoadProduktExtra(id)->Preise[0].dbl_Preis, 4.2);
        QVERIFY(!masterdata::LoadProduktExtra(id)->flag_Internet); // the box stayed cleared
        QCOMPARE(Count(), 1);
    }

    // A price box takes a price with either decimal sign; what is no price stays in the box as typed and
    // saving refuses it with a message.
    void priceBoxTakesOnlyPrices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // after the box lost the focus
        // "shown" is the text after the focus left the box.
        QTest::addColumn<double>("stored"); // -1: refused
        QTest::newRow("point") << "12.50"
                               << "12.50" << 12.5;
        QTest::newRow("comma") << "12,50"
                               << "12.50" << 12.5;
        // Zero and an emptied box both count as the price 0.00.
        QTest::newRow("free") << "0"
                              << "0.00" << 0.0;
        QTest::newRow("emptied") << ""
                                 << "0.00" << 0.0;
        // 99999.99 is accepted and 100000 is refused, so the upper bound lies between them.
        QTest::newRow("highest") << "99999.99"
                                 << "99999.99" << 99999.99;
        QTest::newRow("not a number") << "nan"
                                      << "nan" << -1.0;
        QTest::newRow("infinite") << "inf"
                                  << "inf" << -1.0;
        QTest::newRow("absurd") << "1e308"
                                << "1e308" << -1.0;
        QTest::newRow("just above the highest") << "100000"
                                                << "100000" << -1.0;
        QTest::newRow("negative") << "-5"
                                  << "-5" << -1.0;
        // A number with both a thousands point and a decimal comma is refused as typed.
        QTest::newRow("both signs") << "1.234,50"
                                    << "1.234,50" << -1.0;
        QTest::newRow("word") << "zwei"
                              << "zwei" << -1.0;
    }
    void priceBoxTakesOnlyPrices()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        const qint32 id = AddExtra(QStringLiteral("Oliven"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        QWidget* window = Window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The loaded extra has 1.50 in group 2, from AddExtra's 1.0 + 0.5·1.
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        Field("txt_Preis2")->setFocus();
        Type(typed);
        if (typed.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete); // the selected "1.50" goes
        // Moving the focus to the next box is what triggers the formatting being checked.
        Field("txt_Preis3")->setFocus();
        QCOMPARE(Field("txt_Preis2")->text(), shown);

        Button("cmdSave")->click();

        // On a refusal the message names group 2 and the focus goes back to the bad box. The
        // stored price stays at its seeded 1.5.
        if (stored < 0) {
            QCOMPARE(dialogs->Questions().size(), 1);
            QCOMPARE(dialogs->Last().text, QStringLiteral("Der Preis der Gruppe 2 ist ungültig. Bitte geben "
                                                          "Sie überall einen gültigen Preis ein."));
            QCOMPARE(QApplication::focusWidget(), Field("txt_Preis2"));
            QCOMPARE(masterdata::LoadProduktExtra(id)->Preise[1].dbl_Preis, 1.5);
        } else {
            QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
            QCOMPARE(masterdata::LoadProduktExtra(id)->Preise[1].dbl_Preis, stored);
        }
    }

    // Loading an inactive extra clears the web-shop box, so saving it unchanged stores "no".
    void inactiveExtraLoadsWithoutWebShop()
    {
        // Seeded as inactive but with the web-shop flag set, to show that loading it clears that
        // flag.
        const qint32 id = AddExtra(QStringLiteral("Sardellen"), 1, true, true);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        // The inactive extra only appears in the grid once the status filter is ticked.
        Check("check_Sort_Status")->click();
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        QVERIFY(Check("check_Status")->isChecked());
        QVERIFY(!Check("check_Internet")->isChecked());
        // Index 1 is the VAT code of group 2, from g % 3 with g = 1.
        QCOMPARE(Combo("combo_MWSt2")->currentIndex(), 1);
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QVERIFY(!masterdata::LoadProduktExtra(id)->flag_Internet);
    }

    // An extra that a product offers or a line names stays; the refusal says why: links to products, or
    // bookings (also where products offer it as well).
    void deleteGuard_data()
    {
        QTest::addColumn<bool>("offered");
        // The booking table gets a line that names the extra by lng_ExtraID.
        QTest::addColumn<QString>("booking"); // the table of a line naming the extra, or none
        QTest::addColumn<QString>("text");
        const QString gebucht =
            QStringLiteral("Dieses Extra kann nicht gelöscht werden, da bereits Buchungen bestehen.");
        QTest::newRow("product") << true << QString()
                                 << QStringLiteral(
                                        "Dieses Extra kann nicht gelöscht werden, da noch Beziehungen "
                                        "mit Produkten bestehen. Bitte löschen Sie diese "
                                        "Beziehungen bevor Sie das Extra löschen.");
        QTest::newRow("order line") << false << "tbl_Auftragswesen_Bestellungen_Details" << gebucht;
        QTest::newRow("pre-order line") << false << "tbl_Auftragswesen_Vorbestellungen_Details" << gebucht;
        // When both links exist, the booking text is the one expected, not the product text.
        QTest::newRow("product and order line")
            << true << "tbl_Auftragswesen_Bestellungen_Details" << gebucht;
    }
    void deleteGuard()
    {
        QFETCH(bool, offered);
        QFETCH(QString, booking);
        QFETCH(QString, text);
        const qint32 id = AddExtra(QStringLiteral("Oliven"), 1);
        if (offered) {
            OfferedBy(id);
        }
        if (!booking.isEmpty()) {
            // The inserted line is marked as not a product line and refers to the extra through
            // lng_ExtraID.
            core::MainConnection.Execute(
                QStringLiteral("INSERT INTO %1 (dbl_TrxNr, lng_TrxNrMaster, flag_IsProdukt, "
                               "lng_ExtraID) VALUES (1000.02, 1000, 0, ?)")
                    .arg(booking),
                {id});
        }
        testsupport::ScriptedDialogsGuard dialogs;
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        Button("cmdDelete")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Extra"));
        QCOMPARE(dialogs->Last().text, text);
        // After a refused delete, the extra is still stored and still loaded in the form.
        QVERIFY(masterdata::LoadProduktExtra(id));
        QCOMPARE(Field("txt_Extra")->text(), QStringLiteral("Oliven"));
        QCOMPARE(Window()->ProduktExtraID, id);
    }

    void deleteAfterYes()
    {
        const qint32 id = AddExtra(QStringLiteral("Oliven"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        // The queued Yes answers the confirmation question, which quotes the extra's name.
        dialogs->QueueAnswer(forms::Answer::Yes);
        Button("cmdDelete")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Möchten Sie das Extra \"Oliven\" wirklich löschen?"));
        QVERIFY(!masterdata::LoadProduktExtra(id));
        QCOMPARE(Grid()->model()->rowCount(), 0);
        // After the delete the grid is empty and the window holds id -1.
        QCOMPARE(Window()->ProduktExtraID, -1);
    }

    // With "inaktiv" ticked the print lists exactly the deactivated extras; an empty list prints nothing.
    void printTheShownList()
    {
        // Kapern and Sardellen are inactive and Oliven is active. Kapern has sort order 1 and
        // Sardellen 2, which sets their order in the staged print rows.
        AddExtra(QStringLiteral("Oliven"), 1);
        AddExtra(QStringLiteral("Sardellen"), 2, true);
        AddExtra(QStringLiteral("Kapern"), 1, true);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Check("check_Sort_Status")->click();
        // Index 2 selects price group 3, so each staged row carries 2.0 with VAT code 2.
        Combo("combo_Sort_Gruppe")->setCurrentIndex(2);
        dialogs->QueuePrinter(
            forms::PrinterChoice{mwtest::kDrucker.driver, mwtest::kDrucker.name, mwtest::kDrucker.port, 1});
        // The queued printer answers the printer choice, and the list is staged into
        // ArtikelZusatzStamm on the print connection.
        Button("DruckerCommand")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(
            core::PrintConnection
                .Scalar(QStringLiteral("SELECT group_concat(Bezeichnung || '|' || \"Stückelung\" || '|' || "
                                       "Einheit || '|' || Ccy || '|' || Preis || '|' || MWStCode || '|' || "
                                       "Status || '|' || PreisGruppe || '|' || Internet, ';') FROM (SELECT * "
                                       "FROM ArtikelZusatzStamm ORDER BY ID)"))
                .toString(),
            QStringLiteral("Kapern|Stk.|1|CHF|2.0|2|Inaktiv|3|Ja;Sardellen|Stk.|1|CHF|2.0|2|Inaktiv|3|Ja"));
        QCOMPARE(m_program->Prints().size(), 1);
        // The job uses the extras report and its PDF holds the inactive Kapern but not the active
        // Oliven.
        QVERIFY(m_program->Prints().first().request.reportFile.endsWith(
            QStringLiteral("rep_ProdukteExtras.rpt")));
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(text.contains(QStringLiteral("Kapern")) && !text.contains(QStringLiteral("Oliven")),
                 qPrintable(text));

        // Removes every inactive extra so that the shown list becomes empty after the grid is
        // rebuilt.
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteExtras WHERE flag_Status <> 0"));
        Window()->FormatGrid();
        Button("DruckerCommand")->click();
        // The empty list adds no print job, and the two rows staged by the first print remain.
        QCOMPARE(m_program->Prints().size(), 1);
        QCOMPARE(m_program->StagedRows(QStringLiteral("ArtikelZusatzStamm")), 2);
    }

private:
    // Types into the field with the focus once it has selected its text, as it does on getting the focus.
    static void Type(const QString& text)
    {
        // Lets pending events run first, so the box has selected its old text and the typed keys
        // replace it.
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Returns the single instance of the window that the accessors below search.
    frmProdukteExtras* Window() { return forms::Instance<frmProdukteExtras>(); }
    forms::ListGrid* Grid()
    {
        return Window()->findChild<forms::ListGrid*>(QStringLiteral("ProduktExtrasGrid"));
    }
    QLineEdit* Field(const char* name) { return Window()->findChild<QLineEdit*>(QString::fromUtf8(name)); }
    QComboBox* Combo(const char* name) { return Window()->findChild<QComboBox*>(QString::fromUtf8(name)); }
    QPushButton* Button(const char* name)
    {
        return Window()->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    QCheckBox* Check(const char* name) { return Window()->findChild<QCheckBox*>(QString::fromUtf8(name)); }
    // Reads the names in column 1 in grid order.
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
            names << Grid()->CellText(row, 1);
        }
        return names;
    }
    // Counts every stored extra, active or inactive, straight from the table.
    static int Count()
    {
        return core::MainConnection
            .Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_ProdukteExtras"))
            .toInt();
    }

    // The program for the current slot, built in init and released in cleanup.
    std::unique_ptr<mwtest::Program> m_program;
};

// Builds the application and runs every private slot as a test. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmProdukteExtras)
#include "tst_frmProdukteExtras.moc"
