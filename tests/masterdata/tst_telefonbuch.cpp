/*
 * Tests the phone-book lookups on a test program seeded in init with five entries, four of them
 * named Graf or Grafen, which separates exact names from wildcard matches. SearchPhoneBook lists
 * its hits in the modal frmVerwaltungTelefonbuch window. Each test registers a handler through
 * mwtest::WhenModal before the call. The handler reads the grid, then double-clicks a row or
 * presses close, and the lookup returns the chosen entry or nothing. The returned shared flag is
 * checked afterwards to show that the handler ran. The last test builds an order form from bare
 * named widgets and checks what FindTelefonNummerInPhoneBook writes into them.
 */
#include "app/masterdata/frmVerwaltungTelefonbuch.h"
#include "app/masterdata/modVerwaltungTelefonbuch.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"

#include "masterdata/MaskWindowTest.h"
#include "support/ScriptedDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using masterdata::TelefonbuchEintrag;

namespace {

// What a lookup listed, and the entry it handed over after the operator chose the first row.
struct Listed {
    // The first-name column of every listed row, in grid order; the search test sorts it before
    // comparing.
    QStringList firstNames;
    QString title;
    // Compared with the window size expected from a conversion of twips to pixels.
    QSize size;
};

// Registers the handler for the next phone-book window and returns its flag. listed is captured by
// reference, so it must outlive the lookup call. The handler records column 1 of every row, the
// title and the size, then double-clicks row 0, which hands that entry back as the lookup's
// result.
std::shared_ptr<bool> ChooseFirstRow(Listed& listed)
{
    return mwtest::WhenModal<frmVerwaltungTelefonbuch>([&listed](frmVerwaltungTelefonbuch* book) {
        auto* grid = book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            listed.firstNames << grid->CellText(row, 1);
        }
        listed.title = book->windowTitle();
        listed.size = book->size();
        emit grid->rowDoubleClicked(0, 0);
    });
}

} // namespace

