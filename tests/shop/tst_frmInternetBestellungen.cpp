#include "app/core/WebShopPolling.h"
#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/shop/frmInternetBestellungen.h"
#include "app/shop/frmInternetEMailConfo.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/settings/Config.h"
#include "platform/util/Clock.h"

#include "masterdata/MaskWindowTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/OrderEntryStandIn.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using testsupport::LoopbackHttpServer;

namespace {

void AddWebOrder(int id, const QString& versandzeit, const QString& telefon = QStringLiteral("044 999 99 99"),
                 double total = 12.5)
{
    core::MainConnection.Execute(
        QStringLiteral(
            "INSERT INTO tbl_WebShop_Bestellungen_Master (lng_ID, txt_Firma, txt_Name, txt_Vorname, "
            "txt_Strasse, txt_Etage, txt_PLZOrt, txt_Telefon, txt_EMail, txt_Versandart, "
            "txt_Versandzeit, txt_Anmerkungen, dbl_Total) VALUES (?, '', ?, 'Anna', 'Seeweg 3', "
            "'2. Stock', '8000 Zürich', ?, ?, 'Lieferung', ?, ?, ?)"),
        {id, QStringLiteral("Kunde %1").arg(id), telefon, QStringLiteral("k%1@example.ch").arg(id),
         versandzeit, QStringLiteral("Bitte klingeln %1").arg(id), total});
}

int WebOrders()
{
    return core::MainConnection.Scalar(QStringLiteral("SELECT Count(*) FROM tbl_WebShop_Bestellungen_Master"))
        .toInt();
}

// A query value as the server page reads it.
QString Parameter(const QByteArray& target, const QString& name)
{
    // The query is taken fully encoded and each value is decoded exactly once. A "%26" in a value
    // comes back as "&", while a bare "&" would have split the item.
    const QUrlQuery query(QUrl(QString::fromLatin1(target)).query(QUrl::FullyEncoded));
    return QUrl::fromPercentEncoding(query.queryItemValue(name, QUrl::FullyEncoded).toLatin1());
}

} // namespace

// The web-order window, its delete and e-mail, and the take-over, against a shop and a service server on
// loopback.
class TestFrmInternetBestellungen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsTheOrdersAndFiltersByTheWholeDay();
    void theChosenOrderShowsItsDetails();
    void detailsBelongToTheHighlightedRow_data();
    void detailsBelongToTheHighlightedRow();
    void deleteRemovesTheOrderOnTheShopAndHere_data();
    void deleteRemovesTheOrderOnTheShopAndHere();
    void pollReplyBuiltBeforeADeleteLeavesTheOrderDeleted();
    void openWindowShowsEveryStoredList_data();
    void openWindowShowsEveryStoredList();
    void confirmationEMailArrivesDecodedExactly_data();
    void confirmationEMailArrivesDecodedExactly();
    void confirmationEMailRefusesWhatItCannotSend_data();
    void confirmationEMailRefusesWhatItCannotSend();
    void takeOverOfAKnownCustomerStartsHisOrder_data();
    void takeOverOfAKnownCustomerStartsHisOrder();
    void takeOverOfAnUnknownCustomerCapturesHimFirst_data();
    void takeOverOfAnUnknownCustomerCapturesHimFirst();
    void takeOverWithAGivenCustomerNumber_data();
    void takeOverWithAGivenCustomerNumber();

