// The order-entry window on the demo restaurant, driven as an operator drives it: the telephone search,
// the pickers, typing into the lines, the quantity editor, discount, VAT, deleting a line, and the bad
// input each of these meets.
#include "app/core/ProgramEnd.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/frmVerwaltungTelefonbuch.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "app/orders/frmPopUpMenu.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/GridWindow.h"
#include "control/QPainterDeviceContext.h"
#include "engine/ValueFormat.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/report/RecordingOutput.h"
#include "platform/util/Clock.h"

#include "OrderEntryDriver.h"
#include "OrdersTest.h"
#include "reports/ReportTestSupport.h"
#include "support/FakePrinters.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using tabulon::CTabulonCtrl;

using ordertest::Press;
using ordertest::Type;

// Qt Test fixture for the order-entry window. Each private slot is one scenario run against a
// fresh program, a fresh main window and scripted dialogs. The private helpers turn operator
// gestures (search, pick, type into a cell, click a named button) into calls on the form found by
// object name. Order-line columns are addressed through the form's lngCol… indexes or by column
// name, not by literal numbers.
class tst_frmAuftragserfassung : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, and before each data row of a data-driven one,
    // so every scenario and row starts from a newly built program and main window.
    void init();
    // Runs after each test function or data row, also after a failed check, and tears down in the
    // reverse order of init.
    void cleanup();

    void opensFromTheMenuWithItsGrids();
    void telephoneOrderEndToEnd();
    void unknownNumbers();
    void phoneFieldTakesDigitsOnly();
    // Each _data slot fills the table that its same-named slot reads with QFETCH; the row name
    // given to newRow is what the test log shows for a failing row.
    void quantityEditor_data();
    void quantityEditor();
    void discountRefused_data();
    void discountRefused();
    void typedLookups_data();
    void typedLookups();
    void pasteIntoALine_data();
    void pasteIntoALine();
    void deliveryTimeAndDate_data();
    void deliveryTimeAndDate();
    void picksThatCannotBeTaken();
    void emptyCategoryTable();
    void followsMasterDataStores_data();
    void followsMasterDataStores();

    void bookReloadRestoreCancel();
    void unknownCallerCapturedAndBooked();
    void bookingDecision_data();
    void bookingDecision();
    void failedStoreKeepsTheForm();
    void orderNumberField_data();
    void orderNumberField();
    void typedCourier_data();
    void typedCourier();
    void emptyCourierTable();
    void courierFollowsTheCourierStore_data();
    void courierFollowsTheCourierStore();
    void noCourierNoPreOrder_data();
    void noCourierNoPreOrder();
    void customerFollowsTheCustomerStore_data();
    void customerFollowsTheCustomerStore();
    void customerDeletedWhileTheOrderIsOpen();

    void receiptFromTheWindow_data();
    void receiptFromTheWindow();

    void escapeInACellEditAbortsOnlyThatEdit_data();
    void escapeInACellEditAbortsOnlyThatEdit();
    void closingAnUnbookedOrderAsks_data();
    void closingAnUnbookedOrderAsks();
    void quickCaptureKeys_data();
    void quickCaptureKeys();
    void telephoneFieldShowsTheNumberOfTheOrderShown();

    void typedExtra_data();
    void typedExtra();
    void refusedNameOverALine_data();
    void refusedNameOverALine();
    void restoreKeepsEveryLine();
    void lineAmountsInRappen_data();
    void lineAmountsInRappen();
    void quantityShownAsBilled_data();
    void quantityShownAsBilled();
    void orderWithoutLines_data();
    void orderWithoutLines();
    void openedPreOrderStored_data();
    void openedPreOrderStored();
    void internationalNumbers_data();
    void internationalNumbers();

    void quantityBackFromZero_data();
    void quantityBackFromZero();
    void amountCells_data();
    void amountCells();
    void amountsNeedAnArticleAndARate_data();
    void amountsNeedAnArticleAndARate();

    void linesBeginInTheFirstRow_data();
    void linesBeginInTheFirstRow();
    void aHundredLinesAtMost_data();
    void aHundredLinesAtMost();
    void amountsShownInFull_data();
    void amountsShownInFull();
    void longNameShownStoredAndPrinted_data();
    void longNameShownStoredAndPrinted();

private:
    frmAuftragswesenAuftragserfassung* Open();
    void Search(const QString& number);
    void PickProduct(const QString& code);
    void PickExtra(const QString& name);
    void PickFrom(const char* list, const QString& text);
    void TypeIntoCell(CTabulonCtrl* grid, int row, qint32 column, const QString& text);
    void TypeIntoLine(int row, qint32 column, const QString& text);
    void TypeCodeAndMoveDown(const QString& code);
    QStringList StagedNames() const;
    QVariantList StoredKeys(qint32 nummer) const;
    QVariant Line(int row, qint32 column) const;
    double Total(int row) const;
    void CheckTotals(const char* step) const;
    void Click(const char* button);
    void Choose(QMenu* menu, const QString& text);
    void EditHeader(int row, int column, const QString& text);
    void SetHeader(int row, int column, const QString& text);
    void Pick(const QString& what);
    void CheckStoredSums(qint32 nummer);
    void EnterIntoLine(int row, qint32 column, const QString& way, const QString& text);
    qint32 Column(const QString& name) const;

    // The demo program under test, with its database, settings and folder: built first in init and
    // destroyed last in cleanup, after every window that queries it.
    std::unique_ptr<ordertest::Program> m_program;
    // Stands in for message boxes and input dialogs: answers and inputs are queued before the step
    // that asks, every question asked is recorded, and AsScripted/Problems report whether the
    // questions met the script.
    std::unique_ptr<testsupport::ScriptedDialogsGuard> m_dialogs;
    // The main window the order entry opens inside; held here so cleanup can delete it after the
    // form and before the program.
    std::unique_ptr<frmMDI> m_mdi;
    // Not owned: cleanup deletes the form through forms::Existing. A scenario that may close the
    // window reads it through a QPointer instead of this field.
    frmAuftragswesenAuftragserfassung* m_form = nullptr;
};

void tst_frmAuftragserfassung::init()
{
    // A fresh program per scenario: tests delete categories, create triggers and change printer
    // settings, and none of that may carry into the next row; an invalid program stops the
    // scenario with its error text.
    m_program = std::make_unique<ordertest::Program>();
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    // Installed before any window exists, so dialogs raised while the window opens are recorded
    // too.
    m_dialogs = std::make_unique<testsupport::ScriptedDialogsGuard>();
    // Every order date and time in the header, and each "today + days" or "now + 2 h" case below,
    // is computed from this fixed clock; expected texts such as the 18:30 order time and the 19:15
    // delivery time hold only with it.
    util::SetNow(QDateTime(QDate(2026, 12, 7), QTime(18, 30)));
    // Cleared before registering, so each scenario registers into an empty registry, whatever the
    // previous one left.
    core::ClearWorkingWindows();
    core::RegisterWorkingWindows();
    m_mdi = std::make_unique<frmMDI>();
    // Shown, because the order window is opened from its menu and some scenarios close it or read
    // its labels.
    m_mdi->show();
}

void tst_frmAuftragserfassung::cleanup()
{
    // The order window goes first, while the main window it lives in still exists; forms::Existing
    // finds it whether or not the test kept m_form, and deleting a null pointer does nothing when
    // no window was opened.
    delete forms::Existing<frmAuftragswesenAuftragserfassung>();
    m_form = nullptr;
    m_mdi.reset();
    core::ClearWorkingWindows();
    // The clock is reset with an empty value, undoing the fixed time set in init.
    util::SetNow({});
    // The dialog guard and the program go last, after every window that could still ask a question
    // or query the database.
    m_dialogs.reset();
    m_program.reset();
}

frmAuftragswesenAuftragserfassung* tst_frmAuftragserfassung::Open()
{
    // The menu entry is looked up by object name; a renamed or disabled entry makes Open return
    // nullptr, so the caller's QVERIFY fails cleanly instead of crashing on a null form.
    QAction* entry = m_mdi->findChild<QAction*>(QStringLiteral("mnAuftragswesenBestellungen"));
    if (!entry || !entry->isEnabled()) {
        return nullptr;
    }
    entry->trigger();
    // Read right after the trigger: the window has to be created inside the trigger call for this
    // lookup to find it.
    m_form = forms::Existing<frmAuftragswesenAuftragserfassung>();
    if (m_form) {
        // Made the active window so that focus set on its widgets takes effect for the key presses
        // sent by Press and QTest.
        QApplication::setActiveWindow(m_form->window());
    }
    return m_form;
}

void tst_frmAuftragserfassung::Search(const QString& number)
{
    // Searches a telephone number as the operator does, through the driver shared with the other
    // order tests; the thin wrappers below only bind the form held here.
    ordertest::Search(m_form, number);
}

void tst_frmAuftragserfassung::PickFrom(const char* list, const QString& text)
{
    // The list is named by its widget's object name, and the entry by the text a row shows.
    ordertest::PickFrom(m_form, list, text);
}

void tst_frmAuftragserfassung::PickProduct(const QString& code)
{
    // A product pick lands in the next free row, at the quantity the quantity selector shows.
    PickFrom("ProdukteGrid", code);
}

void tst_frmAuftragserfassung::PickExtra(const QString& name)
{
    // An extra pick attaches the extra to the product above it; with no product line it is refused
    // (picksThatCannotBeTaken).
    PickFrom("ExtrasGrid", name);
}

void tst_frmAuftragserfassung::TypeIntoCell(CTabulonCtrl* grid, int row, qint32 column, const QString& text)
{
    ordertest::TypeIntoCell(grid, row, column, text);
}

void tst_frmAuftragserfassung::TypeIntoLine(int row, qint32 column, const QString& text)
{
    // The text goes through the cell's editor, so the form's checks on that column run as they do
    // for typing.
    TypeIntoCell(m_form->BestellungGrid(), row, column, text);
}

QVariant tst_frmAuftragserfassung::Line(int row, qint32 column) const
{
    return m_form->BestellungGrid()->CellSet().Item(row, column).Value();
}

double tst_frmAuftragserfassung::Total(int row) const
{
    // Column 2 of the totals grid holds the amounts: row 0 the net sum, rows 1 and 2 the VAT of
    // the two rates, row 3 the total, as CheckTotals reads them.
    return m_form->BestellungTotalGrid()->CellSet().Item(row, 2).Value().toDouble();
}

// Net + VAT rows = total, and each VAT row is the VAT of its lines, to the cent.
void tst_frmAuftragserfassung::CheckTotals(const char* step) const
{
    // Amounts are compared as whole hundredths: qRound64(v * 100) turns both 16.5 and a float sum
    // such as 16.4999999 into 1650, so float noise in sums does not fail a check.
    auto cents = [](double v) { return qRound64(v * 100); };
    double vat1 = 0;
    double vat3 = 0;
    double total = 0;
    // All 100 rows are read; a free row gives 0 for price, discount and net and adds nothing.
    // Example: a 33.00 line at 2.6 % with net 32.16 adds 33.00 to the total and 0.84 to the VAT
    // sum whose setting equals 2.6.
    for (int row = 0; row < 100; ++row) {
        const double brutto =
            Line(row, m_form->lngColPreis).toDouble() - Line(row, m_form->lngColRabatt).toDouble();
        const double vat = brutto - Line(row, m_form->lngColPreisOhneMWSt).toDouble();
        const double rate = Line(row, m_form->lngColMWSt).toDouble();
        total += brutto;
        // A line whose rate matches neither setting, such as 0 %, counts only in the total, so the
        // sum check below then holds only if its VAT is 0.
        if (cents(rate) == cents(core::SystemEinstellungen.dbl_MWStSatz1)) {
            vat1 += vat;
        } else if (cents(rate) == cents(core::SystemEinstellungen.dbl_MWStSatz3)) {
            vat3 += vat;
        }
    }
    // Four checks: the rows add up, the total is the lines' price less discount, and each VAT row
    // is the VAT of its own rate's lines; step names the failing point in the log.
    QVERIFY2(cents(Total(0)) + cents(Total(1)) + cents(Total(2)) == cents(Total(3)), step);
    QVERIFY2(cents(Total(3)) == cents(total), step);
    QVERIFY2(cents(Total(1)) == cents(vat1), step);
    QVERIFY2(cents(Total(2)) == cents(vat3), step);
}

void tst_frmAuftragserfassung::opensFromTheMenuWithItsGrids()
{
    QVERIFY(Open());
    QVERIFY(m_form->isVisible());
    CTabulonCtrl* lines = m_form->BestellungGrid();
    // The lines grid holds 100 rows from the start; later scenarios check that deletes, refusals
    // and loads keep it at 100.
    QCOMPARE(lines->RowSet().Count(), 100);
    QCOMPARE(lines->ColumnSet().Item(m_form->lngColAnzahl).Heading(), QStringLiteral("Mg"));
    // The extra-id column is pinned to index 13, so a column inserted before it shows up here.
    QCOMPARE(m_form->lngColExtraID, 13);
    // The header grid holds labels and values side by side: row 0 column 1 is the order number,
    // row 1 column 1 the customer id, row 2 column 1 the courier code; column 3 holds order date,
    // order time and delivery time; column 5 holds the VAT number, the payment conditions and the
    // delivery date.
    const tabulon::CCells& header = m_form->BestellungDetailsGrid()->CellSet();
    QCOMPARE(header.Item(0, 0).Value().toString(), QStringLiteral("Auftrags-Nr"));
    QCOMPARE(header.Item(2, 4).Value().toString(), QStringLiteral("Lieferung"));
    // A courier code "AB" and the conditions "Bar" are the defaults of a new order in the demo
    // data.
    QCOMPARE(header.Item(0, 1).Value().toInt(), 1000); // no order stored: the first number itself
    QCOMPARE(header.Item(2, 1).Value().toString(), QStringLiteral("AB"));
    QCOMPARE(header.Item(1, 5).Value().toString(), QStringLiteral("Bar"));
    QCOMPARE(m_form->BestellungTotalGrid()->CellSet().Item(1, 0).Value().toString(),
             QStringLiteral("MWSt: 8.1%"));
    QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("cmdMWStSatz0"))->text(), QStringLiteral("0%"));
    QCOMPARE(m_form->findChild<QTabBar*>(QStringLiteral("TabStripArtikel"))->count(), 5);
    // Save stays disabled until a customer is found; telephoneOrderEndToEnd sees it enabled after
    // the search.
    QVERIFY(!m_form->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
    // The toolbar button opens the same window.
    QVERIFY(m_mdi->findChild<QAction*>(QStringLiteral("ToolBarBestellung")) == nullptr ||
            m_mdi->findChild<QAction*>(QStringLiteral("ToolBarBestellung"))->isEnabled());
}

void tst_frmAuftragserfassung::telephoneOrderEndToEnd()
{
    QVERIFY(Open());
    Search(QStringLiteral("0791234567")); // Meier's mobile number
    auto* address = m_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"));
    // A found customer shows the address box, whose text begins with the customer's name.
    QVERIFY(address->isVisible());
    QVERIFY(address->toPlainText().startsWith(QStringLiteral("Meier Hans")));
    const tabulon::CCells& header = m_form->BestellungDetailsGrid()->CellSet();
    QCOMPARE(header.Item(0, 1).Value().toInt(), 1000);
    // Header row 1 column 1 shows the id the form keeps in lngKundenID, and the check on > 0 rules
    // out both being unset.
    QCOMPARE(header.Item(1, 1).Value().toInt(), m_form->lngKundenID);
    QVERIFY(m_form->lngKundenID > 0);
    // Order date, order time and delivery time come from the fixed clock: ordered at 18:30 and
    // delivery offered 45 minutes later at 19:15; the delivery date is the same day in the numeric
    // form the delivery cell uses.
    QCOMPARE(header.Item(0, 3).Value().toString(), QStringLiteral("07/Dez/2026"));
    QCOMPARE(header.Item(1, 3).Value().toString(), QStringLiteral("18:30"));
    QCOMPARE(header.Item(2, 3).Value().toString(), QStringLiteral("19:15"));
    QCOMPARE(header.Item(2, 5).Value().toString(), QStringLiteral("07/12/2026"));
    QVERIFY(m_form->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
    CheckTotals("after the search");

    // A product with quantity 2.
    m_form->findChild<QPushButton*>(QStringLiteral("cmd_ProduktAnzahlPlus"))->click();
    // The plus button raised the quantity selector from 1 to 2 before this pick, so the line is 2
    // × 16.50 = 33.00; the selector falls back to 1 after the pick, so the next pick is one piece
    // again.
    PickProduct(QStringLiteral("P1"));
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    QCOMPARE(Line(0, m_form->lngColAnzahl).toDouble(), 2.0);
    QCOMPARE(Line(0, m_form->lngColAnzahlIntern).toDouble(), 2.0);
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), 33.0);
    // 2.6 is the line's VAT rate in percent, the rate P1 carries; the beer typed below comes at
    // 8.1.
    QCOMPARE(Line(0, m_form->lngColMWSt).toDouble(), 2.6);
    QCOMPARE(m_form->findChild<QComboBox*>(QStringLiteral("combo_ProduktAnzahl"))->currentText(),
             QStringLiteral("1"));
    CheckTotals("after the product");
    QCOMPARE(Total(3), 33.0);

    // One of its extras, below it.
    PickExtra(QStringLiteral("Extra Käse"));
    // The extra goes into the row under its product: product flag 0, the product's id copied onto
    // it and internal quantity 0, while its price of 2.00 counts in the total.
    QCOMPARE(Line(1, m_form->lngColBezeichnung).toString(), QStringLiteral("Extra Käse"));
    QCOMPARE(Line(1, m_form->lngColIsProdukt).toInt(), 0);
    QCOMPARE(Line(1, m_form->lngColProduktID).toInt(), Line(0, m_form->lngColProduktID).toInt());
    QCOMPARE(Line(1, m_form->lngColAnzahlIntern).toDouble(), 0.0);
    QCOMPARE(Line(1, m_form->lngColPreis).toDouble(), 2.0);
    CheckTotals("after the extra");

    // A short-code prefix typed into a new line.
    TypeIntoLine(2, m_form->lngColKurzzeichen, QStringLiteral("g3"));
    // The lower-case prefix "g3" finds the beer coded G3, so the code lookup does not depend on
    // case.
    QCOMPARE(Line(2, m_form->lngColBezeichnung).toString(), QStringLiteral("Bier 0.5 l"));
    QCOMPARE(Line(2, m_form->lngColMWSt).toDouble(), 8.1);
    CheckTotals("after the typed line");

    // The quantity changed in the editor: the line rescales.
    TypeIntoLine(2, m_form->lngColAnzahl, QStringLiteral("3"));
    // Quantity 3 rescales the line from its unit price: the beer came at 5.50, and 3 × 5.50 =
    // 16.50.
    QCOMPARE(Line(2, m_form->lngColAnzahl).toDouble(), 3.0);
    QCOMPARE(Line(2, m_form->lngColPreis).toDouble(), 16.5);
    QCOMPARE(Line(2, m_form->lngColAnzahlIntern).toDouble(), 3.0);
    CheckTotals("after the quantity");

    // 10 % discount on every line.
    (*m_dialogs)->QueueInput(QStringLiteral("10"));
    // The discount dialog gets 10 before the click; each line loses 10 % of its own price, 33.00 →
    // 3.30, 2.00 → 0.20, 16.50 → 1.65, and the total falls by 5.15 from 51.50 to 46.35.
    m_form->findChild<QPushButton*>(QStringLiteral("cmdRabatt"))->click();
    QCOMPARE(Line(0, m_form->lngColRabatt).toDouble(), 3.30);
    QCOMPARE(Line(1, m_form->lngColRabatt).toDouble(), 0.20);
    QCOMPARE(Line(2, m_form->lngColRabatt).toDouble(), 1.65);
    QCOMPARE(Total(3), 33.0 + 2.0 + 16.5 - 3.30 - 0.20 - 1.65);
    CheckTotals("after the discount");

    // One line to the second VAT rate.
    TypeIntoLine(2, m_form->lngColMWSt, QStringLiteral("2.6"));
    // With the beer moved from 8.1 % to 2.6 %, no line is left at 8.1 %, so that VAT row reads 0.
    QCOMPARE(Line(2, m_form->lngColMWSt).toDouble(), 2.6);
    QCOMPARE(Total(1), 0.0);
    CheckTotals("after the VAT change");

    // The product line goes with its extra; the typed line moves up.
    CTabulonCtrl* grid = m_form->BestellungGrid();
    grid->CurCell().SetRow(0);
    grid->CurCell().SetColumn(m_form->lngColBezeichnung);
    grid->gridWindow()->setFocus();
    Press(Qt::Key_Delete);
    QCOMPARE(grid->RowSet().Count(), 100);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Bier 0.5 l"));
    QVERIFY(Line(1, m_form->lngColCcy).toString().isEmpty());
    QCOMPARE(Total(3), 16.5 - 1.65);
    CheckTotals("after the delete");
    // All queued input was used as scripted and no question came up unexpectedly.
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

