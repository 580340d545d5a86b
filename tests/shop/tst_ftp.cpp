/*
 * Tests the FTP upload layer against a real FTP server started on loopback for each test, plus the
 * table of error texts. Most tests follow the same order: start the server, write a local source
 * file, connect with ConnectAndWait, then queue Put calls and collect putFinished emissions
 * through a QSignalSpy. The spy's argument lists are read by index, and the rows below rely on one
 * layout: remote path, success flag, error text, then PutResult. Server behaviour is chosen by
 * constructor arguments (user, password, folder list, rename policy) and by the remote names the
 * rows use.
 */
#include "platform/inet/Ftp.h"

#include "support/LoopbackFtpServer.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The connections these tests expect to succeed use this user and default password, both against
// servers built with explicit credentials and against default-built ones; rows that need a failure
// change one field afterwards.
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

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to the
// non-empty BinaryContent instead of failing somewhere else.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every byte value, CR LF and a lone LF, so a text-mode transfer would show.
QByteArray BinaryContent()
{
    QByteArray data;
    // 4096 bytes, so each of the 256 values appears 16 times; with the four trailing bytes the
    // content is 4100 bytes long.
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
    // The write count must match the full size, otherwise the empty path is returned, and callers
    // check for it with isEmpty.
    return file.open(QIODevice::WriteOnly) && file.write(BinaryContent()) == BinaryContent().size()
               ? path
               : QString();
}

// Connects and waits; returns the error text ("" for success).
QString ConnectAndWait(inet::Ftp& ftp, const inet::FtpAccount& account)
{
    // The spy is attached before Connect, so an emission raised during the call itself is still
    // caught.
    QSignalSpy spy(&ftp, &inet::Ftp::connected);
    ftp.Connect(account);
    if (!spy.wait(30000))
        return QStringLiteral("no answer");
    // Only the first emission counts: argument 0 is the success flag and argument 1 the error
    // text.
    return spy.first().at(0).toBool() ? QString() : spy.first().at(1).toString();
}

} // namespace

// The FTP layer against a real server on loopback.
class TestFtp : public QObject {
    Q_OBJECT
private slots:
    // Each row maps an error code and an optional server reply to the exact text
    // GetInternetErrorText must return.
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("text");
        // QCOMPARE is exact, so the joined "notbe" in this row and the trailing blank in the next
        // are part of what is expected.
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
        // Codes with no text of their own are expected to give the same generic text, as 12033 and
        // 12037 below also show.
        QTest::newRow("11999") << 11999 << ""
                               << "Error details not available.";
        QTest::newRow("12037") << 12037 << ""
                               << "Error details not available.";
        // For 12003 the server reply itself becomes the text, and the generic text is used only
        // when the reply is empty.
        QTest::newRow("12003 with a reply") << 12003 << "550 Not enough privileges."
                                            << "550 Not enough privileges.";
        // The reply holds an embedded NUL character, and only the part in front of it is expected
        // back.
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

    // Uploads one source file under names with blanks, accents, an apostrophe, '#' and '%', then
    // checks that each file on disk has exactly those bytes under exactly that name.
    void uploadsByteIdenticalUnderEscapedNames()
    {
        testsupport::LoopbackFtpServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        // The nested target folders are created on the server before the upload, so the Put calls
        // write into folders that already exist.
        QVERIFY(QDir(server.root()).mkpath(QStringLiteral("shop/ProduktPics/Large")));
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());

        inet::Ftp ftp;
        QStringList lines;
        // The collector is connected before Connect so the connect and lookup lines are captured
        // as well.
        connect(&ftp, &inet::Ftp::statusLine, this, [&lines](const QString& line) { lines << line; });
        QCOMPARE(ConnectAndWait(ftp, Account(server.port())), QString());
        QVERIFY(lines.contains(QStringLiteral("Connected to 127.0.0.1")));
        QVERIFY(lines.contains(QStringLiteral("Looking up the IP address for 127.0.0.1")));