private:
    // Truncates and rewrites the whole ini, so each call replaces every earlier setting. An empty
    // shop means the loopback server, and an empty serviceHost leaves ServiceServerHost blank.
    // polling writes WebShopModulAktiv as 1 or 0.
    void WriteConfig(const QString& serviceHost, QString shop = QString(), bool polling = false)
    {
        if (shop.isEmpty()) {
            shop = m_server->baseAddress();
        }
        QFile ini(m_program->path() + QStringLiteral("/Tellaro.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[WebShop]\nBaseAddress=%1\nFolder=shop/\nTimeoutSeconds=2\n[Service]\n"
                                 "ServiceServerHost=%2\n[Module]\nWebShopModulAktiv=%3\n")
                      .arg(shop, serviceHost, polling ? QStringLiteral("1") : QStringLiteral("0"))
                      .toUtf8());
        ini.close();
        // Reloaded so the file just written is the one the window and the polling read.
        settings::Config::Reload();
    }
    frmInternetBestellungen* Open()
    {
        // Grid calls Open on every use, so any use of Grid also opens and shows the window.
        // confirmationEMailArrivesDecodedExactly relies on this and never calls Open itself.
        frmInternetBestellungen* window = forms::Instance<frmInternetBestellungen>();
        window->show();
        return window;
    }
    forms::ListGrid* Grid() { return Open()->findChild<forms::ListGrid*>(QStringLiteral("BestellungGrid")); }
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
            // CellText gives the text as the grid shows it, for example "12.50 CHF" for a total of
            // 12.5.
            texts << Grid()->CellText(row, column);
        }
        return texts;
    }
    void DoubleClick(int row)
    {
        // The row is selected before doubleClicked is emitted for its column 1, so the row is
        // current as it would be after a real double-click.
        Grid()->selectRow(row);
        emit Grid()->doubleClicked(Grid()->model()->index(row, 1));
    }
    // A customer of the test's own; returns its lng_ID.
    qint32 AddKunde(const QString& telefon)
    {
        masterdata::Kunde kunde;
        kunde.txt_Name = QStringLiteral("Brunner");
        kunde.txt_Vorname = QStringLiteral("Eva");
        kunde.txt_Strasse = QStringLiteral("Dorfstrasse 1");
        kunde.txt_PLZ = QStringLiteral("8002");
        kunde.txt_Ort = QStringLiteral("Zürich");
        kunde.txt_Telefon = telefon;
        // Returns the lng_ID SaveKunde gives the new customer. The phone is stored exactly as
        // passed, for example the digits-only "0442017788".
        return masterdata::SaveKunde(kunde, -1);
    }

    std::unique_ptr<mwtest::Program> m_program;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QPointer<testsupport::OrderEntryStandIn> m_auftrag;
};

void TestFrmInternetBestellungen::init()
{
    // The fixed day decides "today" in the day filter and the day list. That list runs from
    // 25/04/2026 to 27/05/2026, 33 entries, with 05/05/2026 at index 10.
    util::SetNow(QDateTime(QDate(2026, 5, 5), QTime(11, 0)));
    m_program = std::make_unique<mwtest::Program>();
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    m_server = std::make_unique<LoopbackHttpServer>();
    // The service host is the same loopback server as the shop, so shop and service requests both
    // appear in m_server->received().
    WriteConfig(QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    masterdata::RegisterWorkingWindows();
    m_auftrag = new testsupport::OrderEntryStandIn;
    core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                [this] { return m_auftrag.data(); });
}

void TestFrmInternetBestellungen::cleanup()
{
    // The windows go first, while the database and server they were opened against still exist.
    delete forms::Existing<frmInternetBestellungen>();
    delete forms::Existing<frmVerwaltungKunden>();
    delete m_auftrag.data();
    core::ClearWorkingWindows();
    m_server.reset();
    m_program.reset();
    util::SetNow(QDateTime());
}

void TestFrmInternetBestellungen::listsTheOrdersAndFiltersByTheWholeDay()
{
    // The dates are written in different forms: 4711, 4714 and 4715 fall on 5 May, 4712 and 4716
    // on 15 May, and 4713 on 25 May.
    AddWebOrder(4711, QStringLiteral("Dienstag, 5. Mai 2026 18:30"));
    AddWebOrder(4712, QStringLiteral("Freitag, 15. Mai 2026 12:00"), QStringLiteral("044 999 99 99"), 7);
    AddWebOrder(4713, QStringLiteral("25. Mai 2026"));
    AddWebOrder(4714, QStringLiteral("5. Mai 2026, sofort"));
    // The month name as the shop may write it, in other letter case.
    AddWebOrder(4715, QStringLiteral("Dienstag, 5. MAI 2026 19:00"));
    AddWebOrder(4716, QStringLiteral("15. mai 2026"));
    Open();
    QCOMPARE(Column(0), (QStringList{"4711", "4712", "4713", "4714", "4715", "4716"}));
    // A total of 7 shows as "7.00 CHF", with two decimals and the currency.
    QCOMPARE(Column(3).at(1), QStringLiteral("7.00 CHF"));
    QCOMPARE(Grid()->CellText(0, 3), QStringLiteral("12.50 CHF"));
    QVERIFY(Grid()->isColumnHidden(5));
    QVERIFY(Grid()->isColumnHidden(12));

    auto* days = Open()->findChild<QComboBox*>(QStringLiteral("combo_AuftragsDatum"));
    // 33 days: the 10 days before today, today at index 10 and the 22 days after.
    QCOMPARE(days->count(), 33);
    QCOMPARE(days->itemText(0), QStringLiteral("25/04/2026"));
    QCOMPARE(days->currentText(), QStringLiteral("05/05/2026"));
    QCOMPARE(days->itemText(32), QStringLiteral("27/05/2026"));

    // Today's orders: the 15th and the 25th are other days.
    Open()->findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    QCOMPARE(Column(0), (QStringList{"4711", "4714", "4715"}));
    // 15 May
    days->setCurrentIndex(20); // 15 May
    Open()->findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    QCOMPARE(Column(0), (QStringList{"4712", "4716"}));
    // cmdShowAll drops the day filter and lists all six again.
    Open()->findChild<QPushButton*>(QStringLiteral("cmdShowAll"))->click();
    QCOMPARE(Column(0).size(), 6);
}