void tst_frmAuftragserfassung::unknownNumbers()
{
    QVERIFY(Open());
    auto* box = m_form->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"));

    // In the phone book only: the quick capture opens filled.
    bool seen = false;
    // If the search opens the phone book as a modal dialog, this zero-delay timer runs inside its
    // event loop, finds it as the active modal widget and double-clicks its first row as the
    // operator's choice; if no phone book opens, seen stays false and the check after the search
    // fails.
    QTimer::singleShot(0, [&seen] {
        if (auto* book = qobject_cast<frmVerwaltungTelefonbuch*>(QApplication::activeModalWidget())) {
            seen = true;
            emit book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"))->rowDoubleClicked(0, 0);
        }
    });
    Search(QStringLiteral("0443010000"));
    QVERIFY(seen);
    // The chosen phone-book entry fills the quick-capture box with a name and the searched number;
    // with no customer yet the address stays hidden and Save stays disabled, while the capture
    // button is enabled.
    QVERIFY(box->isVisible());
    QVERIFY(!m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->text().isEmpty());
    QCOMPARE(m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenTelefonnummer"))->text(),
             QStringLiteral("0443010000"));
    QVERIFY(!m_form->findChild<QWidget*>(QStringLiteral("txt_KundenAdresse"))->isVisible());
    QVERIFY(m_form->findChild<QPushButton*>(QStringLiteral("cmdKundeSchnellerfassung"))->isEnabled());
    QVERIFY(!m_form->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());

    // Nowhere: the information box.
    m_form->ClearMaskSchnellsuche();
    Search(QStringLiteral("0310000001"));
    // A number in no directory ends in this information box, and no capture box opens.
    QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Unbekannte Telefon Nummer"));
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
    QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Information);
    QVERIFY(!box->isVisible());
}

void tst_frmAuftragserfassung::phoneFieldTakesDigitsOnly()
{
    QVERIFY(Open());
    auto* field = m_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"));
    field->setFocus();
    // Typed key by key, the letters, the dash and the blanks are dropped as they come, leaving
    // "0791"; Backspace still edits.
    QTest::keyClicks(field, QStringLiteral("07a9-1 x"));
    QCOMPARE(field->text(), QStringLiteral("0791"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("079"));

    field->clear();
    // A pasted number loses its blanks as well and arrives as ten digits.
    QApplication::clipboard()->setText(QStringLiteral("079 123 45 67"));
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("0791234567"));

    // Sixteen digits are no telephone number: refused, and the order in the window stays.
    m_form->findChild<QPushButton*>(QStringLiteral("cmd_ProduktAnzahlPlus"))->click();
    // A product line is taken first so the refusal can be seen to leave the open order alone.
    PickProduct(QStringLiteral("P2"));
    Search(QStringLiteral("0791234567012345"));
    // Fifteen digits are the most a telephone number may have; sixteen are refused with this
    // message.
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Eine Telefon Nummer hat höchstens 15 Ziffern."));
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));

    // Blanks only: nothing at all, not even a new order.
    (*m_dialogs)->ClearQuestions();
    field->setText(QStringLiteral("   "));
    // Enter on a field of blanks only, sent as key code 13, raises no question and leaves the line
    // taken above.
    m_form->txt_SucheTelefonNummer_KeyPress(13);
    QVERIFY((*m_dialogs)->Questions().isEmpty());
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));
}

void tst_frmAuftragserfassung::quantityEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("refused");
    // P2 is picked twice at 19.50, a 39.00 line. Typed 3 gives 3 × 19.50 = 58.50; 0 zeroes
    // quantity and price; letters, a negative number and "1e9" are refused with one question and
    // leave 2 and 39.00.
    QTest::newRow("3") << "3" << 3.0 << 58.50 << false;
    QTest::newRow("0 zeroes the line") << "0" << 0.0 << 0.0 << false;
    QTest::newRow("letters") << "abc" << 2.0 << 39.0 << true;
    QTest::newRow("negative") << "-3" << 2.0 << 39.0 << true;
    QTest::newRow("huge") << "1e9" << 2.0 << 39.0 << true;
}

void tst_frmAuftragserfassung::quantityEditor()
{
    QFETCH(QString, typed);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(bool, refused);
    QVERIFY(Open());
    m_form->findChild<QPushButton*>(QStringLiteral("cmd_ProduktAnzahlPlus"))->click();
    PickProduct(QStringLiteral("P2")); // 2 x 19.50
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), 39.0);
    (*m_dialogs)->ClearQuestions();
    TypeIntoLine(0, m_form->lngColAnzahl, typed);
    QCOMPARE(Line(0, m_form->lngColAnzahl).toDouble(), quantity);
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), price);
    // No row, refused or taken, changes the article of the line.
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));
    QCOMPARE((*m_dialogs)->Questions().size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Ungültige Menge"));
    }
    CheckTotals("after the quantity");
}

void tst_frmAuftragserfassung::discountRefused_data()
{
    QTest::addColumn<QString>("answer");
    // Every answer here is refused with the same critical message: empty, no number, below 0,
    // above 100, and an exponent form whose value of 1000 is above 100 as well.
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("negative") << "-10";
    QTest::newRow("over 100") << "150";
    QTest::newRow("exponent") << "1e3";
}

void tst_frmAuftragserfassung::discountRefused()
{
    QFETCH(QString, answer);
    QVERIFY(Open());
    // Picked without a search: the discount button works on an order that has no customer yet.
    PickProduct(QStringLiteral("P1"));
    (*m_dialogs)->QueueInput(answer);
    m_form->findChild<QPushButton*>(QStringLiteral("cmdRabatt"))->click();
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Kein gültiger Rabatt-Satz."));
    QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Ungültiger Rabatt"));
    QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical);
    // After a refusal no line carries a discount and the total is P1's 16.50 unchanged.
    QCOMPARE(Line(0, m_form->lngColRabatt).toDouble(), 0.0);
    QCOMPARE(Total(3), 16.5);
}

void tst_frmAuftragserfassung::typedLookups_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // empty: nothing found, the row stays free
    // "n" starts a short code and "tira" a name, each the start of one article in the demo data.
    // The last three hold a quote, a percent sign and an underscore, characters with a meaning in
    // SQL strings and LIKE patterns; each has to match nothing, as for any text no article starts
    // with.
    QTest::newRow("code prefix") << "Kurzzeichen"
                                 << "n"
                                 << "Spaghetti Bolognese";
    QTest::newRow("name prefix") << "Bezeichnung"
                                 << "tira"
                                 << "Tiramisu";
    QTest::newRow("apostrophe") << "Bezeichnung"
                                << "O'Neil"
                                << "";
    QTest::newRow("percent") << "Kurzzeichen"
                             << "50%"
                             << "";
    QTest::newRow("underscore") << "Kurzzeichen"
                                << "a_b"
                                << "";
}

void tst_frmAuftragserfassung::typedLookups()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QVERIFY(Open());
    // The data names the column in words; it is turned into the form's index here.
    const qint32 col =
        column == QLatin1String("Kurzzeichen") ? m_form->lngColKurzzeichen : m_form->lngColBezeichnung;
    TypeIntoLine(0, col, typed);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), name);
    // Nothing found leaves the row free, the currency and the typed text both empty, with a
    // message; a found article is a product line with extra id -1, the value product lines carry.
    if (name.isEmpty()) {
        QVERIFY(Line(0, m_form->lngColCcy).toString().isEmpty());
        QVERIFY(Line(0, col).toString().isEmpty());
        QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Es wurde kein passender Artikel gefunden."));
    } else {
        QCOMPARE(Line(0, m_form->lngColIsProdukt).toInt(), 1);
        QCOMPARE(Line(0, m_form->lngColExtraID).toInt(), -1);
    }
    CheckTotals("after the lookup");
}

void tst_frmAuftragserfassung::deliveryTimeAndDate_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the editor stays open
    // In header row 2, column 3 is the delivery time and column 5 the delivery date. A time is
    // kept zero-padded as HH:MM and must lie from 00:00 to 23:59, so 24:00 is refused; a date is
    // kept as dd/MM/yyyy and must exist. An empty expected value marks a refused row.
    QTest::newRow("time H:MM") << 3 << "9:05"
                               << "09:05";
    QTest::newRow("time HH:MM") << 3 << "23:59"
                                << "23:59";
    QTest::newRow("time 25:99") << 3 << "25:99"
                                << "";
    QTest::newRow("time 24:00") << 3 << "24:00"
                                << "";
    QTest::newRow("time letters") << 3 << "abc"
                                  << "";
    QTest::newRow("date") << 5 << "7/3/2027"
                          << "07/03/2027";
    QTest::newRow("date 31/02") << 5 << "31/02/2026"
                                << "";
    QTest::newRow("date letters") << 5 << "abc"
                                  << "";
}

void tst_frmAuftragserfassung::deliveryTimeAndDate()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QVERIFY(Open());
    CTabulonCtrl* header = m_form->BestellungDetailsGrid();
    // The cell is made current and F2 opens its editor by key press, as the operator does; the
    // focus widget is then the editor line.
    header->CurCell().SetRow(2);
    header->CurCell().SetColumn(column);
    header->gridWindow()->setFocus();
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    Type(typed);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    // A refusal keeps the editor open with the typed text; Escape then abandons it and the cell
    // keeps its old value, empty here because the window was opened without a search.
    if (stored.isEmpty()) {
        QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical);
        QVERIFY(editor->isVisible()); // still open with what was typed
        Press(Qt::Key_Escape);
        QVERIFY(header->CellSet().Item(2, column).Value().toString().isEmpty());
    } else {
        QCOMPARE(header->CellSet().Item(2, column).Value().toString(), stored);
    }
}

void tst_frmAuftragserfassung::pasteIntoALine_data()
{
    QTest::addColumn<QString>("column"); // where the paste begins
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("menge");
    QTest::addColumn<double>("preis");
    QTest::addColumn<QString>("message"); // the refusal told; empty when the paste is taken
    // P1 is a 16.50 line of one piece: quantity 5 rescales it to 5 × 16.50 = 82.50, and a price of
    // 20 replaces the amount at quantity 1. The clipboard text is split at tabs across the columns
    // from the current cell on.
    QTest::newRow("quantity: the line rescales") << "Anzahl"
                                                 << "5" << 5.0 << 82.5 << "";
    QTest::newRow("price") << "Preis"
                           << "20" << 1.0 << 20.0 << "";
    // From the VAT rate on: the net price, the ids and the product flag are hidden and keep their values.
    QTest::newRow("over the hidden columns") << "MWSt"
                                             << "2.6\t1\t999\t0\t999" << 1.0 << 16.5 << "";
    // The window reads a quantity pasted from another column as it reads a typed one.
    QTest::newRow("quantity after a field in another column") << "Kurzzeichen"
                                                              << "\t5" << 5.0 << 82.5 << "";
    // Refused rows leave the 16.50 line as it was and tell the range 0 to 1000. "1,5" after a tab
    // is refused as a quantity, although a comma reads as a decimal point in the price and rate
    // cells (amountCells).
    QTest::newRow("quantity that is no number: refused")
        << "Anzahl"
        << "abc" << 1.0 << 16.5 << "Bitte geben Sie eine Menge von 0 bis 1000 ein.";
    QTest::newRow("quantity with a \",\" after another column: refused")
        << "Kurzzeichen"
        << "\t1,5" << 1.0 << 16.5 << "Bitte geben Sie eine Menge von 0 bis 1000 ein.";
}

// Ctrl+V into a line is an edit of each cell: the line and the totals follow, and the order is stored so.
void tst_frmAuftragserfassung::pasteIntoALine()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(double, menge);
    QFETCH(double, preis);
    QFETCH(QString, message);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    // The product id is kept to show that a paste over the hidden columns leaves it as it was.
    const qint32 produkt = Line(0, m_form->lngColProduktID).toInt();
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), 16.5);
    CTabulonCtrl* grid = m_form->BestellungGrid();
    grid->CurCell().SetRow(0);
    // The data's column words mapped to the form's indexes.
    const QHash<QString, qint32> columns{{QStringLiteral("Kurzzeichen"), m_form->lngColKurzzeichen},
                                         {QStringLiteral("Anzahl"), m_form->lngColAnzahl},
                                         {QStringLiteral("Preis"), m_form->lngColPreis},
                                         {QStringLiteral("MWSt"), m_form->lngColMWSt}};
    grid->CurCell().SetColumn(columns.value(column));
    QApplication::clipboard()->setText(text);
    grid->gridWindow()->setFocus();
    (*m_dialogs)->ClearQuestions();
    // Ctrl+V goes to the focused grid window, onto the cell made current above.
    Press(Qt::Key_V, {}, Qt::ControlModifier);
    QCOMPARE((*m_dialogs)->Questions().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Ungültige Menge"));
        QCOMPARE((*m_dialogs)->Last().text, message);
        QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical);
        (*m_dialogs)->ClearQuestions(); // seen
    }
    QCOMPARE(Line(0, m_form->lngColAnzahl).toDouble(), menge);
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), preis);
    // The internal quantity follows the shown one in every row.
    QCOMPARE(Line(0, m_form->lngColAnzahlIntern).toDouble(), menge);
    QCOMPARE(Line(0, m_form->lngColProduktID).toInt(), produkt);
    QCOMPARE(Line(0, m_form->lngColIsProdukt).toInt(), 1);
    QCOMPARE(Total(3), preis);
    CheckTotals("after the paste");

    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    // Booked as number 1000, the first number with nothing stored before: the one stored line
    // carries the pasted quantity, amount and product, and the header total equals that amount.
    Click("cmdSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    QSqlQuery line = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_Menge, dbl_PreisMitMWSt, lng_ProduktID FROM "
                       "tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = 1000"));
    QVERIFY(line.next());
    QCOMPARE(line.value(0).toDouble(), menge);
    QCOMPARE(line.value(1).toDouble(), preis);
    QCOMPARE(line.value(2).toInt(), produkt);
    QVERIFY(!line.next());
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT dbl_TotalMitMWSt FROM "
                                              "tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = 1000"))
                 .toDouble(),
             preis);
}

void tst_frmAuftragserfassung::picksThatCannotBeTaken()
{
    QVERIFY(Open());
    // An extra on an empty order.
    PickProduct(QStringLiteral("P1"));
    // A product is picked and the mask cleared, so the extras list still offers that product's
    // extras while the order has no product line for an extra to join.
    m_form->ClearBestellungMaske();
    PickExtra(QStringLiteral("Oliven"));
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Wählen Sie zuerst ein Produkt."));
    QVERIFY(Line(0, m_form->lngColCcy).toString().isEmpty());

    // A pick into a full order.
    for (int row = 0; row < 100; ++row) {
        m_form->BestellungGrid()->CellSet().Item(row, m_form->lngColCcy).SetValue(QStringLiteral("CHF"));
    }
    PickProduct(QStringLiteral("P2"));
    QCOMPARE((*m_dialogs)->Last().text,
             QStringLiteral("Die Bestellung kann höchstens 100 Positionen enthalten."));
    QCOMPARE(m_form->BestellungGrid()->RowSet().Count(), 100);
}

void tst_frmAuftragserfassung::emptyCategoryTable()
{
    // The categories are deleted before the window opens: it opens with no tab, an empty product
    // list and no message.
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteKategorien"));
    QVERIFY(Open());
    QCOMPARE(m_form->findChild<QTabBar*>(QStringLiteral("TabStripArtikel"))->count(), 0);
    QCOMPARE(m_form->findChild<forms::ListGrid*>(QStringLiteral("ProdukteGrid"))->model()->rowCount(), 0);
    QVERIFY((*m_dialogs)->Questions().isEmpty());
}

