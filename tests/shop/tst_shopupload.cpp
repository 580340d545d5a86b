/*
 * Tests the online-shop transfer window end to end against a loopback FTP server and a loopback
 * HTTP server. Shop builds the demo program and both servers, creates the remote folders and
 * writes the shop settings. Pending then flags products in the database and writes their local
 * picture files. Transfer drives the window as a user would, by ticking the consent box and
 * clicking the update button, and waits for transferEnded. Each test then checks the server's
 * files byte for byte, the picture marks left in the database, how often the import page was
 * called, the labels, the status list and the scripted message boxes.
 */
#include "ShopSettingsTest.h"

#include "app/shop/frmOnlineShopTransfer.h"
#include "app/shop/modOnlineShopTransfer.h"

#include "support/LoopbackFtpServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/WriteLock.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// A missing or unreadable file gives an empty array, so comparing it with any Picture output fails
// instead of aborting the test.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The content depends on the name through the header line, so files swapped between names are
// caught. The 3000 bytes after it give each file more than a trivial size.
QByteArray Picture(const QString& name)
{
    QByteArray data = "\xFF\xD8\xFF\xE0 Bild " + name.toUtf8() + "\r\n";
    // Each byte is i*7 wrapped at 256, so the pattern repeats every 256 bytes; for example, i = 37
    // gives 259 % 256 = 3.
    for (int i = 0; i < 3000; ++i)
        data += char((i * 7) % 256);
    return data;
}

// Returns true only when the file opened and every byte was written; a short write counts as
// failure.
bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The demo restaurant with a shop account on the loopback servers, pictures waiting for the upload and the
// shop's remote folders in place.
class Shop {
public:
    // readOnlyFolders and renames go to the FTP server, which controls where writes and renames
    // fail. The password and port go only into the program's settings, so a wrong password or
    // closedPort makes the program's login fail while the server stays up.
    explicit Shop(
        const QStringList& readOnlyFolders = {}, const QString& password = QStringLiteral("geheim"),
        bool closedPort = false,
        testsupport::LoopbackFtpServer::Renames renames = testsupport::LoopbackFtpServer::Renames::All)
        : ftp(QStringLiteral("shop"), QStringLiteral("geheim"), readOnlyFolders, renames)
    {
        // The import page answers "OK"; ImportCalls counts the requests that reached it.
        http.setPage("/shop/TellaroShopDataTransferAccessToSQL.asp", "OK");
        // The upload targets these three folders below the FTP root. The tests that remove a
        // folder or make it read-only depend on this layout.
        for (const char* folder : {"shop/ProduktPics/Large", "shop/ProduktPics/Small", "shop/Pictures"})
            QDir(ftp.root()).mkpath(QLatin1String(folder));
        // These settings point the program at the loopback servers, and the FTP login must match
        // the user and password passed to ftp above for a login to succeed.
        program.folder().writeConfig(
            {{QStringLiteral("Module/WebShopModulAktiv"), 1},
             {QStringLiteral("WebShop/BaseAddress"), http.baseAddress()},
             {QStringLiteral("WebShop/Folder"), QStringLiteral("shop/")},
             {QStringLiteral("WebShop/FtpHost"), QStringLiteral("127.0.0.1")},
             {QStringLiteral("WebShop/FtpPort"),
              closedPort ? testsupport::LoopbackHttpServer::closedPort() : ftp.port()},
             {QStringLiteral("WebShop/FtpUser"), QStringLiteral("shop")},
             {QStringLiteral("WebShop/FtpPassword"), password},
             {QStringLiteral("WebShop/TimeoutSeconds"), 20}});
    }