void TestFrmInternetBestellungen::theChosenOrderShowsItsDetails()
{
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"));
    AddWebOrder(4712, QStringLiteral("5. Mai 2026"), QStringLiteral("079 111 22 33"));
    frmInternetBestellungen* window = Open();
    // Row 1 is selected after row 0, so the details, including the public strKundenEMail, must
    // follow the last selection.
    Grid()->selectRow(0);
    Grid()->selectRow(1);
    QCOMPARE(window->strKundenEMail, QStringLiteral("k4712@example.ch"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Name"))->text(), QStringLiteral("Kunde 4712"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Telefon"))->text(),
             QStringLiteral("079 111 22 33"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Ort"))->text(), QStringLiteral("8000 Zürich"));
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("txt_Anmerkungen"))->toPlainText(),
             QStringLiteral("Bitte klingeln 4712"));
}

void TestFrmInternetBestellungen::detailsBelongToTheHighlightedRow_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("shown"); // the order whose details show; empty when none may show
    // "open" does nothing after opening, so the first row, 4711, must be the current one.
    QTest::newRow("opened") << "open"
                            << "4711";
    QTest::newRow("click on the current row") << "click current"
                                              << "4711";
    QTest::newRow("click on another row") << "click other"
                                          << "4712";
    // Row 0 is chosen and deleted, leaving 4712 as the only row and the one shown.
    QTest::newRow("after a delete") << "delete"
                                    << "4712";
    // cmdShowAll reloads the list, and the current row goes back to the first order, 4711, even
    // though 4712 was clicked.
    QTest::newRow("after a refresh") << "refresh"
                                     << "4711";
    // Index 12 is 7 May, when neither order falls, so no row may show and every detail must be
    // empty.
    QTest::newRow("a day without orders") << "empty day"
                                          << "";
}

void TestFrmInternetBestellungen::detailsBelongToTheHighlightedRow()
{
    QFETCH(QString, step);
    QFETCH(QString, shown);
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"));
    AddWebOrder(4712, QStringLiteral("6. Mai 2026"), QStringLiteral("079 111 22 33"));
    // An empty reply from the delete page lets the shop side of a delete succeed.
    m_server->setPage("/shop/WebShopBestellungen_Delete.asp", "");
    testsupport::ScriptedDialogsGuard dialogs;
    frmInternetBestellungen* window = Open();
    auto click = [this](int row) {
        // A real mouse click at the centre of the cell in column 1 goes through the view's own
        // click handling, unlike selectRow.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(row, 1)).center());
    };
    if (step == QLatin1String("click current")) {
        click(0);
    } else if (step == QLatin1String("click other")) {
        click(1);
    } else if (step == QLatin1String("delete")) {
        click(1);
        click(0);
        dialogs->QueueAnswer(forms::Answer::Yes);
        window->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
        QCOMPARE(Column(0), QStringList{"4712"});
    } else if (step == QLatin1String("refresh")) {
        click(1);
        window->findChild<QPushButton*>(QStringLiteral("cmdShowAll"))->click();
    } else if (step == QLatin1String("empty day")) {
        click(1);
        window->findChild<QComboBox*>(QStringLiteral("combo_AuftragsDatum"))->setCurrentIndex(12);
        window->findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
        QVERIFY(Column(0).isEmpty());
    }
    // Every queued answer was used and no unexpected question was asked.
    QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));

    const int current = Grid()->CurrentRow();
    // The current row's ID must equal shown, and that row must also be selected. With shown empty,
    // there is either no current row or it is not selected.
    QCOMPARE(current >= 0 ? Grid()->CellText(current, 0) : QString(), shown);
    QCOMPARE(current >= 0 && Grid()->selectionModel()->isRowSelected(current, QModelIndex()),
             !shown.isEmpty());
    const auto text = [&shown](const char* pattern) {
        // Gives an empty string when no order may show, so labels left over from an earlier order
        // fail the comparison.
        return shown.isEmpty() ? QString() : QString::fromUtf8(pattern).arg(shown);
    };
    QCOMPARE(window->strKundenEMail, text("k%1@example.ch"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_EMail"))->text(), text("k%1@example.ch"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Name"))->text(), text("Kunde %1"));
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("txt_Anmerkungen"))->toPlainText(),
             text("Bitte klingeln %1"));
    // The confirmation starts from the address shown.
    frmInternetEMailConfo confo;
    QCOMPARE(confo.findChild<QLineEdit*>(QStringLiteral("txt_EMail"))->text(), text("k%1@example.ch"));
}

