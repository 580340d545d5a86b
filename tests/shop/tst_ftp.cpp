#include "platform/inet/Ftp.h"

#include "support/LoopbackFtpServer.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

inet::FtpAccount Account(quint16 port, const QString& password = QStringLiteral("geheim"))
{
    inet::FtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = port;
    account.user = QStringLiteral("shop");
    account.password = password;
    account.timeoutSeconds = 10;
    return account;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every byte value, CR LF and a lone LF, so a text-mode transfer would show.
QByteArray BinaryContent()
{
    QByteArray data;
    for (int i = 0; i < 4096; ++i)
        data += char(i % 256);
    data += "\r\n\n\r";
    return data;
}

// A local file with the binary content in a folder of the test's own; "" when it cannot be written.
QString WriteSource(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("bild.jpg"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(BinaryContent()) == BinaryContent().size()
               ? path
               : QString();
}

// Connects and waits; returns the error text ("" for success).
QString ConnectAndWait(inet::Ftp& ftp, const inet::FtpAccount& account)
{
    QSignalSpy spy(&ftp, &inet::Ftp::connected);
    ftp.Connect(account);
    if (!spy.wait(30000))
        return QStringLiteral("no answer");
    return spy.first().at(0).toBool() ? QString() : spy.first().at(1).toString();
}

} // namespace

// The FTP layer against a real server on loopback.
class TestFtp : public QObject {
    Q_OBJECT
private slots:
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("12013 without the blank") << 12013 << ""
                                                 << "Request to connect and login to an FTP server could "
                                                    "notbe completed because the supplied user name "
                                                    "is incorrect.";
        QTest::newRow("12014 with its blanks") << 12014 << ""
                                               << "Request to connect and login to an FTP server could not "
                                                  "be completed because the supplied password "
                                                  "is incorrect. ";
        QTest::newRow("12029") << 12029 << ""
                               << "The attempt to connect to the server failed.";
        QTest::newRow("12033") << 12033 << ""
                               << "Error details not available.";
        QTest::newRow("11999") << 11999 << ""
                               << "Error details not available.";
        QTest::newRow("12037") << 12037 << ""
                               << "Error details not available.";
        QTest::newRow("12003 with a reply") << 12003 << "550 Not enough privileges."
                                            << "550 Not enough privileges.";
        QTest::newRow("12003 cut at NUL") << 12003 << QStringLiteral("452 Voll") + QChar(0) + "Rest"
                                          << "452 Voll";
        QTest::newRow("12003 without a reply") << 12003 << ""
                                               << "Extended error returned from server.";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, response);
        QFETCH(QString, text);
        QCOMPARE(inet::GetInternetErrorText(code, response), text);
    }

    void uploadsByteIdenticalUnderEscapedNames()
    {
        testsupport::LoopbackFtpServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QVERIFY(QDir(server.root()).mkpath(QStringLiteral("shop/ProduktPics/Large")));
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());

        inet::Ftp ftp;
        QStringList lines;
        connect(&ftp, &inet::Ftp::statusLine, this, [&lines](const QString& line) { lines << line; });
        QCOMPARE(ConnectAndWait(ftp, Account(server.port())), QString());
        QVERIFY(lines.contains(QStringLiteral("Connected to 127.0.0.1")));
        QVERIFY(lines.contains(QStringLiteral("Looking up the IP address for 127.0.0.1")));

        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        const QStringList names{QStringLiteral("Pizza Margherita.jpg"),
                                QStringLiteral("Crème d'Or #1 50%.jpg")};
        for (const QString& name : names)
            ftp.Put(QStringLiteral("shop/ProduktPics/Large/") + name, source);
        while (done.size() < names.size())
            QVERIFY(done.wait(30000));
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(done.at(i).at(0).toString(), QStringLiteral("shop/ProduktPics/Large/") + names[i]);
            QVERIFY2(done.at(i).at(1).toBool(), qPrintable(done.at(i).at(2).toString()));
            QCOMPARE(Bytes(server.root() + QStringLiteral("/shop/ProduktPics/Large/") + names[i]),
                     BinaryContent());
        }

        QSignalSpy closed(&ftp, &inet::Ftp::disconnected);
        lines.clear();
        ftp.Disconnect();
        QVERIFY(closed.wait(30000));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Closed", "No connection"}));
        // The password never reaches a status line.
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("geheim")));
    }

    void aRefusedConnectionGivesItsText_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong password") << "password"
                                        << "Request to connect to and login to an FTP server failed.";
        QTest::newRow("closed port") << "port"
                                     << "The attempt to connect to the server failed.";
        QTest::newRow("no host") << "host"
                                 << "URL is invalid.";
    }
    void aRefusedConnectionGivesItsText()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        testsupport::LoopbackFtpServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        inet::FtpAccount account = Account(server.port());
        if (fault == QLatin1String("password"))
            account.password = QStringLiteral("falsch");
        if (fault == QLatin1String("host"))
            account.host.clear();
        if (fault == QLatin1String("port"))
            account.port = testsupport::LoopbackHttpServer::closedPort();
        inet::Ftp ftp;
        QCOMPARE(ConnectAndWait(ftp, account), text);
        // Without a connection an upload fails at once.
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        ftp.Put(QStringLiteral("a.txt"), source);
        QVERIFY(done.wait(30000));
        QVERIFY(!done.first().at(1).toBool());
        QVERIFY(!QFile::exists(server.root() + QStringLiteral("/a.txt")));
    }

    void aFailedFileFailsAloneAndTheNextOneArrives_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("text");
        QTest::newRow("read-only folder") << "fest/a.jpg"
                                          << "550 Not enough privileges.";
        QTest::newRow("disk full") << "diskfull.jpg"
                                   << "452 Insufficient storage space.";
        QTest::newRow("connection dropped") << "dropmid.jpg"
                                            << "The connection with the server has been terminated.";
        QTest::newRow("missing folder") << "gibtsnicht/a.jpg"
                                        << "";
    }
    void aFailedFileFailsAloneAndTheNextOneArrives()
    {
        QFETCH(QString, remote);
        QFETCH(QString, text);
        testsupport::LoopbackFtpServer server(QStringLiteral("shop"), QStringLiteral("geheim"),
                                              {QStringLiteral("fest")});
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());

        inet::Ftp ftp;
        QCOMPARE(ConnectAndWait(ftp, Account(server.port())), QString());
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        ftp.Put(remote, source);
        ftp.Put(QStringLiteral("danach.jpg"), source);
        while (done.size() < 2)
            QVERIFY(done.wait(30000));
        QVERIFY(!done.at(0).at(1).toBool());
        if (!text.isEmpty())
            QCOMPARE(done.at(0).at(2).toString(), text);
        QVERIFY(!QFile::exists(server.root() + QLatin1Char('/') + remote));
        QVERIFY2(done.at(1).at(1).toBool(), qPrintable(done.at(1).at(2).toString()));
        QCOMPARE(Bytes(server.root() + QStringLiteral("/danach.jpg")), BinaryContent());
    }

    // A file already on the server is replaced only by a whole new one: a transfer cut in the middle
    // leaves it as it was and takes its part away again.
    void anExistingFileIsReplacedOnlyWhenTheNewOneIsComplete_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("cut in the middle") << "shop/cutmid Crème.asp" << false;
        QTest::newRow("refused before the first byte") << "shop/dropmid.asp" << false;
        QTest::newRow("server renames onto no existing name") << "shop/noreplace.asp" << true;
        QTest::newRow("plain replacement") << "shop/TellaroShopDB.asp" << true;
    }
    void anExistingFileIsReplacedOnlyWhenTheNewOneIsComplete()
    {
        QFETCH(QString, remote);
        QFETCH(bool, arrives);
        testsupport::LoopbackFtpServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QVERIFY(QDir(server.root()).mkpath(QStringLiteral("shop")));
        const QString target = server.root() + QLatin1Char('/') + remote;
        const QByteArray previous("der bisherige Katalog");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(previous) == previous.size());
        }
        // Large enough that the cut comes while it is still on its way.
        QTemporaryDir local;
        QByteArray content;
        while (content.size() < 4 * 1024 * 1024)
            content += BinaryContent();
        const QString source = local.filePath(QStringLiteral("neu.bin"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }

        inet::Ftp ftp;
        QCOMPARE(ConnectAndWait(ftp, Account(server.port())), QString());
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        ftp.Put(remote, source);
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().at(1).toBool(), arrives);
        QCOMPARE(Bytes(target), arrives ? content : previous);
        QCOMPARE(QDir(server.root() + QStringLiteral("/shop")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }
};

QTEST_MAIN(TestFtp)
#include "tst_ftp.moc"
