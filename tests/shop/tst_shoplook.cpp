/*
 * Tests the shop look window and shop::ColorCodeToRGB against tbl_OnlineShop_CorporateIdentity,
 * where row 1 holds the current look and row 0 the values cmdDefault brings back. Colour and file
 * choices go through p.dialogs(): QueueColor or QueueFile is called before the click that opens
 * the chooser. A chosen picture leaves a temp_logo_kurier copy in shop::InternetPath. Saving
 * writes logo_kurier with the chosen file's extension as written, and the row records that name.
 */
#include "ShopSettingsTest.h"

#include "app/shop/frmOnlineShopSettingsFonts.h"
#include "app/shop/modOnlineShopSettingsFonts.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Returns the whole file content, or an empty array when the file cannot be opened, so an
// unreadable file compares equal to an empty one.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a solid-colour JPEG of the given size and returns its path, or an empty string when
// saving fails, which callers check with isEmpty.
QString MakeJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    return image.save(path, "JPG") ? path : QString();
}

} // namespace

// The shop look window: colours, title and title picture.
class TestShopLook : public QObject {
    Q_OBJECT
private slots:
    // The input is read with the lowest byte as red and the highest as blue, and the hex string is
    // written red, green, blue. For example, 255 gives FF0000, 255 * 65536 = 0xFF0000 gives
    // 0000FF, and 0xC0B1AF gives AFB1C0. Letters are upper case and each byte is padded to two
    // digits, so 0x0A0A0A gives 0A0A0A.
    void colorCodeToRGB_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("red") << 255 << "FF0000";
        QTest::newRow("green") << 65280 << "00FF00";
        QTest::newRow("blue") << 255 * 65536 << "0000FF";
        QTest::newRow("black") << 0 << "000000";
        QTest::newRow("grey of 10") << 0x0A0A0A << "0A0A0A";
        QTest::newRow("mixed letters") << 0xC0B1AF << "AFB1C0";
    }
    void colorCodeToRGB()
    {
        QFETCH(int, color);
        QFETCH(QString, hex);
        QCOMPARE(shop::ColorCodeToRGB(color), hex);
    }

    // Picks a bar colour and a 900 x 80 banner through queued dialogs, types a title with quotes
    // and an apostrophe, and saves. It then checks the stored row and a fresh window.
    void savesColoursTitleAndPictureAndShowsThemAgain()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const QString banner = MakeJpeg(p.path() + QStringLiteral("/Banner.JPG"), 900, 80);
        QVERIFY(!banner.isEmpty());

        const auto windowOwner = std::make_unique<frmOnlineShopSettingsFonts>();
        auto* window = windowOwner.get();
        p.dialogs().QueueColor(0x336699); // red 0x33, green 0x66, blue 0x99
        shoptest::Child<QPushButton>(window, "cmdBalkenfarbe")->click();
        p.dialogs().QueueFile(banner);
        shoptest::Child<QPushButton>(window, "cmdHintergrundbild")->click();
        auto* title = shoptest::Child<QLineEdit>(window, "inputShopTitel");
        title->setText(QStringLiteral("Pizza \"Mario's\" & Söhne"));
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));

        // Saving strips the double quotes and the apostrophe from the title and puts the stripped
        // text back in the field; the ampersand and the umlaut stay.
        QCOMPARE(title->text(), QStringLiteral("Pizza Marios & Söhne"));
        // The DEZ column stores the colour with red in the lowest byte, so the chosen 0x336699 is
        // stored as the decimal of 0x996633. This is the byte order ColorCodeToRGB reads.
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_BalkenfarbeDEZ FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                     .toString(),
                 QString::number(0x996633));
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_BalkenfarbeHEX FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                     .toString(),
                 QStringLiteral("336699"));
        // The text colour was not chosen and keeps its value.
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_SchriftfarbeHEX FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                     .toString(),
                 QStringLiteral("FFFFFF"));
        // The picture name keeps the chosen file's extension as written, .JPG here.
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_Hintergrundbild FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                     .toString(),
                 QStringLiteral("logo_kurier.JPG"));
        QCOMPARE(
            shoptest::Scalar("SELECT txt_ShopTitel FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                .toString(),
            QStringLiteral("Pizza Marios & Söhne"));
        // The saved logo is a byte-for-byte copy of the chosen banner, and the temp_ copy made on
        // choosing is still present.
        QCOMPARE(Bytes(shop::InternetPath("logo_kurier.JPG")), Bytes(banner));
        QVERIFY(QFile::exists(shop::InternetPath("temp_logo_kurier.JPG")));
        // The defaults row is never written.
        QCOMPARE(
            shoptest::Scalar("SELECT txt_ShopTitel FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 0")
                .toString(),
            QStringLiteral("Online Shop"));

        // A new opening shows what was saved: the bar colour behind both previews.
        const auto againOwner = std::make_unique<frmOnlineShopSettingsFonts>();
        auto* again = againOwner.get();
        QCOMPARE(shoptest::Child<QLineEdit>(again, "inputShopTitel")->text(),
                 QStringLiteral("Pizza Marios & Söhne"));
        QCOMPARE(shoptest::Child<QLineEdit>(again, "inputHintergrundbild")->text(),
                 QStringLiteral("logo_kurier.JPG"));
        // Both previews share one label: its background is the bar colour and its text white,
        // since the text colour was left at FFFFFF.
        QCOMPARE(shoptest::Child<QLabel>(again, "inputSchriftfarbe")->palette().color(QPalette::Window),
                 QColor(0x33, 0x66, 0x99));
        QCOMPARE(shoptest::Child<QLabel>(again, "inputSchriftfarbe")->palette().color(QPalette::WindowText),
                 QColor(Qt::white));
        QVERIFY(!shoptest::Child<QLabel>(again, "imgHintergrundbild")->pixmap().isNull());
    }

    // cmdDefault only fills the window from row 0. The save then makes row 1's colours and title
    // equal to row 0's and resets the picture to logo_kurier.jpg, a copy of logo_demokurier.jpg.
    void standartwertThenSaveMakesTheDefaultsCurrent()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute("UPDATE tbl_OnlineShop_CorporateIdentity SET txt_BalkenfarbeDEZ = '65280', "
                          "txt_BalkenfarbeHEX = '00FF00', txt_ShopTitel = 'Alt' WHERE lng_ID = 1");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsFonts>();
        auto* window = windowOwner.get();
        shoptest::Child<QPushButton>(window, "cmdDefault")->click();
        // Nothing is stored before "Speichern".
        QCOMPARE(
            shoptest::Scalar("SELECT txt_ShopTitel FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                .toString(),
            QStringLiteral("Alt"));
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));

        const QString columns = QStringLiteral(
            "txt_BalkenfarbeDEZ || '|' || txt_BalkenfarbeHEX || '|' || txt_SchriftfarbeDEZ || '|' || "
            "txt_SchriftfarbeHEX || '|' || txt_ShopTitel");
        QCOMPARE(
            shoptest::Scalar("SELECT " + columns + " FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1"),
            shoptest::Scalar("SELECT " + columns +
                             " FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 0"));
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_Hintergrundbild FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1")
                     .toString(),
                 QStringLiteral("logo_kurier.jpg"));
        QCOMPARE(Bytes(shop::InternetPath("logo_kurier.jpg")),
                 Bytes(shop::InternetPath("logo_demokurier.jpg")));
    }

    // All three refusals share the title Ungültiges Bild: a JPEG one pixel too high, a text file
    // named .png, and a text file named .jpg whose content begins with the GIF89a signature. The
    // last two show that the type check goes by the file's content, not by its name or its first
    // bytes alone.
    void refusesAPictureThatIsNotABanner_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: a JPEG of 900 x 81 pixels
        QTest::addColumn<QString>("message");
        QTest::newRow("900 x 81") << "hoch.jpg" << QByteArray()
                                  << "Das Bild muss Höhe: 900 x Breite: 80 Pixel sein.";
        QTest::newRow("text named logo.png")
            << "logo.png" << QByteArray("kein Bild\n") << "Die gewählte Datei ist kein GIF- oder JPG-Bild.";
        QTest::newRow("text named logo.jpg") << "logo.jpg" << QByteArray("GIF89a, aber nicht wirklich")
                                             << "Die gewählte Datei ist kein GIF- oder JPG-Bild.";
    }
    void refusesAPictureThatIsNotABanner()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const QString path = p.path() + QLatin1Char('/') + name;
        if (content.isEmpty()) {
            QVERIFY(!MakeJpeg(path, 900, 81).isEmpty());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsFonts>();
        auto* window = windowOwner.get();
        auto* field = shoptest::Child<QLineEdit>(window, "inputHintergrundbild");
        // After a refusal the field keeps its previous name and no temp_ copy exists in either
        // extension.
        const QString before = field->text();
        p.dialogs().QueueFile(path);
        shoptest::Child<QPushButton>(window, "cmdHintergrundbild")->click();
        QCOMPARE(p.dialogs().Last().title, QStringLiteral("Ungültiges Bild"));
        QCOMPARE(p.dialogs().Last().text, message);
        QCOMPARE(field->text(), before);
        QVERIFY(!QFile::exists(shop::InternetPath("temp_logo_kurier.jpg")));
        QVERIFY(!QFile::exists(shop::InternetPath("temp_logo_kurier.png")));
    }

    // With row 1 deleted, opening the window and saving each raise one box about the missing row.
    // The count of one, row 0, shows that no row was inserted, and no logo file is written.
    void aDatabaseWithoutTheCurrentRowIsReported()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute("DELETE FROM tbl_OnlineShop_CorporateIdentity WHERE lng_ID = 1");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsFonts>();
        auto* window = windowOwner.get();
        QCOMPARE(p.dialogs().Questions().size(), 1);
        QVERIFY(p.dialogs().Last().text.contains(QStringLiteral("fehlt in der Datenbank")));
        shoptest::Child<QLineEdit>(window, "inputShopTitel")->setText(QStringLiteral("Neu"));
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QCOMPARE(p.dialogs().Questions().size(), 2);
        QVERIFY(p.dialogs().Last().text.contains(QStringLiteral("fehlt in der Datenbank")));
        QCOMPARE(shoptest::Scalar("SELECT Count(*) FROM tbl_OnlineShop_CorporateIdentity").toInt(), 1);
        QVERIFY(!QFile::exists(shop::InternetPath("logo_kurier.jpg")));
    }
};

QTEST_MAIN(TestShopLook)
#include "tst_shoplook.moc"