void TestFrmInternetBestellungen::deleteRemovesTheOrderOnTheShopAndHere_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("shopAnswers");
    // No keeps both orders and sends nothing. Yes deletes on the shop and here. Yes with the shop
    // unreachable keeps both and reports an error.
    QTest::newRow("No") << false << true;
    QTest::newRow("Yes") << true << true;
    QTest::newRow("Yes, shop unreachable") << true << false;
}

void TestFrmInternetBestellungen::deleteRemovesTheOrderOnTheShopAndHere()
{
    QFETCH(bool, yes);
    QFETCH(bool, shopAnswers);
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"));
    AddWebOrder(4712, QStringLiteral("5. Mai 2026"));
    // A pre-order that happens to carry the same number as the web order.
    core::MainConnection.Execute(
        QStringLiteral("INSERT INTO tbl_Auftragswesen_Vorbestellungen_Master (lng_TrxNr, "
                       "lng_KundenID, lng_KurierID) VALUES (4711, 1, 1)"));
    m_server->setPage("/shop/WebShopBestellungen_Delete.asp", "");
    if (!shopAnswers) {
        // The shop address becomes a closed port, so the delete request cannot reach it.
        // ServiceServerHost is left blank.
        WriteConfig(QString(), QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
    }
    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(yes ? forms::Answer::Yes : forms::Answer::No);
    Open();
    Grid()->selectRow(0);
    Open()->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();

    QCOMPARE(dialogs->Questions().first().title, QStringLiteral("Internet Bestellung Löschen"));
    QCOMPARE(dialogs->Questions().first().text,
             QStringLiteral("Möchten Sie diese Internet Bestellung wirklich löschen?"));
    QCOMPARE(dialogs->Questions().first().icon, forms::Icon::None);
    // The local order goes only when the operator says Yes and the shop accepts the delete.
    const bool deleted = yes && shopAnswers;
    QCOMPARE(WebOrders(), deleted ? 1 : 2);
    QCOMPARE(Column(0), deleted ? QStringList{"4712"} : (QStringList{"4711", "4712"}));
    if (yes && shopAnswers) {
        QCOMPARE(m_server->received().size(), 1);
        // The shop is told which order by its ID, 4711, in the query.
        QCOMPARE(m_server->received().first().target,
                 QByteArray("/shop/WebShopBestellungen_Delete.asp?ID=4711"));
    }
    if (yes && !shopAnswers) {
        QCOMPARE(dialogs->Questions().size(), 2);
        // The failed shop delete adds a second dialog, with the Critical icon.
        QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
    }
    if (!yes) {
        QVERIFY(m_server->received().isEmpty());
    }
    // The pre-order numbered 4711 survives every row, so the delete touches only the web-order
    // table.
    QCOMPARE(core::MainConnection
                 .Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
                 .toInt(),
             1);
}

// The poll's request left before the operator deleted the order; the shop's reply, built before the
// delete, still lists it. It stays deleted, and the panel does not alert for it. The shop asked after the
// delete still listing it (its delete did not take) brings it back.
void TestFrmInternetBestellungen::pollReplyBuiltBeforeADeleteLeavesTheOrderDeleted()
{
    // Polling is switched on and the shop is the loopback server.
    WriteConfig(QString(), QString(), true);
    const QByteArray orderPage = "/shop/WebShopBestellungen_Master.asp";
    m_server->setPage(
        orderPage, "<BESTELLUNGEN><RECORD><ID>4711</ID><FIRMA></FIRMA><NAME>Kunde 4711</NAME><VORNAME>Anna"
                   "</VORNAME><STRASSE>Seeweg 3</STRASSE><ETAGE></ETAGE><PLZORT>8000 Z\xc3\xbcrich</PLZORT>"
                   "<TELEFON>044 999 99 99</TELEFON><EMAIL></EMAIL><VERSANDART>Lieferung</VERSANDART>"
                   "<VERSANDZEIT>5. Mai 2026</VERSANDZEIT><ANMERKUNG></ANMERKUNG><TOTAL>12.50</TOTAL>"
                   "</RECORD>");
    m_server->setPage("/shop/WebShopBestellungen_Delete.asp", "");
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"));
    // The server keeps the poll's request unanswered until answerHeld. This holds a reply that was
    // built while the order still existed.
    m_server->hold(orderPage);
    QToolButton panel;
    panel.setProperty("alert", 0);
    WebShopOrderPolling polling(&panel);
    polling.Start();
    // Waits until the poll's request has reached the server and is being held.
    QTRY_COMPARE(m_server->received().size(), 1);

    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(forms::Answer::Yes);
    Open();
    Grid()->selectRow(0);
    Open()->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    QCOMPARE(WebOrders(), 0);

    // Releases the held reply, which still lists 4711.
    m_server->answerHeld(orderPage);
    QTRY_VERIFY(!polling.RequestRunning());
    // The late reply must not bring back the order deleted since. The panel's alert property stays
    // 0 and its tooltip stays empty.
    QCOMPARE(WebOrders(), 0);
    QCOMPARE(panel.property("alert").toInt(), 0);
    QVERIFY(panel.toolTip().isEmpty());

    // A new poll, asked after the delete, still finds 4711 on the shop and stores it again.
    polling.InternetLinkTimer_Timer();
    QTRY_COMPARE(WebOrders(), 1);
    // Three requests in all: the held poll, the delete and the new poll. The panel's alert
    // property is then 3.
    QCOMPARE(m_server->received().size(), 3);
    QCOMPARE(panel.property("alert").toInt(), 3);
}

void TestFrmInternetBestellungen::openWindowShowsEveryStoredList_data()
{
    QTest::addColumn<bool>("click"); // the panel's click stores the list, else a poll
    QTest::newRow("poll") << false;
    QTest::newRow("panel click") << true;
}

// An open web-order window shows the orders a poll or the panel's click stored, without "Alle anzeigen",
// and keeps the order the operator has chosen.
void TestFrmInternetBestellungen::openWindowShowsEveryStoredList()
{
    QFETCH(bool, click);
    WriteConfig(QString(), QString(), true);
    AddWebOrder(201, QStringLiteral("5. Mai 2026"));
    AddWebOrder(202, QStringLiteral("5. Mai 2026"));
    frmInternetBestellungen* window = Open();
    Grid()->selectRow(1);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Name"))->text(), QStringLiteral("Kunde 202"));

    // Fifty new orders, listed before the two stored.
    QByteArray list = "<BESTELLUNGEN>";
    // Fifty new orders, 101 to 150, come before the two already stored, so order 202 moves from
    // row 1 to row 51 when the list is reloaded.
    for (int id = 101; id <= 150; ++id) {
        list += "<RECORD><ID>" + QByteArray::number(id) + "</ID><FIRMA></FIRMA><NAME>Neu " +
                QByteArray::number(id) +
                "</NAME><VORNAME>Eva</VORNAME><STRASSE>Weg 1</STRASSE><ETAGE></ETAGE><PLZORT>8001 Z"
                "\xc3\xbcrich</PLZORT><TELEFON>044</TELEFON><EMAIL></EMAIL><VERSANDART>Lieferung</VERSANDART>"
                "<VERSANDZEIT>5. Mai 2026</VERSANDZEIT><ANMERKUNG></ANMERKUNG><TOTAL>20.00</TOTAL></RECORD>";
    }
    for (int id : {201, 202}) {
        list += "<RECORD><ID>" + QByteArray::number(id) + "</ID><FIRMA></FIRMA><NAME>Kunde " +
                QByteArray::number(id) +
                "</NAME><VORNAME>Anna</VORNAME><STRASSE>Seeweg 3</STRASSE><ETAGE></ETAGE><PLZORT>8000"
                "</PLZORT><TELEFON>044</TELEFON><EMAIL></EMAIL><VERSANDART>Lieferung</VERSANDART>"
                "<VERSANDZEIT>5. Mai 2026</VERSANDZEIT><ANMERKUNG></ANMERKUNG><TOTAL>12.50</TOTAL></RECORD>";
    }
    m_server->setPage("/shop/WebShopBestellungen_Master.asp", list);
    QToolButton panel;
    panel.setProperty("alert", 0);
    WebShopOrderPolling polling(&panel);
    if (click) {
        // The click path is checked at once, with no waiting, while the poll path first waits
        // until its request has ended.
        polling.ShowInternetListeCommand_Click();
    } else {
        polling.Start();
        QTRY_VERIFY(!polling.RequestRunning());
    }

    QCOMPARE(WebOrders(), 52);
    QCOMPARE(Grid()->model()->rowCount(), 52);
    QCOMPARE(Grid()->CellText(0, 0), QStringLiteral("101"));
    // The chosen order 202 stays current after the move to row 51, and its details still show.
    QCOMPARE(Grid()->CurrentRow(), 51);
    QCOMPARE(Grid()->CellText(51, 0), QStringLiteral("202"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Name"))->text(), QStringLiteral("Kunde 202"));
}

void TestFrmInternetBestellungen::confirmationEMailArrivesDecodedExactly_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<forms::Icon>("icon");
    // Only the exact reply "OK" with status 200 counts as sent.
    QTest::newRow("OK") << QByteArray("OK") << 200 << "Die Nachricht wurde dem Kunden übermittelt"
                        << forms::Icon::Information;
    QTest::newRow("ERR") << QByteArray("ERR") << 200 << "Die Bestätigung ist fehlgeschlagen!"
                         << forms::Icon::Critical;
    // "OK" followed by a line break fails, so the reply is compared as received, not trimmed.
    QTest::newRow("OK and a line break")
        << QByteArray("OK\r\n") << 200 << "Die Bestätigung ist fehlgeschlagen!" << forms::Icon::Critical;
    // A 500 status fails even though the body is "OK".
    QTest::newRow("500") << QByteArray("OK") << 500 << "Die Bestätigung ist fehlgeschlagen!"
                         << forms::Icon::Critical;
}

void TestFrmInternetBestellungen::confirmationEMailArrivesDecodedExactly()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(forms::Icon, icon);
    m_server->setPage("/rootTellaroNet/System/TellaroNet_EMailConfo.asp", reply, status);
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"));
    AddWebOrder(4712, QStringLiteral("5. Mai 2026"));
    // Grid opens the window. Row 1 is selected last, so 4712's address is the one the form starts
    // with.
    Grid()->selectRow(0);
    Grid()->selectRow(1);
    testsupport::ScriptedDialogsGuard dialogs;
    frmInternetEMailConfo confo;
    QCOMPARE(confo.findChild<QLineEdit*>(QStringLiteral("txt_EMail"))->text(),
             QStringLiteral("k4712@example.ch"));
    QCOMPARE(confo.findChild<QLineEdit*>(QStringLiteral("txt_Betreff"))->text(),
             QStringLiteral("Ihre Bestellung"));
    // The subject and body hold characters that need encoding: &, #, {}, ü, a tab, % and a line
    // break. All must arrive unchanged, except that the line break becomes "<br />".
    confo.findChild<QLineEdit*>(QStringLiteral("txt_Betreff"))->setText(QStringLiteral("Pizza & Co #1 {ü}"));
    confo.findChild<QPlainTextEdit*>(QStringLiteral("txt_Body"))
        ->setPlainText(QStringLiteral("Grüezi Frau Müller,\nbis gleich!\t100%"));
    // Two addresses joined by a semicolon are sent as one value, id3.
    confo.findChild<QLineEdit*>(QStringLiteral("txt_EMail"))
        ->setText(QStringLiteral("a@pizza.ch;b@pizza.ch"));
    confo.findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();

    QCOMPARE(m_server->received().size(), 1);
    const QByteArray target = m_server->received().first().target;
    QCOMPARE(Parameter(target, QStringLiteral("id1")), QStringLiteral("Pizza & Co #1 {ü}"));
    QCOMPARE(Parameter(target, QStringLiteral("id2")),
             QStringLiteral("Grüezi Frau Müller,<br />bis gleich!\t100%"));
    QCOMPARE(Parameter(target, QStringLiteral("id3")), QStringLiteral("a@pizza.ch;b@pizza.ch"));
    QCOMPARE(dialogs->Questions().size(), 1);
    QCOMPARE(dialogs->Last().title, QStringLiteral("Kundenbestätigung"));
    QCOMPARE(dialogs->Last().text, message);
    QCOMPARE(dialogs->Last().icon, icon);
}

void TestFrmInternetBestellungen::confirmationEMailRefusesWhatItCannotSend_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("host");
    QTest::addColumn<QString>("title");
    // Both address rows end in the invalid-address dialog. The third row leaves ServiceServerHost
    // blank and gets a dialog titled Kundenbestätigung instead.
    QTest::newRow("invalid address") << "kein@mail" << true << "Ungültige E-Mail";
    QTest::newRow("no address") << "" << true << "Ungültige E-Mail";
    QTest::newRow("no service server") << "k@pizza.ch" << false << "Kundenbestätigung";
}

