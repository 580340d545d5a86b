// The list-and-mask windows on the demo restaurant (customers, categories, products, extras, couriers,
// users, delivery areas): the highlighted row of the list and the record in the mask agree from the opening
// on, however the row changes (keys, mouse, clearing).
#include "app/core/frmEinstellungenBenutzer.h"
#include "app/core/modMDI.h"
#include "app/masterdata/frmProdukte.h"
#include "app/masterdata/frmProdukteExtras.h"
#include "app/masterdata/frmProdukteKategorien.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/frmVerwaltungKuriere.h"
#include "app/shop/frmOnlineShopSettingsLiefergebiete.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"

#include "masterdata/MaskWindowTest.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using WindowFactory = std::function<QWidget*()>;
// Registering the std::function alias lets QTest::addColumn and QFETCH carry a window factory
// through the data table, so each row builds its own window only when it runs.
Q_DECLARE_METATYPE(WindowFactory)

class TestListMaskFollow : public QObject {
    Q_OBJECT
private slots:
    // Each data row gets a fresh demo program folder, so rows inserted by one factory never reach
    // the next row; if the folder is unusable, the row stops with the program's own error text.
    void init()
    {
        m_program = std::make_unique<mwtest::Program>(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    }
    // The window is destroyed before the program, while everything it reads from the program still
    // exists.
    void cleanup()
    {
        m_window.reset();
        m_program.reset();
    }

    // nameColumn is the grid column whose cell text must equal the nameField line edit for the
    // current row, and clean is the object name of the button that empties the mask.
    void highlightAndMaskAgree_data()
    {
        QTest::addColumn<WindowFactory>("open");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("nameColumn");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("clean"); // the button that empties the mask
        QTest::newRow("customers") << WindowFactory([] { return new frmVerwaltungKunden; }) << "ClientGrid"
                                   << 2 << "txt_Name"
                                   << "cmdClean";
        QTest::newRow("categories") << WindowFactory([] { return new frmProdukteKategorien; })
                                    << "ProduktGruppenGrid" << 1 << "txt_Gruppe"
                                    << "cmdClean";
        QTest::newRow("products") << WindowFactory([] { return new frmProdukte; }) << "ProdukteGrid" << 3
                                  << "txt_Produkt"
                                  << "cmdClean";
        QTest::newRow("extras") << WindowFactory([] { return new frmProdukteExtras; }) << "ProduktExtrasGrid"
                                << 1 << "txt_Extra"
                                << "cmdClean";
        QTest::newRow("couriers") << WindowFactory([] { return new frmVerwaltungKuriere; }) << "KuriereGrid"
                                  << 1 << "txt_Kurzzeichen"
                                  << "cmdClean";
        // The demo restaurant needs no login and has no users.
        QTest::newRow("users") << WindowFactory([] {
            // The inserts run inside the factory, after init has set up the fresh database and
            // before the window loads its list; four users meet the three-row minimum the test
            // checks.
            for (const char* name : {"anna", "chef", "kellner", "luigi"}) {
                core::MainConnection.Execute(
                    QStringLiteral("INSERT INTO tbl_Einstellungen_Benutzer (txt_Username) VALUES (?)"),
                    {QString::fromLatin1(name)});
            }
            return new frmEinstellungenBenutzer;
        }) << "BenutzerGrid" << 1
                               << "txt_Username"
                               << "cmdClean";
        QTest::newRow("delivery areas") << WindowFactory([] {
            // Each postcode becomes a delivery area named after it, e.g. 3000 gives "Ort 3000",
            // which the mask must show when that row is current.
            for (const int plz : {3000, 4000, 6000, 8000}) {
                core::MainConnection.Execute(
                    QStringLiteral("INSERT INTO tbl_PLZ_Verzeichnis (txt_Land, lng_PLZ, txt_Ort, "
                                   "dbl_Mindestbestellmenge, lng_Lieferzeiten, bool_Liefergebiet) "
                                   "VALUES ('CH', ?, ?, 20, 30, -1)"),
                    {plz, QStringLiteral("Ort %1").arg(plz)});
            }
            return new frmOnlineShopSettingsLiefergebiete;
        }) << "LiefergebieteGrid" << 3 << "txt_Ort"
                                        << "combo_Clean";
    }

    void highlightAndMaskAgree()
    {
        QFETCH(WindowFactory, open);
        QFETCH(QString, grid);
        QFETCH(int, nameColumn);
        QFETCH(QString, nameField);
        QFETCH(QString, clean);
        // Message boxes are scripted for the whole row; at the end the test requires that none
        // asked a question.
        testsupport::ScriptedDialogsGuard dialogs;
        m_window.reset(open());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto* list = m_window->findChild<forms::ListGrid*>(grid);
        auto* name = m_window->findChild<QLineEdit*>(nameField);
        QVERIFY(list && name);
        // Three rows are needed because the mouse click below targets row 2.
        QVERIFY2(list->model()->rowCount() >= 3, "the demo restaurant has too few rows");

        // The highlight, the control's current row and the mask tell of one record, or all of none.
        const auto agree = [&](const char* step) {
            const QModelIndexList highlighted = list->selectionModel()->selectedRows();
            const int row = list->CurrentRow();
            if (row < 0) {
                QVERIFY2(highlighted.isEmpty(), step);
                QVERIFY2(name->text().isEmpty(), step);
                return;
            }
            QVERIFY2(highlighted.size() == 1 && highlighted.first().row() == row, step);
            QCOMPARE(name->text(), list->CellText(row, nameColumn));
        };

        agree("opened");
        // Opening must not preselect a row, so the first Down key is what sets the first current
        // row.
        QCOMPARE(list->CurrentRow(), -1);
        list->setFocus();
        // The steps end on row 1 only if Page Up returns to row 0, so the last Down must move
        // exactly one row.
        const std::pair<int, const char*> keys[] = {
            {Qt::Key_Down, "down"}, {Qt::Key_Down, "down again"}, {Qt::Key_PageDown, "page down"},
            {Qt::Key_Up, "up"},     {Qt::Key_PageUp, "page up"},  {Qt::Key_Down, "down after page up"},
        };
        for (const auto& [key, step] : keys) {
            QTest::keyClick(list, Qt::Key(key));
            // No key in this sequence may leave the list without a current row.
            QVERIFY2(list->CurrentRow() >= 0, step);
            agree(step);
        }
        QCOMPARE(list->CurrentRow(), 1);

        // Clearing must drop both the highlight and the current row, not just blank the mask.
        m_window->findChild<QPushButton*>(clean)->click();
        QCOMPARE(list->CurrentRow(), -1);
        agree("cleared");

        // visualRect gives viewport coordinates, so the click goes to the viewport at the centre
        // of row 2's name cell.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, nameColumn)).center());
        QCOMPARE(list->CurrentRow(), 2);
        agree("clicked");
        // On failure the text of the last dialog is shown, to tell which question was raised.
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
    }

private:
    std::unique_ptr<mwtest::Program> m_program;
    // Declared after m_program, so destruction also removes the window first.
    std::unique_ptr<QWidget> m_window;
};

// Generates main, which runs each private slot, with init and cleanup around every data row.
QTEST_MAIN(TestListMaskFollow)
#include "tst_listmaskfollow.moc"