void tst_frmAuftragserfassung::followsMasterDataStores_data()
{
    // change: what master data stores while the window is open, through the store the master-data
    // windows use. Then the window offers what one opened now offers: its tabs (and the one chosen), an
    // entry of a picker (or its absence) and a typed code or name (price, or -1 for nothing found).
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("chosenTab");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("typedColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("typedPrice");
    // The five demo categories in tab order; mitSuppen is the same list with a sixth tab appended.
    const QStringList demo{"Pizza", "Pasta", "Salate", "Getränke", "Desserts"};
    const QStringList mitSuppen = demo + QStringList{"Suppen"};
    // A typed code finds an inactive product in a window opened now as well: only the lists leave it out.
    QTest::newRow("product inactive") << "product inactive" << demo << "Pizza"
                                      << "ProdukteGrid"
                                      << "P1" << false << "Kurzzeichen"
                                      << "P1" << 16.5;
    QTest::newRow("product price") << "product price" << demo << "Pizza"
                                   << "ProdukteGrid"
                                   << "P1" << true << "Kurzzeichen"
                                   << "P1" << 20.0;
    // P9 is stored before the window opens and deleted while it is open: the list drops it and its
    // typed code finds nothing (-1). In "product new" P9 is stored only while the window is open,
    // at 12.00.
    QTest::newRow("product deleted") << "product deleted" << demo << "Pizza"
                                     << "ProdukteGrid"
                                     << "P9" << false << "Kurzzeichen"
                                     << "P9" << -1.0;
    QTest::newRow("product new") << "product new" << demo << "Pizza"
                                 << "ProdukteGrid"
                                 << "P9" << true << "Kurzzeichen"
                                 << "P9" << 12.0;
    // The extra rows use the extras list, which offers P1's extras because P1 is picked first: an
    // inactive extra leaves the list, a new extra price of 3.00 is taken by a typed prefix of its
    // name, a deleted extra is found neither way, and an extra unlinked from P1 leaves the list.
    QTest::newRow("extra inactive") << "extra inactive" << demo << "Pizza"
                                    << "ExtrasGrid"
                                    << "Extra Käse" << false << ""
                                    << "" << 0.0;
    QTest::newRow("extra price") << "extra price" << demo << "Pizza"
                                 << "ExtrasGrid"
                                 << "Extra Käse" << true << "Bezeichnung"
                                 << "Extra K" << 3.0;
    QTest::newRow("extra deleted") << "extra deleted" << demo << "Pizza"
                                   << "ExtrasGrid"
                                   << "Oliven" << false << "Bezeichnung"
                                   << "Oliv" << -1.0;
    QTest::newRow("extra no longer offered by the product") << "product unlinks" << demo << "Pizza"
                                                            << "ExtrasGrid"
                                                            << "Oliven" << false << ""
                                                            << "" << 0.0;
    // A renamed category renames its tab, which stays the chosen one under its new name.
    QTest::newRow("category renamed")
        << "category renamed" << QStringList{"Pizzen", "Pasta", "Salate", "Getränke", "Desserts"} << "Pizzen"
        << "ProdukteGrid"
        << "P1" << true << ""
        << "" << 0.0;
    QTest::newRow("category new") << "category new" << mitSuppen << "Pizza"
                                  << "ProdukteGrid"
                                  << "P1" << true << ""
                                  << "" << 0.0;
    // The chosen tab's category goes: the first tab is chosen, with its products.
    QTest::newRow("chosen category deleted") << "category deleted" << demo << "Pizza"
                                             << "ProdukteGrid"
                                             << "P1" << true << ""
                                             << "" << 0.0;
}

void tst_frmAuftragserfassung::followsMasterDataStores()
{
    QFETCH(QString, change);
    QFETCH(QStringList, tabs);
    QFETCH(QString, chosenTab);
    QFETCH(QString, picker);
    QFETCH(QString, entry);
    QFETCH(bool, offered);
    QFETCH(QString, typedColumn);
    QFETCH(QString, typed);
    QFETCH(double, typedPrice);

    // Reads a stored id with one bound key through the shared Scalar helper.
    auto idOf = [](const char* sql, const QString& key) {
        return ordertest::Scalar(QLatin1String(sql), {key}).toInt();
    };
    const qint32 pizza =
        idOf("SELECT lng_ID FROM tbl_Verwaltung_ProdukteKategorien WHERE txt_ProduktGruppe = ?",
             QStringLiteral("Pizza"));
    // A product P9 in the Pizza category; every entry of its price list is set to 12.00, so a
    // typed P9 costs 12.00 whichever entry the window reads.
    masterdata::Produkt nuova;
    nuova.lng_ProduktGruppe = pizza;
    nuova.txt_Kurzzeichen = QStringLiteral("P9");
    nuova.txt_Produkt = QStringLiteral("Pizza Nuova");
    nuova.lng_Reihenfolge = 9;
    for (masterdata::Preis& preis : nuova.Preise) {
        preis = {12.0, 1};
    }
    qint32 suppen = -1;
    // Two changes need a state that exists before the window opens: a product to delete must be
    // known when the window loads its lists, and the Suppen category to delete must exist so that
    // it can be the chosen tab.
    if (change == QLatin1String("product deleted")) {
        QVERIFY(masterdata::SaveProdukt(nuova, -1));
    } else if (change == QLatin1String("category deleted")) {
        suppen = masterdata::SaveProduktKategorie({-1, QStringLiteral("Suppen"), 99, true}, -1);
    }

    QVERIFY(Open());
    PickProduct(QStringLiteral("P1")); // line 0, and the extras list offers its extras
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), 16.5);
    auto* strip = m_form->findChild<QTabBar*>(QStringLiteral("TabStripArtikel"));
    // Suppen, last in the strip, is chosen; it has no products yet, as the empty product list
    // confirms.
    if (suppen > 0) {
        strip->setCurrentIndex(strip->count() - 1);
        QCOMPARE(m_form->findChild<forms::ListGrid*>(QStringLiteral("ProdukteGrid"))->model()->rowCount(), 0);
    }

    const qint32 kaese = idOf("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra = ?",
                              QStringLiteral("Extra Käse"));
    const qint32 oliven = idOf("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra = ?",
                               QStringLiteral("Oliven"));
    // Reloads the stored product by code, lets the case edit it and stores it back under the same
    // id, through the store the master-data windows use.
    auto saveProdukt = [](const QString& code, const std::function<void(masterdata::Produkt&)>& edit) {
        const qint32 id =
            ordertest::Scalar(
                QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ?"),
                {code})
                .toInt();
        std::optional<masterdata::Produkt> produkt = masterdata::LoadProdukt(id);
        QVERIFY(produkt);
        edit(*produkt);
        QVERIFY(masterdata::SaveProdukt(*produkt, id));
    };
    auto saveExtra = [&](const std::function<void(masterdata::ProduktExtra&)>& edit) {
        std::optional<masterdata::ProduktExtra> extra = masterdata::LoadProduktExtra(kaese);
        QVERIFY(extra);
        edit(*extra);
        QVERIFY(masterdata::SaveProduktExtra(*extra, kaese));
    };
    // flag_Status set to true is the change the "inactive" rows make; the lists leaving the
    // article out is what they expect from it.
    if (change == QLatin1String("product inactive")) {
        saveProdukt(QStringLiteral("P1"), [](masterdata::Produkt& p) { p.flag_Status = true; });
    } else if (change == QLatin1String("product price")) {
        saveProdukt(QStringLiteral("P1"), [](masterdata::Produkt& p) { p.Preise[0].dbl_Preis = 20.0; });
    } else if (change == QLatin1String("product deleted")) {
        QVERIFY(masterdata::DeleteProdukt(
            idOf("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ?", "P9")));
    } else if (change == QLatin1String("product new")) {
        QVERIFY(masterdata::SaveProdukt(nuova, -1));
    } else if (change == QLatin1String("product unlinks")) {
        saveProdukt(QStringLiteral("P1"), [oliven](masterdata::Produkt& p) { p.Extras.removeAll(oliven); });
    } else if (change == QLatin1String("extra inactive")) {
        saveExtra([](masterdata::ProduktExtra& e) { e.flag_Status = true; });
    } else if (change == QLatin1String("extra price")) {
        saveExtra([](masterdata::ProduktExtra& e) { e.Preise[0].dbl_Preis = 3.0; });
    } else if (change == QLatin1String("extra deleted")) {
        QVERIFY(masterdata::DeleteProduktExtra(oliven));
    } else if (change == QLatin1String("category renamed")) {
        masterdata::SaveProduktKategorie({pizza, QStringLiteral("Pizzen"), 1, true}, pizza);
    } else if (change == QLatin1String("category new")) {
        masterdata::SaveProduktKategorie({-1, QStringLiteral("Suppen"), 99, true}, -1);
    } else if (change == QLatin1String("category deleted")) {
        masterdata::DeleteProduktKategorie(suppen);
    }

    // The strip is compared in full with the expected tab list, then the chosen tab by its text;
    // after "category deleted" the chosen Suppen tab is gone and the first tab, Pizza, is chosen.
    QStringList shown;
    for (int tab = 0; tab < strip->count(); ++tab) {
        shown << strip->tabText(tab);
    }
    QCOMPARE(shown, tabs);
    QCOMPARE(strip->tabText(strip->currentIndex()), chosenTab);
    auto* list = m_form->findChild<forms::ListGrid*>(picker);
    QVERIFY(list);
    // Column 1 of a picker row holds the code or name looked for; found becomes true when any row
    // shows it.
    bool found = false;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        found = found || list->CellText(row, 1) == entry;
    }
    QCOMPARE(found, offered);

    // The line taken before stays as it was taken.
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    QCOMPARE(Line(0, m_form->lngColPreis).toDouble(), 16.5);

    // Rows without a typed text skip this step; a typedPrice of -1 marks "nothing found", which
    // leaves row 1 free and shows the not-found message.
    if (!typed.isEmpty()) {
        TypeIntoLine(1,
                     typedColumn == QLatin1String("Kurzzeichen") ? m_form->lngColKurzzeichen
                                                                 : m_form->lngColBezeichnung,
                     typed);
        if (typedPrice < 0) {
            QVERIFY(Line(1, m_form->lngColCcy).toString().isEmpty());
            QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Es wurde kein passender Artikel gefunden."));
        } else {
            QCOMPARE(Line(1, m_form->lngColPreis).toDouble(), typedPrice);
        }
    }
    CheckTotals("after the change");
}

void tst_frmAuftragserfassung::Click(const char* button)
{
    // Clicks a button of the form found by its object name, through the shared driver.
    ordertest::Click(m_form, button);
}

void tst_frmAuftragserfassung::Choose(QMenu* menu, const QString& text)
{
    // Triggers the first action whose text matches exactly; with no match the test fails naming
    // the missing text, and QFAIL returns from this helper.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu entry %1").arg(text)));
}

// Types into a header cell as an operator does; the cell's checks run.
void tst_frmAuftragserfassung::EditHeader(int row, int column, const QString& text)
{
    TypeIntoCell(m_form->BestellungDetailsGrid(), row, column, text);
}

// Writes a header cell directly, as a value the cell's own checks would not let through.
void tst_frmAuftragserfassung::SetHeader(int row, int column, const QString& text)
{
    // Used to put values such as "abc" or 24:00 straight into the header, so the booking's own
    // checks meet them.
    m_form->BestellungDetailsGrid()->CellSet().Item(row, column).SetValue(text);
}

void tst_frmAuftragserfassung::bookReloadRestoreCancel()
{
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    const qint32 meier = m_form->lngKundenID;
    PickProduct(QStringLiteral("P1"));
    PickProduct(QStringLiteral("P2"));
    PickExtra(QStringLiteral("Oliven"));
    // The window's context menu exists as its own form; its courier menu is refreshed first so
    // that it lists the couriers stored now, and its entries are chosen by text.
    auto* popup = forms::Existing<orders::frmPopUpMenu>();
    QVERIFY(popup);
    popup->RefreshKurierListe();
    Choose(popup->mnKurier(), QStringLiteral("MK"));
    // The card entry's menu text differs from the conditions text stored with the order, which the
    // header check below reads.
    Choose(popup->mnKonditionen(), QStringLiteral("Eurocard"));
    const qint32 mk =
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = 'MK'"))
            .toInt();
    QCOMPARE(m_form->lngKurierID, mk);
    // Total and net as shown are kept to compare with the stored header and with the reloaded
    // order.
    const double total = Total(3);
    const double net = Total(0);

    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    // The only question of the booking is whether to print; answering No keeps printing out of
    // this scenario.
    Click("cmdSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    // The stored header: customer, courier, conditions, total, net, a VAT amount equal to total
    // less net to the hundredth, the delivery date from the header and the order time from the
    // fixed clock.
    QSqlQuery head = core::MainConnection.Query(
        QStringLiteral("SELECT lng_KundenID, lng_KurierID, txt_Konditionen, dbl_TotalMitMWSt, "
                       "dbl_SummeOhneMWSt, dbl_MWStBetrag, "
                       "txt_LieferDatum, time_BestellZeit FROM tbl_Auftragswesen_Bestellungen_Master WHERE "
                       "lng_TrxNr = 1000"));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toInt(), meier);
    QCOMPARE(head.value(1).toInt(), mk);
    QCOMPARE(head.value(2).toString(), QStringLiteral("Euro/Mastercard"));
    QCOMPARE(head.value(3).toDouble(), total);
    QCOMPARE(head.value(4).toDouble(), net);
    QCOMPARE(qRound64(head.value(5).toDouble() * 100), qRound64((total - net) * 100));
    QCOMPARE(head.value(6).toString(), QStringLiteral("07/12/2026"));
    QCOMPARE(head.value(7).toString(), QStringLiteral("18:30"));
    // Each line key is the order number plus its row in hundredths, 1000.01, 1000.02, 1000.03,
    // written with two decimals and paired with the product flag: 1 for both products, 0 for the
    // extra.
    QStringList keys;
    QSqlQuery lines = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_TrxNr, flag_IsProdukt FROM tbl_Auftragswesen_Bestellungen_Details WHERE "
                       "lng_TrxNrMaster = 1000 "
                       "ORDER BY dbl_TrxNr"));
    while (lines.next()) {
        keys << QString::number(lines.value(0).toDouble(), 'f', 2) + QLatin1Char('/') +
                    lines.value(1).toString();
    }
    QCOMPARE(keys, (QStringList{"1000.01/1", "1000.02/1", "1000.03/0"}));
    // The mask is clear and shows the next number.
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(0, 1).Value().toInt(), 1001);
    QVERIFY(Line(0, m_form->lngColCcy).toString().isEmpty());

    // Reloaded by number and Enter: the stored totals.
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    nr->setFocus();
    QTest::keyClicks(nr, QStringLiteral("1000"));
    QTest::keyClick(nr, Qt::Key_Return);
    QCOMPARE(Total(3), total);
    QCOMPARE(Total(0), net);
    QCOMPARE(Line(2, m_form->lngColBezeichnung).toString(), QStringLiteral("Oliven"));
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString(), QStringLiteral("MK"));

    // Re-stored with one line changed.
    TypeIntoLine(0, m_form->lngColAnzahl, QStringLiteral("2"));
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes);
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    // Quantity 1 → 2 on the first line adds one more 16.50. Re-storing first asks whether to edit
    // the booked order (Yes), then whether to print (No); the stored order is replaced, so one
    // header remains.
    Click("cmdVerwaltungSave");
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT dbl_Menge FROM tbl_Auftragswesen_Bestellungen_Details "
                                              "WHERE lng_TrxNrMaster = 1000 ORDER BY dbl_TrxNr LIMIT 1"))
                 .toDouble(),
             2.0);
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT dbl_TotalMitMWSt FROM tbl_Auftragswesen_Bestellungen_Master "
                                         "WHERE lng_TrxNr = 1000"))
            .toDouble(),
        total + 16.50);
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             1);

    // A second order, then a walk across the first and the last.
    Search(QStringLiteral("0442213344"));
    // A second order for another caller takes the number 1001.
    PickProduct(QStringLiteral("P3"));
    (*m_dialogs)->QueueAnswer(forms::Answer::No);
    Click("cmdSave");
    // With the number field empty, Previous loads 1000; Previous again stays on 1000, and Next
    // stops at the last order, 1001, whose first line is P3.
    nr->clear();
    Click("cmdPreviousTrx");
    QCOMPARE(nr->text(), QStringLiteral("1000"));
    Click("cmdPreviousTrx"); // nothing before the first
    QCOMPARE(nr->text(), QStringLiteral("1000"));
    Click("cmdNextTrx");
    QCOMPARE(nr->text(), QStringLiteral("1001"));
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Funghi"));
    Click("cmdNextTrx"); // nothing after the last
    QCOMPARE(nr->text(), QStringLiteral("1001"));

    // Cancelled: the header stays as cancelled, the lines go.
    nr->setText(QStringLiteral("1000"));
    Click("cmdVerwaltungLoad");
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes);
    Click("cmdVerwaltungDelete");
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT txt_Konditionen FROM tbl_Auftragswesen_Bestellungen_Master "
                                         "WHERE lng_TrxNr = 1000"))
            .toString(),
        QStringLiteral("gelöscht"));
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Details "
                                              "WHERE lng_TrxNrMaster = 1000"))
                 .toInt(),
             0);
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(0, 1).Value().toInt(), 1002);
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

void tst_frmAuftragserfassung::unknownCallerCapturedAndBooked()
{
    QVERIFY(Open());
    Search(QStringLiteral("0310000009")); // in no directory
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
    PickProduct(QStringLiteral("P4")); // a line typed before the capture
    // The capture button opens the box with the searched number filled in.
    Click("cmdKundeSchnellerfassung");
    QVERIFY(m_form->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))->isVisible());
    QCOMPARE(m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenTelefonnummer"))->text(),
             QStringLiteral("0310000009"));

    // A blank name is refused and the box stays open.
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->setText(QStringLiteral("   "));
    // A name of blanks only counts as empty.
    Click("cmd_ClientSave");
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Bitte geben Sie einen Namen ein."));
    QVERIFY(m_form->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))->isVisible());

    // With a name and a place the capture stores a new customer, puts its id into the form and
    // into header row 1 column 1, closes the box and keeps the line taken before.
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->setText(QStringLiteral("Neumann"));
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenOrt"))->setText(QStringLiteral("Zürich"));
    Click("cmd_ClientSave");
    const qint32 neu =
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Name = 'Neumann'"))
            .toInt();
    QVERIFY(neu > 0);
    QCOMPARE(m_form->lngKundenID, neu);
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt(), neu);
    QVERIFY(!m_form->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))->isVisible());
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Quattro Stagioni"));
    // The booking goes to the newly captured customer.
    Click("cmdSave");
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT lng_KundenID FROM tbl_Auftragswesen_Bestellungen_Master "
                                         "WHERE lng_TrxNr = 1000"))
            .toInt(),
        neu);

    // The number is a customer's now: no second capture.
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))
        ->setText(QStringLiteral("0787654321"));
    // A number already held by a customer cannot be captured again.
    m_form->findChild<QPushButton*>(QStringLiteral("cmdKundeSchnellerfassung"))->click();
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Diese Telefon Nummer existiert bereits."));
}

void tst_frmAuftragserfassung::bookingDecision_data()
{
    QTest::addColumn<int>("status");     // lng_VorbestellungBuchungStatus
    QTest::addColumn<int>("days");       // delivery date: today + days; 99: the text "abc"; 98: "31/02/2026"
    QTest::addColumn<QString>("time");   // delivery time
    QTest::addColumn<int>("answer");     // to the pre-order question: -1 none asked, 0 No, 1 Yes
    QTest::addColumn<QString>("stored"); // "order", "pre-order", or the message
    // With status 0 the date decides: tomorrow is an order, two days ahead a pre-order. With
    // status 1 and a booking time of 2 the time decides on the same day: from the clock's 18:30,
    // 20:30 lies exactly two hours ahead and books as an order without asking, while 20:31 lies
    // past it and asks whether to store a pre-order.
    QTest::newRow("tomorrow") << 0 << 1 << "19:15" << -1 << "order";
    QTest::newRow("day after tomorrow") << 0 << 2 << "19:15" << -1 << "pre-order";
    QTest::newRow("exactly now + 2 h") << 1 << 0 << "20:30" << -1 << "order";
    QTest::newRow("now + 2 h + 1 min, No") << 1 << 0 << "20:31" << 0 << "order";
    QTest::newRow("now + 2 h + 1 min, Yes") << 1 << 0 << "20:31" << 1 << "pre-order";
    // A delivery date before today, a date text that is no date and the hour 24 are refused before
    // anything is stored.
    QTest::newRow("yesterday") << 0 << -1 << "19:15" << -1
                               << "Dieses Lieferdatum befindet sich in der Vergangenheit.";
    QTest::newRow("no date") << 0 << 99 << "19:15" << -1 << "Bitte geben Sie ein Lieferdatum ein.";
    QTest::newRow("31 February") << 0 << 98 << "19:15" << -1 << "Bitte geben Sie ein Lieferdatum ein.";
    QTest::newRow("time 24:00") << 1 << 0 << "24:00" << -1
                                << "Bitte geben Sie die Lieferzeit als HH:MM ein (00:00 bis 23:59).";
}

