#include "app/core/WebShopPolling.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/modMDI.h"
#include "app/shop/modInternetBestellungen.h"
#include "platform/settings/Config.h"
#include "platform/util/Beep.h"

#include "support/LoopbackHttpServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include <functional>

using testsupport::LoopbackHttpServer;

namespace {

const QByteArray OrderPage = "/shop/WebShopBestellungen_Master.asp";

QByteArray OrderList(const QList<int>& ids)
{
    QByteArray list = "<BESTELLUNGEN>";
    for (int id : ids)
        list += "<RECORD><ID>" + QByteArray::number(id) +
                "</ID><FIRMA></FIRMA><NAME>Müller</NAME><VORNAME>Anna</VORNAME><STRASSE>Gasse 1</STRASSE>"
                "<ETAGE></ETAGE><PLZORT>8001 Zürich</PLZORT><TELEFON>0441234567</TELEFON><EMAIL></EMAIL>"
                "<VERSANDART>Lieferung</VERSANDART><VERSANDZEIT>sofort</VERSANDZEIT><ANMERKUNG></ANMERKUNG>"
                "<TOTAL>25.50</TOTAL></RECORD>";
    return list;
}

// One record of the order list with a fault: from is replaced by to.
QByteArray FaultyRecord(int id, const QByteArray& from, const QByteArray& to)
{
    return OrderList({id}).mid(int(qstrlen("<BESTELLUNGEN>"))).replace(from, to);
}

// The share of the panel's pixels of a colour.
double Share(QWidget* panel, const std::function<bool(const QColor&)>& colour)
{
    const QImage image = panel->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += colour(image.pixelColor(x, y)) ? 1 : 0;
    }
    return image.isNull() ? 0 : double(count) / (image.width() * image.height());
}

// The share of the panel's pixels that are a strong red.
double RedShare(QWidget* panel)
{
    return Share(panel, [](const QColor& c) { return c.red() > 160 && c.green() < 80 && c.blue() < 80; });
}

// The share of the panel's pixels that are amber.
double AmberShare(QWidget* panel)
{
    return Share(panel, [](const QColor& c) {
        return c.red() > 220 && c.green() > 140 && c.green() < 210 && c.blue() < 60;
    });
}

// Counts how often a panel's problem property turns to a reason.
class ProblemsShown : public QObject {
public:
    explicit ProblemsShown(QWidget* panel) { panel->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "problem" &&
            !watched->property("problem").toString().isEmpty())
            ++count;
        return false;
    }
};

} // namespace