void TestFrmInternetBestellungen::confirmationEMailRefusesWhatItCannotSend()
{
    QFETCH(QString, address);
    QFETCH(bool, host);
    QFETCH(QString, title);
    if (!host) {
        WriteConfig(QString());
    }
    testsupport::ScriptedDialogsGuard dialogs;
    frmInternetEMailConfo confo;
    confo.findChild<QLineEdit*>(QStringLiteral("txt_EMail"))->setText(address);
    confo.findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
    // In every row the form refuses before any request is sent.
    QVERIFY(m_server->received().isEmpty());
    QCOMPARE(dialogs->Questions().size(), 1);
    QCOMPARE(dialogs->Last().title, title);
    if (host) {
        QCOMPARE(dialogs->Last().text, QStringLiteral("Bitte geben Sie eine gültige E-Mail Adresse ein."));
    }
}

void TestFrmInternetBestellungen::takeOverOfAKnownCustomerStartsHisOrder_data()
{
    QTest::addColumn<QString>("telefon"); // as the shop sends it
    // Each of these forms must match the customer stored as 0442017788.
    QTest::newRow("national") << "044 201 77 88";
    QTest::newRow("+41") << "+41 44 201 77 88";
    QTest::newRow("0041") << "0041 44 201 77 88";
}

void TestFrmInternetBestellungen::takeOverOfAKnownCustomerStartsHisOrder()
{
    QFETCH(QString, telefon);
    const qint32 id = AddKunde(QStringLiteral("0442017788"));
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"), telefon);
    // The details page answers with an empty list, so the take-over can go on after asking for it.
    m_server->setPage("/shop/WebShopBestellungen_Details.asp", "<BESTELLUNGEN></BESTELLUNGEN>");
    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(forms::Answer::Yes);
    DoubleClick(0);
    QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    QCOMPARE(dialogs->Last().title, QStringLiteral("Kunde"));
    QVERIFY(dialogs->Last().text.startsWith(
        QStringLiteral("Dieser Kunde wurde in der Datenbank gefunden.\rMöchten "
                       "Sie diesen Kunden für diese Bestellung verwenden?\r\r")));
    QVERIFY(dialogs->Last().text.contains(QStringLiteral("Brunner Eva")));
    // Order entry is asked to search for the customer by id, in the form "kunde:<id>".
    QCOMPARE(m_auftrag->searched, QStringList{QStringLiteral("kunde:%1").arg(id)}); // by the customer's id
    // The only request is the details of order 4711; the customer is looked up locally.
    QCOMPARE(m_server->received().size(), 1);
    QCOMPARE(m_server->received().first().target,
             QByteArray("/shop/WebShopBestellungen_Details.asp?ID=4711"));
}