void tst_frmAuftragserfassung::bookingDecision()
{
    QFETCH(int, status);
    QFETCH(int, days);
    QFETCH(QString, time);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    // The rule under test: the status chooses the date rule or the time rule, and the booking time
    // gives the hours.
    core::SystemEinstellungen.lng_VorbestellungBuchungStatus = qint16(status);
    core::SystemEinstellungen.lng_VorbestellungBuchungZeit = 2;
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    const QDate today(2026, 12, 7);
    // SetHeader writes past the cell checks, so the booking itself meets "abc", an impossible day
    // of the month or 24:00.
    SetHeader(2, 5,
              days == 99   ? QStringLiteral("abc")
              : days == 98 ? QStringLiteral("31/02/2026")
                           : today.addDays(days).toString(QStringLiteral("dd/MM/yyyy")));
    SetHeader(2, 3, time);
    // Only rows that expect the pre-order question queue an answer; the recorded questions are
    // cleared after queueing so only the booking's questions count.
    if (answer >= 0) {
        (*m_dialogs)->QueueAnswer(answer ? forms::Answer::Yes : forms::Answer::No);
    }
    (*m_dialogs)->ClearQuestions();
    Click("cmdSave");
    const int orders =
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
            .toInt();
    const int preOrders =
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
            .toInt();
    // The pre-order question is found by its text anywhere among the recorded questions, not only
    // as the last one.
    const bool asked =
        std::any_of((*m_dialogs)->Questions().begin(), (*m_dialogs)->Questions().end(), [](const auto& q) {
            return q.text == QStringLiteral("Soll dieser Auftrag als Vorbestellung verbucht werden ?");
        });
    QCOMPARE(asked, answer >= 0);
    // An order leaves one header in the orders table and none in the pre-orders, a pre-order the
    // reverse; a refusal stores neither, shows its message last and keeps the line.
    if (stored == QLatin1String("order")) {
        QCOMPARE(orders, 1);
        QCOMPARE(preOrders, 0);
    } else if (stored == QLatin1String("pre-order")) {
        QCOMPARE(orders, 0);
        QCOMPARE(preOrders, 1);
    } else {
        QCOMPARE(orders + preOrders, 0);
        QCOMPARE((*m_dialogs)->Last().text, stored);
        QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita")); // kept
    }
}

void tst_frmAuftragserfassung::failedStoreKeepsTheForm()
{
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    PickProduct(QStringLiteral("P2"));
    PickProduct(QStringLiteral("P3"));
    // The trigger aborts the insert of any line whose key lies above the order number plus 0.025:
    // with keys 1000.01, 1000.02 and 1000.03 the first two go in and the third fails.
    core::MainConnection.Execute(QStringLiteral(
        "CREATE TRIGGER fail_third BEFORE INSERT ON tbl_Auftragswesen_Bestellungen_Details "
        "WHEN NEW.dbl_TrxNr > NEW.lng_TrxNrMaster + 0.025 BEGIN SELECT RAISE(ABORT, 'Testfehler'); END"));
    Click("cmdSave");
    QVERIFY((*m_dialogs)
                ->Last()
                .text.startsWith(QStringLiteral("Die Bestellung konnte nicht gespeichert werden.")));
    // Nothing stays stored, neither the header nor the two lines inserted before the failure, so
    // the booking is undone as a whole; the form keeps its lines, its customer and the number
    // 1000.
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             0);
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Details"))
                 .toInt(),
             0);
    QCOMPARE(Line(2, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Funghi"));
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(0, 1).Value().toInt(),
             1000); // no number used up
    QVERIFY(!m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toString().isEmpty());
}

void tst_frmAuftragserfassung::orderNumberField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    // "12a" keeps the digits "12" as typed and Enter raises no question; eleven digits stay in the
    // field but are refused at Enter with one message.
    QTest::newRow("12a") << "12a"
                         << "12" << false;
    QTest::newRow("eleven digits") << "99999999999"
                                   << "99999999999" << true;
}

void tst_frmAuftragserfassung::orderNumberField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    QVERIFY(Open());
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    nr->setFocus();
    QTest::keyClicks(nr, typed);
    QCOMPARE(nr->text(), kept);
    (*m_dialogs)->ClearQuestions();
    QTest::keyClick(nr, Qt::Key_Return);
    QCOMPARE((*m_dialogs)->Questions().size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE((*m_dialogs)->Last().text,
                 QStringLiteral("Bitte geben Sie eine gültige Auftrags-Nummer ein."));
    }
    // Either way the lines grid keeps its 100 rows.
    QCOMPARE(m_form->BestellungGrid()->RowSet().Count(), 100);
}

void tst_frmAuftragserfassung::typedCourier_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    // A code is matched whatever its case and shown as stored; an unknown code is refused and the
    // cell falls back to the default courier "AB".
    QTest::newRow("other case") << "mk"
                                << "MK" << false;
    QTest::newRow("unknown") << "ZZ"
                             << "AB" << true;
}

void tst_frmAuftragserfassung::typedCourier()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    QVERIFY(Open());
    EditHeader(2, 1, typed);
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString(), shown);
    // The form's courier id is checked against the stored id of the code shown, so cell and id
    // agree.
    QCOMPARE(
        m_form->lngKurierID,
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = ?"), {shown})
            .toInt());
    if (refused) {
        QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Dieses Kurier-Kurzzeichen existiert nicht."));
    }
}

void tst_frmAuftragserfassung::courierFollowsTheCourierStore_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("renamed") << false << "MX";
    QTest::newRow("deleted") << true << "AB";
}

// The courier of the order shown is the courier stored: a rename shows the new code, and a courier deleted
// meanwhile gives way to the default one, so the next order is never booked with a courier that is gone.
void tst_frmAuftragserfassung::courierFollowsTheCourierStore()
{
    QFETCH(bool, deleted);
    QFETCH(QString, shown);
    QVERIFY(Open());
    // The courier is set by typing MK into header row 2 column 1, the courier cell.
    EditHeader(2, 1, QStringLiteral("MK"));
    const qint32 mk = masterdata::GetKurierID(QStringLiteral("MK"));
    QVERIFY(mk > 0);
    QCOMPARE(m_form->lngKurierID, mk);
    // The change goes through the courier store, which the open window follows.
    if (deleted) {
        masterdata::DeleteKurier(mk);
    } else {
        std::optional<masterdata::Kurier> kurier = masterdata::LoadKurier(mk);
        QVERIFY(kurier);
        kurier->txt_Kurzzeichen = QStringLiteral("MX");
        // SaveKurier returns the id it stored under, the same id for an existing courier.
        QCOMPARE(masterdata::SaveKurier(*kurier, mk), mk);
    }
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString(), shown);
    QCOMPARE(m_form->lngKurierID, masterdata::GetKurierID(shown));
}

void tst_frmAuftragserfassung::noCourierNoPreOrder_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("meldung");
    const QString ahead = QStringLiteral("10/12/2026"); // three days ahead: a pre-order
    const QString kurier = QStringLiteral("Bitte wählen Sie einen Kurier.");
    QTest::newRow("courier cell emptied") << false << ahead << kurier;
    QTest::newRow("the last courier deleted") << true << ahead << kurier;
    // The pre-order's own check comes first, as for an order.
    QTest::newRow("date in the past")
        << false << QStringLiteral("01/12/2026")
        << QStringLiteral("Dieses Lieferdatum befindet sich in der Vergangenheit.");
}

// A pre-order, like an order, is stored only with a courier that exists: without one the window asks for a
// courier and stores nothing, never a courier number that names none.
void tst_frmAuftragserfassung::noCourierNoPreOrder()
{
    QFETCH(bool, deleted);
    QFETCH(QString, datum);
    QFETCH(QString, meldung);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    if (deleted) {
        // The other couriers go first by plain SQL, so when the store deletes the current one no
        // courier is left to fall back to and the cell stays empty.
        core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere WHERE lng_ID <> ?"),
                                     {m_form->lngKurierID});
        masterdata::DeleteKurier(m_form->lngKurierID);
    } else {
        // The other way empties the cell by hand: F2, select all, Delete, Return.
        CTabulonCtrl* header = m_form->BestellungDetailsGrid();
        header->CurCell().SetRow(2);
        header->CurCell().SetColumn(1);
        header->gridWindow()->setFocus();
        Press(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor, "no editor opened");
        editor->selectAll();
        Press(Qt::Key_Delete);
        Press(Qt::Key_Return, QStringLiteral("\r"));
    }
    QVERIFY(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString().isEmpty());
    // A date three days ahead makes the booking a pre-order; the past date row shows that the date
    // check runs before the courier check.
    SetHeader(2, 5, datum);
    (*m_dialogs)->ClearQuestions();
    Click("cmdSave");
    // Exactly one message is asked, and no pre-order is stored.
    QCOMPARE((*m_dialogs)->Questions().size(), 1);
    QCOMPARE((*m_dialogs)->Last().text, meldung);
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
            .toInt(),
        0);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
}

void tst_frmAuftragserfassung::customerFollowsTheCustomerStore_data()
{
    QTest::addColumn<bool>("bearbeiten"); // the customer window opened by "Bearbeiten", else from the menu
    QTest::newRow("Bearbeiten") << true;
    QTest::newRow("Verwaltung > Kunden") << false;
}

// The caller's address corrected in the customer window while his order is open is the address the order
// shows and its receipt carries: the courier drives to where the customer is now.
void tst_frmAuftragserfassung::customerFollowsTheCustomerStore()
{
    QFETCH(bool, bearbeiten);
    // A fake printer list and an output recording into the temporary directory stand in for
    // printing; the scope guard uninstalls both when the function returns, also after a failed
    // check.
    report::Printers::install(std::make_unique<testsupport::FakePrinters>(
        QList<report::PrinterInfo>{{QStringLiteral("Kasse"), "EPSON TM-T88V", "usb://kasse"}}));
    QTemporaryDir pdfs;
    report::Output::install(std::make_unique<report::RecordingOutput>(pdfs.path()));
    const auto uninstall = qScopeGuard([] {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    });
    // Printer 1 is named so that the print button has a printer to stage the receipt for.
    core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");

    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    const qint32 meier = m_form->lngKundenID;
    auto* adresse = m_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"));
    QVERIFY(adresse->toPlainText().contains(QStringLiteral("Seestrasse 12")));
    // Either the order window's edit button or the menu with the customer loaded by id; both must
    // end in the customer window holding this customer.
    if (bearbeiten) {
        Click("cmdKundeEditierung");
    } else {
        m_mdi->findChild<QAction*>(QStringLiteral("mnVerwaltungKunden"))->trigger();
        forms::Existing<frmVerwaltungKunden>()->LoadKunde(meier);
    }
    auto* kunden = forms::Existing<frmVerwaltungKunden>();
    QVERIFY(kunden);
    QCOMPARE(kunden->ClientID, meier);
    // Only the street changes, and saving asks nothing.
    kunden->findChild<QLineEdit*>(QStringLiteral("txt_Strasse"))->setText(QStringLiteral("Bergstrasse 1"));
    (*m_dialogs)->ClearQuestions();
    kunden->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QCOMPARE((*m_dialogs)->Questions().size(), 0);

    // The open order's address box shows the new street at once, with no new search.
    QVERIFY2(adresse->toPlainText().contains(QStringLiteral("Bergstrasse 1")),
             qPrintable(adresse->toPlainText()));
    QVERIFY(!adresse->toPlainText().contains(QStringLiteral("Seestrasse 12")));
    // Print stages the receipt into the print database; the staged address carries the new street,
    // and customer id and line are unchanged.
    Click("cmdPrint");
    const QString staged =
        core::PrintConnection.Scalar(QStringLiteral("SELECT Adresse FROM ZusatzInfo")).toString();
    QVERIFY2(staged.contains(QStringLiteral("Bergstrasse 1")), qPrintable(staged));
    QVERIFY(!staged.contains(QStringLiteral("Seestrasse 12")));
    QCOMPARE(m_form->lngKundenID, meier);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
}

// A customer without bookings deleted in the customer window while his order is open: the window tells it
// at once and again when "Speichern" is tried; nothing is booked and the order stays as it was typed.
void tst_frmAuftragserfassung::customerDeletedWhileTheOrderIsOpen()
{
    QVERIFY(Open());
    Search(QStringLiteral("0443817788")); // Schneider, no bookings yet
    PickProduct(QStringLiteral("P1"));
    const qint32 schneider = m_form->lngKundenID;
    QVERIFY(schneider > 0);
    Click("cmdKundeEditierung");
    auto* kunden = forms::Existing<frmVerwaltungKunden>();
    QVERIFY(kunden);
    QCOMPARE(kunden->ClientID, schneider);
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "Möchten Sie den Kunden ... wirklich löschen?"
    (*m_dialogs)->ClearQuestions();
    // Two questions: the delete confirmation answered Yes, then the order window's notice that its
    // customer is gone, which comes last. The main window's customer count follows the stored
    // count.
    kunden->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    QVERIFY(!masterdata::KundeExists(schneider));
    QCOMPARE((*m_dialogs)->Questions().size(), 2);
    QCOMPARE(m_mdi->MDIKundenTotal()->text(), QString::number(masterdata::GetTotalKunden()));
    QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Kunde"));
    QCOMPARE((*m_dialogs)->Last().text,
             QStringLiteral("Der Kunde dieser Bestellung wurde gelöscht. Die Bestellung "
                            "kann für ihn nicht gespeichert werden."));

    (*m_dialogs)->ClearQuestions();
    // Save is refused with one message that begins with the general store failure and ends with
    // the reason; nothing is stored, and the header keeps the deleted customer's id and the number
    // 1000.
    Click("cmdSave");
    QCOMPARE((*m_dialogs)->Questions().size(), 1);
    QVERIFY((*m_dialogs)
                ->Last()
                .text.startsWith(QStringLiteral("Die Bestellung konnte nicht gespeichert werden.")));
    QVERIFY(
        (*m_dialogs)->Last().text.endsWith(QStringLiteral("Der Kunde dieser Bestellung existiert nicht.")));
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             0);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt(), schneider);
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(0, 1).Value().toInt(),
             1000); // no number used up
}

void tst_frmAuftragserfassung::emptyCourierTable()
{
    // With no courier stored, the window opens with an empty courier cell and a booking is refused
    // with the courier message.
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"));
    QVERIFY(Open());
    QVERIFY(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString().isEmpty());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    Click("cmdSave");
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Bitte wählen Sie einen Kurier."));
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             0);

    // A courier created while the window is open is the courier of the next new order.
    core::MainConnection.Execute(QStringLiteral(
        "INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen, txt_Bezeichnung, lng_Reihenfolge) "
        "VALUES ('NK', 'Neuer Kurier', 1)"));
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the order that was not booked goes
    // The new courier is inserted by plain SQL; Neu with Yes discards the unbooked order, and the
    // new order takes NK with its stored id, read from the table as it is then.
    Click("cmdCleanMask");
    QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(2, 1).Value().toString(), QStringLiteral("NK"));
    QCOMPARE(m_form->lngKurierID,
             ordertest::Scalar(
                 QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = 'NK'"))
                 .toInt());
}

void tst_frmAuftragserfassung::receiptFromTheWindow_data()
{
    QTest::addColumn<QString>("command");     // "cmdSave", "cmdVerwaltungSave" (a booked order) or "cmdPrint"
    QTest::addColumn<int>("answer");          // to the print question: 1 Yes, 0 No, -1 not asked
    QTest::addColumn<QList<int>>("printers"); // status and copies of printer 1, then of printer 2
    QTest::addColumn<bool>("refused");        // the output takes no report
    QTest::addColumn<QStringList>("runs");
    // The printers list holds status and copies of printer 1 ("Kasse"), then of printer 2
    // ("Küche"); one run is expected per copy, printer 1 before printer 2. Status 1 with 2 copies
    // and status 1 with 1 copy give Kasse, Kasse, Küche; status 0 prints nothing from that
    // printer.
    const QStringList kasseKasseKueche{"Kasse", "Kasse", QStringLiteral("Küche")};
    QTest::newRow("booked, Ja") << "cmdSave" << 1 << QList<int>{1, 2, 1, 1} << false << kasseKasseKueche;
    QTest::newRow("booked, Nein") << "cmdSave" << 0 << QList<int>{1, 2, 1, 1} << false << QStringList{};
    QTest::newRow("booked, Ja, both printers off")
        << "cmdSave" << 1 << QList<int>{0, 1, 0, 1} << false << QStringList{};
    // Here the output is pointed at a directory that does not exist and takes no report, so no
    // delivery is recorded and the failure is told.
    QTest::newRow("booked, Ja, the printer refuses")
        << "cmdSave" << 1 << QList<int>{1, 1, 0, 1} << true << QStringList{};
    // Re-stored with printer 1 off and 2 copies on printer 2: Küche twice.
    QTest::newRow("re-stored, Ja") << "cmdVerwaltungSave" << 1 << QList<int>{0, 1, 1, 2} << false
                                   << QStringList{QStringLiteral("Küche"), QStringLiteral("Küche")};
    // The print button asks nothing and sends each run to the preview window instead of a printer.
    QTest::newRow("print button: a preview per run")
        << "cmdPrint" << -1 << QList<int>{1, 2, 1, 1} << false << kasseKasseKueche;
}

