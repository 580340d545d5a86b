/*
 * Tests shop::PostServerURL, the blocking request shown under a modal wait window, against a
 * loopback HTTP server that records what it receives. Each test gets a fresh program folder whose
 * config sets the time-out. Every config write is followed by settings::Config::Reload so the code
 * under test reads the new value. Cleanup drops the folder and reloads again. The tests check the
 * shape of the request, that long replies arrive whole, how the charset is chosen, the background
 * operator-message query, empty results on failure while the event loop keeps running, and the
 * wait window's growing dots.
 */
#include "app/core/ServiceServer.h"
#include "app/core/mod_SystemMessages.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/settings/Config.h"

#include "support/LoopbackHttpServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using testsupport::LoopbackHttpServer;

// The synchronous server request under its modal wait window, against a real HTTP server on loopback.
class TestPostServerURL : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<testsupport::TestProgramFolder>();
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->error()));
        // One second by default keeps the failure rows short. Tests that need longer write their
        // own value and reload.
        QVERIFY(m_folder->writeConfig({{QStringLiteral("WebShop/TimeoutSeconds"), 1}}));
        settings::Config::Reload();
        QVERIFY(m_server.isListening());
    }
    void cleanup()
    {
        m_folder.reset();
        // Reloading after the folder is gone stops the next test from starting with this test's
        // settings.
        settings::Config::Reload();
    }

    void postsWithEmptyFormBodyAndTheQueryAsGiven()
    {
        // A first request of a process can take over a second on a busy machine; this test is not about
        // the time-out.
        QVERIFY(m_folder->writeConfig({{QStringLiteral("WebShop/TimeoutSeconds"), 10}}));
        settings::Config::Reload();
        m_server.setPage("/shop/WebShopBestellungen_Delete.asp", "OK");
        // The target mixes percent-escapes, a literal plus sign and an empty parameter. The
        // byte-for-byte compare below proves the query is sent as given, neither decoded nor
        // re-encoded.
        const QByteArray target =
            "/shop/WebShopBestellungen_Delete.asp?ID=42&text=Gr%C3%BCezi%20a%2Bb+c&leer=";

        const QString reply = shop::PostServerURL(m_server.baseAddress() + QString::fromLatin1(target));

        QCOMPARE(reply, QStringLiteral("OK"));
        QCOMPARE(m_server.received().size(), 1);
        const LoopbackHttpServer::Received& request = m_server.received().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, target);
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Content type and length are still sent although the body is empty: zero form fields,
        // zero bytes.
        QCOMPARE(request.headers.value("content-length"), QByteArray("0"));
        QVERIFY(request.body.isEmpty());
    }

    void replyComesBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        // Per the row names, one row fills exactly one 1024-character piece and the next goes one
        // character past it. A read that drops a final partial piece would fail the second row.
        QTest::newRow("exactly one piece") << QString(1024, QLatin1Char('x'));
        QTest::newRow("one character more") << QString(1025, QLatin1Char('x'));
        QString umlauts;
        while (umlauts.size() < 5000)
            umlauts += QStringLiteral("Grüezi Frau Müller, Ihre Bestellung: 2x Rösti, 1x Crème brûlée. ");
        // The loop overshoots by up to one sentence, so the text is cut to exactly 5000
        // characters. Umlauts take more than one UTF-8 byte, so the byte count differs from the
        // character count.
        umlauts.truncate(5000);
        QTest::newRow("5000 characters with umlauts") << umlauts;
    }
    void replyComesBackWhole()
    {
        QFETCH(QString, text);
        m_server.setPage("/System/Version.asp", text.toUtf8());

        const QString reply =
            shop::PostServerURL(m_server.baseAddress() + QStringLiteral("/System/Version.asp"));

        // Comparing sizes first gives a plain message when characters were lost or doubled, before
        // the full text compare.
        QCOMPARE(reply.size(), text.size());
        QCOMPARE(reply, text);
    }

    // A reply is read in the charset it declares: in its Content-Type header, else at the start of the page
    // (an XML declaration, an HTML meta element), else as UTF-8.
    void replyIsReadInTheCharsetItDeclares_data()
    {
        QTest::addColumn<QByteArray>("contentType"); // the header's value; none when empty
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString gruss = QStringLiteral("Grüsse aus Zürich, 5 €");
        // The same greeting as single-byte data. Rows that declare a matching single-byte charset
        // expect it to read back as gruss.
        const QByteArray cp1252 = "Gr\xfcsse aus Z\xfcrich, 5 \x80";
        const QByteArray utf8 = gruss.toUtf8();
        QTest::newRow("header windows-1252")
            << QByteArray("text/html; charset=windows-1252") << cp1252 << gruss;
        // The parameter name in another case and the value in quotes must still be recognised.
        QTest::newRow("header quoted, other case") << QByteArray("text/plain; Charset=\"ISO-8859-1\"")
                                                   << QByteArray("Z\xfcrich") << QStringLiteral("Zürich");
        QTest::newRow("header UTF-8") << QByteArray("text/html; charset=utf-8") << utf8 << gruss;
        const QByteArray meta = "<html><head><meta charset=\"windows-1252\"></head><body>";
        // The expected text keeps the meta element itself. Only the bytes after it depend on the
        // charset.
        QTest::newRow("meta charset")
            << QByteArray("text/html") << meta + cp1252 << QString::fromLatin1(meta) + gruss;
        const QByteArray equiv =
            "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\"></HEAD>";
        // An empty contentType means no header line at all, so the upper-case http-equiv element
        // alone chooses the charset.
        QTest::newRow("meta http-equiv")
            << QByteArray() << equiv + "Z\xfcrich" << QString::fromLatin1(equiv) + QStringLiteral("Zürich");
        const QByteArray xml = "<?xml version=\"1.0\" encoding='windows-1252'?><BESTELLUNGEN>";
        QTest::newRow("XML declaration")
            << QByteArray("text/xml") << xml + cp1252 << QString::fromLatin1(xml) + gruss;
        QTest::newRow("nothing declared") << QByteArray("text/html") << utf8 << gruss;
        QTest::newRow("no Content-Type") << QByteArray() << utf8 << gruss;
        // The header says utf-8 while the meta element says windows-1252. Because the header wins,
        // the UTF-8 bytes decode correctly.
        QTest::newRow("header before meta")
            << QByteArray("text/html; charset=utf-8") << meta + utf8 << QString::fromLatin1(meta) + gruss;
        // A charset name that is not known falls back to UTF-8 instead of failing.
        QTest::newRow("unknown charset") << QByteArray("text/html; charset=x-tellaro") << utf8 << gruss;
        QTest::newRow("byte order mark before the header")
            << QByteArray("text/html; charset=windows-1252") << "\xef\xbb\xbf" + utf8 << gruss;
    }
    void replyIsReadInTheCharsetItDeclares()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // A raw reply is sent as written, so each row decides whether a Content-Type line exists.
        // Content-Length is computed from the body so the reply ends exactly after it.
        m_server.setRawReply(
            "/rootTellaroNet/System/TellaroNet_NachrichtAbrufen.asp",
            "HTTP/1.1 200 OK\r\n" +
                (contentType.isEmpty() ? QByteArray() : "Content-Type: " + contentType + "\r\n") +
                "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                body);

        QCOMPARE(
            shop::PostServerURL(m_server.baseAddress() +
                                QStringLiteral("/rootTellaroNet/System/TellaroNet_NachrichtAbrufen.asp")),
            text);
    }

    // The operators' message read in the background, as the service server sends it in windows-1252.
    void operatorMessageInWindows1252()
    {
        // The service server host points at the loopback port, so ServiceServerQuery talks to
        // m_server. Ten seconds keeps a slow first request from timing out.
        QVERIFY(m_folder->writeConfig({{QStringLiteral("WebShop/TimeoutSeconds"), 10},
                                       {QStringLiteral("Service/ServiceServerHost"),
                                        QStringLiteral("127.0.0.1:%1").arg(m_server.port())}}));
        settings::Config::Reload();
        const QByteArray body =
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=windows-1252\"></head><body>=/MSG=Gr\xfcsse aus Z\xfcrich=MSG/=</body>";
        m_server.setRawReply("/rootTellaroNet/System/TellaroNet_NachrichtAbrufen.asp",
                             "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // These are globals. They are cleared first so a leftover value cannot pass the check, and
        // cleared again afterwards so later tests start clean.
        core::OperatorMessage.clear();
        core::OperatorMessageAvailable = false;
        core::ServiceServerQuery query;
        QSignalSpy finished(&query, &core::ServiceServerQuery::Finished);

        query.Start();

        // Start returns at once. The spy's wait runs the event loop until Finished arrives, or
        // gives up after 15 seconds.
        QVERIFY(finished.wait(15000));
        QCOMPARE(core::OperatorMessage, QStringLiteral("Grüsse aus Zürich"));
        QVERIFY(core::OperatorMessageAvailable);
        core::OperatorMessage.clear();
        core::OperatorMessageAvailable = false;
    }

    // Every failure gives the empty text, without a message, within the time-out (1 s here) plus the
    // wait window's one-second check; the user interface goes on meanwhile.
    void failureGivesEmptyTextWhileTheInterfaceRuns_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("stalled");
        // closedPort gives a port nothing listens on, so the connection is refused.
        QTest::newRow("closed port")
            << QStringLiteral("http://127.0.0.1:%1/shop/x.asp").arg(LoopbackHttpServer::closedPort())
            << false;
        // An empty address becomes the default page path below. The stalled server makes the
        // time-out the only way out.
        QTest::newRow("stalled server") << QString() << true;
        // The default path has no page set, so the server answers with its error status.
        QTest::newRow("HTTP 404") << QString() << false;
        // A status-500 reply whose body contains an order-list tag still gives empty text. The
        // body of an error reply is not returned.
        QTest::newRow("HTTP 500") << QStringLiteral("/shop/Fehler.asp") << false;
        QTest::newRow("no URL") << QStringLiteral("kein Server") << false;
    }
    void failureGivesEmptyTextWhileTheInterfaceRuns()
    {
        QFETCH(QString, address);
        QFETCH(bool, stalled);
        m_server.setStalled(stalled);
        // The page is set for every row but only requested by the HTTP 500 row.
        m_server.setPage("/shop/Fehler.asp", "<html>Interner Fehler <BESTELLUNGEN></html>", 500);
        if (address.isEmpty())
            address = m_server.baseAddress() + QStringLiteral("/shop/WebShopBestellungen_Master.asp");
        else if (address.startsWith(QLatin1Char('/')))
            address = m_server.baseAddress() + address;
        // The guard captures dialogs so none can block the call. The last check confirms no
        // question was raised.
        testsupport::ScriptedDialogsGuard dialogs;

        int ticks = 0;
        QStringList modalWindows;
        QTimer painter;
        painter.setInterval(50);
        // A 50 ms timer counts ticks during the blocking call and records which modal window was
        // on top. At least 10 ticks means the event loop ran for about half a second or more while
        // PostServerURL waited.
        connect(&painter, &QTimer::timeout, this, [&] {
            ++ticks;
            if (QWidget* modal = QApplication::activeModalWidget())
                modalWindows.append(modal->objectName());
        });
        painter.start();
        QElapsedTimer clock;
        clock.start();

        const QString reply = shop::PostServerURL(address);

        const qint64 elapsed = clock.elapsed();
        QCOMPARE(reply, QString());
        // The 3000 ms bound is the one-second time-out plus the wait window's one-second check,
        // with a margin.
        QVERIFY2(elapsed < 3000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("%1 timer ticks during the wait").arg(ticks)));
        QVERIFY(modalWindows.contains(QStringLiteral("frmSystemServerLogIn")));
        // After the return, the wait window has closed, so no modal widget is left.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(dialogs->Questions().isEmpty());
    }

    // The wait window stays at least until its first check, then closes by itself.
    void waitWindowShowsGrowingDots()
    {
        // A two-second time-out with a stalled server keeps the window open past its first check,
        // so the label changes at least once.
        QVERIFY(m_folder->writeConfig({{QStringLiteral("WebShop/TimeoutSeconds"), 2}}));
        settings::Config::Reload();
        m_server.setStalled(true);
        QStringList texts;
        QTimer watcher;
        watcher.setInterval(100);
        // A text is recorded only when it differs from the previous one, so the list holds the
        // distinct steps of the label.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lbl_Progress")))
                    if (texts.isEmpty() || texts.last() != label->text())
                        texts.append(label->text());
        });
        watcher.start();

        shop::PostServerURL(m_server.baseAddress() + QStringLiteral("/shop/x.asp"));

        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('|'))));
        // The label starts at three dots and gains one at the first check.
        QCOMPARE(texts.at(0), QStringLiteral("..."));
        QCOMPARE(texts.at(1), QStringLiteral("...."));
    }

private:
    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    LoopbackHttpServer m_server;
};

QTEST_MAIN(TestPostServerURL)
#include "tst_postserverurl.moc"