// The main window's poll of the shop's order list and its panel, against a shop on loopback.
class TestWebShopPolling : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<testsupport::TestProgramFolder>();
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->error()));
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->isListening());
        WriteConfig(1, m_server->baseAddress());
        core::MainConnection.Open(m_folder->databasePath(QStringLiteral("DBTellaro")));
        m_panel = std::make_unique<QToolButton>();
        m_panel->setProperty("alert", 0);
        m_dialogs = std::make_unique<testsupport::ScriptedDialogsGuard>();
    }
    void cleanup()
    {
        QVERIFY2((*m_dialogs)->Questions().isEmpty(), qPrintable((*m_dialogs)->Last().text));
        m_dialogs.reset();
        m_panel.reset();
        core::MainConnection.Close();
        m_server.reset();
        m_folder.reset();
        settings::Config::Reload();
    }

    void pollWithOrdersImportsThemAndTurnsThePanelToAlert()
    {
        // The second order comes with its tags in lower case and in another order.
        m_server->setPage(
            OrderPage, OrderList({501}) +
                           "<record><total>9.90</total><name>Meier</name><firma></firma><id>502</id>"
                           "<vorname>Jörg</vorname><strasse>Weg 2</strasse><etage></etage><email></email>"
                           "<plzort>3000 Bern</plzort><telefon>031</telefon><versandzeit>sofort</versandzeit>"
                           "<versandart>Abholung</versandart><anmerkung></anmerkung></record>");
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QVERIFY(polling.InternetLinkTimer().isActive());
        QCOMPARE(polling.InternetLinkTimer().interval(), 60000);
        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(m_server->received().size(), 1);
        QCOMPARE(m_server->received()[0].method, QByteArray("POST"));
        QCOMPARE(m_server->received()[0].target, OrderPage);
        QVERIFY(m_server->received()[0].body.isEmpty());
        QCOMPARE(StoredOrders(), (QList<int>{501, 502}));
        QCOMPARE(m_panel->property("alert").toInt(), 3);
    }

    void pollWithoutOrdersLeavesThePanelAsItIs_data()
    {
        QTest::addColumn<int>("alert");
        QTest::newRow("normal") << 0;
        QTest::newRow("alert pending") << 3;
    }
    void pollWithoutOrdersLeavesThePanelAsItIs()
    {
        QFETCH(int, alert);
        StoreOrders({7});
        m_panel->setProperty("alert", alert);
        m_server->setPage(OrderPage, OrderList({}));
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(m_server->received().size(), 1);
        QCOMPARE(StoredOrders(), QList<int>());
        QCOMPARE(m_panel->property("alert").toInt(), alert);
    }

    // A failed poll is no "no orders": the stored orders and the panel stay, no message box is shown. A
    // reply that arrived but is refused says so in the panel's tool tip, the same text at every poll, and
    // the next poll still runs.
    void failedPollKeepsOrdersAndPanel_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stalled");
        QTest::addColumn<QString>("said");
        const QString noList = QStringLiteral("keine gültige Bestellliste");
        QTest::newRow("server error") << OrderList({9}) << 500 << false << QString();
        QTest::newRow("error page with status 200")
            << QByteArray("<html>Datenbank nicht erreichbar</html>") << 200 << false << noList;
        QTest::newRow("order list cut off") << OrderList({9}).chopped(5) << 200 << false << noList;
        QTest::newRow("no answer within the time-out") << OrderList({9}) << 200 << true << QString();
    }
    void failedPollKeepsOrdersAndPanel()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, status);
        QFETCH(bool, stalled);
        QFETCH(QString, said);
        StoreOrders({7, 8});
        m_server->setPage(OrderPage, page, status);
        m_server->setStalled(stalled);
        WebShopOrderPolling polling(m_panel.get());

        for (int poll = 1; poll <= 2; ++poll) {
            if (poll == 1)
                polling.Start();
            else
                polling.InternetLinkTimer_Timer();

            QTRY_VERIFY_WITH_TIMEOUT(!polling.RequestRunning(), 4000);
            QCOMPARE(m_server->received().size(), poll);
            QCOMPARE(StoredOrders(), (QList<int>{7, 8}));
            QCOMPARE(m_panel->property("alert").toInt(), 0);
            QCOMPARE(m_panel->toolTip().isEmpty(), said.isEmpty());
            QVERIFY2(m_panel->toolTip().contains(said), qPrintable(m_panel->toolTip()));
        }

        // A good reply clears the text.
        m_server->setStalled(false);
        m_server->setPage(OrderPage, OrderList({9}));
        polling.InternetLinkTimer_Timer();
        QTRY_COMPARE(StoredOrders(), QList<int>{9});
        QVERIFY(m_panel->toolTip().isEmpty());
        QCOMPARE(m_panel->property("alert").toInt(), 3);
    }

    // One faulty record holds back no other order: the others are stored and alert, and the panel turns to
    // its problem state with the reason. The same problem at the next polls is not shown anew, also once
    // the operator has seen it (a click); another problem is; a poll without one clears it, so the first
    // problem coming back shows again.
    void faultyRecordIsLeftOutAndShownOncePerProblem()
    {
        WriteConfig(1, m_server->baseAddress(), 10);
        const QByteArray faultyTotal =
            OrderList({41, 42}) + FaultyRecord(43, "<TOTAL>25.50</TOTAL>", "<TOTAL>1e308</TOTAL>");
        const QString totalProblem =
            QStringLiteral("Fehlerhaft, nicht übernommen: Bestellung 43 (TOTAL: 1e308)");
        m_server->setPage(OrderPage, faultyTotal);
        WebShopOrderPolling polling(m_panel.get());
        ProblemsShown shown(m_panel.get());
        auto poll = [&polling, this] {
            const qsizetype requests = m_server->received().size();
            polling.InternetLinkTimer_Timer();
            QTRY_VERIFY(m_server->received().size() > requests && !polling.RequestRunning());
        };

        polling.Start();
        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(StoredOrders(), (QList<int>{41, 42}));
        QCOMPARE(m_panel->property("alert").toInt(), 3);
        QCOMPARE(m_panel->property("problem").toString(), totalProblem);
        QCOMPARE(m_panel->toolTip(), totalProblem);
        QCOMPARE(shown.count, 1);

        poll();
        QCOMPARE(m_panel->property("problem").toString(), totalProblem);
        QCOMPARE(shown.count, 1);

        // The operator clicks the panel: the problem state goes, the tool tip keeps the reason, and the
        // same problem at the click's own fetch and the next poll does not come back.
        polling.ShowInternetListeCommand_Click();
        QCOMPARE(m_panel->property("problem").toString(), QString());
        QCOMPARE(m_panel->toolTip(), totalProblem);
        poll();
        QCOMPARE(m_panel->property("problem").toString(), QString());
        QCOMPARE(shown.count, 1);

        m_server->setPage(OrderPage, OrderList({41}) + FaultyRecord(44, "<EMAIL></EMAIL>", "") +
                                         FaultyRecord(45, "<ID>45</ID>", "<ID>x45</ID>"));
        poll();
        QCOMPARE(StoredOrders(), QList<int>{41});
        QCOMPARE(
            m_panel->property("problem").toString(),
            QStringLiteral("Fehlerhaft, nicht übernommen: Bestellung 44 (EMAIL fehlt), Eintrag 3 (ID: x45)"));
        QCOMPARE(shown.count, 2);

        m_server->setPage(OrderPage, OrderList({41}));
        poll();
        QCOMPARE(m_panel->property("problem").toString(), QString());
        QVERIFY(m_panel->toolTip().isEmpty());

        m_server->setPage(OrderPage, faultyTotal);
        poll();
        QCOMPARE(m_panel->property("problem").toString(), totalProblem);
        QCOMPARE(shown.count, 3);
    }

    // The shop's list in the charset its reply declares.
    void pollReadsTheListInItsDeclaredCharset()
    {
        const QByteArray list = QString::fromUtf8(OrderList({51})).toLatin1();
        m_server->setRawReply(OrderPage,
                              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n"
                              "Content-Length: " +
                                  QByteArray::number(list.size()) + "\r\nConnection: close\r\n\r\n" + list);
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(StoredOrders(), QList<int>{51});
        QCOMPARE(core::MainConnection
                     .Scalar(QStringLiteral("SELECT txt_Name || ' ' || txt_PLZOrt FROM "
                                            "tbl_WebShop_Bestellungen_Master"))
                     .toString(),
                 QStringLiteral("Müller 8001 Zürich"));
    }

    // A reply past the size limit is given up long before the time-out (a minute here).
    void endlessReplyIsCutOffEarly()
    {
        WriteConfig(1, m_server->baseAddress(), 60);
        StoreOrders({7});
        m_server->setPage(OrderPage, OrderList({9}));
        m_server->setEndless(true);
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY_WITH_TIMEOUT(!polling.RequestRunning(), 15000);
        QCOMPARE(StoredOrders(), QList<int>{7});
        QVERIFY2(m_panel->toolTip().contains(QStringLiteral("zu gross")), qPrintable(m_panel->toolTip()));
    }

    // A redirect on the shop's own server is followed; one to another server is not, as that server's
    // list is no order list of the shop's, and the panel says so like any refused reply.
    void redirectIsFollowedOnlyOnTheShopsServer_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("to another server") << true << QList<int>{7};
        QTest::newRow("on the same server") << false << QList<int>{9};
    }
    void redirectIsFollowedOnlyOnTheShopsServer()
    {
        QFETCH(bool, elsewhere);
        QFETCH(QList<int>, stored);
        StoreOrders({7});
        LoopbackHttpServer other;
        QVERIFY(other.isListening());
        other.setPage(OrderPage, OrderList({666}));
        const QByteArray moved = "/neu/WebShopBestellungen_Master.asp";
        m_server->setPage(moved, OrderList({9}));
        const QByteArray location =
            (elsewhere ? other.baseAddress().toUtf8() + OrderPage : m_server->baseAddress().toUtf8() + moved);
        m_server->setRawReply(OrderPage, "HTTP/1.1 302 Found\r\nLocation: " + location +
                                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY_WITH_TIMEOUT(!polling.RequestRunning(), 4000);
        QCOMPARE(StoredOrders(), stored);
        QCOMPARE(other.received().size(), 0);
        QCOMPARE(m_panel->toolTip().contains(QStringLiteral("anderen Server")), elsewhere);
    }

    // The shop lists one order twice: the first stands, and the list is taken.
    void orderListedTwiceKeepsTheFirst()
    {
        StoreOrders({7});
        m_server->setPage(OrderPage, OrderList({30, 31, 30}));
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(StoredOrders(), (QList<int>{30, 31}));
        QCOMPARE(m_panel->property("alert").toInt(), 3);
    }

    // Another program holds the database's write lock past the busy time-out: the import rolls back, the
    // panel says why without a message box, and the polling goes on.
    void databaseFailureIsShownOnThePanelAndPollingGoesOn()
    {
        StoreOrders({7});
        m_server->setPage(OrderPage, OrderList({30}));
        WebShopOrderPolling polling(m_panel.get());
        auto other = std::make_unique<db::Connection>();
        other->Open(core::MainConnection.FilePath());
        other->Execute(QStringLiteral("BEGIN IMMEDIATE"));

        polling.Start();

        QTRY_VERIFY_WITH_TIMEOUT(!polling.RequestRunning(), 15000);
        QCOMPARE(m_panel->property("alert").toInt(), 0);
        QVERIFY2(m_panel->toolTip().startsWith(
                     QStringLiteral("Die Internet Bestellungen konnten nicht gespeichert werden.")),
                 qPrintable(m_panel->toolTip()));
        other->Execute(QStringLiteral("ROLLBACK"));
        other.reset();
        QCOMPARE(StoredOrders(), QList<int>{7});

        polling.InternetLinkTimer_Timer();
        QTRY_COMPARE(StoredOrders(), QList<int>{30});
        QVERIFY(m_panel->toolTip().isEmpty());
        QCOMPARE(m_panel->property("alert").toInt(), 3);
    }

    void closedPortKeepsOrders()
    {
        WriteConfig(1, QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
        StoreOrders({7});
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();

        QTRY_VERIFY(!polling.RequestRunning());
        QCOMPARE(StoredOrders(), QList<int>{7});
        QCOMPARE(m_panel->property("alert").toInt(), 0);
    }

    void tickWhileARequestRunsSendsNothing()
    {
        m_server->setPage(OrderPage, OrderList({1}));
        m_server->setStalled(true);
        WebShopOrderPolling polling(m_panel.get());
        polling.Start();
        QTRY_COMPARE(m_server->received().size(), 1);

        polling.InternetLinkTimer_Timer();
        polling.InternetLinkTimer_Timer();
        QTest::qWait(200);
        QCOMPARE(m_server->received().size(), 1);

        // Once the stalled request has given up, the next tick asks again.
        QTRY_VERIFY_WITH_TIMEOUT(!polling.RequestRunning(), 3000);
        m_server->setStalled(false);
        polling.InternetLinkTimer_Timer();
        QTRY_COMPARE(m_server->received().size(), 2);
        QTRY_COMPARE(m_panel->property("alert").toInt(), 3);
    }

    void switchedOffNeverAsks()
    {
        WriteConfig(0, m_server->baseAddress());
        m_server->setPage(OrderPage, OrderList({1}));
        WebShopOrderPolling polling(m_panel.get());

        polling.Start();
        polling.InternetLinkTimer_Timer();

        QVERIFY(!polling.RequestRunning());
        QTest::qWait(200);
        QVERIFY(m_server->received().isEmpty());
        QCOMPARE(m_panel->property("alert").toInt(), 0);
    }

    void panelClickFetchesTheListAndClearsTheAlert()
    {
        // The wait window's first request may take more than a second on a busy test machine.
        WriteConfig(1, m_server->baseAddress(), 10);
        StoreOrders({7});
        m_panel->setProperty("alert", 3);
        m_server->setPage(OrderPage, OrderList({11, 12, 13}));
        WebShopOrderPolling polling(m_panel.get());

        polling.ShowInternetListeCommand_Click();

        QCOMPARE(m_server->received().size(), 1);
        QCOMPARE(m_server->received()[0].target, OrderPage);
        QCOMPARE(m_server->received()[0].headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(StoredOrders(), (QList<int>{11, 12, 13}));
        QCOMPARE(m_panel->property("alert").toInt(), 0);
    }

    // The operator who clicked the panel waits for the list: a request that brings none says why at once,
    // and the stored orders stay.
    void failedPanelClickSaysWhyAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("said");
        QTest::newRow("reply too large")
            << 200 << true << OrderList({9}) << QStringLiteral("zu gross und wurde abgebrochen");
        QTest::newRow("server error")
            << 500 << false << OrderList({9}) << QStringLiteral("Der Web-Shop hat nicht geantwortet.");
        QTest::newRow("no order list") << 200 << false << QByteArray("<html>Wartung</html>")
                                       << QStringLiteral("keine gültige Bestellliste");
    }
    void failedPanelClickSaysWhyAtOnce()
    {
        QFETCH(int, status);
        QFETCH(bool, endless);
        QFETCH(QByteArray, page);
        QFETCH(QString, said);
        WriteConfig(1, m_server->baseAddress(), 30);
        StoreOrders({7});
        m_server->setPage(OrderPage, page, status);
        m_server->setEndless(endless);
        WebShopOrderPolling polling(m_panel.get());

        polling.ShowInternetListeCommand_Click();

        QCOMPARE(m_server->received().size(), 1);
        QCOMPARE(StoredOrders(), QList<int>{7});
        QCOMPARE((*m_dialogs)->Questions().size(), 1);
        QCOMPARE((*m_dialogs)->Last().title, QStringLiteral("Internet Bestellungen"));
        QVERIFY2((*m_dialogs)->Last().text.contains(said), qPrintable((*m_dialogs)->Last().text));
        QVERIFY2((*m_dialogs)->Last().text.contains(QStringLiteral("bleiben unverändert")),
                 qPrintable((*m_dialogs)->Last().text));
        (*m_dialogs)->ClearQuestions();
    }

    // The main window as start-up leaves it: its panel shows, its poll runs, its beep sounds and its look is
    // a strong red while the panel is in alert, and the panel's click opens the web-order window, stops the
    // beeping and gives the panel its normal look again.
    void mainWindowBeepsUntilThePanelIsClicked()
    {
        int beeps = 0;
        util::SetBeeper([&beeps] { ++beeps; });
        core::RegisterWorkingWindow(QStringLiteral("frmInternetBestellungen"), [] {
            auto* window = new QWidget;
            window->setObjectName(QStringLiteral("frmInternetBestellungen"));
            return window;
        });
        m_server->setPage(OrderPage, OrderList({21}));
        {
            frmMDI window;
            window.InitOptionalModules();
            QToolButton* panel = window.ShowInternetListeCommand();
            QVERIFY(!panel->isHidden());
            QCOMPARE(RedShare(panel), 0.0);
            QTRY_COMPARE(panel->property("alert").toInt(), 3);
            QTRY_VERIFY_WITH_TIMEOUT(beeps >= 1, 3000);
            QVERIFY2(RedShare(panel) > 0.5, qPrintable(QString::number(RedShare(panel))));

            panel->click();
            QCOMPARE(RedShare(panel), 0.0);

            QCOMPARE(m_server->received().size(), 2);
            QCOMPARE(panel->property("alert").toInt(), 0);
            const int before = beeps;
            window.TimerBeep_Timer();
            QCOMPARE(beeps, before);
            QMdiSubWindow* active = window.MDIClient()->activeSubWindow();
            QVERIFY(active && active->widget());
            QCOMPARE(active->widget()->objectName(), QStringLiteral("frmInternetBestellungen"));
        }
        util::SetBeeper({});
        core::ClearWorkingWindows();
    }

    // A problem with the shop's list shows in the main window's panel as a strong amber with the reason
    // in its caption, without an alert while no order waits.
    void mainWindowShowsAProblemInItsPanel()
    {
        m_server->setPage(OrderPage, "<BESTELLUNGEN>" +
                                         FaultyRecord(43, "<TOTAL>25.50</TOTAL>", "<TOTAL>1e308</TOTAL>"));
        frmMDI window;
        window.InitOptionalModules();
        QToolButton* panel = window.ShowInternetListeCommand();
        const QString caption = panel->text();
        QCOMPARE(AmberShare(panel), 0.0);

        QTRY_VERIFY(!panel->property("problem").toString().isEmpty());
        QVERIFY2(AmberShare(panel) > 0.5, qPrintable(QString::number(AmberShare(panel))));
        QCOMPARE(RedShare(panel), 0.0);
        QCOMPARE(panel->property("alert").toInt(), 0);
        QVERIFY2(
            panel->text().startsWith(QStringLiteral("@WebShop: Fehlerhaft, nicht übernommen: Bestellung 43")),
            qPrintable(panel->text()));

        // Orders waiting as well: the alert's red wins, the reason stays in the caption.
        m_server->setPage(OrderPage,
                          OrderList({44}) + FaultyRecord(43, "<TOTAL>25.50</TOTAL>", "<TOTAL>1e308</TOTAL>"));
        window.WebShopPolling()->InternetLinkTimer_Timer();
        QTRY_COMPARE(panel->property("alert").toInt(), 3);
        QVERIFY2(RedShare(panel) > 0.5, qPrintable(QString::number(RedShare(panel))));
        QVERIFY(panel->text().contains(QStringLiteral("Bestellung 43")));

        m_server->setPage(OrderPage, OrderList({44}));
        window.WebShopPolling()->InternetLinkTimer_Timer();
        QTRY_VERIFY(panel->property("problem").toString().isEmpty());
        QCOMPARE(panel->text(), caption);
    }

private:
    void WriteConfig(int switchedOn, const QString& baseAddress, int timeoutSeconds = 1)
    {
        QVERIFY(m_folder->writeConfig({{QStringLiteral("Module/WebShopModulAktiv"), switchedOn},
                                       {QStringLiteral("WebShop/BaseAddress"), baseAddress},
                                       {QStringLiteral("WebShop/Folder"), QStringLiteral("shop/")},
                                       {QStringLiteral("WebShop/TimeoutSeconds"), timeoutSeconds}}));
        settings::Config::Reload();
    }

    void StoreOrders(const QList<int>& ids)
    {
        QCOMPARE(shop::ImportWebShopBestellungen(QString::fromUtf8(OrderList(ids))),
                 std::optional<int>(ids.size()));
    }

    QList<int> StoredOrders()
    {
        QList<int> ids;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT lng_ID FROM tbl_WebShop_Bestellungen_Master ORDER BY lng_ID"),
                core::MainConnection);
        for (; !rs.Eof(); rs.MoveNext())
            ids.append(rs.Field(0).toInt());
        rs.Close();
        return ids;
    }

    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<QToolButton> m_panel;
    std::unique_ptr<testsupport::ScriptedDialogsGuard> m_dialogs;
};

QTEST_MAIN(TestWebShopPolling)
#include "tst_webshoppolling.moc"