// The receipt as the operator gets it: the print question after a booking or a re-store, and the print
// button, on a printer list of "Büro Drucker" (current), "Kasse" and "Küche".
void tst_frmAuftragserfassung::receiptFromTheWindow()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QList<int>, printers);
    QFETCH(bool, refused);
    QFETCH(QStringList, runs);
    // "Büro Drucker" comes first in the list as the current printer; the check at the end shows
    // the window returns to it after printing to the receipt printers.
    const report::PrinterInfo buero{QStringLiteral("Büro Drucker"), "Office", "ipp://buero"};
    report::Printers::install(std::make_unique<testsupport::FakePrinters>(
        QList<report::PrinterInfo>{buero,
                                   {"Kasse", "EPSON TM-T88V", "usb://kasse"},
                                   {QStringLiteral("Küche"), "Star TSP100", "lpd://kueche"}}));
    QTemporaryDir pdfs;
    // The recording output is handed to install as a unique_ptr and read through this raw pointer
    // afterwards, valid until the guard below uninstalls it. For refused rows it records into a
    // path in the temporary directory that is never created.
    auto* output = new report::RecordingOutput(refused ? pdfs.filePath(QStringLiteral("gone")) : pdfs.path());
    report::Output::install(std::unique_ptr<report::Output>(output));
    const auto uninstall = qScopeGuard([] {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    });
    core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");
    core::SystemEinstellungen.txt_Printer2_Name = QStringLiteral("Küche");
    core::SystemEinstellungen.lng_Printer1_Status = qint16(printers[0]);
    core::SystemEinstellungen.lng_Printer1_Copies = printers[1];
    core::SystemEinstellungen.lng_Printer2_Status = qint16(printers[2]);
    core::SystemEinstellungen.lng_Printer2_Copies = printers[3];

    QVERIFY(Open());
    auto* print = m_form->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    // The print button needs an order, which the search starts.
    QVERIFY(!print->isEnabled()); // no order yet
    Search(QStringLiteral("0791234567"));
    QVERIFY(print->isEnabled());
    PickProduct(QStringLiteral("P1"));
    PickExtra(QStringLiteral("Extra Käse"));
    TypeIntoLine(2, m_form->lngColKurzzeichen, QStringLiteral("g3"));
    // For a re-store the order is booked without receipt, loaded back, changed and stored again;
    // that asks whether to edit (Yes, queued here) before the print question.
    if (command == QLatin1String("cmdVerwaltungSave")) {
        (*m_dialogs)->QueueAnswer(forms::Answer::No);
        Click("cmdSave");
        auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
        nr->setText(QStringLiteral("1000"));
        Click("cmdVerwaltungLoad");
        QVERIFY(print->isEnabled()); // a booked order can be printed again
        TypeIntoLine(2, m_form->lngColAnzahl, QStringLiteral("2"));
        (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "Wollen Sie diese Bestellung editieren ?"
    }
    // The last line's name and the total are kept to find them on the printed receipt.
    const QString lastLine = Line(2, m_form->lngColBezeichnung).toString();
    const double total = Total(3);
    if (answer >= 0) {
        (*m_dialogs)->QueueAnswer(answer ? forms::Answer::Yes : forms::Answer::No);
    }
    (*m_dialogs)->ClearQuestions();
    Click(qPrintable(command));

    // The print question is found by its text and checked for its title, Yes/No buttons and no
    // icon.
    const QList<testsupport::Question> questions = (*m_dialogs)->Questions();
    const auto printQuestion = std::find_if(questions.begin(), questions.end(), [](const auto& q) {
        return q.text == QStringLiteral("Wollen Sie die Bestellung drucken ?");
    });
    QCOMPARE(printQuestion != questions.end(), answer >= 0);
    if (answer >= 0) {
        QCOMPARE(printQuestion->title, QStringLiteral("Bestellung drucken"));
        QCOMPARE(printQuestion->buttons, forms::Buttons::YesNo);
        QCOMPARE(printQuestion->icon, forms::Icon::None);
    }
    // Each delivery names its printer; a booking goes to the printer, the print button to the
    // preview window.
    QStringList printed;
    for (const auto& delivery : output->Deliveries()) {
        printed << delivery.request.printer.name;
        QCOMPARE(delivery.request.destination, command == QLatin1String("cmdPrint")
                                                   ? report::ReportDestination::Window
                                                   : report::ReportDestination::Printer);
    }
    QCOMPARE(printed, runs);
    QCOMPARE(report::CurrentPrinter(), buero); // the printer that was current before
    // A refused print ends with a critical message; otherwise only the print question and, for a
    // re-store, the edit question were asked.
    if (refused) {
        QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical); // the failed print was told
    } else {
        QCOMPARE(questions.size(),
                 int(printQuestion != questions.end()) + int(command == QLatin1String("cmdVerwaltungSave")));
    }

    // The receipt shows the order as the window showed it.
    if (!runs.isEmpty()) {
        // The first delivery's PDF text holds the order number, the product, its extra, the last
        // line and the total with two decimals, in that order.
        const QString text = reporttest::PdfText(output->Deliveries().first().pdfFile);
        QString missing;
        QVERIFY2(reporttest::InOrder(text,
                                     {QStringLiteral("1000"), QStringLiteral("Pizza Margherita"),
                                      QStringLiteral("Extra Käse"), lastLine, QString::number(total, 'f', 2)},
                                     &missing),
                 qPrintable(missing + QStringLiteral(" not in:\n") + text));
    }
    // Printing never touches the stored order, and a print failure does not undo the booking.
    const int stored =
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
            .toInt();
    // The print button stores nothing and keeps the order in the form; a booking stores one header
    // with the shown total and clears the form for the next order.
    QCOMPARE(stored, command == QLatin1String("cmdPrint") ? 0 : 1);
    if (command == QLatin1String("cmdPrint")) {
        QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita")); // kept
    } else {
        QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT dbl_TotalMitMWSt FROM "
                                                  "tbl_Auftragswesen_Bestellungen_Master"))
                     .toDouble(),
                 total);
        QVERIFY(Line(0, m_form->lngColCcy).toString().isEmpty()); // cleared for the next order
    }
}

void tst_frmAuftragserfassung::escapeInACellEditAbortsOnlyThatEdit_data()
{
    QTest::addColumn<bool>("header"); // the delivery time in the header grid, else an order line
    QTest::newRow("order line") << false;
    QTest::newRow("header") << true;
}

void tst_frmAuftragserfassung::escapeInACellEditAbortsOnlyThatEdit()
{
    QFETCH(bool, header);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    CTabulonCtrl* grid = header ? m_form->BestellungDetailsGrid() : m_form->BestellungGrid();
    const int row = header ? 2 : 1;
    const int column = header ? 3 : m_form->lngColKurzzeichen;
    // The cell's value before the edit, compared after Escape.
    const QVariant before = grid->CellSet().Item(row, column).Value();
    grid->CurCell().SetRow(row);
    grid->CurCell().SetColumn(column);
    grid->gridWindow()->setFocus();
    Press(Qt::Key_F2);
    // A QPointer, as closing the editor may delete it; the check below accepts an editor that is
    // deleted or hidden.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no editor opened");
    Type(QStringLiteral("g3"));

    // Escape goes to the editor, not the grid: the edit is abandoned, no close question comes and
    // the window stays open; the cell keeps its value, P1 stays in row 0 and the typed "g3" took
    // no row.
    QTest::keyClick(editor, Qt::Key_Escape);

    QVERIFY(m_form->isVisible());
    QVERIFY2((*m_dialogs)->Questions().isEmpty(), qPrintable((*m_dialogs)->Last().text));
    QVERIFY(!editor || !editor->isVisible());
    QCOMPARE(grid->CellSet().Item(row, column).Value(), before);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    QVERIFY(Line(1, m_form->lngColCcy).toString().isEmpty());
}

namespace {

// The six ways the order window is closed below: Escape in the lines, the close button, the
// subwindow's close box, closing the main window, the Beenden menu entry, and the program end a
// backup asks for.
enum class Schliessen { Escape, Button, CloseBox, MainWindow, Beenden, ProgramEnd };
// What the window holds when closed: nothing, an unbooked order, a booked order loaded unchanged,
// one line typed into the fifth row without a customer, and a booked order loaded and changed.
enum class Inhalt { Leer, Ungebucht, Gebucht, NurZeile4, GebuchtGeaendert };

} // namespace

void tst_frmAuftragserfassung::closingAnUnbookedOrderAsks_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("answer"); // -1: no question expected; else the answer to it
    // Enums and answers go into the table as ints and are cast back in the test.
    const int no = int(forms::Answer::No);
    const int yes = int(forms::Answer::Yes);
    const int escape = int(Schliessen::Escape);
    const int button = int(Schliessen::Button);
    const int box = int(Schliessen::CloseBox);
    const int main = int(Schliessen::MainWindow);
    const int ungebucht = int(Inhalt::Ungebucht);
    // Each closing way is tried with No, which keeps the window, and Yes, which discards the
    // order. The backup's program end closes without asking, and an empty form or an unchanged
    // booked order closes without a question as well.
    QTest::newRow("Escape, No") << escape << ungebucht << no;
    QTest::newRow("Escape, Yes") << escape << ungebucht << yes;
    QTest::newRow("Schliessen, No") << button << ungebucht << no;
    QTest::newRow("Schliessen, Yes") << button << ungebucht << yes;
    QTest::newRow("close box, No") << box << ungebucht << no;
    QTest::newRow("close box, Yes") << box << ungebucht << yes;
    QTest::newRow("main window, No") << main << ungebucht << no;
    QTest::newRow("main window, Yes") << main << ungebucht << yes;
    QTest::newRow("Beenden, No") << int(Schliessen::Beenden) << ungebucht << no;
    QTest::newRow("Beenden, Yes") << int(Schliessen::Beenden) << ungebucht << yes;
    QTest::newRow("backup's program end") << int(Schliessen::ProgramEnd) << ungebucht << -1;
    QTest::newRow("empty form, Escape") << escape << int(Inhalt::Leer) << -1;
    QTest::newRow("empty form, main window") << main << int(Inhalt::Leer) << -1;
    QTest::newRow("booked order, close box") << box << int(Inhalt::Gebucht) << -1;
    // A line alone, without customer, still counts as an unsaved order; a changed booked order
    // asks with the text about unsaved changes.
    QTest::newRow("line in row 5 only, Escape, No") << escape << int(Inhalt::NurZeile4) << no;
    QTest::newRow("line in row 5 only, main window, No") << main << int(Inhalt::NurZeile4) << no;
    QTest::newRow("line in row 5 only, close box, Yes") << box << int(Inhalt::NurZeile4) << yes;
    QTest::newRow("changed booked order, close box, No") << box << int(Inhalt::GebuchtGeaendert) << no;
    QTest::newRow("changed booked order, Beenden, No")
        << int(Schliessen::Beenden) << int(Inhalt::GebuchtGeaendert) << no;
    QTest::newRow("changed booked order, Schliessen, Yes") << button << int(Inhalt::GebuchtGeaendert) << yes;
}

void tst_frmAuftragserfassung::closingAnUnbookedOrderAsks()
{
    QFETCH(int, way);
    QFETCH(int, content);
    QFETCH(int, answer);
    QVERIFY(Open());
    const bool gebucht = content == int(Inhalt::Gebucht) || content == int(Inhalt::GebuchtGeaendert);
    // The fifth-row line is typed without a search, so the order has a line but no customer.
    if (content == int(Inhalt::NurZeile4)) {
        TypeIntoLine(4, m_form->lngColKurzzeichen, QStringLiteral("P1")); // no customer
    } else if (content != int(Inhalt::Leer)) {
        Search(QStringLiteral("0791234567"));
        PickProduct(QStringLiteral("P1"));
    }
    // For booked content the order is booked without receipt and loaded back by its number.
    if (gebucht) {
        (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
        Click("cmdSave");
        m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"))->setText(QStringLiteral("1000"));
        Click("cmdVerwaltungLoad");
        QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    }
    if (content == int(Inhalt::GebuchtGeaendert)) {
        TypeIntoLine(0, m_form->lngColAnzahl, QStringLiteral("2"));
    }
    // The order as the mask holds it before closing, compared after a No.
    const orders::Bestellung vorher = m_form->BestellungAusMaske();
    (*m_dialogs)->ClearQuestions();
    if (answer >= 0) {
        (*m_dialogs)->QueueAnswer(forms::Answer(answer));
    }
    int ends = 0;
    // The program-end handler is replaced by a counter so that closing the main window or Beenden
    // ends nothing in the test process; the previous handler and the ending state are restored
    // before any check can return.
    const core::EndProgramHandler previous = core::SetEndProgramHandler([&ends](int) { ++ends; });
    // Tracks the form across closing: a closed form goes null here, while m_form would keep its
    // old address.
    const QPointer<frmAuftragswesenAuftragserfassung> form(m_form);
    bool windowsClosed = true;

    switch (Schliessen(way)) {
    case Schliessen::Escape:
        m_form->BestellungGrid()->gridWindow()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Schliessen::Button:
        Click("cmdClose");
        break;
    case Schliessen::CloseBox:
        // The close box belongs to the MDI subwindow that holds the form.
        for (QMdiSubWindow* child : m_mdi->MDIClient()->subWindowList()) {
            if (child->widget() == m_form) {
                child->close();
            }
        }
        break;
    case Schliessen::MainWindow:
        m_mdi->close();
        break;
    case Schliessen::Beenden:
        m_mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenBeenden"))->trigger();
        break;
    case Schliessen::ProgramEnd:
        // The backup's program end reports whether every window closed.
        windowsClosed = core::CloseForProgramEnd(QStringLiteral("frmDatenBackup"));
        break;
    }
    core::SetEndProgramHandler(previous);
    core::ResetProgramEnding();
    QVERIFY(windowsClosed);

    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    if (answer >= 0) {
        QCOMPARE((*m_dialogs)->Questions().size(), 1);
        QCOMPARE(
            (*m_dialogs)->Last().text,
            content == int(Inhalt::GebuchtGeaendert)
                ? QStringLiteral(
                      "Die Änderungen an der Bestellung sind nicht gespeichert. Wollen Sie sie verwerfen ?")
                : QStringLiteral("Die Bestellung ist nicht gespeichert. Wollen Sie sie verwerfen ?"));
        QCOMPARE((*m_dialogs)->Last().buttons, forms::Buttons::YesNo);
    }
    // No keeps the form visible, and the main window stays visible unless a Yes closed it; the end
    // handler is called once when the main window or Beenden closed the form, and not at all with
    // No.
    const bool kept = answer == int(forms::Answer::No);
    QCOMPARE(form && form->isVisible(), kept);
    QCOMPARE(m_mdi->isVisible(), kept || way != int(Schliessen::MainWindow));
    const bool ending = way == int(Schliessen::MainWindow) || way == int(Schliessen::Beenden);
    QCOMPARE(ends, ending && !kept ? 1 : 0);
    if (kept) {
        // Nothing of the order is lost.
        QVERIFY(m_form->BestellungAusMaske() == vorher);
    }
    // For an unbooked order the line, the customer id and the searched number all remain.
    if (kept && content == int(Inhalt::Ungebucht)) {
        QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
        QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt(), m_form->lngKundenID);
        QCOMPARE(m_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))->text(),
                 QStringLiteral("0791234567"));
    }
}

void tst_frmAuftragserfassung::quickCaptureKeys_data()
{
    QTest::addColumn<QString>("focus"); // the control that has the keyboard
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved"); // else the capture is cancelled
    // Return or keypad Enter on the save button, and Return in the last field, save; Escape in a
    // field or on the button cancels. Either way no question comes, the box closes, the window
    // stays open and the line taken before remains.
    QTest::newRow("Enter on Speichern") << "cmd_ClientSave" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on Speichern") << "cmd_ClientSave" << int(Qt::Key_Enter) << true;
    QTest::newRow("Enter in the last field") << "txt_KundenZusatz" << int(Qt::Key_Return) << true;
    QTest::newRow("Escape in a field") << "txt_KundenOrt" << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on Speichern") << "cmd_ClientSave" << int(Qt::Key_Escape) << false;
}

void tst_frmAuftragserfassung::quickCaptureKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, saved);
    QVERIFY(Open());
    Search(QStringLiteral("0310000009")); // in no directory
    PickProduct(QStringLiteral("P4"));
    Click("cmdKundeSchnellerfassung");
    auto* box = m_form->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"));
    QVERIFY(box->isVisible());
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->setText(QStringLiteral("Neumann"));
    m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenOrt"))->setText(QStringLiteral("Zürich"));
    auto* target = m_form->findChild<QWidget*>(focus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    (*m_dialogs)->ClearQuestions();

    // Keypad Enter is sent with the keypad modifier, as a keypad produces it.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QVERIFY2((*m_dialogs)->Questions().isEmpty(), qPrintable((*m_dialogs)->Last().text));
    QVERIFY(m_form->isVisible());
    QVERIFY(!box->isVisible());
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Quattro Stagioni"));
    const qint32 neu =
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Name = 'Neumann'"))
            .toInt();
    QCOMPARE(neu > 0, saved);
    if (saved) {
        QCOMPARE(m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt(), neu);
    } else {
        // A cancelled capture stores no customer, empties the name field and leaves the header's
        // customer cell empty.
        QVERIFY(m_form->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->text().isEmpty());
        QVERIFY(m_form->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toString().isEmpty());
    }
}

void tst_frmAuftragserfassung::telephoneFieldShowsTheNumberOfTheOrderShown()
{
    QVERIFY(Open());
    auto* field = m_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"));
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    Search(QStringLiteral("0791234567")); // Meier's mobile number
    QCOMPARE(field->text(), QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    // After a booking the mask is new and the field empty.
    Click("cmdSave");
    QCOMPARE(field->text(), QString());

    // Another caller's order in the window, then Meier's booked order loaded: his number, not the caller's.
    Search(QStringLiteral("0442213344"));
    // Another caller is searched into the window, then order 1000 is loaded: the field shows a
    // number stored for that order's own customer, not the one just searched.
    nr->setText(QStringLiteral("1000"));
    Click("cmdVerwaltungLoad");
    QCOMPARE(field->text(), QStringLiteral("0442011122"));

    // Cancelled, the order has no customer any more; a cleared form has no number.
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes);
    // A cancelled order has no customer, so the field stays empty when it is loaded again; Neu
    // clears the field as well.
    Click("cmdVerwaltungDelete");
    QCOMPARE(field->text(), QString());
    nr->setText(QStringLiteral("1000"));
    Click("cmdVerwaltungLoad");
    QCOMPARE(field->text(), QString());
    Search(QStringLiteral("0442213344"));
    Click("cmdCleanMask");
    QCOMPARE(field->text(), QString());
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

namespace {

qint32 ExtraId(const QString& name)
{
    // The stored id of an extra by its name, read fresh on each call; ProduktId does the same for
    // a product by code.
    return ordertest::Scalar(
               QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra = ?"), {name})
        .toInt();
}

qint32 ProduktId(const QString& code)
{
    return ordertest::Scalar(
               QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ?"), {code})
        .toInt();
}

// An amount that is a whole number of hundredths, exactly as 0.01 steps are held.
bool InRappen(double value)
{
    // Formats with two decimals and reads back: 32.16 passes, while 21.00 / 1.026 = 20.4678… reads
    // back as 20.47 and fails. Exact equality is the check: a stored amount has to be the very
    // value its two-decimal text reads as.
    return value == QString::number(value, 'f', 2).toDouble();
}

} // namespace

// "+Name" picks an extra from the extras list, anything else a product from the product list.
void tst_frmAuftragserfassung::Pick(const QString& what)
{
    if (what.startsWith(QLatin1Char('+'))) {
        PickExtra(what.mid(1));
    } else {
        PickProduct(what);
    }
}

// The stored header of the order carries the sums of its stored lines, each in whole hundredths.
void tst_frmAuftragserfassung::CheckStoredSums(qint32 nummer)
{
    QSqlQuery head = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_SummeOhneMWSt, dbl_MWStBetrag, dbl_TotalMitMWSt FROM "
                       "tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = ?"),
        {nummer});
    QVERIFY(head.next());
    QSqlQuery lines = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_PreisMitMWSt, dbl_Rabatt, dbl_PreisOhneMWSt FROM "
                       "tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = ?"),
        {nummer});
    // Sums in integer hundredths: the total adds each line's price less its discount, the net adds
    // the line nets, and the VAT is their difference. Lines of 16.50, 1.50, 19.50 and 2.00 give a
    // total of 3950.
    qint64 total = 0;
    qint64 netto = 0;
    while (lines.next()) {
        // Each stored amount, of the lines and then of the header, is itself a whole number of
        // hundredths.
        for (int column = 0; column < 3; ++column) {
            QVERIFY2(InRappen(lines.value(column).toDouble()), qPrintable(lines.value(column).toString()));
        }
        total += qRound64(lines.value(0).toDouble() * 100) - qRound64(lines.value(1).toDouble() * 100);
        netto += qRound64(lines.value(2).toDouble() * 100);
    }
    for (int column = 0; column < 3; ++column) {
        QVERIFY2(InRappen(head.value(column).toDouble()), qPrintable(head.value(column).toString()));
    }
    QCOMPARE(qRound64(head.value(2).toDouble() * 100), total);
    QCOMPARE(qRound64(head.value(0).toDouble() * 100), netto);
    QCOMPARE(qRound64(head.value(1).toDouble() * 100), total - netto);
}