void TestFrmInternetBestellungen::takeOverOfAnUnknownCustomerCapturesHimFirst_data()
{
    QTest::addColumn<QString>("telefon"); // as the shop sends it
    // Both forms must be stored for the captured customer as 0441234567, as checked below.
    QTest::newRow("national with separators") << "044/123 45-67";
    QTest::newRow("+41") << "+41 44 123 45 67";
}

void TestFrmInternetBestellungen::takeOverOfAnUnknownCustomerCapturesHimFirst()
{
    QFETCH(QString, telefon);
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"), telefon);
    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(forms::Answer::Yes);
    DoubleClick(0);
    QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    QCOMPARE(dialogs->Last().text, QStringLiteral("Dieser Kunde wurde nicht in der Kundendatenbank erkannt.\r"
                                                  "Möchten Sie diesen Kunden zuerst erfassen?"));
    // The customer window opens filled from the web order. The shop's "8000 Zürich" is split into
    // PLZ and Ort, and the floor goes into the Etage combo.
    frmVerwaltungKunden* kunden = forms::Existing<frmVerwaltungKunden>();
    QVERIFY(kunden);
    auto text = [kunden](const char* name) {
        return kunden->findChild<QLineEdit*>(QLatin1String(name))->text();
    };
    QCOMPARE(text("txt_Name"), QStringLiteral("Kunde 4711"));
    QCOMPARE(text("txt_Vorname"), QStringLiteral("Anna"));
    QCOMPARE(text("txt_Strasse"), QStringLiteral("Seeweg 3"));
    QCOMPARE(text("txt_PLZ"), QStringLiteral("8000"));
    QCOMPARE(text("txt_Ort"), QStringLiteral("Zürich"));
    QCOMPARE(text("txt_Telefon"), QStringLiteral("0441234567"));
    QCOMPARE(text("txt_EMail"), QStringLiteral("k4711@example.ch"));
    QCOMPARE(kunden->findChild<QComboBox*>(QStringLiteral("combo_Etage"))->currentText(),
             QStringLiteral("2. Stock"));
    // Capturing comes first, so neither order entry nor the shop's details page is used yet.
    QVERIFY(m_auftrag->searched.isEmpty());
    QVERIFY(m_server->received().isEmpty());
}