        // Both Put calls are queued one after the other without waiting; the index checks below
        // expect the finishes to come in the order the calls were made.
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        const QStringList names{QStringLiteral("Pizza Margherita.jpg"),
                                QStringLiteral("Crème d'Or #1 50%.jpg")};
        for (const QString& name : names)
            ftp.Put(QStringLiteral("shop/ProduktPics/Large/") + name, source);
        // One wait can return after a single emission, so the loop repeats until every upload has
        // reported; a timeout fails the test inside QVERIFY.
        while (done.size() < names.size())
            QVERIFY(done.wait(30000));
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(done.at(i).at(0).toString(), QStringLiteral("shop/ProduktPics/Large/") + names[i]);
            // On failure, argument 2 (the error text) becomes the message of the failed check.
            QVERIFY2(done.at(i).at(1).toBool(), qPrintable(done.at(i).at(2).toString()));
            // The file is read from the server's root folder under the plain, unescaped name.
            QCOMPARE(Bytes(server.root() + QStringLiteral("/shop/ProduktPics/Large/") + names[i]),
                     BinaryContent());
        }

        QSignalSpy closed(&ftp, &inet::Ftp::disconnected);
        lines.clear();
        ftp.Disconnect();
        QVERIFY(closed.wait(30000));
        // Only the last two status lines are compared, so any lines emitted earlier during the
        // disconnect do not matter.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Closed", "No connection"}));
        // The password never reaches a status line.
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("geheim")));
    }

    // Each row breaks the connection in one way and names the text ConnectAndWait must return.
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
        // Each fault changes exactly one field of an otherwise working account; an empty host is
        // expected to give the invalid-URL text.
        inet::FtpAccount account = Account(server.port());
        if (fault == QLatin1String("password"))
            account.password = QStringLiteral("falsch");
        if (fault == QLatin1String("host"))
            account.host.clear();
        // A port reported as closed by the HTTP test helper, so the connection attempt is refused.
        if (fault == QLatin1String("port"))
            account.port = testsupport::LoopbackHttpServer::closedPort();
        inet::Ftp ftp;
        QCOMPARE(ConnectAndWait(ftp, account), text);
        // Without a connection an upload fails at once.
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        // The Put is still expected to emit putFinished with a false flag, so callers waiting for
        // the signal are not left hanging.
        ftp.Put(QStringLiteral("a.txt"), source);
        QVERIFY(done.wait(30000));
        QVERIFY(!done.first().at(1).toBool());
        // Nothing may appear in the server root under the remote name.
        QVERIFY(!QFile::exists(server.root() + QStringLiteral("/a.txt")));
    }

    // Each row names a remote path expected to fail and the error it should report; an empty text
    // means only the failure itself is checked.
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
        // The folder list passed here holds "fest", the folder the read-only row writes into.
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
        // This second upload is queued right behind the failing one and must still succeed, even
        // in the row where the connection drops in the middle.
        ftp.Put(QStringLiteral("danach.jpg"), source);
        while (done.size() < 2)
            QVERIFY(done.wait(30000));
        QVERIFY(!done.at(0).at(1).toBool());
        if (!text.isEmpty())
            QCOMPARE(done.at(0).at(2).toString(), text);
        // The failed upload must leave no file, complete or partial, under its remote name.
        QVERIFY(!QFile::exists(server.root() + QLatin1Char('/') + remote));
        QVERIFY2(done.at(1).at(1).toBool(), qPrintable(done.at(1).at(2).toString()));
        QCOMPARE(Bytes(server.root() + QStringLiteral("/danach.jpg")), BinaryContent());
    }

    // A file already on the server is replaced only by a whole new one: a transfer cut in the middle
    // leaves it as it was and takes its part away again.
    void anExistingFileIsReplacedOnlyWhenTheNewOneIsComplete_data()
    {
        // The boolean tells whether the new content should end up under the name; if it is false,
        // the old content must stay.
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
        // The target is filled with old content first, so the test can check afterwards whether it
        // was replaced or left alone.
        const QString target = server.root() + QLatin1Char('/') + remote;
        const QByteArray previous("der bisherige Katalog");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(previous) == previous.size());
        }
        // Large enough that the cut comes while it is still on its way.
        QTemporaryDir local;
        QByteArray content;
        // The loop appends 4100-byte blocks until at least 4 MiB (4194304 bytes) is reached; 1023
        // blocks give 4194300 bytes, so it stops at 1024 blocks, or 4198400 bytes.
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
        // A longer wait than elsewhere, because of the larger file.
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().at(1).toBool(), arrives);
        QCOMPARE(Bytes(target), arrives ? content : previous);
        // Hidden files are listed too, so a leftover part file or aside file would show; the
        // target's own name must be the only entry.
        QCOMPARE(QDir(server.root() + QStringLiteral("/shop")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }

    // Hosts differ in the renames they carry out. Whatever the server refuses, the file already there is
    // never deleted before the new one has taken its name: it is replaced, stays as it was, or (where
    // it could not be put back) lies under its aside name; the part never stays.
    void aRefusedRenameNeverCostsTheFileThere_data()
    {
        using Renames = testsupport::LoopbackFtpServer::Renames;
        // The rename policy the server applies; the rows use All, OntoNewNames and Never.
        QTest::addColumn<Renames>("renames");
        QTest::addColumn<QString>("name");    // in the folder "shop"
        QTest::addColumn<bool>("there");      // a file is there under the name before
        QTest::addColumn<bool>("asideThere"); // and one under the aside name, left from before
        QTest::addColumn<inet::PutResult>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("after");    // the one file in "shop" afterwards ("" none)
        QTest::addColumn<QByteArray>("holds"); // "old" or "new": the file's content
        const QString db = QStringLiteral("TellaroShopDB.asp");
        const QString refused = QStringLiteral("553 Renaming is not allowed.");
        QTest::newRow("renames allowed") << Renames::All << db << true << false << inet::PutResult::Arrived
                                         << "" << db << QByteArray("new");
        QTest::newRow("refused onto an existing name")
            << Renames::OntoNewNames << db << true << false << inet::PutResult::Arrived << "" << db
            << QByteArray("new");
        QTest::newRow("refused onto an existing name, an old aside file in the way")
            << Renames::OntoNewNames << db << true << true << inet::PutResult::Arrived << "" << db
            << QByteArray("new");
        // With renames refused entirely, the upload reports RenameRefused with the server's 553
        // text, and the old file stays under its name.
        QTest::newRow("refused always")
            << Renames::Never << db << true << false << inet::PutResult::RenameRefused << refused << db
            << QByteArray("old");
        // With nothing there before and renames refused, the folder must end up empty: the part
        // file is not kept.
        QTest::newRow("refused always, nothing there yet")
            << Renames::Never << db << false << false << inet::PutResult::RenameRefused << refused << ""
            << QByteArray();
        // In this row the expected outcome is LeftAside: the old content is left only under the
        // aside name, and nothing remains under the original name.
        QTest::newRow("refused onto the name, also for putting back")
            << Renames::All << "logo.noreturn" << true << false << inet::PutResult::LeftAside << refused
            << "logo.noreturn.old" << QByteArray("old");
    }
    void aRefusedRenameNeverCostsTheFileThere()
    {
        using Renames = testsupport::LoopbackFtpServer::Renames;
        QFETCH(Renames, renames);
        QFETCH(QString, name);
        QFETCH(bool, there);
        QFETCH(bool, asideThere);
        QFETCH(inet::PutResult, result);
        QFETCH(QString, error);
        QFETCH(QString, after);
        QFETCH(QByteArray, holds);
        // The empty braces are the folder list; only the rename policy changes from row to row.
        testsupport::LoopbackFtpServer server(QStringLiteral("shop"), QStringLiteral("geheim"), {}, renames);
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        const QString folder = server.root() + QStringLiteral("/shop/");
        QVERIFY(QDir(server.root()).mkpath(QStringLiteral("shop")));
        const QByteArray previous("der bisherige Katalog");
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        if (there)
            QVERIFY(write(folder + name, previous));
        if (asideThere)
            QVERIFY(write(folder + name + QStringLiteral(".old"), "ein noch älterer Katalog"));
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());

        inet::Ftp ftp;
        QCOMPARE(ConnectAndWait(ftp, Account(server.port())), QString());
        QSignalSpy done(&ftp, &inet::Ftp::putFinished);
        ftp.Put(QStringLiteral("shop/") + name, source);
        QVERIFY(done.wait(30000));
        // The folder must hold exactly the file named in the row, or nothing at all when the row's
        // name is empty.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 after.isEmpty() ? QStringList() : QStringList{after});
        if (!after.isEmpty())
            QCOMPARE(Bytes(folder + after), holds == "new" ? BinaryContent() : previous);
        // The success flag is true only for Arrived; LeftAside and RenameRefused both report
        // failure, and each carries its own PutResult in argument 3.
        QCOMPARE(done.first().at(1).toBool(), result == inet::PutResult::Arrived);
        QCOMPARE(done.first().at(2).toString(), error);
        QCOMPARE(done.first().at(3).value<inet::PutResult>(), result);
        // AsideName appends ".old" to the whole remote path, folder included.
        QCOMPARE(inet::AsideName(QStringLiteral("shop/") + name), QStringLiteral("shop/") + name + ".old");
    }

    // A transfer stopped (the program ends) while the file there is moved aside still gives the name a
    // whole file: the swap is not cut short between its renames.
    void aStoppedTransferLeavesNoFileAside()
    {
        // OntoNewNames makes the server refuse a rename onto an existing name, so the existing
        // file has to be moved aside before the new one can take its name.
        testsupport::LoopbackFtpServer server(QStringLiteral("shop"), QStringLiteral("geheim"), {},
                                              testsupport::LoopbackFtpServer::Renames::OntoNewNames);
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QVERIFY(QDir(server.root()).mkpath(QStringLiteral("shop")));
        const QString target = server.root() + QStringLiteral("/shop/slowrename.asp");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("der bisherige Katalog") > 0);
        }
        QTemporaryDir local;
        const QString source = WriteSource(local);
        QVERIFY(!source.isEmpty());
        auto ftp = std::make_unique<inet::Ftp>();
        QCOMPARE(ConnectAndWait(*ftp, Account(server.port())), QString());
        ftp->Put(QStringLiteral("shop/slowrename.asp"), source);
        // The event loop keeps running while this polls, so the upload carries on until the aside
        // file appears, which shows the swap has begun.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target + QStringLiteral(".old")), 30000);
        ftp.reset(); // stops the transfer and waits for its thread
        // After the reset, only the original name may remain, and it must hold the complete new
        // content.
        QCOMPARE(QDir(server.root() + QStringLiteral("/shop")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("slowrename.asp")});
        QCOMPARE(Bytes(target), BinaryContent());
    }
};

// QTEST_MAIN creates the application object and runs every private slot in turn; the moc include
// is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFtp)
#include "tst_ftp.moc"