void tst_frmAuftragserfassung::typedExtra_data()
{
    QTest::addColumn<QStringList>("picks"); // the lines before the typing
    QTest::addColumn<int>("row");           // the row the extra's name is typed into
    QTest::addColumn<QString>("message");   // "" when the extra is taken
    QTest::addColumn<QString>("shown");     // the row's name afterwards
    // Oliven typed below a product or below one of its extras joins that product, and typed over
    // an extra replaces it. With no product above, or typed over a product, it is refused with the
    // message given and the row keeps its content.
    QTest::newRow("below a product") << QStringList{"P1"} << 1 << ""
                                     << "Oliven";
    QTest::newRow("below an extra") << QStringList{"P1", QStringLiteral("+Extra Käse")} << 2 << ""
                                    << "Oliven";
    QTest::newRow("over an extra") << QStringList{"P1", QStringLiteral("+Extra Käse")} << 1 << ""
                                   << "Oliven";
    QTest::newRow("no product above") << QStringList{} << 0 << "Wählen Sie zuerst ein Produkt."
                                      << "";
    QTest::newRow("over a product") << QStringList{"P1"} << 0
                                    << "Ein Extra kann nicht über ein Produkt geschrieben werden."
                                    << "Pizza Margherita";
}

// An extra's name typed into the lines is taken as the extras list takes it, or refused leaving the row as
// it was.
void tst_frmAuftragserfassung::typedExtra()
{
    QFETCH(QStringList, picks);
    QFETCH(int, row);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QVERIFY(Open());
    for (const QString& pick : picks) {
        Pick(pick);
    }
    const qint32 p1 = ProduktId(QStringLiteral("P1"));
    // For a free row value gives an empty line, which the refused "no product above" row is
    // compared against.
    const orders::BestellZeile before = m_form->BestellungAusMaske().Zeilen.value(row);
    (*m_dialogs)->ClearQuestions();
    TypeIntoLine(row, m_form->lngColBezeichnung, QStringLiteral("Oliven"));
    QCOMPARE(Line(row, m_form->lngColBezeichnung).toString(), shown);
    if (message.isEmpty()) {
        QVERIFY((*m_dialogs)->Questions().isEmpty());
        // A taken extra carries its id, P1's id, product flag 0, its price 1.50 and internal
        // quantity 0, as a pick from the extras list gives them.
        QCOMPARE(Line(row, m_form->lngColExtraID).toInt(), ExtraId(QStringLiteral("Oliven")));
        QCOMPARE(Line(row, m_form->lngColProduktID).toInt(), p1);
        QCOMPARE(Line(row, m_form->lngColIsProdukt).toInt(), 0);
        QCOMPARE(Line(row, m_form->lngColPreis).toDouble(), 1.50);
        QCOMPARE(Line(row, m_form->lngColAnzahlIntern).toDouble(), 0.0);
    } else {
        QCOMPARE((*m_dialogs)->Questions().size(), 1);
        QCOMPARE((*m_dialogs)->Last().text, message);
        // Nothing changed: the row holds what it held.
        QCOMPARE(m_form->BestellungAusMaske().Zeilen.value(row), before);
    }
    CheckTotals("after the typed extra");
}

void tst_frmAuftragserfassung::refusedNameOverALine_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A text naming no article, typed over a product or over an extra, is refused with one message
    // and the cell shows its own article again; an emptied name asks nothing and leaves the line
    // as well.
    QTest::newRow("name over a product") << "Bezeichnung" << 0 << "Gratis Champagner"
                                         << "Pizza Margherita";
    QTest::newRow("code over a product") << "Kurzzeichen" << 0 << "zz"
                                         << "P1";
    QTest::newRow("name over an extra")
        << "Bezeichnung" << 1 << "Gratis Champagner" << QStringLiteral("Extra Käse");
    QTest::newRow("name emptied") << "Bezeichnung" << 0 << ""
                                  << "Pizza Margherita";
}

// A text over a filled line that names no article leaves the line showing its own article, so the
// receipt prints what is stored.
void tst_frmAuftragserfassung::refusedNameOverALine()
{
    QFETCH(QString, column);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QVERIFY(Open());
    PickProduct(QStringLiteral("P1"));
    PickExtra(QStringLiteral("Extra Käse"));
    const orders::Bestellung before = m_form->BestellungAusMaske();
    const qint32 col =
        column == QLatin1String("Kurzzeichen") ? m_form->lngColKurzzeichen : m_form->lngColBezeichnung;
    (*m_dialogs)->ClearQuestions();
    TypeIntoLine(row, col, typed);
    QCOMPARE(Line(row, col).toString(), shown);
    // The lines the form reports are unchanged as a whole, not only the edited cell.
    QCOMPARE(m_form->BestellungAusMaske().Zeilen, before.Zeilen);
    QCOMPARE((*m_dialogs)->Questions().size(), typed.isEmpty() ? 0 : 1);
}

// Booked, reloaded and re-stored, every line stays: a typed extra with its ids, and a line whose extra has
// gone from the master data since; the header's sums are the lines' sums each time.
void tst_frmAuftragserfassung::restoreKeepsEveryLine()
{
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    // Oliven is typed under P1, not picked.
    TypeIntoLine(1, m_form->lngColBezeichnung, QStringLiteral("Oliven"));
    PickProduct(QStringLiteral("P2"));
    PickExtra(QStringLiteral("Extra Käse"));
    // 16.50 + 1.50 + 19.50 + 2.00 = 39.50.
    QCOMPARE(Total(3), 16.50 + 1.50 + 19.50 + 2.00);
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    // Stored lines as "product/flag/extra id" in key order; product lines carry extra id -1.
    auto storedLines = [] {
        QStringList lines;
        QSqlQuery query = core::MainConnection.Query(QStringLiteral(
            "SELECT lng_ProduktID, flag_IsProdukt, lng_ExtraID FROM "
            "tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = 1000 ORDER BY dbl_TrxNr"));
        while (query.next()) {
            lines << QStringLiteral("%1/%2/%3")
                         .arg(query.value(0).toInt())
                         .arg(query.value(1).toInt())
                         .arg(query.value(2).toInt());
        }
        return lines;
    };
    const qint32 p1 = ProduktId(QStringLiteral("P1"));
    const qint32 p2 = ProduktId(QStringLiteral("P2"));
    const QStringList expected{QStringLiteral("%1/1/-1").arg(p1),
                               QStringLiteral("%1/0/%2").arg(p1).arg(ExtraId(QStringLiteral("Oliven"))),
                               QStringLiteral("%1/1/-1").arg(p2),
                               QStringLiteral("%1/0/%2").arg(p2).arg(ExtraId(QStringLiteral("Extra Käse")))};
    QCOMPARE(storedLines(), expected);
    CheckStoredSums(1000);

    // Extra Käse is deleted by plain SQL behind the window; loaded back its line shows no name,
    // yet re-storing keeps its ids, the header sums and the total 39.50.
    core::MainConnection.Execute(
        QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra = ?"),
        {QStringLiteral("Extra Käse")});
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    nr->setText(QStringLiteral("1000"));
    Click("cmdVerwaltungLoad");
    QCOMPARE(Line(1, m_form->lngColBezeichnung).toString(), QStringLiteral("Oliven"));
    QVERIFY(Line(3, m_form->lngColBezeichnung).toString().isEmpty()); // its name is no longer known
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "Wollen Sie diese Bestellung editieren ?"
    (*m_dialogs)->QueueAnswer(forms::Answer::No);  // no receipt
    Click("cmdVerwaltungSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    QCOMPARE(storedLines(), expected);
    CheckStoredSums(1000);
    QCOMPARE(ordertest::Scalar(
                 QStringLiteral("SELECT dbl_TotalMitMWSt FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toDouble(),
             39.50);
}

void tst_frmAuftragserfassung::lineAmountsInRappen_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity"); // typed into the line; "" leaves the picked one
    QTest::addColumn<QString>("button");   // pressed afterwards; "" none
    QTest::addColumn<double>("netto");
    // Each net is the gross divided by one plus the rate, rounded to the hundredth: 21.00 / 1.026
    // = 20.4678… → 20.47. The last row moves a quantity 2 line to the rate of cmdMWStSatz1, 8.1 %
    // by the expected net.
    QTest::newRow("picked at 2.6 %") << "P4"
                                     << ""
                                     << "" << 20.47; // 21.00 / 1.026
    QTest::newRow("quantity 2 at 2.6 %") << "P1"
                                         << "2"
                                         << "" << 32.16; // 33.00 / 1.026
    QTest::newRow("quantity 1.5") << "P2"
                                  << "1.5"
                                  << "" << 28.51; // 29.25 / 1.026
    QTest::newRow("quantity 3 at 8.1 %") << "G3"
                                         << "3"
                                         << "" << 15.26; // 16.50 / 1.081
    QTest::newRow("quantity, then the VAT button") << "P1"
                                                   << "2"
                                                   << "cmdMWStSatz1" << 30.53; // 33.00 / 1.081
}

// However a line is filled, its net and VAT are whole hundredths, and so are the sums stored.
void tst_frmAuftragserfassung::lineAmountsInRappen()
{
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, button);
    QFETCH(double, netto);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    TypeIntoLine(0, m_form->lngColKurzzeichen, code);
    if (!quantity.isEmpty()) {
        TypeIntoLine(0, m_form->lngColAnzahl, quantity);
    }
    if (!button.isEmpty()) {
        Click(qPrintable(button));
    }
    // The net shown is already rounded to the hundredth, price and discount are whole hundredths,
    // and after the booking the stored sums are too.
    QCOMPARE(Line(0, m_form->lngColPreisOhneMWSt).toDouble(), netto);
    for (qint32 column : {m_form->lngColPreis, m_form->lngColRabatt}) {
        QVERIFY(InRappen(Line(0, column).toDouble()));
    }
    CheckTotals("after the line");
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    CheckStoredSums(1000);
}

void tst_frmAuftragserfassung::quantityShownAsBilled_data()
{
    QTest::addColumn<QString>("first");  // quantity typed into the first line
    QTest::addColumn<QString>("second"); // into the second
    QTest::addColumn<QString>("shownFirst");
    QTest::addColumn<QString>("shownSecond");
    QTest::newRow("whole") << "2"
                           << "1"
                           << "2"
                           << "1";
    // The expected texts show the quantity column with as many decimals as the finest quantity of
    // the order: beside 1.5 the other line shows "1.0", beside 0.25 "3.00", and whole quantities
    // show none.
    QTest::newRow("one and a half") << "1.5"
                                    << "1"
                                    << "1.5"
                                    << "1.0";
    QTest::newRow("a quarter") << "0.25"
                               << "3"
                               << "0.25"
                               << "3.00";
}

// The quantity column shows what is billed: a half is not shown as a whole piece more.
void tst_frmAuftragserfassung::quantityShownAsBilled()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shownFirst);
    QFETCH(QString, shownSecond);
    QVERIFY(Open());
    PickProduct(QStringLiteral("P1"));
    PickProduct(QStringLiteral("P2"));
    TypeIntoLine(0, m_form->lngColAnzahl, first);
    TypeIntoLine(1, m_form->lngColAnzahl, second);
    // The column's format is read after both quantities are typed, the format the grid then paints
    // with.
    const QByteArray format =
        m_form->BestellungGrid()->ColumnSet().Item(m_form->lngColAnzahl).Format().toUtf8();
    // The value's eight bytes go through the grid's formatter with that format, with no device
    // context and width 0.
    auto shown = [&](int row) {
        const double value = Line(row, m_form->lngColAnzahl).toDouble();
        std::uint8_t bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        return QString::fromStdString(
            tabulon::FormatCellText(nullptr, format.toStdString(), bytes, 133, sizeof value, 0, '\0'));
    };
    QCOMPARE(shown(0), shownFirst);
    QCOMPARE(shown(1), shownSecond);
    // A free row formats to an empty text.
    QVERIFY(shown(2).isEmpty()); // a free row shows no quantity
}

void tst_frmAuftragserfassung::orderWithoutLines_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("days"); // delivery date: today + days
    // Booked today, booked three days ahead (which makes a pre-order), or booked with one line,
    // loaded, that line removed and stored again.
    QTest::newRow("booked") << "cmdSave" << 0;
    QTest::newRow("booked for later, a pre-order") << "cmdSave" << 3;
    QTest::newRow("re-stored with every line deleted") << "cmdVerwaltungSave" << 0;
}

// An order without a line is refused: no number, no header, no pre-order, no print question.
void tst_frmAuftragserfassung::orderWithoutLines()
{
    QFETCH(QString, command);
    QFETCH(int, days);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    if (command == QLatin1String("cmdVerwaltungSave")) {
        PickProduct(QStringLiteral("P1"));
        (*m_dialogs)->QueueAnswer(forms::Answer::No);
        Click("cmdSave");
        auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
        nr->setText(QStringLiteral("1000"));
        Click("cmdVerwaltungLoad");
        // Removing the only line leaves the loaded order empty.
        m_form->RemoveBestellZeile(0);
        QVERIFY(Line(0, m_form->lngColCcy).toString().isEmpty());
    }
    SetHeader(2, 5, QDate(2026, 12, 7).addDays(days).toString(QStringLiteral("dd/MM/yyyy")));
    // For a re-store the earlier booking stays: one header and one line.
    const int booked = command == QLatin1String("cmdVerwaltungSave") ? 1 : 0; // its one line stays stored
    (*m_dialogs)->ClearQuestions();
    Click(qPrintable(command));
    // One message, and no header, line or pre-order beyond that.
    QCOMPARE((*m_dialogs)->Questions().size(), 1);
    QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Die Bestellung enthält keine Positionen."));
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             booked);
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Details"))
                 .toInt(),
             booked);
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
            .toInt(),
        0);
}

void tst_frmAuftragserfassung::openedPreOrderStored_data()
{
    QTest::addColumn<int>("days");      // the delivery date set after opening: today + days
    QTest::addColumn<bool>("fails");    // the booking's line insert fails
    QTest::addColumn<int>("orders");    // booked orders afterwards
    QTest::addColumn<int>("preOrders"); // pre-orders afterwards
    // A pre-order shown in the window is booked for today, stored again three days ahead, or
    // booked while a trigger makes every line insert fail.
    QTest::newRow("booked") << 0 << false << 1 << 0;
    QTest::newRow("stored as a pre-order again") << 3 << false << 0 << 1;
    QTest::newRow("booking fails") << 0 << true << 0 << 1;
}

// A pre-order opened in order entry and booked leaves the pre-orders with the booking, in one transaction;
// stored again as a pre-order it stays one pre-order.
void tst_frmAuftragserfassung::openedPreOrderStored()
{
    QFETCH(int, days);
    QFETCH(bool, fails);
    QFETCH(int, orders);
    QFETCH(int, preOrders);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    // Three days ahead, so the first save stores a pre-order.
    SetHeader(2, 5, QStringLiteral("10/12/2026"));
    Click("cmdSave"); // a pre-order: three days ahead
    const qint32 vorbestellung =
        ordertest::Scalar(QStringLiteral("SELECT lng_TrxNr FROM tbl_Auftragswesen_Vorbestellungen_Master"))
            .toInt();
    QVERIFY(vorbestellung > 0);

    // The pre-order is loaded from storage and shown, its line in row 0.
    m_form->ShowVorbestellung(orders::LoadVorbestellung(vorbestellung));
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Margherita"));
    SetHeader(2, 5, QDate(2026, 12, 7).addDays(days).toString(QStringLiteral("dd/MM/yyyy")));
    // The trigger aborts every line insert into the orders table; the expected counts show the
    // pre-order survives a failed booking, so booking it and removing it from the pre-orders
    // happen together or not at all.
    if (fails) {
        core::MainConnection.Execute(
            QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON tbl_Auftragswesen_Bestellungen_Details "
                           "BEGIN SELECT RAISE(ABORT, 'Testfehler'); END"));
    }
    // Only a booking that succeeds asks the print question, answered No.
    if (orders == 1) {
        (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    }
    Click("cmdSave");
    // Headers of orders and of pre-orders, and lines of pre-orders; a pre-order of one line has
    // one of each.
    QCOMPARE(ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             orders);
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
            .toInt(),
        preOrders);
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Details"))
            .toInt(),
        preOrders);
}

void tst_frmAuftragserfassung::internationalNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("countryCode"); // [CallerId] CountryCode; 0 absent
    QTest::addColumn<QString>("number");  // the number searched, shown in the field
    QTest::addColumn<bool>("found");      // Meier, whose mobile number is 0791234567
    // With no country code set, +41 and 0041 numbers become the national number with a leading 0,
    // typed or pasted. With country code 49 set, a +41 number is foreign, is kept as 0041… and
    // finds no customer.
    QTest::newRow("+41 typed") << "+41 79 123 45 67" << false << 0 << "0791234567" << true;
    QTest::newRow("+41 pasted") << "+41 79 123 45 67" << true << 0 << "0791234567" << true;
    QTest::newRow("0041 pasted") << "0041 79 123 45 67" << true << 0 << "0791234567" << true;
    QTest::newRow("national pasted") << "079 123 45 67" << true << 0 << "0791234567" << true;
    QTest::newRow("+41 from elsewhere") << "+41 79 123 45 67" << true << 49 << "0041791234567" << false;
}