// The lookups in the phone book and its window.
class TestTelefonbuch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        // Bruno holds 0792222222 in the second number column and Carl in the first, which lets one
        // search show that either column is matched.
        m_program->AddPhoneBookEntry(
            {"Graf", "Anna", "Seeweg 1", "6000", "Luzern", "LU", "0411111111", "", ""});
        m_program->AddPhoneBookEntry(
            {"Graf", "Bruno", "Seeweg 2", "6000", "Luzern", "LU", "", "0792222222", ""});
        m_program->AddPhoneBookEntry(
            {"Graf", "Carl", "Bergweg 3", "6003", "Luzern", "LU", "0792222222", "", ""});
        m_program->AddPhoneBookEntry({"Grafen", "Dora", "Seeweg 4", "6000", "Luzern", "LU", "", "", ""});
        m_program->AddPhoneBookEntry({"O'Neil", "Erin", "Quai 5", "8001", "Zürich", "ZH", "", "", ""});
    }
    void cleanup() { m_program.reset(); }

    void search_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("found");
        // The customer window passes the mobile number when the telephone field is blank: either column
        // of an entry may hold it.
        QTest::newRow("number in either column") << "0792222222"
                                                 << ""
                                                 << ""
                                                 << "" << QStringList{"Bruno", "Carl"};
        // Name and place must equal whole values, ignoring case: graf finds the three Graf entries
        // in Luzern but not Grafen.
        QTest::newRow("name and place, whole values") << ""
                                                      << "graf"
                                                      << ""
                                                      << "Luzern" << QStringList{"Anna", "Bruno", "Carl"};
        // A % in a criterion reaches the database as the LIKE wildcard. So Graf% also finds
        // Grafen, and Seeweg% drops Carl on Bergweg.
        QTest::newRow("the database's wildcard") << ""
                                                 << "Graf%"
                                                 << "Seeweg%"
                                                 << "" << QStringList{"Anna", "Bruno", "Dora"};
        // The apostrophe in the name neither breaks the statement nor stops the match.
        QTest::newRow("name with an apostrophe") << ""
                                                 << "O'Neil"
                                                 << ""
                                                 << "" << QStringList{"Erin"};
        // Criteria are combined, and every given one must match, so the number, name and street
        // together leave only Anna.
        QTest::newRow("number and street") << "0411111111"
                                           << "Graf"
                                           << "Seeweg 1"
                                           << "" << QStringList{"Anna"};
    }
    void search()
    {
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, street);
        QFETCH(QString, place);
        QFETCH(QStringList, found);
        testsupport::ScriptedDialogsGuard dialogs;
        Listed listed;
        // Registered before the call because the lookup blocks in the modal window until the
        // handler closes it.
        auto seen = ChooseFirstRow(listed);
        const std::optional<TelefonbuchEintrag> entry =
            masterdata::SearchPhoneBook(phone, name, street, {}, place);
        QVERIFY(*seen);
        QVERIFY(dialogs->Questions().isEmpty());
        listed.firstNames.sort(); // the statement asks for no order
        QCOMPARE(listed.firstNames, found);
        QCOMPARE(listed.title, QStringLiteral("Tellaro Telefonbuch"));
        // The window opens at a fixed size given in twips, converted for the screen.
        QCOMPARE(listed.size, forms::TwipsToPixels(15380, 4815));
        QVERIFY(entry);
        // The entry handed back is whichever row came first, so only its membership in the
        // expected set is checked.
        QVERIFY(found.contains(entry->txt_Vorname));
    }

    void noCriterionDoesNothing()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        // Criteria made only of blanks count as missing: the lookup returns nothing and opens
        // neither a message nor a window.
        QVERIFY(!masterdata::SearchPhoneBook({}, QStringLiteral("  "), {}, QStringLiteral(" "), {}));
        QVERIFY(dialogs->Questions().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void atMostOneHundredEntries()
    {
        // 105 matching entries, five more than the list shows.
        for (int i = 0; i < 105; ++i) {
            m_program->AddPhoneBookEntry({"Viele", QString::number(i), "", "", "Bern", "BE", "", "", ""});
        }
        QString count;
        int rows = 0;
        auto seen = mwtest::WhenModal<frmVerwaltungTelefonbuch>([&](frmVerwaltungTelefonbuch* book) {
            rows = book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"))->model()->rowCount();
            count = book->findChild<QLabel*>(QStringLiteral("lbl_KundenTotal"))->text();
            book->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        // Closing with cmdClose returns no entry. The grid holds 100 rows and the total label
        // reads 100, not 105.
        QVERIFY(!masterdata::SearchPhoneBook({}, QStringLiteral("Viele"), {}, {}, {}));
        QVERIFY(*seen);
        QCOMPARE(rows, 100);
        QCOMPARE(count, QStringLiteral("100"));
    }

    // A row without a name is not taken over: the window stays open until the operator closes it.
    void rowWithoutNameIsNotTaken()
    {
        // The only entry with this number has no name.
        m_program->AddPhoneBookEntry({"", "Niemand", "", "", "", "", "0310000000", "", ""});
        bool stillOpen = false;
        auto seen = mwtest::WhenModal<frmVerwaltungTelefonbuch>([&](frmVerwaltungTelefonbuch* book) {
            auto* grid = book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"));
            // Chooses with Return on the selected row instead of a double-click.
            grid->setCurrentIndex(grid->model()->index(0, 0));
            QTest::keyClick(grid, Qt::Key_Return);
            // Read inside the handler: the window is still visible and intAuswahl is still 0, so
            // the row was not taken.
            stillOpen = book->isVisible() && book->intAuswahl == 0;
            book->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        // Closing the window afterwards returns no entry.
        QVERIFY(!masterdata::SearchPhoneBook(QStringLiteral("0310000000"), {}, {}, {}, {}));
        QVERIFY(*seen);
        QVERIFY(stillOpen);
    }

    // Order entry's lookup fills its quick capture; the telephone field gets the number searched for,
    // also when the entry holds it as its mobile number.
    void orderEntryQuickCapture()
    {
        // Builds just enough of an order form: a hidden group box holding line edits with the
        // object names the lookup works with, all found by name beneath orderForm.
        QWidget orderForm;
        QWidget* box = new QGroupBox(&orderForm);
        box->setObjectName(QStringLiteral("box_SchnellerfassungKunde"));
        box->setVisible(false);
        for (const char* name :
             {"txt_SucheTelefonNummer", "txt_KundenName", "txt_KundenVorname", "txt_KundenStrasse",
              "txt_KundenPLZ", "txt_KundenOrt", "txt_KundenTelefonnummer"}) {
            auto* field = new QLineEdit(box);
            field->setObjectName(QLatin1String(name));
        }
        auto text = [&](const char* name) {
            return orderForm.findChild<QLineEdit*>(QLatin1String(name))->text();
        };
        orderForm.findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))
            ->setText(QStringLiteral("0792222222"));

        testsupport::ScriptedDialogsGuard dialogs;
        // Both Bruno and Carl match in no fixed order, so the handler finds Bruno's row by its
        // first-name cell and selects it before double-clicking.
        auto seen = mwtest::WhenModal<frmVerwaltungTelefonbuch>([](frmVerwaltungTelefonbuch* book) {
            auto* grid = book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"));
            const int bruno = grid->CellText(0, 1) == QStringLiteral("Bruno") ? 0 : 1;
            grid->setCurrentIndex(grid->model()->index(bruno, 0)); // his mobile number matched
            emit grid->rowDoubleClicked(bruno, 0);
        });
        masterdata::FindTelefonNummerInPhoneBook(QStringLiteral("0792222222"), &orderForm);
        QVERIFY(*seen);
        QCOMPARE(text("txt_KundenName"), QStringLiteral("Graf"));
        QCOMPARE(text("txt_KundenVorname"), QStringLiteral("Bruno"));
        QCOMPARE(text("txt_KundenStrasse"), QStringLiteral("Seeweg 2"));
        QCOMPARE(text("txt_KundenPLZ"), QStringLiteral("6000"));
        QCOMPARE(text("txt_KundenOrt"), QStringLiteral("Luzern"));
        QCOMPARE(text("txt_KundenTelefonnummer"), QStringLiteral("0792222222"));
        // Taking an entry over also shows the quick-capture box that was hidden before.
        QVERIFY(box->isVisibleTo(&orderForm));

        // Unknown number: the message, and the order form stays as it is.
        box->setVisible(false);
        // No handler is registered for this call: with no match the lookup shows only the
        // information message, and the box stays hidden.
        masterdata::FindTelefonNummerInPhoneBook(QStringLiteral("0000"), &orderForm);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Unbekannte Telefon Nummer"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        QVERIFY(!box->isVisibleTo(&orderForm));
    }

private:
    // The seeded test program, rebuilt for every test function so added entries do not carry over.
    std::unique_ptr<mwtest::Program> m_program;
};

QTEST_MAIN(TestTelefonbuch)
#include "tst_telefonbuch.moc"
