/*
 * Tests inet::Http::CopyURLToFile against a LoopbackHttpServer, or against a hand-made QTcpServer,
 * on loopback. Before each test, init gives the program folder a 1 s transfer time-out and starts
 * the server. It also notes which files the download folder already holds, so Entries can report
 * only what a download left behind. The tests check the written bytes, the progress callback and
 * how the error text begins. They also check the time a failure takes, and that a failed or
 * refused download leaves no file and keeps an older one. cleanup stops the server, removes the
 * folder and reloads the settings.
 */
#include "app/shop/mod_InternetTransfer.h"
#include "platform/inet/Http.h"
#include "platform/settings/Config.h"

#include "support/FullDisk.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>

using testsupport::LoopbackHttpServer;

// The download of a file and the server request that tells a failure from an empty reply, against a
// real HTTP server on loopback.
class TestCopyURLToFile : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<testsupport::TestProgramFolder>();
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->error()));
        QVERIFY(m_folder->writeConfig({{QStringLiteral("WebShop/TimeoutSeconds"), 1}}));
        // Reloaded after writing, so the 1 s time-out just written is the one the stall and
        // slow-line cases run against.
        settings::Config::Reload();
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->isListening());
        m_target = m_folder->path() + QStringLiteral("/Internet/Update.exe");
        // Taken before any test writes a file, so files the folder was installed with never count
        // as download leftovers.
        m_installed = AllEntries();
    }
    void cleanup()
    {
        m_server.reset();
        m_folder.reset();
        // Reloaded once the folder is gone, so the next init starts from settings it writes
        // itself.
        settings::Config::Reload();
    }

    void completeDownloadIsWrittenWhole()
    {
        QByteArray body;
        // Numbered lines are appended until the body reaches at least 300000 bytes, so a lost,
        // doubled or reordered block changes the bytes compared at the end.
        for (int i = 0; body.size() < 300000; ++i)
            body += QByteArray::number(i) + '\n';
        m_server->setPage("/rootTellaroNet/System/Update.exe", body);
        // An older file under the name is replaced.
        QVERIFY(WriteFile(m_target, "alt"));

        inet::Http http;
        QString error;
        qint64 lastReceived = 0;
        qint64 lastTotal = 0;
        QVERIFY2(
            http.CopyURLToFile(m_server->baseAddress() + QStringLiteral("/rootTellaroNet/System/Update.exe"),
                               m_target, error,
                               [&](qint64 received, qint64 total) {
                                   // Received counts may never go down. The last report must equal
                                   // the body size both as received and as total, so total is the
                                   // full length the server announced.
                                   QVERIFY(received >= lastReceived);
                                   lastReceived = received;
                                   lastTotal = total;
                               }),
            qPrintable(error));
        QCOMPARE(ReadFile(m_target), body);
        QCOMPARE(lastReceived, qint64(body.size()));
        QCOMPARE(lastTotal, qint64(body.size()));
        QCOMPARE(m_server->received().first().method, QByteArray("GET"));
        // Only Update.exe remains, so no partial or temporary file is left beside the finished
        // download.
        QCOMPARE(Entries(), QStringList{QStringLiteral("Update.exe")});
    }

    void failedDownloadLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("raw"); // empty: the path is not served (404)
        QTest::addColumn<bool>("keepOpen");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("said"); // the German sentence the error begins with
        // With an empty raw reply nothing is installed for the path, and the server answers 404.
        QTest::newRow("404") << QByteArray() << false << false << "Der Server antwortet mit dem Status 404.";
        // The server announces 1000 bytes, sends 500 and closes, so the download ends short and
        // must count as a broken connection.
        QTest::newRow("body shorter than its Content-Length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n") +
                   QByteArray(500, 'a')
            << false << false << "Der Server ist nicht erreichbar oder hat die Verbindung abgebrochen.";
        // keepOpen leaves the connection open after 10 of 1000 bytes, so only the 1 s time-out can
        // end the download.
        QTest::newRow("stalls after the headers")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n") + QByteArray(10, 'a') << true
            << false << "Der Server antwortet nicht mehr";
        QTest::newRow("500 with a body")
            << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: "
                          "close\r\n\r\nError")
            << false << false << "Der Server antwortet mit dem Status 500.";
        // closedPort points the URL at a port nobody listens on. The connection is refused, and
        // the error goes on with a technical line after the sentence.
        QTest::newRow("server unreachable")
            << QByteArray() << false << true
            << "Der Server ist nicht erreichbar oder hat die Verbindung abgebrochen.\nTechnische Angabe: ";
    }

    void failedDownloadLeavesNoFile()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, keepOpen);
        QFETCH(bool, closedPort);
        QFETCH(QString, said);
        // Only rows with a raw reply install one; the 404 and unreachable rows leave the path
        // unserved.
        if (!raw.isEmpty())
            m_server->setRawReply("/rootTellaroNet/System/Update.exe", raw, keepOpen);
        const QString base = closedPort
                                 ? QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())
                                 : m_server->baseAddress();
        inet::Http http;
        QString error;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(
            !http.CopyURLToFile(base + QStringLiteral("/rootTellaroNet/System/Update.exe"), m_target, error));
        QVERIFY2(error.startsWith(said), qPrintable(error));
        // Even the stalled row must fail in under 5000 ms, well above the 1 s time-out but far
        // below a hang.
        QVERIFY(clock.elapsed() < 5000);
        // The target did not exist before, and afterwards neither it nor a partial file may exist.
        QCOMPARE(Entries(), QStringList());
    }

    // The time-out counts silence, not the whole download: a slow line that keeps sending survives.
    void slowSteadyDownloadSurvivesTheTimeout()
    {
        QTcpServer slow;
        // Port 0 lets the system choose a free port, read back through serverPort.
        QVERIFY(slow.listen(QHostAddress::LocalHost, 0));
        const QByteArray chunk(100, 'z');
        const int chunks = 8;
        connect(&slow, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = slow.nextPendingConnection();
            // Announces 100 × 8 = 800 bytes and asks for the connection to close after the body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(chunk.size() * chunks) +
                          "\r\nConnection: close\r\n\r\n");
            auto* timer = new QTimer(socket);
            // The counter lives in a shared_ptr because the timer lambda captures by value. Each
            // call must still see the count the previous call left.
            auto sent = std::make_shared<int>(0);
            connect(timer, &QTimer::timeout, socket, [=] {
                socket->write(chunk);
                if (++*sent == chunks) {
                    timer->stop();
                    // After the eighth chunk the socket is closed, which ends the body at the
                    // announced 800 bytes.
                    socket->disconnectFromHost();
                }
            });
            timer->start(300); // 2.4 s in all, against a time-out of 1 s
        });
        inet::Http http;
        QString error;
        QVERIFY2(http.CopyURLToFile(QStringLiteral("http://127.0.0.1:%1/Update.exe").arg(slow.serverPort()),
                                    m_target, error),
                 qPrintable(error));
        // All 800 bytes arrive, although the download took about 2.4 s in all against a 1 s
        // time-out.
        QCOMPARE(ReadFile(m_target).size(), chunk.size() * chunks);
    }

    // A disk that fills during the download is named as full, whether it fills midway or is full from the
    // first byte; nothing of the download stays and the older file is kept.
    void aFullDiskIsNamed_data()
    {
        QTest::addColumn<qint64>("room");
        // 100000 bytes of room against a 300000-byte download makes the disk fill partway through.
        // 0 refuses the first write.
        QTest::newRow("fills midway") << qint64(100000);
        QTest::newRow("full from the start") << qint64(0);
    }
    void aFullDiskIsNamed()
    {
        QFETCH(qint64, room);
        m_server->setPage("/Update.exe", QByteArray(300000, 'x'));
        QVERIFY(WriteFile(m_target, "alt"));
        inet::Http http;
        QString error;
        bool copied = true;
        {
            // FullDisk lives only in this block, so the folder is writable again before the file
            // is read back. refusals() > 0 proves the limit was actually hit.
            testsupport::FullDisk full(QFileInfo(m_target).absolutePath(), room);
            copied =
                http.CopyURLToFile(m_server->baseAddress() + QStringLiteral("/Update.exe"), m_target, error);
            QVERIFY(full.refusals() > 0);
        }
        QVERIFY(!copied);
        // The error names the file by its name only. The technical line is the system's text for
        // ENOSPC, converted with fromLocal8Bit.
        QCOMPARE(error,
                 QStringLiteral("Der Datenträger ist voll; die Datei Update.exe kann nicht geschrieben "
                                "werden.\nTechnische Angabe: ") +
                     QString::fromLocal8Bit(std::strerror(ENOSPC)));
        // The older content "alt" survives and Update.exe is the only file, so the partly written
        // download was removed.
        QCOMPARE(ReadFile(m_target), QByteArray("alt"));
        QCOMPARE(Entries(), QStringList{QStringLiteral("Update.exe")});
    }

    void unwritableFolderIsReported()
    {
        m_server->setPage("/Update.exe", "abc");
        inet::Http http;
        QString error;
        // A target under /proc cannot be written, and the error must name the file.
        QVERIFY(!http.CopyURLToFile(m_server->baseAddress() + QStringLiteral("/Update.exe"),
                                    QStringLiteral("/proc/Update.exe"), error));
        QVERIFY(error.contains(QStringLiteral("Update.exe")));
        // An empty URL and a URL with no host must both fail as well.
        QVERIFY(!http.CopyURLToFile(QString(), m_target, error));
        QVERIFY(!http.CopyURLToFile(QStringLiteral("http:///Update.exe"), m_target, error));
        // None of the three attempts reached the server, so the unwritable target is refused
        // before any request is sent.
        QCOMPARE(m_server->received().size(), 0);
    }

private:
    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // Succeeds only when the file opens and the whole buffer is written.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty array, which then fails any comparison
        // with real content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList AllEntries() const
    {
        // Hidden files are listed too, so a hidden temporary file left by the download would also
        // show up.
        return QDir(QFileInfo(m_target).absolutePath())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The files of the download folder other than those the program folder was installed with (the web
    // shop's title picture lives there too).
    QStringList Entries() const
    {
        QStringList entries = AllEntries();
        // removeOne drops one occurrence per installed name, leaving only files added since init.
        for (const QString& name : m_installed)
            entries.removeOne(name);
        return entries;
    }

    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QString m_target;
    QStringList m_installed;
};

QTEST_MAIN(TestCopyURLToFile)
#include "tst_copyurltofile.moc"