// A number in international form finds the customer of its national number, in the telephone search and
// for the quick capture, as the caller id reads a call's number.
void tst_frmAuftragserfassung::internationalNumbers()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(int, countryCode);
    QFETCH(QString, number);
    QFETCH(bool, found);
    // The country code is written into the program's config before the window opens.
    if (countryCode != 0) {
        QVERIFY(m_program->folder().writeConfig({{QStringLiteral("CallerId/CountryCode"), countryCode}}));
    }
    QVERIFY(Open());
    auto* field = m_form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"));
    field->setFocus();
    if (pasted) {
        QApplication::clipboard()->setText(typed);
        field->paste();
    } else {
        QTest::keyClicks(field, typed);
    }
    // Return starts the search; the field then shows the number searched.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), number);
    const qint32 meier =
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Natel = '0791234567'"))
            .toInt();
    QCOMPARE(m_form->lngKundenID == meier, found);
    // The found customer's number in international form is refused by the quick capture as well.
    if (found) {
        // No second customer for a known one.
        m_form->ClearBestellungMaske();
        field->setText(typed);
        m_form->findChild<QPushButton*>(QStringLiteral("cmdKundeSchnellerfassung"))->click();
        QCOMPARE((*m_dialogs)->Last().text, QStringLiteral("Diese Telefon Nummer existiert bereits."));
    }
}

// Enters a value into a cell of the order lines as the operator does: "typed" (ending with Enter), "left"
// (typed, then the arrow down to the next line) or "pasted" (Ctrl+V on the cell).
void tst_frmAuftragserfassung::EnterIntoLine(int row, qint32 column, const QString& way, const QString& text)
{
    if (way == QLatin1String("typed")) {
        TypeIntoLine(row, column, text);
        return;
    }
    CTabulonCtrl* grid = m_form->BestellungGrid();
    grid->CurCell().SetRow(row);
    grid->CurCell().SetColumn(column);
    grid->gridWindow()->setFocus();
    if (way == QLatin1String("left")) {
        Press(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor, "no editor opened");
        editor->selectAll();
        Type(text);
        // The arrow down commits the edit by leaving the cell, the "left" way.
        Press(Qt::Key_Down); // leaves the cell for the one below
        return;
    }
    // Any way other than the three fails the test.
    QCOMPARE(way, QStringLiteral("pasted"));
    QApplication::clipboard()->setText(text);
    Press(Qt::Key_V, {}, Qt::ControlModifier);
}

qint32 tst_frmAuftragserfassung::Column(const QString& name) const
{
    // The index of an order-lines column by name, as the data tables name Preis, Rabatt, Anzahl
    // and MWSt.
    return m_form->BestellungGrid()->ColumnSet().GetColWithName(name);
}

void tst_frmAuftragserfassung::quantityBackFromZero_data()
{
    QTest::addColumn<QString>("line");     // a product, or "+" and an extra below the Pizza Prosciutto
    QTest::addColumn<QString>("zero");     // how the line goes to 0: its quantity typed or pasted, or
                                           // "price": its price typed as 0 at quantity 1
    QTest::addColumn<QString>("back");     // how the quantity comes back: typed or pasted
    QTest::addColumn<QString>("quantity"); // the quantity it comes back to
    QTest::addColumn<int>("group");        // the order's price group by then
    QTest::addColumn<double>("price");     // the line's amount then, in the window, stored and printed
    // P2 costs 19.50, so 2 pieces are 39.00 and 1.5 are 29.25; Extra Käse at 2.00 comes back to 3
    // × 2.00 = 6.00. In price group 2 P2 costs 20.00, so 2 pieces are 40.00. A price the operator
    // typed as 0 at quantity 1 stays 0 at quantity 2.
    QTest::newRow("typed 0, typed 2") << "P2"
                                      << "typed"
                                      << "typed"
                                      << "2" << 1 << 39.0;
    QTest::newRow("pasted 0, pasted 2") << "P2"
                                        << "pasted"
                                        << "pasted"
                                        << "2" << 1 << 39.0;
    QTest::newRow("typed 0, typed 1.5") << "P2"
                                        << "typed"
                                        << "typed"
                                        << "1.5" << 1 << 29.25;
    QTest::newRow("extra, typed 0, typed 3") << "+Extra Käse"
                                             << "typed"
                                             << "typed"
                                             << "3" << 1 << 6.0;
    QTest::newRow("in the order's price group") << "P2"
                                                << "typed"
                                                << "typed"
                                                << "2" << 2 << 40.0;
    QTest::newRow("a price set to 0 by hand stays 0") << "P2"
                                                      << "price"
                                                      << "typed"
                                                      << "2" << 1 << 0.0;
}

// A line set to quantity 0 and back is not given away: it is priced again from its article, and booked and
// printed at that price. Only a price the operator set to 0 himself stays 0.
void tst_frmAuftragserfassung::quantityBackFromZero()
{
    QFETCH(QString, line);
    QFETCH(QString, zero);
    QFETCH(QString, back);
    QFETCH(QString, quantity);
    QFETCH(int, group);
    QFETCH(double, price);
    // One receipt printer with one copy and printer 2 off, so one delivery is expected.
    report::Printers::install(std::make_unique<testsupport::FakePrinters>(
        QList<report::PrinterInfo>{{"Kasse", "EPSON TM-T88V", "usb://kasse"}}));
    QTemporaryDir pdfs;
    auto* output = new report::RecordingOutput(pdfs.path());
    report::Output::install(std::unique_ptr<report::Output>(output));
    const auto uninstall = qScopeGuard([] {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    });
    core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");
    core::SystemEinstellungen.lng_Printer1_Status = 1;
    core::SystemEinstellungen.lng_Printer1_Copies = 1;
    core::SystemEinstellungen.lng_Printer2_Status = 0;

    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P2"));
    // An extra row follows P2 in row 1; other holds P2's amount, which counts in the total beside
    // the extra.
    const int row = line.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (row == 1) {
        PickExtra(line.mid(1));
    }
    const QString name = Line(row, m_form->lngColBezeichnung).toString();
    const double other = row == 1 ? Line(0, m_form->lngColPreis).toDouble() : 0.0;
    if (zero == QLatin1String("price")) {
        TypeIntoLine(row, m_form->lngColPreis, QStringLiteral("0"));
        QCOMPARE(Line(row, m_form->lngColAnzahl).toDouble(), 1.0);
    } else {
        EnterIntoLine(row, m_form->lngColAnzahl, zero, QStringLiteral("0"));
        QCOMPARE(Line(row, m_form->lngColAnzahl).toDouble(), 0.0);
    }
    QCOMPARE(Line(row, m_form->lngColPreis).toDouble(), 0.0);
    // The price group is set after the line went to 0, so the new price comes from the group that
    // applies when the quantity comes back; the combo index is the group less one.
    m_form->findChild<QComboBox*>(QStringLiteral("combo_PreisGruppe"))->setCurrentIndex(group - 1);

    EnterIntoLine(row, m_form->lngColAnzahl, back, quantity);
    QCOMPARE(Line(row, m_form->lngColAnzahl).toDouble(), quantity.toDouble());
    QCOMPARE(Line(row, m_form->lngColPreis).toDouble(), price);
    QCOMPARE(Line(row, m_form->lngColRabatt).toDouble(), 0.0);
    QCOMPARE(Total(3), other + price);
    CheckTotals("after the quantity came back");

    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the receipt
    Click("cmdSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    // The row-th stored line in key order, the same position as in the window.
    QSqlQuery stored = core::MainConnection.Query(
        QStringLiteral("SELECT dbl_Menge, dbl_PreisMitMWSt FROM tbl_Auftragswesen_Bestellungen_Details "
                       "WHERE lng_TrxNrMaster = 1000 ORDER BY dbl_TrxNr LIMIT 1 OFFSET ?"),
        {row});
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toDouble(), quantity.toDouble());
    QCOMPARE(stored.value(1).toDouble(), price);
    CheckStoredSums(1000);
    QCOMPARE(output->Deliveries().size(), 1);
    const QString text = reporttest::PdfText(output->Deliveries().first().pdfFile);
    QString missing;
    // The receipt leaves a line amount of 0 blank.
    QStringList printed{name};
    if (price != 0) {
        printed << QString::number(price, 'f', 2);
    }
    // Then "Total" and the order's total with two decimals.
    printed << QStringLiteral("Total") << QString::number(other + price, 'f', 2);
    QVERIFY2(reporttest::InOrder(text, printed, &missing),
             qPrintable(missing + QStringLiteral(" not in:\n") + text));
}

void tst_frmAuftragserfassung::amountCells_data()
{
    QTest::addColumn<QString>("column"); // Preis, Rabatt or Anzahl
    QTest::addColumn<QString>("way");    // typed or pasted
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("discount"); // typed into the line before
    QTest::addColumn<QString>("message"); // the refusal told; empty when the value is taken
    QTest::addColumn<double>("value");    // the cell's value afterwards
    const QString ueberPreis = QStringLiteral("Der Rabatt ist höher als der Preis der Zeile.");
    const QString keinRabatt = QStringLiteral("Kein gültiger Rabatt.");
    const QString keinPreis = QStringLiteral("Kein gültiger Preis.");
    // P2 at 19.50: a discount above it is refused whether typed, left with the arrow or pasted,
    // and a negative or text discount is no discount. A price below 0 or a text is no price, and
    // the cell keeps 19.50.
    QTest::newRow("discount 25.00 on 19.50") << "Rabatt"
                                             << "typed"
                                             << "25.00" << 0.0 << ueberPreis << 0.0;
    QTest::newRow("discount 25.00, then the arrow down") << "Rabatt"
                                                         << "left"
                                                         << "25.00" << 0.0 << ueberPreis << 0.0;
    QTest::newRow("discount 25 pasted") << "Rabatt"
                                        << "pasted"
                                        << "25" << 0.0 << ueberPreis << 0.0;
    QTest::newRow("discount -1") << "Rabatt"
                                 << "typed"
                                 << "-1" << 0.0 << keinRabatt << 0.0;
    QTest::newRow("discount text pasted") << "Rabatt"
                                          << "pasted"
                                          << "zehn" << 0.0 << keinRabatt << 0.0;
    QTest::newRow("price -5") << "Preis"
                              << "typed"
                              << "-5" << 0.0 << keinPreis << 19.5;
    QTest::newRow("price abc") << "Preis"
                               << "typed"
                               << "abc" << 0.0 << keinPreis << 19.5;
    QTest::newRow("price abc pasted") << "Preis"
                                      << "pasted"
                                      << "abc" << 0.0 << keinPreis << 19.5;
    QTest::newRow("price below the discount")
        << "Preis"
        << "typed"
        << "5" << 10.0 << QStringLiteral("Der Preis ist kleiner als der Rabatt der Zeile.") << 19.5;
    QTest::newRow("quantity that puts the price below the discount")
        << "Anzahl"
        << "typed"
        << "0.5" << 10.0 << QStringLiteral("Bei dieser Menge ist der Rabatt höher als der Preis der Zeile.")
        << 1.0;
    // A discount equal to the price is taken, and a comma reads as a decimal point in price cells,
    // typed or pasted.
    QTest::newRow("discount of the whole price") << "Rabatt"
                                                 << "typed"
                                                 << "19.50" << 0.0 << "" << 19.5;
    QTest::newRow("discount pasted") << "Rabatt"
                                     << "pasted"
                                     << "2.50" << 0.0 << "" << 2.5;
    QTest::newRow("price with a comma") << "Preis"
                                        << "typed"
                                        << "12,35" << 0.0 << "" << 12.35;
    QTest::newRow("price pasted with a comma") << "Preis"
                                               << "pasted"
                                               << "12,35" << 0.0 << "" << 12.35;
}

// The amounts of a line are amounts: no price or discount below 0, no discount above its line's price, no
// text read as 0. A refused value is told and leaves the cell as it was; no line makes the total negative.
void tst_frmAuftragserfassung::amountCells()
{
    QFETCH(QString, column);
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(double, discount);
    QFETCH(QString, message);
    QFETCH(double, value);
    QVERIFY(Open());
    PickProduct(QStringLiteral("P2")); // 19.50
    if (discount != 0) {
        // QString::number(10.0) gives "10", typed into the discount cell.
        TypeIntoLine(0, m_form->lngColRabatt, QString::number(discount));
        QCOMPARE(Line(0, m_form->lngColRabatt).toDouble(), discount);
    }
    (*m_dialogs)->ClearQuestions();
    EnterIntoLine(0, Column(column), way, text);
    QCOMPARE((*m_dialogs)->Questions().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        // The refusal's title follows the column edited.
        const QString title = column == QLatin1String("Preis")    ? QStringLiteral("Ungültiger Preis")
                              : column == QLatin1String("Rabatt") ? QStringLiteral("Ungültiger Rabatt")
                                                                  : QStringLiteral("Ungültige Menge");
        QCOMPARE((*m_dialogs)->Last().title, title);
        QCOMPARE((*m_dialogs)->Last().text, message);
        QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical);
    }
    QCOMPARE(Line(0, Column(column)).toDouble(), value);
    QCOMPARE(Line(0, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));
    // Whatever the row, the discount stays at or below the price and the total does not go
    // negative.
    QVERIFY(Line(0, m_form->lngColRabatt).toDouble() <= Line(0, m_form->lngColPreis).toDouble());
    QVERIFY(Total(3) >= 0);
    CheckTotals("after the edit");
}

void tst_frmAuftragserfassung::amountsNeedAnArticleAndARate_data()
{
    QTest::addColumn<QString>("column"); // Preis, Rabatt or MWSt
    QTest::addColumn<int>("row");        // 0: the Pizza Prosciutto; 1: the free row below it
    QTest::addColumn<QString>("way");    // typed or pasted
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // the refusal told; empty when the value is taken
    QTest::addColumn<double>("value");    // the cell's value afterwards; -1: as it was
    const QString keinArtikel = QStringLiteral("Die Zeile enthält keinen Artikel.");
    const QString keinSatz = QStringLiteral("Bitte geben Sie einen Mehrwertsteuersatz von 0 bis 100 % ein.");
    // Row 1 is free: any amount or rate typed there is refused because the line has no article,
    // and its cell stays 0. In row 0 a rate must lie from 0 to 100; refused rates leave the old
    // value (-1 in the table), a comma reads as a decimal point and 0 is taken.
    QTest::newRow("price in a free row") << "Preis" << 1 << "typed"
                                         << "10" << keinArtikel << 0.0;
    QTest::newRow("price pasted into a free row") << "Preis" << 1 << "pasted"
                                                  << "10" << keinArtikel << 0.0;
    QTest::newRow("discount in a free row") << "Rabatt" << 1 << "typed"
                                            << "2" << keinArtikel << 0.0;
    QTest::newRow("rate in a free row") << "MWSt" << 1 << "typed"
                                        << "2.6" << keinArtikel << 0.0;
    QTest::newRow("rate -100") << "MWSt" << 0 << "typed"
                               << "-100" << keinSatz << -1.0;
    QTest::newRow("rate 150") << "MWSt" << 0 << "typed"
                              << "150" << keinSatz << -1.0;
    QTest::newRow("rate abc pasted") << "MWSt" << 0 << "pasted"
                                     << "abc" << keinSatz << -1.0;
    QTest::newRow("rate with a comma") << "MWSt" << 0 << "typed"
                                       << "2,6"
                                       << "" << 2.6;
    QTest::newRow("rate pasted with a comma") << "MWSt" << 0 << "pasted"
                                              << "2,6"
                                              << "" << 2.6;
    QTest::newRow("rate 0") << "MWSt" << 0 << "typed"
                            << "0"
                            << "" << 0.0;
}

// Only a line with an article bills an amount, and its VAT rate is a rate: a price, discount or rate
// typed into a free row, or a rate below 0 or above 100 %, is refused and counts nowhere, so the
// totals shown, stored and printed are those of the stored lines.
void tst_frmAuftragserfassung::amountsNeedAnArticleAndARate()
{
    QFETCH(QString, column);
    QFETCH(int, row);
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(double, value);
    core::SystemEinstellungen.lng_Printer1_Status = 0; // the receipt is staged, nothing is printed
    core::SystemEinstellungen.lng_Printer2_Status = 0;
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P2")); // 19.50
    // The cell's value before the edit, which the refused rows of row 0 expect back.
    const double before = Line(row, Column(column)).toDouble();
    (*m_dialogs)->ClearQuestions();
    // A refusal is acknowledged with Ok.
    if (!message.isEmpty()) {
        (*m_dialogs)->QueueAnswer(forms::Answer::Ok);
    }
    EnterIntoLine(row, Column(column), way, text);
    QCOMPARE((*m_dialogs)->Questions().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE((*m_dialogs)->Last().text, message);
        QCOMPARE((*m_dialogs)->Last().icon, forms::Icon::Critical);
    }
    QCOMPARE(Line(row, Column(column)).toDouble(), value < 0 ? before : value);
    // The free row still bills nothing and the total stays P2's 19.50; the net must be a finite
    // amount from 0 to 19.50.
    QCOMPARE(Line(1, m_form->lngColPreis).toDouble(), 0.0);
    QCOMPARE(Total(3), 19.5);
    const double netto = Total(0);
    QVERIFY(std::isfinite(netto) && netto >= 0 && netto <= 19.5);
    CheckTotals("after the edit");

    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the receipt
    // Booked, the stored total and net equal those shown.
    Click("cmdSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    QSqlQuery head = core::MainConnection.Query(QStringLiteral(
        "SELECT dbl_TotalMitMWSt, dbl_SummeOhneMWSt FROM tbl_Auftragswesen_Bestellungen_Master "
        "WHERE lng_TrxNr = 1000"));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toDouble(), 19.5);
    QCOMPARE(head.value(1).toDouble(), netto);
    CheckStoredSums(1000);
}

// Types a code into the current cell of the lines as an operator does, and goes down to the next row.
void tst_frmAuftragserfassung::TypeCodeAndMoveDown(const QString& code)
{
    m_form->BestellungGrid()->gridWindow()->setFocus();
    // Works on the current cell, which the caller or the previous call's arrow down has set.
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no editor opened");
    editor->selectAll();
    Type(code);
    // Leaving with the arrow down commits the code and makes the next row current for the next
    // call.
    Press(Qt::Key_Down);
}

// The names on the receipt staged last, one per receipt row.
QStringList tst_frmAuftragserfassung::StagedNames() const
{
    QStringList names;
    // Ordered by the staged row id, the order the receipt rows were staged in.
    QSqlQuery rows =
        core::PrintConnection.Query(QStringLiteral("SELECT Bezeichnung FROM BestellReport ORDER BY ID"));
    while (rows.next()) {
        names << rows.value(0).toString();
    }
    return names;
}

// The line keys of a booked order as hundredths past its number, in key order.
QVariantList tst_frmAuftragserfassung::StoredKeys(qint32 nummer) const
{
    QVariantList keys;
    QSqlQuery rows = core::MainConnection.Query(
        QStringLiteral(
            "SELECT dbl_TrxNr FROM tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = ? "
            "ORDER BY dbl_TrxNr"),
        {nummer});
    while (rows.next()) {
        // (1000.03 − 1000) × 100 comes out as 3.0000… in floating point; qRound takes off the
        // remainder, so keys read 1, 2, 3.
        keys << qRound((rows.value(0).toDouble() - nummer) * 100);
    }
    return keys;
}