    // Marks a product's pictures as changed and puts their files into Internet/.
    void Pending(const char* code, const QString& large, const QString& small, bool files = true)
    {
        // An empty name is stored as NULL with its updated flag 0. flag_InternetBilder is set to
        // -1 while the updated flags are set to 1, and Marks counts only values of 1.
        shoptest::Execute("UPDATE tbl_Verwaltung_Produkte SET flag_InternetBilder = -1, txt_BildGross = ?, "
                          "txt_BildKlein = ?, flag_UpdatedPicLarge = ?, flag_UpdatedPicSmall = ? "
                          "WHERE txt_Kurzzeichen = ?",
                          {large.isEmpty() ? QVariant() : large, small.isEmpty() ? QVariant() : small,
                           large.isEmpty() ? 0 : 1, small.isEmpty() ? 0 : 1, QString::fromLatin1(code)});
        // With files false the database still asks for the pictures but no local file exists,
        // which produces the "Datei nicht gefunden" line.
        if (!files)
            return;
        if (!large.isEmpty())
            WriteFile(program.path() + QStringLiteral("/Internet/Pictures_Large/") + large, Picture(large));
        if (!small.isEmpty())
            WriteFile(program.path() + QStringLiteral("/Internet/Pictures_Small/") + small, Picture(small));
    }

    // Maps a path relative to the shop folder onto the server's disk. Remote("") is the shop
    // folder itself.
    QString Remote(const QString& path) const { return ftp.root() + QStringLiteral("/shop/") + path; }

    // The column name is pasted into the SQL text, so only literal column names from these tests
    // belong here. Counts products whose column is exactly 1, which is the value of a picture
    // still marked as pending.
    int Marks(const char* column) const
    {
        return shoptest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_Produkte WHERE %1 = 1")
                                    .arg(QLatin1String(column)))
            .toInt();
    }

    // Matches by prefix, so a request with a query string still counts as one call.
    int ImportCalls() const
    {
        int calls = 0;
        for (const auto& request : http.received())
            calls += request.target.startsWith("/shop/TellaroShopDataTransferAccessToSQL.asp") ? 1 : 0;
        return calls;
    }

    // program is declared before ftp and http, so it is built first, even though the initializer
    // list names only ftp.
    shoptest::Program program{testsupport::TestProgramFolder::Content::Demo};
    testsupport::LoopbackFtpServer ftp;
    testsupport::LoopbackHttpServer http;
};

// Runs one transfer through the window as the user does and waits for its end.
bool Transfer(frmOnlineShopTransfer* window)
{
    QSignalSpy ended(window, &frmOnlineShopTransfer::transferEnded);
    // Ticking the agreement is what enables cmdUpdate; without it the click does nothing and the
    // wait times out after 60 s.
    window->findChild<QCheckBox*>(QStringLiteral("check_Agreement"))->setChecked(true);
    window->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    return !ended.isEmpty() || ended.wait(60000);
}

// findChild is not checked for null here or in Text, so a renamed widget makes the test crash
// rather than fail.
QStringList Lines(QWidget* window)
{
    QStringList lines;
    auto* list = window->findChild<QListWidget*>(QStringLiteral("listStatusMsg"));
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QString Text(QWidget* window, const char* label)
{
    return window->findChild<QLabel*>(QLatin1String(label))->text();
}

} // namespace