void TestFrmInternetBestellungen::takeOverWithAGivenCustomerNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    // "(id)" stands for the id of the customer made in the test, put in when the input is queued.
    QTest::newRow("a letter") << "12a"
                              << "Diese Kunden-ID ist ungültig.";
    QTest::newRow("ten digits") << "1234567890"
                                << "Diese Kunden-ID ist ungültig.";
    QTest::newRow("empty") << ""
                           << "Diese Kunden-ID ist ungültig.";
    QTest::newRow("no such customer") << "999"
                                      << "Diese Kunden-ID existiert nicht!";
    QTest::newRow("a customer") << "(id)"
                                << "";
}

void TestFrmInternetBestellungen::takeOverWithAGivenCustomerNumber()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    const qint32 id = AddKunde(QStringLiteral("0791112233"));
    // With an empty phone the order matches no customer. The first question, whether to capture
    // him first, is answered No, and the customer ID is then read from the queued input.
    AddWebOrder(4711, QStringLiteral("5. Mai 2026"), QString());
    m_server->setPage("/shop/WebShopBestellungen_Details.asp", "<BESTELLUNGEN></BESTELLUNGEN>");
    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(forms::Answer::No); // not captured first
    dialogs->QueueInput(input == QLatin1String("(id)") ? QString::number(id) : input);
    DoubleClick(0);
    if (message.isEmpty()) {
        // Success leaves two dialogs, the question and the input, and order entry searches for the
        // given customer. Any refused ID adds a third dialog, titled Kunde, and nothing is
        // searched.
        QCOMPARE(dialogs->Questions().size(), 2);
        QCOMPARE(m_auftrag->searched, QStringList{QStringLiteral("kunde:%1").arg(id)});
    } else {
        QCOMPARE(dialogs->Questions().size(), 3);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Kunde"));
        QCOMPARE(dialogs->Last().text, message);
        QVERIFY(m_auftrag->searched.isEmpty());
    }
}

QTEST_MAIN(TestFrmInternetBestellungen)
#include "tst_frmInternetBestellungen.moc"