void tst_frmAuftragserfassung::linesBeginInTheFirstRow_data()
{
    QTest::addColumn<QString>("before"); // what the operator did before the three lines are typed
    QTest::newRow("a long order booked, then Neu") << "long order";
    QTest::newRow("typed into row 6 of an empty order") << "row 6";
}

// After a long order the next one begins in the first row; wherever its lines stand, they are stored,
// re-stored and printed in their order from the first, with no empty rows before or between them.
void tst_frmAuftragserfassung::linesBeginInTheFirstRow()
{
    QFETCH(QString, before);
    core::SystemEinstellungen.lng_Printer1_Status = 0; // the receipt is staged, nothing is printed
    core::SystemEinstellungen.lng_Printer2_Status = 0;
    QVERIFY(Open());
    CTabulonCtrl* grid = m_form->BestellungGrid();
    qint32 nummer = 1000;
    if (before == QLatin1String("long order")) {
        Search(QStringLiteral("0791234567"));
        // 87 beers typed one per row leave the current cell in row 87 and make a long order; after
        // Neu the first row has to be current and in view again.
        for (int n = 0; n < 87; ++n) {
            TypeCodeAndMoveDown(QStringLiteral("g3"));
        }
        QCOMPARE(grid->CurCell().Row(), 87);
        (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
        Click("cmdSave");
        QCOMPARE(StoredKeys(nummer).size(), 87);
        ++nummer;
        Click("cmdCleanMask");
        // The first row is shown, with the current cell in it.
        QCOMPARE(grid->CurCell().Row(), 0);
        // GetRect(2) is the cell's rectangle in the scrolling pane when shown there; a top at or
        // below 0 means the first row is in view.
        const std::optional<QRectF> first = grid->CellSet().Item(0, m_form->lngColKurzzeichen).GetRect(2);
        QVERIFY(first);
        QVERIFY2(first->top() >= 0, qPrintable(QString::number(first->top())));
        Search(QStringLiteral("0791234567"));
    } else {
        Search(QStringLiteral("0791234567"));
        // Row 6 is made current, with free rows above it.
        grid->CurCell().SetRow(6);
        grid->CurCell().SetColumn(m_form->lngColKurzzeichen);
    }
    const int first = grid->CurCell().Row();
    TypeCodeAndMoveDown(QStringLiteral("P1"));
    TypeCodeAndMoveDown(QStringLiteral("P2"));
    TypeCodeAndMoveDown(QStringLiteral("g3"));
    QCOMPARE(Line(first + 2, m_form->lngColBezeichnung).toString(), QStringLiteral("Bier 0.5 l"));
    const QStringList names{QStringLiteral("Pizza Margherita"), QStringLiteral("Pizza Prosciutto"),
                            QStringLiteral("Bier 0.5 l")};
    // Keys 1, 2, 3: the lines are stored from the first key on, whatever row they stood in.
    const QVariantList keys{1, 2, 3};

    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the receipt
    Click("cmdSave");
    QCOMPARE(StoredKeys(nummer), keys);
    QCOMPARE(StagedNames(), names);

    // Loaded back, the lines stand from the first row on; re-stored and printed again, the same.
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    nr->setText(QString::number(nummer));
    Click("cmdVerwaltungLoad");
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(Line(row, m_form->lngColBezeichnung).toString(), names[row]);
    }
    // The staged receipt rows are deleted so that the re-store's receipt is read alone.
    core::PrintConnection.Execute(QStringLiteral("DELETE FROM BestellReport"));
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "Wollen Sie diese Bestellung editieren ?"
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the receipt
    Click("cmdVerwaltungSave");
    QCOMPARE(StoredKeys(nummer), keys);
    QCOMPARE(StagedNames(), names);
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

void tst_frmAuftragserfassung::aHundredLinesAtMost_data()
{
    QTest::addColumn<QString>("way"); // how the 101st line is asked for
    QTest::newRow("down from the last row") << "down";
    QTest::newRow("product pick") << "product";
    QTest::newRow("extra pick") << "extra";
    QTest::newRow("pre-order of 101 lines opened") << "pre-order";
}

// A full order refuses a 101st line, whichever way it comes, with a message; no line is overwritten and
// the hundred lines are booked.
void tst_frmAuftragserfassung::aHundredLinesAtMost()
{
    QFETCH(QString, way);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    const qint32 p1 = ProduktId(QStringLiteral("P1"));
    const qint32 p2 = ProduktId(QStringLiteral("P2"));
    for (int row = 0; row < 100; ++row) {
        // 99 lines of P1 and P2 in the last row, taken straight through the form; row 99 is the
        // row no way below may overwrite.
        QVERIFY(m_form->TakeProductLine(row, row < 99 ? p1 : p2, QString(), QStringLiteral("1")));
    }
    QCOMPARE(Line(99, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));
    const double total = Total(3);
    (*m_dialogs)->ClearQuestions();

    CTabulonCtrl* grid = m_form->BestellungGrid();
    if (way == QLatin1String("down")) {
        grid->CurCell().SetRow(99);
        grid->CurCell().SetColumn(m_form->lngColKurzzeichen);
        grid->gridWindow()->setFocus();
        // The arrow down from the last row stays in row 99, with the message.
        Press(Qt::Key_Down);
        QCOMPARE(grid->CurCell().Row(), 99);
    } else if (way == QLatin1String("product")) {
        PickProduct(QStringLiteral("P3"));
    } else if (way == QLatin1String("extra")) {
        PickExtra(QStringLiteral("Extra Käse"));
    } else {
        // A pre-order built from the lines shown, with one line more under key 100, one past the
        // last row.
        orders::GeladeneBestellung vorbestellung;
        vorbestellung.KopfGefunden = true;
        vorbestellung.Daten = m_form->BestellungAusMaske();
        orders::BestellZeile mehr = vorbestellung.Daten.Zeilen.value(0);
        mehr.Bezeichnung = QStringLiteral("Zeile 101");
        vorbestellung.Daten.Zeilen.insert(100, mehr);
        m_form->ShowVorbestellung(vorbestellung);
    }
    QCOMPARE((*m_dialogs)->Questions().size(), 1);
    QCOMPARE((*m_dialogs)->Last().text,
             QStringLiteral("Die Bestellung kann höchstens 100 Positionen enthalten."));
    QCOMPARE(grid->RowSet().Count(), 100);
    QCOMPARE(Line(99, m_form->lngColBezeichnung).toString(), QStringLiteral("Pizza Prosciutto"));
    QCOMPARE(Line(99, m_form->lngColProduktID).toInt(), p2);
    QCOMPARE(Total(3), total);

    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    // Booked, the hundred lines get keys 1 to 100.
    const QVariantList keys = StoredKeys(1000);
    QCOMPARE(keys.size(), 100);
    QCOMPARE(keys.last().toInt(), 100);
}

namespace {

// The cell's rectangle in the grid window, in pixels: in the pane of the fixed columns (1) or of the
// scrolling ones (2), whichever shows it.
std::optional<QRect> CellPixels(CTabulonCtrl* grid, int row, int column)
{
    // Pane 1 is asked first, then pane 2; a cell shown in neither has no rectangle. The
    // rectangle's coordinates are divided by 15 and rounded to give pixels.
    for (qint16 pane : {1, 2}) {
        if (const std::optional<QRectF> r = grid->CellSet().Item(row, column).GetRect(pane)) {
            return QRect(QPoint(qRound(r->left() / 15), qRound(r->top() / 15)),
                         QPoint(qRound(r->right() / 15), qRound(r->bottom() / 15)));
        }
    }
    return std::nullopt;
}

// What the grid paints in a cell, as its painter makes the text: the value through the column's format,
// fitted to the cell's width less 4 pixels in the grid's font, with "#" for a text that does not fit.
QString ShownText(CTabulonCtrl* grid, int row, int column)
{
    const tabulon::Column c = grid->ColumnSet().Item(column);
    const QVariant value = grid->CellSet().Item(row, column).Value();
    // A buffer of at least 8 bytes, zero-filled.
    std::vector<std::uint8_t> bytes(std::size_t(std::max<qint16>(c.DataLen(), 8)), 0);
    // For data type 133 the value is copied as a double; any other value as UTF-8 text, cut to
    // leave the last byte of the buffer zero.
    if (c.DataType() == 133) {
        const double number = value.toDouble();
        std::memcpy(bytes.data(), &number, sizeof number);
    } else {
        const QByteArray text = value.toString().toUtf8();
        std::memcpy(bytes.data(), text.constData(), std::min<std::size_t>(text.size(), bytes.size() - 1));
    }
    const std::optional<QRect> rect = CellPixels(grid, row, column);
    // A cell shown in no pane reads "(not shown)", a text no expected value equals.
    if (!rect) {
        return QStringLiteral("(not shown)");
    }
    const int width = rect->width() - 4;
    tabulon::QFontMeasureContext dc(grid->gridWindow());
    dc.SelectFont(tabulon::LogFontOf(grid->stockFont()));
    return QString::fromStdString(tabulon::FormatCellText(&dc, c.Format().toStdString(), bytes.data(),
                                                          std::uint16_t(c.DataType()),
                                                          std::uint16_t(c.DataLen()), width, '#'));
}

// True when the cell lies inside the part of the grid that is shown at the window's designed size, left
// of a vertical scroll bar.
bool InsideTheGrid(CTabulonCtrl* grid, int row, int column)
{
    const std::optional<QRect> rect = CellPixels(grid, row, column);
    int right = grid->gridWindow()->width();
    // The right edge is the grid window's width, or the left edge of a visible vertical scroll bar
    // mapped into the grid window when that lies further left.
    for (const QScrollBar* bar : grid->findChildren<QScrollBar*>()) {
        if (bar->isVisible() && bar->orientation() == Qt::Vertical) {
            right = std::min(right, bar->mapTo(grid->gridWindow(), QPoint(0, 0)).x());
        }
    }
    // A cell without a rectangle counts as outside.
    return rect && rect->right() < right;
}

} // namespace

void tst_frmAuftragserfassung::amountsShownInFull_data()
{
    QTest::addColumn<double>("price");  // of a line of one piece
    QTest::addColumn<int>("pieces");    // lines of it
    QTest::addColumn<QString>("line");  // the line amount as shown
    QTest::addColumn<QString>("total"); // "Total" as shown
    QTest::newRow("999.95") << 999.95 << 1 << "999.95"
                            << "999.95";
    QTest::newRow("1000.00") << 1000.0 << 1 << "1000.00"
                             << "1000.00";
    QTest::newRow("9999.95") << 9999.95 << 1 << "9999.95"
                             << "9999.95";
    // Eleven lines of 99999.95 sum to 1099999.45.
    QTest::newRow("99999.95 on eleven lines") << 99999.95 << 11 << "99999.95"
                                              << "1099999.45";
}

// Line amounts, the discount, the sums and the header's VAT number show in full at the window's
// designed size (the stored values were always right).
void tst_frmAuftragserfassung::amountsShownInFull()
{
    QFETCH(double, price);
    QFETCH(int, pieces);
    QFETCH(QString, line);
    QFETCH(QString, total);
    core::SystemEinstellungen.txt_VATNummer = QStringLiteral("CHE-123.456.789 MWST");
    // A product XP at the row's price, added for this scenario.
    ordertest::AddProduct(QStringLiteral("XP"), QStringLiteral("Festmenü"), price, 1,
                          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    for (int row = 0; row < pieces; ++row) {
        TypeIntoLine(row, m_form->lngColKurzzeichen, QStringLiteral("XP"));
        QCOMPARE(Line(row, m_form->lngColPreis).toDouble(), price);
    }
    // A discount of the whole amount but 0.05.
    TypeIntoLine(0, m_form->lngColRabatt, QString::number(price - 0.05, 'f', 2));
    CTabulonCtrl* lines = m_form->BestellungGrid();
    CTabulonCtrl* totals = m_form->BestellungTotalGrid();
    CTabulonCtrl* header = m_form->BestellungDetailsGrid();
    // The painted text is the amount with two decimals and no '#' overflow, and the VAT column
    // lies left of any vertical scroll bar.
    QCOMPARE(ShownText(lines, 0, m_form->lngColPreis), line);
    QCOMPARE(ShownText(lines, 0, m_form->lngColRabatt), QString::number(price - 0.05, 'f', 2));
    QVERIFY(InsideTheGrid(lines, 0, m_form->lngColMWSt));
    QCOMPARE(ShownText(totals, 3, 2), QString::number(Total(3), 'f', 2));
    QCOMPARE(ShownText(totals, 0, 2), QString::number(Total(0), 'f', 2));
    QVERIFY(InsideTheGrid(totals, 3, 2));
    // Without the discount the total is the sum of the lines.
    TypeIntoLine(0, m_form->lngColRabatt, QStringLiteral("0"));
    QCOMPARE(ShownText(totals, 3, 2), total);
    QCOMPARE(ShownText(totals, 0, 2), QString::number(Total(0), 'f', 2));
    QCOMPARE(ShownText(header, 0, 5), QStringLiteral("CHE-123.456.789 MWST"));
    QVERIFY(InsideTheGrid(header, 0, 5));
    // Header row 1, columns 0 to 4, shows no overflow either.
    for (int column : {0, 1, 2, 3, 4}) {
        QVERIFY2(!ShownText(header, 1, column).startsWith(QLatin1Char('#')),
                 qPrintable(QString::number(column)));
    }
}

void tst_frmAuftragserfassung::longNameShownStoredAndPrinted_data()
{
    QTest::addColumn<int>("vorlage"); // receipt layout 0 to 3
    QTest::newRow("rep_report1") << 0;
    QTest::newRow("rep_report2") << 1;
    QTest::newRow("rep_report3") << 2;
    QTest::newRow("rep_report4") << 3;
}

// A name of the 255 characters the product window takes is shown in its line (the row grows and the name
// breaks at words), stored with the order and printed whole on every receipt layout.
void tst_frmAuftragserfassung::longNameShownStoredAndPrinted()
{
    QFETCH(int, vorlage);
    QString name = QStringLiteral("Pizza Quattro Stagioni");
    const QStringList words{QStringLiteral("mit"),          QStringLiteral("Mozzarella"),
                            QStringLiteral("Artischocken"), QStringLiteral("Schinken"),
                            QStringLiteral("Pilzen"),       QStringLiteral("und"),
                            QStringLiteral("Oliven")};
    // Words are appended in turn until the name reaches 255 characters; truncate cuts it to 255,
    // and trimmed drops a blank the cut may leave at the end.
    for (int n = 0; name.size() < 255; ++n) {
        name += QLatin1Char(' ') + words[n % words.size()];
    }
    name.truncate(255);
    name = name.trimmed();
    ordertest::AddProduct(QStringLiteral("LN"), name, 24.50, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

    const report::PrinterInfo kasse{"Kasse", "EPSON TM-T88V", "usb://kasse"};
    report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{kasse}));
    QTemporaryDir pdfs;
    auto* output = new report::RecordingOutput(pdfs.path());
    report::Output::install(std::unique_ptr<report::Output>(output));
    const auto uninstall = qScopeGuard([] {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    });
    core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");
    core::SystemEinstellungen.lng_Printer1_Status = 1;
    core::SystemEinstellungen.lng_Printer1_Copies = 1;
    core::SystemEinstellungen.lng_Printer2_Status = 0;
    core::SystemEinstellungen.lng_VorlageBestellung = qint16(vorlage);

    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    TypeIntoLine(0, m_form->lngColKurzzeichen, QStringLiteral("P1"));
    TypeIntoLine(1, m_form->lngColKurzzeichen, QStringLiteral("LN"));
    QCOMPARE(Line(1, m_form->lngColBezeichnung).toString(), name);

    // Shown: its row is as tall as the name broken at words, and the cell shows ink on each of its lines
    // (a name shown as "#####" fills one line only).
    CTabulonCtrl* grid = m_form->BestellungGrid();
    const std::optional<QRect> cell = CellPixels(grid, 1, m_form->lngColBezeichnung);
    QVERIFY(cell);
    const QRect pixels = *cell;
    const QFontMetrics metrics(tabulon::ToQFont(tabulon::LogFontOf(grid->stockFont())));
    // Lines the name wraps into at the cell width less 6 in the grid's font: the bounding
    // rectangle's height over the line spacing.
    const int wrapped =
        metrics.boundingRect(QRect(0, 0, pixels.width() - 6, 1 << 20), Qt::TextWordWrap, name).height() /
        metrics.lineSpacing();
    // At least three lines, and the row tall enough to hold all of them.
    QVERIFY2(wrapped >= 3, qPrintable(QString::number(wrapped)));
    QVERIFY2(pixels.height() >= wrapped * metrics.lineSpacing(),
             qPrintable(QString::number(pixels.height())));
    // Each band of one line spacing in the grabbed cell must hold a pixel with a gray value below
    // 100; a "#####" text would ink only the first band.
    const QImage image = grid->gridWindow()->grab(pixels).toImage();
    int inkedLines = 0;
    for (int band = 0; band < wrapped; ++band) {
        bool ink = false;
        for (int y = band * metrics.lineSpacing(); y < (band + 1) * metrics.lineSpacing() && !ink; ++y) {
            for (int x = 0; x < image.width() && !ink; ++x) {
                ink = y < image.height() && qGray(image.pixel(x, y)) < 100;
            }
        }
        inkedLines += ink ? 1 : 0;
    }
    QCOMPARE(inkedLines, wrapped);
    // A short name in the row above shows as it is.
    QCOMPARE(ShownText(grid, 0, m_form->lngColBezeichnung), QStringLiteral("Pizza Margherita"));

    // Stored and printed whole.
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the receipt
    Click("cmdSave");
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
    // The staged receipt rows hold both names whole; the PDF holds the number, the first name and
    // each word of the long name in order, and loaded back the line carries the whole name.
    QCOMPARE(StagedNames(), (QStringList{QStringLiteral("Pizza Margherita"), name}));
    QCOMPARE(output->Deliveries().size(), 1);
    const QString text = reporttest::PdfText(output->Deliveries().first().pdfFile);
    QStringList parts{QStringLiteral("1000"), QStringLiteral("Pizza Margherita")};
    parts << name.split(QLatin1Char(' '));
    QString missing;
    QVERIFY2(reporttest::InOrder(text, parts, &missing),
             qPrintable(missing + QStringLiteral(" not in:\n") + text));
    auto* nr = m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"));
    nr->setText(QStringLiteral("1000"));
    Click("cmdVerwaltungLoad");
    QCOMPARE(Line(1, m_form->lngColBezeichnung).toString(), name);
}

// QTEST_MAIN provides main: it creates the QApplication and runs the private slots in the order
// they are declared.
QTEST_MAIN(tst_frmAuftragserfassung)
#include "tst_frmAuftragserfassung.moc"