// The transfer window: export, FTP upload of pictures and export, the shop's import page.
class TestShopUpload : public QObject {
    Q_OBJECT
private slots:
    // On opening, the update button stays disabled until consent is given, both transfer options
    // start ticked, and the address field shows the order page under the configured base address
    // and folder.
    void opensWithoutConsentAndShowsTheOrderPage()
    {
        Shop shop;
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        auto* update = window->findChild<QPushButton*>(QStringLiteral("cmdUpdate"));
        auto* consent = window->findChild<QCheckBox*>(QStringLiteral("check_Agreement"));
        QVERIFY(!update->isEnabled());
        QVERIFY(!consent->isChecked());
        QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("check_Pictures"))->isChecked());
        QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("check_DB"))->isChecked());
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("lbl_PfadInternetAdresse"))->text(),
                 shop.http.baseAddress() + QStringLiteral("/shop/Page_Order.asp"));
        consent->setChecked(true);
        QVERIFY(update->isEnabled());
        consent->setChecked(false);
        QVERIFY(!update->isEnabled());

        // The second window is built after the shop module is switched off. It must show the
        // no-shop text and keep the consent box disabled, so no transfer can be started.
        shop.program.folder().writeConfig({{QStringLiteral("Module/WebShopModulAktiv"), 0}});
        auto windowOwner2 = std::make_unique<frmOnlineShopTransfer>();
        window = windowOwner2.get();
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("lbl_PfadInternetAdresse"))->text(),
                 QStringLiteral("Kein Web Shop vorhanden."));
        QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("check_Agreement"))->isEnabled());
    }

    // P1 to P3 have pictures pending. P4 is made inactive and N1 loses its picture flag, so
    // neither may be sent or have its marks cleared.
    void uploadsPendingPicturesThenTheExportThenCallsTheImport()
    {
        Shop shop;
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        shop.Pending("P1", QStringLiteral("margherita gross.jpg"), QStringLiteral("margherita klein.jpg"));
        // The apostrophe and the umlaut in the small name check that unusual file names reach the
        // server intact.
        shop.Pending("P2", QStringLiteral("prosciutto.jpg"), QStringLiteral("pros'ciutto ä.jpg"));
        shop.Pending("P3", QStringLiteral("funghi.jpg"), QString());
        // Neither an inactive product's nor a product's without the picture flag are sent or cleared.
        shop.Pending("P4", QStringLiteral("stagioni.jpg"), QString());
        // flag_Status = -1 is what makes P4 inactive for the transfer.
        shoptest::Execute("UPDATE tbl_Verwaltung_Produkte SET flag_Status = -1 WHERE txt_Kurzzeichen = 'P4'");
        shop.Pending("N1", QStringLiteral("bolo.jpg"), QString());
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_Produkte SET flag_InternetBilder = 0 WHERE txt_Kurzzeichen = 'N1'");

        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        // Records every bar value together with the maximum at that moment, so the picture phase
        // can be picked out afterwards by its maximum.
        QList<QPair<int, int>> steps; // value, maximum
        connect(bar, &QProgressBar::valueChanged, this,
                [&steps, bar](int value) { steps << qMakePair(value, bar->maximum()); });
        QVERIFY(Transfer(window));
        QVERIFY2(shop.program.dialogs().AsScripted(), qPrintable(shop.program.dialogs().Problems()));

        for (const QString& name : {QStringLiteral("margherita gross.jpg"), QStringLiteral("prosciutto.jpg"),
                                    QStringLiteral("funghi.jpg")})
            QCOMPARE(Bytes(shop.Remote(QStringLiteral("ProduktPics/Large/") + name)), Picture(name));
        for (const QString& name :
             {QStringLiteral("margherita klein.jpg"), QStringLiteral("pros'ciutto ä.jpg")})
            QCOMPARE(Bytes(shop.Remote(QStringLiteral("ProduktPics/Small/") + name)), Picture(name));
        // Exactly three large files proves that P4's and N1's pictures stayed local.
        QCOMPARE(QDir(shop.Remote("ProduktPics/Large")).entryList(QDir::Files).size(), 3);
        // The title picture from Internet/ goes into shop/Pictures along with the product
        // pictures.
        QCOMPARE(Bytes(shop.Remote("Pictures/logo_demokurier.jpg")),
                 Bytes(shop.program.path() + QStringLiteral("/Internet/logo_demokurier.jpg")));
        // The exported database arrives as the catalogue file, and the import page is then called
        // exactly once.
        QCOMPARE(Bytes(shop.Remote("TellaroShopDB.asp")), Bytes(shop::ShopDatabasePath()));
        QCOMPARE(shop.ImportCalls(), 1);

        // The bar ran 1 to 5 against a maximum of 5, and ends back at 100.
        QList<QPair<int, int>> pictureSteps;
        // Only steps taken against a maximum of 5 are kept; the last of them must have reached 5
        // of 5.
        for (const auto& step : steps)
            if (step.second == 5)
                pictureSteps << step;
        QCOMPARE(pictureSteps.last(), qMakePair(5, 5));
        // After the run the maximum is back at 100 and the bar is hidden.
        QCOMPARE(bar->maximum(), 100);
        QVERIFY(!bar->isVisible());
        // P4 and N1 keep their large marks, the three large pictures that were sent are cleared,
        // and no small mark remains.
        QCOMPARE(shop.Marks("flag_UpdatedPicLarge"), 2); // the inactive product and the one without pictures
        QCOMPARE(shop.Marks("flag_UpdatedPicSmall"), 0);
        QCOMPARE(Text(window, "lblDateiTyp"), QStringLiteral("Upload beendet."));
        QCOMPARE(Text(window, "lblStatus"), QString());
        // The status list begins with these two lines even on success; the failure tests expect
        // the same start.
        QCOMPARE(Lines(window).mid(0, 2), (QStringList{"No connection", "Closed"}));
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->isEnabled());
    }

    // Two ways the login can fail, each with the library's status text and the German box text
    // that leads the message.
    void aRefusedLoginUploadsNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong password")
            << "falsch" << false << "Request to connect to and login to an FTP server failed."
            << "Der FTP-Server des Web-Shops hat die Anmeldung abgelehnt.";
        QTest::newRow("closed port") << "geheim" << true << "The attempt to connect to the server failed."
                                     << "Die Verbindung zum FTP-Server des Web-Shops ist fehlgeschlagen.";
    }
    void aRefusedLoginUploadsNothing()
    {
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(QString, status);
        QFETCH(QString, said);
        // Pending pictures exist, so the checks below show that a failed login stops the pictures,
        // the catalogue and the import alike.
        Shop shop({}, password, closedPort);
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        shop.Pending("P1", QStringLiteral("p1.jpg"), QStringLiteral("p1k.jpg"));
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        QVERIFY(Transfer(window));
        QCOMPARE(Text(window, "lblStatus"), status);
        QVERIFY(QDir(shop.Remote("ProduktPics/Large")).isEmpty());
        QVERIFY(!QFile::exists(shop.Remote("TellaroShopDB.asp")));
        QCOMPARE(shop.ImportCalls(), 0);
        // P1's large mark survives because nothing was sent.
        QCOMPARE(shop.Marks("flag_UpdatedPicLarge"), 1);
        QVERIFY(Text(window, "lblDateiTyp") != QStringLiteral("Upload beendet."));
        QCOMPARE(Lines(window).mid(0, 2), (QStringList{"No connection", "Closed"}));
        // A message box says it in German; the transfer library's text stands only as its detail line.
        QCOMPARE(shop.program.dialogs().Questions().size(), 1);
        const QString text = shop.program.dialogs().Last().text;
        QVERIFY2(text.startsWith(said), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\nTechnische Angabe: ") + status), qPrintable(text));
    }

    // The large folder is read-only and P2's small picture has no local file. P1's small picture
    // and the catalogue still arrive and the import still runs.
    void failedFilesKeepTheirMarksAndAreListed()
    {
        Shop shop({QStringLiteral("shop/ProduktPics/Large")});
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        shop.Pending("P1", QStringLiteral("p1.jpg"), QStringLiteral("p1k.jpg"));
        shop.Pending("P2", QString(), QStringLiteral("fehlt.jpg"), false); // no local file
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        QVERIFY(Transfer(window));
        // The large picture met the read-only folder, the small one was missing; the rest arrived.
        QCOMPARE(shop.Marks("flag_UpdatedPicLarge"), 1);
        // One mark of each kind survives: P1's large and P2's small. P1's small mark was cleared
        // because that file arrived.
        QCOMPARE(shop.Marks("flag_UpdatedPicSmall"), 1);
        QCOMPARE(Bytes(shop.Remote("ProduktPics/Small/p1k.jpg")), Picture(QStringLiteral("p1k.jpg")));
        QVERIFY(QFile::exists(shop.Remote("TellaroShopDB.asp")));
        QCOMPARE(shop.ImportCalls(), 1);
        QCOMPARE(Text(window, "lblDateiTyp"), QStringLiteral("Upload unvollständig."));
        const QString lines = Lines(window).join(QLatin1Char('\n'));
        // The failed file's line carries the server's reply code.
        QVERIFY2(lines.contains(QStringLiteral("Fehler: shop/ProduktPics/Large/p1.jpg - 550")),
                 qPrintable(lines));
        QVERIFY2(
            lines.contains(QStringLiteral("Fehler: shop/ProduktPics/Small/fehlt.jpg - Datei nicht gefunden")),
            qPrintable(lines));
        // A partial upload ends with one box, whose text starts with the incomplete-upload
        // sentence.
        QCOMPARE(shop.program.dialogs().Questions().size(), 1);
        QVERIFY(
            shop.program.dialogs().Last().text.startsWith(QStringLiteral("Der Upload ist unvollständig.")));
    }

    // A host that refuses renames never costs the shop its live catalogue or title picture, and the box
    // says what is on the server afterwards.
    void aRefusedRenameNeverCostsTheLiveShop_data()
    {
        using Renames = testsupport::LoopbackFtpServer::Renames;
        // Renames picks what the FTP server allows: All, only onto names that do not exist yet
        // (OntoNewNames), or Never.
        QTest::addColumn<Renames>("renames");
        QTest::addColumn<QString>("logo");         // the shop's title picture
        QTest::addColumn<bool>("newCatalogue");    // the catalogue on the server afterwards is the new one
        QTest::addColumn<bool>("newLogo");         // and so is the title picture
        QTest::addColumn<QStringList>("pictures"); // the files in shop/Pictures afterwards
        QTest::addColumn<QString>("said");         // the box ("" none)
        QTest::addColumn<bool>("leftBefore");      // an interrupted upload left the files' aside names
        // The demo's title picture already exists locally. The other logo names in the rows below
        // are written locally by the test before the run.
        const QString demoLogo = QStringLiteral("logo_demokurier.jpg");
        QTest::newRow("renames allowed")
            << Renames::All << demoLogo << true << true << QStringList{demoLogo} << "" << false;
        QTest::newRow("renames allowed, aside names left from before")
            << Renames::All << demoLogo << true << true << QStringList{demoLogo} << "" << true;
        QTest::newRow("refused onto an existing name")
            << Renames::OntoNewNames << demoLogo << true << true << QStringList{demoLogo} << "" << false;
        QTest::newRow("refused onto an existing name, aside names left from before")
            << Renames::OntoNewNames << demoLogo << true << true << QStringList{demoLogo} << "" << true;
        // With renames refused outright, the catalogue and the logo stay the old ones and no
        // import is called.
        QTest::newRow("refused always")
            << Renames::Never << demoLogo << false << false << QStringList{demoLogo}
            << "Der Upload ist unvollständig. Die Statusliste nennt die Dateien, die nicht übertragen "
               "wurden; "
               "auf dem Server sind sie unverändert geblieben.\n\n"
               "Der FTP-Server des Web-Shops hat das Umbenennen verweigert; ohne Umbenennen kann dort keine "
               "Datei sicher ersetzt werden. Der Web-Shop ist unverändert."
            << false;
        // The new catalogue arrives, but the old picture remains only under its .old name.
        QTest::newRow("the old picture cannot be put back")
            << Renames::All << "logo.noreturn" << true << false << QStringList{"logo.noreturn.old"}
            << "Der Upload ist unvollständig. Die Statusliste nennt die Dateien, die nicht übertragen "
               "wurden. "
               "Die bisherige Datei shop/Pictures/logo.noreturn liegt auf dem Server jetzt unter dem Namen "
               "shop/Pictures/logo.noreturn.old; sie konnte nicht an ihren Platz zurückgebracht werden.\n\n"
               "Der FTP-Server des Web-Shops hat das Umbenennen verweigert; ohne Umbenennen kann dort keine "
               "Datei sicher ersetzt werden."
            << false;
        // The server moved the old picture aside and then went away: no rename was refused, and what
        // arrived of the new picture stays under its temporary name.
        QTest::newRow("the connection breaks once the old picture is aside")
            << Renames::OntoNewNames << "logo dropaside.jpg" << false << false
            << QStringList{"logo dropaside.jpg.old", "logo dropaside.jpg.part"}
            << "Der Upload ist unvollständig. Die Statusliste nennt die Dateien, die nicht übertragen "
               "wurden. Die Verbindung zum Server ist abgebrochen, nachdem die bisherige Datei "
               "shop/Pictures/logo dropaside.jpg zur Seite gelegt wurde; sie liegt auf dem Server jetzt "
               "unter "
               "dem Namen shop/Pictures/logo dropaside.jpg.old. Die übrigen sind auf dem Server unverändert "
               "geblieben."
            << false;
    }
    // The server is seeded with old content, optionally with .old leftovers, then one transfer
    // runs and the server's files are compared exactly.
    void aRefusedRenameNeverCostsTheLiveShop()
    {
        using Renames = testsupport::LoopbackFtpServer::Renames;
        QFETCH(Renames, renames);
        QFETCH(QString, logo);
        QFETCH(bool, newCatalogue);
        QFETCH(bool, newLogo);
        QFETCH(QStringList, pictures);
        QFETCH(QString, said);
        QFETCH(bool, leftBefore);
        Shop shop({}, QStringLiteral("geheim"), false, renames);
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        // For a logo name not in the demo, the corporate-identity row is pointed at it and a local
        // picture is written, so the upload includes it.
        const QString localLogo = shop.program.path() + QStringLiteral("/Internet/") + logo;
        if (!QFile::exists(localLogo)) {
            shoptest::Execute(
                "UPDATE tbl_OnlineShop_CorporateIdentity SET txt_Hintergrundbild = ? WHERE lng_ID = 1",
                {logo});
            QVERIFY(WriteFile(localLogo, Picture(logo)));
        }
        // Distinct old contents let the checks tell whether the old or the new file ended up under
        // each name.
        const QByteArray oldCatalogue("der bisherige Katalog");
        const QByteArray oldLogo("das bisherige Logo");
        QVERIFY(WriteFile(shop.Remote("TellaroShopDB.asp"), oldCatalogue));
        QVERIFY(WriteFile(shop.Remote("Pictures/" + logo), oldLogo));
        if (leftBefore) {
            QVERIFY(WriteFile(shop.Remote("TellaroShopDB.asp.old"), "ein noch älterer Katalog"));
            QVERIFY(WriteFile(shop.Remote("Pictures/" + logo + ".old"), "ein noch älteres Logo"));
        }

        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        // An answer is queued only when a box is expected, so AsScripted can catch any unexpected
        // box.
        if (!said.isEmpty())
            shop.program.dialogs().QueueAnswer(forms::Answer::Ok);
        QVERIFY(Transfer(window));

        // Byte for byte what the server holds: nothing of the upload stays beside the files while the
        // server is there to delete it.
        QCOMPARE(QDir(shop.Remote("")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("TellaroShopDB.asp")});
        QCOMPARE(Bytes(shop.Remote("TellaroShopDB.asp")),
                 newCatalogue ? Bytes(shop::ShopDatabasePath()) : oldCatalogue);
        QCOMPARE(QDir(shop.Remote("Pictures")).entryList(QDir::Files | QDir::Hidden), pictures);
        // The first sorted name is the live file, or the .old file where the logo was moved aside.
        // In both of those cases that file holds the old logo.
        QCOMPARE(Bytes(shop.Remote("Pictures/" + pictures.first())), newLogo ? Bytes(localLogo) : oldLogo);
        // The shop imports only a catalogue that arrived.
        QCOMPARE(shop.ImportCalls(), newCatalogue ? 1 : 0);
        QCOMPARE(Text(window, "lblDateiTyp"), newCatalogue && newLogo
                                                  ? QStringLiteral("Upload beendet.")
                                                  : QStringLiteral("Upload unvollständig."));
        QVERIFY2(shop.program.dialogs().AsScripted(), qPrintable(shop.program.dialogs().Problems()));
        QCOMPARE(shop.program.dialogs().Last().text, said);
    }

    // A folder of the shop missing on the server is named in each failed file's line.
    void aMissingFolderIsNamed_data()
    {
        // Each row removes one folder below the FTP root; an empty expected folder means those
        // files must arrive with no error line.
        QTest::addColumn<QString>("removed"); // below the server's home
        QTest::addColumn<QString>("large");   // the folder named for the large pictures ("" they arrive)
        QTest::addColumn<QString>("small");   // and for the small ones
        // With ProduktPics gone, both kinds of picture name the parent folder, the first level
        // that cannot be opened.
        QTest::newRow("pictures folder") << "shop/ProduktPics"
                                         << "shop/ProduktPics/"
                                         << "shop/ProduktPics/";
        QTest::newRow("small pictures folder") << "shop/ProduktPics/Small"
                                               << ""
                                               << "shop/ProduktPics/Small/";
    }
    void aMissingFolderIsNamed()
    {
        QFETCH(QString, removed);
        QFETCH(QString, large);
        QFETCH(QString, small);
        Shop shop;
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        // Deleting the folder on disk removes it from the server's view before the transfer
        // starts.
        QVERIFY(QDir(shop.ftp.root() + QLatin1Char('/') + removed).removeRecursively());
        shop.Pending("P1", QStringLiteral("p1.jpg"), QStringLiteral("p1k.jpg"));
        shop.Pending("P2", QStringLiteral("p2.jpg"), QStringLiteral("p2k.jpg"));
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        shop.program.dialogs().QueueAnswer(forms::Answer::Ok);
        QVERIFY(Transfer(window));
        const QString lines = Lines(window).join(QLatin1Char('\n'));
        for (const QString& file : {QStringLiteral("Large/p1.jpg"), QStringLiteral("Large/p2.jpg"),
                                    QStringLiteral("Small/p1k.jpg"), QStringLiteral("Small/p2k.jpg")}) {
            // Builds the exact expected error line for each file. Where the folder column is
            // empty, no error line may mention that file at all.
            const QString folder = file.startsWith(QLatin1String("Large")) ? large : small;
            const QString line =
                QStringLiteral("Fehler: shop/ProduktPics/%1 - The folder %2 cannot be opened on "
                               "the server: 550 No such file or directory.")
                    .arg(file, folder);
            QVERIFY2(folder.isEmpty() ? !lines.contains(QStringLiteral("Fehler: shop/ProduktPics/") + file)
                                      : lines.contains(line),
                     qPrintable(lines));
        }
        // The shop's catalogue goes into a folder that is there.
        QCOMPARE(Bytes(shop.Remote("TellaroShopDB.asp")), Bytes(shop::ShopDatabasePath()));
        QCOMPARE(Text(window, "lblDateiTyp"), QStringLiteral("Upload unvollständig."));
    }

    // A picture that arrived is not called unchanged when only its mark could not be cleared (another
    // program holds the database): the box says it arrived and goes again next time.
    void aPictureThatArrivedButKeepsItsMarkIsToldApart()
    {
        // A write lock on the main database file stops the mark from being cleared while the
        // picture upload itself succeeds.
        Shop shop;
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        shop.Pending("P1", QStringLiteral("p1.jpg"), QString());
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        shop.program.dialogs().QueueAnswer(forms::Answer::Ok);
        {
            testsupport::WriteLock lock(core::MainConnection.FilePath());
            QVERIFY(Transfer(window));
        }
        QCOMPARE(Bytes(shop.Remote("ProduktPics/Large/p1.jpg")), Picture(QStringLiteral("p1.jpg")));
        QCOMPARE(shop.Marks("flag_UpdatedPicLarge"), 1);
        QCOMPARE(shop.ImportCalls(), 1);
        // The upload still counts as finished because the file arrived; only the box and a status
        // line report the kept mark.
        QCOMPARE(Text(window, "lblDateiTyp"), QStringLiteral("Upload beendet."));
        QVERIFY2(shop.program.dialogs().AsScripted(), qPrintable(shop.program.dialogs().Problems()));
        QCOMPARE(shop.program.dialogs().Last().text,
                 QStringLiteral("Die Datei shop/ProduktPics/Large/p1.jpg wurde übertragen, konnte aber nicht "
                                "als übertragen vermerkt werden; sie wird beim nächsten Upload nochmals "
                                "gesendet."));
        QVERIFY(Lines(window)
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Fehler: shop/ProduktPics/Large/p1.jpg - ")));
    }

    // The shop folder is read-only and pictures are unticked, so only the catalogue upload runs;
    // it fails, and no import may be called.
    void aFailedDatabaseUploadCallsNoImport()
    {
        Shop shop({QStringLiteral("shop")});
        QVERIFY2(shop.ftp.isRunning(), qPrintable(shop.ftp.error()));
        const auto windowOwner = std::make_unique<frmOnlineShopTransfer>();
        auto* window = windowOwner.get();
        window->findChild<QCheckBox*>(QStringLiteral("check_Pictures"))->setChecked(false);
        QVERIFY(Transfer(window));
        QVERIFY(!QFile::exists(shop.Remote("TellaroShopDB.asp")));
        QCOMPARE(shop.ImportCalls(), 0);
        QCOMPARE(Text(window, "lblDateiTyp"), QStringLiteral("Upload unvollständig."));
    }
};

// Runs the test class as its own executable, with the application object that the widgets need.
QTEST_MAIN(TestShopUpload)
#include "tst_shopupload.moc"
