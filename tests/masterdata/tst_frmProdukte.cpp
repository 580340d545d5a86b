/*
 * Drives the product window as an operator would, on a fresh program folder for each test. Init
 * adds two categories (Pizza at position 2, Pasta at 1) and three extras, one of them inactive.
 * Cleanup deletes the window, clears the working windows and closes the program, in that order, so
 * the window goes before its databases. Tests find widgets by object name, fill the mask, press
 * buttons or emit the grid's double-click, and compare stored rows, grid cells and the scripted
 * messages. The private helpers look the window up again on every call and read combo items, extra
 * names and the grid's short codes.
 */
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmProdukte.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"

#include "masterdata/MaskWindowTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using masterdata::Produkt;

namespace {

// Passing -1 as the id in both the record and the argument saves a new category; a real id there
// renames that row instead, as followsCategoriesAndExtras does.
qint32 AddKategorie(const QString& name, int reihenfolge)
{
    return masterdata::SaveProduktKategorie(masterdata::ProduktKategorie{-1, name, reihenfolge, true}, -1);
}

qint32 AddExtra(const QString& name, int reihenfolge, bool inaktiv = false)
{
    masterdata::ProduktExtra extra;
    extra.txt_Extra = name;
    extra.lng_Reihenfolge = reihenfolge;
    // flag_Status true marks the extra inactive; inactive extras are left out of the window's list
    // of extras.
    extra.flag_Status = inaktiv;
    // value() assumes that the save succeeded and returns the new extra's id.
    return masterdata::SaveProduktExtra(extra, -1).value();
}

qint32 AddProdukt(qint32 kategorie, const QString& kurzzeichen, int reihenfolge, bool inaktiv = false,
                  QList<qint32> extras = {})
{
    // Each price group g (from 0) gets the price 10 + g with code 0. Group 2 therefore costs 11.0,
    // the price printTheShownList expects on the print.
    Produkt produkt;
    produkt.lng_ProduktGruppe = kategorie;
    produkt.txt_Kurzzeichen = kurzzeichen;
    produkt.txt_Produkt = QStringLiteral("Produkt ") + kurzzeichen;
    produkt.txt_Stueckelung = QStringLiteral("Stk.");
    produkt.lng_Reihenfolge = reihenfolge;
    produkt.flag_Status = inaktiv;
    produkt.Extras = extras;
    for (int g = 0; g < masterdata::kPreisGruppen; ++g) {
        produkt.Preise[g] = {10.0 + g, 0};
    }
    return masterdata::SaveProdukt(produkt, -1).value();
}

} // namespace

// The product window, tried as an operator uses it.
class TestFrmProdukte : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets its own program folder. A folder that fails to open stops the test with
        // its error text.
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        // Pizza is added first but at position 2, and Pasta at position 1. Because the boxes order
        // by position, they list Pasta then Pizza, and index 1 means Pizza in every test.
        m_pizza = AddKategorie(QStringLiteral("Pizza"), 2);
        m_pasta = AddKategorie(QStringLiteral("Pasta"), 1);
        // Oliven at 5 and Käse at 1 are listed as Käse, Oliven. Sardellen is inactive and never
        // appears.
        m_oliven = AddExtra(QStringLiteral("Oliven"), 5);
        m_kaese = AddExtra(QStringLiteral("Käse"), 1);
        AddExtra(QStringLiteral("Sardellen"), 2, true);
    }
    void cleanup()
    {
        // The window must go before the working windows are cleared and the program closes, since
        // it still reads the databases.
        delete forms::Existing<frmProdukte>();
        core::ClearWorkingWindows();
        m_program.reset();
    }

    void opensWithItsLists()
    {
        // Registering makes ShowWorkingWindow able to build the window by its name.
        masterdata::RegisterWorkingWindows();
        QWidget* window = core::ShowWorkingWindow(QStringLiteral("frmProdukte"), core::WindowShow::Modeless);
        QVERIFY(qobject_cast<frmProdukte*>(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Produkte"));
        QCOMPARE(window->size(), forms::TwipsToPixels(15365, 13035));
        // A freshly opened window reports product id 0; a mask cleared after a save reports -1.
        QCOMPARE(Window()->ProduktID, 0);
        QCOMPARE(Items("combo_Sort_Kategorie"), (QStringList{"Pasta", "Pizza"}));
        QCOMPARE(Items("combo_ProduktGruppe"), (QStringList{"Pasta", "Pizza"}));
        QCOMPARE(Combo("combo_ProduktGruppe")->currentIndex(), -1);
        QCOMPARE(Combo("combo_Sort_Kategorie")->currentText(), QStringLiteral("Pasta"));
        // There are ten price groups, so the group filter has ten entries and starts at group 1.
        QCOMPARE(Items("combo_Sort_Gruppe").size(), 10);
        QCOMPARE(Combo("combo_Sort_Gruppe")->currentText(), QStringLiteral("1"));
        QCOMPARE(Items("combo_Stückelung"), (QStringList{"Stk.", "Paar", "Dose", "Pack"}));
        QCOMPARE(Items("combo_Einheit").size(), 25);
        QCOMPARE(Items("combo_Reihenfolge").size(), 500);
        // The settings of a new database: 8.1 % for code 0, 2.6 % for code 1, nothing for code 2.
        for (int gruppe = 1; gruppe <= 10; ++gruppe) {
            // Each of the ten VAT boxes lists the three codes with their rates, and each price box
            // starts at 0.00.
            QCOMPARE(Items(qPrintable(QStringLiteral("combo_MWSt%1").arg(gruppe))),
                     (QStringList{"0 (8.10%)", "1 (2.60%)", "2 (0.00%)"}));
            QCOMPARE(Field(qPrintable(QStringLiteral("txt_Preis%1").arg(gruppe)))->text(),
                     QStringLiteral("0.00"));
        }
        // The extras appear in position order, Käse (1) before Oliven (5); the inactive Sardellen
        // is left out.
        QCOMPARE(ExtraNames(), (QStringList{"Käse", "Oliven"})); // active only, by position
        // Delete stays disabled while no product is loaded.
        QVERIFY(!Button("cmdDelete")->isEnabled());
    }

    // Everything a product carries, entered through the mask, and the list filtered by category, price
    // group and status.
    void enterProductThenFilterTheList()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        // RecordedWaits collects the waits the window asks for, so the test can check the single
        // pause after a write.
        testsupport::RecordedWaits waits;
        QTemporaryDir pictures;
        // The large picture is at its 900 by 900 limit; the other two are one pixel over, in width
        // for the large picture and in height for the small one.
        const QString large = WritePicture(pictures, QStringLiteral("gross.jpg"), 900, 900);
        const QString tooWide = WritePicture(pictures, QStringLiteral("breit.jpg"), 901, 900);
        const QString tooHigh = WritePicture(pictures, QStringLiteral("hoch.jpg"), 100, 151);
        // FUN already stands in Pizza at position 1, so the list later holds two products.
        AddProdukt(m_pizza, QStringLiteral("FUN"), 1);

        QWidget* window = Window();
        window->show();
        // The window must be active for the focus moves and key clicks of the price boxes to take
        // effect.
        QVERIFY(QTest::qWaitForWindowActive(window));
        Combo("combo_ProduktGruppe")->setCurrentIndex(1); // Pizza
        // The apostrophe is dropped when saving, which is why the row is later found under QS.
        Field("txt_Kurzzeichen")->setText(QStringLiteral("Q'S"));
        Field("txt_Produkt")->setText(QStringLiteral("Quattro \"Stagioni\""));
        Field("txt_Beschreibung")->setText(QStringLiteral("Schinken, Pilze"));
        // Unit index 1 is stored as lng_Einheit 2.
        Combo("combo_Einheit")->setCurrentIndex(1);
        Combo("combo_Reihenfolge")->setEditText(QStringLiteral("7"));

        // Prices typed box by box with Enter; leaving a box writes it with two decimals.
        Field("txt_Preis1")->setFocus();
        // The values go box by box through whatever widget holds the focus, so the test follows
        // the window's own focus order. Return writes a box with two decimals: "0,00" becomes 0.00
        // and "1e1" becomes 10.00.
        for (const char* preis : {"18.5", "0,00", "20", "", "", "", "", "", "", "1e1"}) {
            QApplication::focusWidget()->setProperty("text", QString::fromLatin1(preis));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Return in box 10 moves the focus back to box 1.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_Preis1")); // 10 wraps to 1
        QCOMPARE(Field("txt_Preis1")->text(), QStringLiteral("18.50"));
        QCOMPARE(Field("txt_Preis2")->text(), QStringLiteral("0.00"));
        QCOMPARE(Field("txt_Preis10")->text(), QStringLiteral("10.00"));
        // VAT code 1 for group 1 and code 2 for group 3 are saved as the second member of
        // Preise[0] and Preise[2].
        Combo("combo_MWSt1")->setCurrentIndex(1);
        Combo("combo_MWSt3")->setCurrentIndex(2);
        ExtraItem(QStringLiteral("Oliven"))->setSelected(true);
        ExtraItem(QStringLiteral("Käse"))->setSelected(true);
        Check("check_InternetBilder")->setChecked(true);

        // Pictures: 900 x 900 is taken as the large one; 901 in either direction, or 151 for the small
        // one, is refused and changes nothing.
        dialogs->QueueFile(large);
        // The scripted file dialog returns the queued path, and the picture is copied into the
        // temporary picture folder under a fixed name.
        Button("cmdHintergrundBildGross")->click();
        QVERIFY(dialogs->Questions().last().filter.contains(QStringLiteral("*.jpg")));
        QVERIFY(QFile::exists(QDir(masterdata::ProduktBilderTempOrdner()).filePath("LARGE_ProduktBild.jpg")));
        QVERIFY(!Label("imgDisplayBildGross")->pixmap().isNull());
        dialogs->QueueFile(tooWide);
        Button("cmdHintergrundBildGross")->click();
        // The one-pixel-too-wide picture is refused with a message, and the large picture chosen
        // before stays.
        QCOMPARE(dialogs->Last().title, QStringLiteral("Ungültiges Bild"));
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Das Bild muss max. Höhe: 900 x Breite: 900 Pixel sein."));
        dialogs->QueueFile(tooHigh);
        Button("cmdHintergrundBildKlein")->click();
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Das Bild muss max. Höhe: 150 x Breite: 150 Pixel sein."));
        // The picture 151 pixels high is over the small limit of 150, so the small display stays
        // empty.
        QVERIFY(Label("imgDisplayBildKlein")->pixmap().isNull());
        // The picture questions are cleared, so the check after the save sees only what the save
        // itself asked.
        dialogs->ClearQuestions();

        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // A save asks for exactly one wait, of WaitAfterWriteMs.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        const qint32 id = core::MainConnection
                              .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE "
                                                     "txt_Kurzzeichen = 'QS'"))
                              .toInt();
        const std::optional<Produkt> saved = masterdata::LoadProdukt(id);
        QVERIFY(saved);
        QCOMPARE(saved->lng_ProduktGruppe, m_pizza);
        QCOMPARE(saved->txt_Produkt, QStringLiteral("Quattro Stagioni")); // quotes removed
        // Unit index 1 comes back as 2.
        QCOMPARE(saved->lng_Einheit, 2);
        QCOMPARE(saved->lng_Reihenfolge, 7);
        // Web prices start ticked in a clean mask, web pictures were ticked above, and a false
        // status means active.
        QVERIFY(saved->flag_InternetPreis && saved->flag_InternetBilder && !saved->flag_Status);
        // Prices and VAT codes as entered: group 1 at 18.5 with code 1, group 2 at 0 with code 0,
        // group 3 at 20 with code 2, group 10 at 10 from "1e1".
        QCOMPARE(saved->Preise[0], (masterdata::Preis{18.5, 1}));
        QCOMPARE(saved->Preise[1], (masterdata::Preis{0.0, 0}));
        QCOMPARE(saved->Preise[2], (masterdata::Preis{20.0, 2}));
        QCOMPARE(saved->Preise[9], (masterdata::Preis{10.0, 0}));
        QList<qint32> extras = saved->Extras;
        // The stored order of the extras is not checked, so both lists are sorted before
        // comparing.
        std::sort(extras.begin(), extras.end());
        QCOMPARE(extras, (QList<qint32>{m_oliven, m_kaese}));
        // The large picture is stored under the product id with its own extension and is marked as
        // updated. No small picture was taken, so that name stays empty.
        QCOMPARE(saved->txt_BildGross, QStringLiteral("%1.jpg").arg(id));
        QVERIFY(saved->flag_UpdatedPicLarge);
        QVERIFY(saved->txt_BildKlein.isEmpty());
        // The file itself is copied into the folder of large pictures.
        QVERIFY(QFile::exists(QDir(masterdata::ProduktBilderOrdner(masterdata::BildGroesse::Gross))
                                  .filePath(QStringLiteral("%1.jpg").arg(id))));

        // The mask is clear again; category and position stay for the next entry.
        QCOMPARE(Window()->ProduktID, -1);
        QVERIFY(Field("txt_Kurzzeichen")->text().isEmpty());
        // After the save, category and position stay for the next entry, while the VAT box, the
        // extras and the picture are reset.
        QCOMPARE(Combo("combo_ProduktGruppe")->currentText(), QStringLiteral("Pizza"));
        QCOMPARE(Combo("combo_Reihenfolge")->currentText(), QStringLiteral("7"));
        QCOMPARE(Combo("combo_MWSt1")->currentIndex(), 0);
        // The extra is still listed but no longer selected; ExtraItem returns null when a name is
        // absent.
        QVERIFY(ExtraItem(QStringLiteral("Oliven")) && !ExtraItem(QStringLiteral("Oliven"))->isSelected());
        QVERIFY(Label("imgDisplayBildGross")->pixmap().isNull());

        // The list: one category, one price group, active or inactive, by position.
        AddProdukt(m_pizza, QStringLiteral("OLD"), 2, true);
        // LAS goes into Pasta, so that filtering by category has something to exclude.
        AddProdukt(m_pasta, QStringLiteral("LAS"), 1);
        // Pizza, active, price group 1: FUN at position 1, then QS at 7. OLD is inactive and stays
        // out.
        Combo("combo_Sort_Kategorie")->setCurrentIndex(1);
        QCOMPARE(Codes(), (QStringList{"FUN", "QS"}));
        // Column 7 is the price and column 8 the VAT code of the group shown; column 10 is the web
        // flag and column 11 the status.
        QCOMPARE(Grid()->CellText(1, 7), QStringLiteral("18.50"));
        QCOMPARE(Grid()->CellText(1, 8), QStringLiteral("1"));
        QCOMPARE(Grid()->CellText(1, 10), QStringLiteral("Ja"));
        QCOMPARE(Grid()->CellText(1, 11), QStringLiteral("Aktiv"));
        // Index 2 selects price group 3. The list is unchanged, but column 6 shows the group and
        // column 7 shows QS's 20.00.
        Combo("combo_Sort_Gruppe")->setCurrentIndex(2);
        QCOMPARE(Codes(), (QStringList{"FUN", "QS"}));
        QCOMPARE(Grid()->CellText(1, 6), QStringLiteral("3"));
        QCOMPARE(Grid()->CellText(1, 7), QStringLiteral("20.00"));
        // The status check switches the list to inactive products only, leaving OLD.
        Check("check_Sort_Status")->click();
        QCOMPARE(Codes(), QStringList{"OLD"});
        QCOMPARE(Grid()->CellText(0, 11), QStringLiteral("Inaktiv"));
        Combo("combo_Sort_Kategorie")->setCurrentIndex(0);
        // Pasta has no inactive product.
        QCOMPARE(Codes(), QStringList{});
        Check("check_Sort_Status")->click();
        // Unticking returns to active products: LAS in Pasta.
        QCOMPARE(Codes(), QStringList{"LAS"});

        // A double click loads the product with its links and pictures.
        Combo("combo_Sort_Kategorie")->setCurrentIndex(1);
        // The signal is emitted directly with row 1, which is QS in the active Pizza list.
        emit Grid()->rowDoubleClicked(1, Grid()->IdAt(1));
        QCOMPARE(Window()->ProduktID, id);
        QVERIFY(Button("cmdDelete")->isEnabled());
        QCOMPARE(Field("txt_Preis3")->text(), QStringLiteral("20.00"));
        QCOMPARE(Combo("combo_MWSt3")->currentIndex(), 2);
        QVERIFY(ExtraItem(QStringLiteral("Käse"))->isSelected());
        // Loading brings back prices, VAT codes, selected extras and the stored large picture.
        QVERIFY(!Label("imgDisplayBildGross")->pixmap().isNull());
    }

    // A small picture of 150 x 150 is taken; removing it later stores no picture and marks it for upload.
    void smallPictureChosenThenRemoved()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        QTemporaryDir pictures;
        // Index 0 is Pasta. The window is not shown; clicks and setText work on hidden widgets.
        Combo("combo_ProduktGruppe")->setCurrentIndex(0);
        Field("txt_Kurzzeichen")->setText(QStringLiteral("LAS"));
        Field("txt_Produkt")->setText(QStringLiteral("Lasagne"));
        // A 150 by 150 picture is exactly at the small limit and is accepted.
        dialogs->QueueFile(WritePicture(pictures, QStringLiteral("klein.jpg"), 150, 150));
        Button("cmdHintergrundBildKlein")->click();
        Button("cmdSave")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        // LAS is the only product, so it sits in row 0.
        const qint32 id = Grid()->IdAt(0);
        QCOMPARE(masterdata::LoadProdukt(id)->txt_BildKlein, QStringLiteral("%1.jpg").arg(id));

        emit Grid()->rowDoubleClicked(0, id);
        QVERIFY(!Label("imgDisplayBildKlein")->pixmap().isNull());
        Button("cmdBildLöschenKlein")->click();
        QVERIFY(Label("imgDisplayBildKlein")->pixmap().isNull());
        Button("cmdSave")->click();
        // The file dialog of the earlier pick is counted among the questions. A count of one
        // therefore means that neither the removal nor the two saves asked anything.
        QVERIFY2(dialogs->Questions().size() == 1, qPrintable(dialogs->Last().text));
        const std::optional<Produkt> saved = masterdata::LoadProdukt(id);
        QVERIFY(saved->txt_BildKlein.isEmpty());
        // Only the small picture is marked as updated, since the large one was never touched.
        QVERIFY(saved->flag_UpdatedPicSmall);
        QVERIFY(!saved->flag_UpdatedPicLarge);
    }

    // A large picture keeps its proportions in its display; replaced by a picture of another type, its
    // file goes from the picture folder.
    void pictureReplacedByAnotherType()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        QTemporaryDir pictures;
        const QDir folder(masterdata::ProduktBilderOrdner(masterdata::BildGroesse::Gross));
        Combo("combo_ProduktGruppe")->setCurrentIndex(0);
        Field("txt_Kurzzeichen")->setText(QStringLiteral("LAS"));
        Field("txt_Produkt")->setText(QStringLiteral("Lasagne"));
        // A picture twice as wide as it is high, to show the proportions kept.
        dialogs->QueueFile(WritePicture(pictures, QStringLiteral("breit.jpg"), 300, 150));
        Button("cmdHintergrundBildGross")->click();
        QVERIFY(!Label("imgDisplayBildGross")->hasScaledContents());
        // The 300 by 150 picture is drawn at 148 by 74, keeping its 2:1 ratio without stretching
        // to the label.
        QCOMPARE(Label("imgDisplayBildGross")->pixmap().size(), QSize(148, 74));
        Button("cmdSave")->click();
        const qint32 id = Grid()->IdAt(0);
        QVERIFY(folder.exists(QStringLiteral("%1.jpg").arg(id)));

        emit Grid()->rowDoubleClicked(0, id);
        // Reloading from the stored file gives the same display size.
        QCOMPARE(Label("imgDisplayBildGross")->pixmap().size(), QSize(148, 74));
        // A GIF of one pixel, written as its bytes: Qt reads GIF files but does not write them.
        QFile gif(pictures.filePath(QStringLiteral("punkt.gif")));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        // The bytes are written as they stand; only the .gif extension and Qt's ability to read
        // them matter here.
        gif.write(
            QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c000000000100010000"
                                "02024401003b"));
        gif.close();
        dialogs->QueueFile(gif.fileName());
        Button("cmdHintergrundBildGross")->click();
        Button("cmdSave")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        // The stored name follows the new file's extension.
        QCOMPARE(masterdata::LoadProdukt(id)->txt_BildGross, QStringLiteral("%1.gif").arg(id));
        QVERIFY(folder.exists(QStringLiteral("%1.gif").arg(id)));
        // The old JPEG is removed from the folder, so only the GIF stays.
        QVERIFY(!folder.exists(QStringLiteral("%1.jpg").arg(id)));
    }

    void saveRefusals_data()
    {
        // kategorie is the category index, where -1 clears it. shown is what the short-code box
        // must hold after the refusal.
        QTest::addColumn<int>("kategorie");
        QTest::addColumn<QString>("kurzzeichen");
        QTest::addColumn<QString>("produkt");
        QTest::addColumn<QString>("preis5");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no category") << -1 << "NEU"
                                     << "Neu"
                                     << "1"
                                     << "Fehlerhafte Eingabe"
                                     << "Bitte wählen Sie eine Produkt Gruppe aus."
                                     << "NEU";
        // A code of a single space counts as no code, and the box keeps the space.
        QTest::newRow("no short code") << 1 << " "
                                       << "Neu"
                                       << "1"
                                       << "Fehlerhafte Eingabe"
                                       << "Bitte geben Sie ein eindeutiges Kurzzeichen ein."
                                       << " ";
        QTest::newRow("no name") << 1 << "NEU"
                                 << ""
                                 << "1"
                                 << "Fehlerhafte Eingabe"
                                 << "Bitte geben Sie eine Produkt Bezeichnung ein."
                                 << "NEU";
        // "1,5,0" is not read as a price, so group 5 is named.
        QTest::newRow("price not a number") << 1 << "NEU"
                                            << "Neu"
                                            << "1,5,0"
                                            << "Ungültige Eingabe"
                                            << "Der Preis der Gruppe 5 ist ungültig. Bitte geben Sie "
                                               "überall einen gültigen Preis ein."
                                            << "NEU";
        // Tested and shown without the apostrophe, in any letter case.
        QTest::newRow("short code taken in the category") << 1 << "m'ar"
                                                          << "Neu"
                                                          << "1"
                                                          << "Fehlende Eingabe"
                                                          << "Dieses Kurzzeichen existiert bereits."
                                                          << "mar";
    }
    void saveRefusals()
    {
        QFETCH(int, kategorie);
        QFETCH(QString, kurzzeichen);
        QFETCH(QString, produkt);
        QFETCH(QString, preis5);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // MAR in Pizza is the clash for the last row; NEU in Pasta shows that codes clash only
        // within one category. Two rows stand before every save.
        AddProdukt(m_pizza, QStringLiteral("MAR"), 1);
        AddProdukt(m_pasta, QStringLiteral("NEU"), 1); // the same code in another category is no clash
        testsupport::ScriptedDialogsGuard dialogs;
        // A kategorie of -1 leaves no category chosen.
        Combo("combo_ProduktGruppe")->setCurrentIndex(kategorie);
        Field("txt_Kurzzeichen")->setText(kurzzeichen);
        Field("txt_Produkt")->setText(produkt);
        // setText does not move the focus, so the box is never reformatted and must still hold
        // exactly what was typed.
        Field("txt_Preis5")->setText(preis5); // typed, the box never lost the focus
        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, title);
        QCOMPARE(dialogs->Last().text, text);
        // Input refusals carry no icon.
        QCOMPARE(dialogs->Last().icon, forms::Icon::None);
        // Still only the two products added above, so nothing was stored.
        QCOMPARE(mdCount(), 2);
        // The apostrophe is removed from the box, but the letters keep their case: "m'ar" becomes
        // "mar" and still clashes with MAR.
        QCOMPARE(Field("txt_Kurzzeichen")->text(), shown);
        QCOMPARE(Field("txt_Preis5")->text(), preis5);
    }

    // A text longer than its field's 255 characters is refused by the save with a message naming the
    // field, which gets the focus; nothing is cut and nothing is stored.
    void tooLongTextIsRefusedNotCut_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("short code") << "txt_Kurzzeichen"
                                    << "Kurzzeichen";
        QTest::newRow("name") << "txt_Produkt"
                              << "Produkt";
        QTest::newRow("description") << "txt_Beschreibung"
                                     << "Beschreibung";
    }
    void tooLongTextIsRefusedNotCut()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        testsupport::ScriptedDialogsGuard dialogs;
        QWidget* window = Window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Combo("combo_ProduktGruppe")->setCurrentIndex(0);
        Field("txt_Kurzzeichen")->setText(QStringLiteral("NEU"));
        Field("txt_Produkt")->setText(QStringLiteral("Neu"));
        // 255 x's and one ü make 256 characters. The message counts characters, not the two bytes
        // ü would take in UTF-8.
        const QString text = QString(255, QLatin1Char('x')) + QStringLiteral("ü");
        QLineEdit* edit = Field(qPrintable(field));
        edit->setText(text);
        // The focus is moved away first, so the check below proves that the refusal gives it back
        // to the long field.
        Field("txt_Preis1")->setFocus();
        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlerhafte Eingabe"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Die Eingabe im Feld \"%1\" ist zu lang (256 Zeichen). "
                                                      "Bitte geben Sie höchstens 255 Zeichen ein.")
                                           .arg(caption));
        // The text is kept whole rather than cut to 255 characters.
        QCOMPARE(edit->text(), text);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(mdCount(), 0);
    }

    // The price refusal names the first group whose box holds no price and puts the focus in that box.
    void priceRefusalNamesTheGroup_data()
    {
        QTest::addColumn<QList<int>>("falsch"); // groups whose box holds no price
        QTest::newRow("group 1") << QList<int>{1};
        QTest::newRow("groups 5 and 9") << QList<int>{5, 9};
        QTest::newRow("group 10") << QList<int>{10};
    }
    void priceRefusalNamesTheGroup()
    {
        QFETCH(QList<int>, falsch);
        testsupport::ScriptedDialogsGuard dialogs;
        QWidget* window = Window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Combo("combo_ProduktGruppe")->setCurrentIndex(0);
        Field("txt_Kurzzeichen")->setText(QStringLiteral("NEU"));
        Field("txt_Produkt")->setText(QStringLiteral("Neu"));
        for (const int gruppe : falsch)
            Field(qPrintable(QStringLiteral("txt_Preis%1").arg(gruppe)))->setText(QStringLiteral("zwei"));
        // The focus starts in the name box, so a move into the bad price box is visible.
        Field("txt_Produkt")->setFocus();
        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Ungültige Eingabe"));
        // Only the first bad group is named: with groups 5 and 9 wrong, the message names 5.
        QCOMPARE(dialogs->Last().text, QStringLiteral("Der Preis der Gruppe %1 ist ungültig. Bitte geben Sie "
                                                      "überall einen gültigen Preis ein.")
                                           .arg(falsch.first()));
        QLineEdit* box = Field(qPrintable(QStringLiteral("txt_Preis%1").arg(falsch.first())));
        QCOMPARE(QApplication::focusWidget(), box);
        // The bad text is selected, so typing replaces it.
        QCOMPARE(box->selectedText(), QStringLiteral("zwei"));
        QCOMPARE(mdCount(), 0);
    }

    // A product that an extra link, an order line or a pre-order line names stays, without a question;
    // the refusal says why: links to extras, or bookings (also where there are links as well).
    void deleteGuard_data()
    {
        QTest::addColumn<bool>("link");
        // An empty string means that no booking line is added.
        QTest::addColumn<QString>("booking"); // the table of a line naming the product, or none
        QTest::addColumn<QString>("text");
        const QString gebucht =
            QStringLiteral("Dieses Produkt kann nicht gelöscht werden, da bereits Buchungen bestehen.");
        QTest::newRow("extra link") << true << QString()
                                    << QStringLiteral("Dieses Produkt kann nicht gelöscht werden, da noch "
                                                      "Beziehungen mit Extras bestehen. Bitte löschen Sie "
                                                      "diese Beziehungen bevor Sie das Produkt löschen.");
        QTest::newRow("order line") << false << "tbl_Auftragswesen_Bestellungen_Details" << gebucht;
        QTest::newRow("pre-order line") << false << "tbl_Auftragswesen_Vorbestellungen_Details" << gebucht;
        QTest::newRow("extra link and order line")
            << true << "tbl_Auftragswesen_Bestellungen_Details" << gebucht;
    }
    void deleteGuard()
    {
        QFETCH(bool, link);
        QFETCH(QString, booking);
        QFETCH(QString, text);
        // LAS in Pasta is linked to Käse only in the rows with a link.
        const qint32 id = AddProdukt(m_pasta, QStringLiteral("LAS"), 1, false,
                                     link ? QList<qint32>{m_kaese} : QList<qint32>{});
        if (!booking.isEmpty()) {
            // The booking line fills only the columns that name the product.
            core::MainConnection.Execute(
                QStringLiteral("INSERT INTO %1 (dbl_TrxNr, lng_TrxNrMaster, "
                               "flag_IsProdukt, lng_ProduktID) VALUES (1000.01, 1000, 1, ?)")
                    .arg(booking),
                {id});
        }
        testsupport::ScriptedDialogsGuard dialogs;
        // LAS is the only product in the Pasta list shown, so it sits in row 0.
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        QCOMPARE(Window()->ProduktID, id);
        Button("cmdDelete")->click();
        // Exactly one information message and no yes/no question: the product is neither deleted
        // nor unloaded.
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Produkt"));
        QCOMPARE(dialogs->Last().text, text);
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        QVERIFY(masterdata::LoadProdukt(id));
        QCOMPARE(Window()->ProduktID, id);
    }

    void deleteAfterYes()
    {
        const qint32 id = AddProdukt(m_pasta, QStringLiteral("LAS"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        emit Grid()->rowDoubleClicked(0, Grid()->IdAt(0));
        // The first answer, No, keeps the product; the second, Yes, deletes it.
        dialogs->QueueAnswer(forms::Answer::No);
        Button("cmdDelete")->click();
        QVERIFY(masterdata::LoadProdukt(id));
        dialogs->QueueAnswer(forms::Answer::Yes);
        Button("cmdDelete")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        // The question names the product and its short code in brackets.
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Möchten Sie das Produkt \"Produkt LAS\" (LAS) wirklich löschen?"));
        QCOMPARE(dialogs->Last().icon, forms::Icon::None);
        QVERIFY(!masterdata::LoadProdukt(id));
        // The product's prices are deleted with it.
        QCOMPARE(mdtestCount(QStringLiteral("tbl_Verwaltung_Produkte_Preise")), 0);
        QCOMPARE(Grid()->model()->rowCount(), 0);
        // After the delete, the list is empty and the mask is cleared to id -1.
        QCOMPARE(Window()->ProduktID, -1);
    }

    void inactiveUnticksTheWebShop()
    {
        // A cleared mask starts with web prices ticked.
        Window()->CleanMask();
        QVERIFY(Check("check_InternetPreise")->isChecked());
        // Ticking inactive unticks web prices.
        Check("check_Status")->click();
        QVERIFY(!Check("check_InternetPreise")->isChecked());
        // Web prices can be ticked again by hand without undoing the status.
        Check("check_InternetPreise")->click(); // may be ticked again by hand
        QVERIFY(Check("check_InternetPreise")->isChecked());
        QVERIFY(Check("check_Status")->isChecked());
    }

    // The print lists the products the list shows, with the category, currency and yes/no words.
    void printTheShownList()
    {
        // MAR at position 2 and FUN at 1 in Pizza, with LAS in Pasta, which must stay off the
        // print.
        AddProdukt(m_pizza, QStringLiteral("MAR"), 2);
        AddProdukt(m_pizza, QStringLiteral("FUN"), 1);
        AddProdukt(m_pasta, QStringLiteral("LAS"), 1);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Combo("combo_Sort_Kategorie")->setCurrentIndex(1);
        // Index 1 is price group 2, priced at 11.0 by AddProdukt.
        Combo("combo_Sort_Gruppe")->setCurrentIndex(1);
        // The choice names the single fake printer installed by the program fixture.
        dialogs->QueuePrinter(
            forms::PrinterChoice{mwtest::kDrucker.driver, mwtest::kDrucker.name, mwtest::kDrucker.port, 1});
        Button("DruckerCommand")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        // The print rows are staged in PrintConnection's ArtikelStamm in list order, FUN (position
        // 1) before MAR (2), with currency CHF and the yes/no and status words.
        QCOMPARE(
            core::PrintConnection
                .Scalar(
                    QStringLiteral("SELECT group_concat(Kurzzeichen || '|' || ProduktGruppe || '|' || "
                                   "\"Stückelung\" || '|' || Einheit || '|' || Ccy || '|' || Preis || '|' "
                                   "|| MWStCode || '|' || Status || '|' || PreisGruppe || '|' || Internet, "
                                   "';') FROM (SELECT * FROM ArtikelStamm ORDER BY ID)"))
                .toString(),
            QStringLiteral("FUN|Pizza|Stk.|1|CHF|11.0|0|Aktiv|2|Ja;MAR|Pizza|Stk.|1|CHF|11.0|0|Aktiv|2|Ja"));
        QCOMPARE(m_program->Prints().size(), 1);
        // The recorded delivery names the products report and holds the PDF it wrote.
        QVERIFY(m_program->Prints().first().request.reportFile.endsWith(QStringLiteral("rep_Produkte.rpt")));
        // The PDF text must show the Pizza products and nothing from Pasta.
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(text.contains(QStringLiteral("Produkt FUN")) && !text.contains(QStringLiteral("LAS")),
                 qPrintable(text));

        // An empty list prints nothing.
        Check("check_Sort_Status")->click();
        // The inactive Pizza list is empty, so no second print is made. The staging table still
        // holds the two rows of the first print.
        Button("DruckerCommand")->click();
        QCOMPARE(m_program->Prints().size(), 1);
        QCOMPARE(m_program->StagedRows(QStringLiteral("ArtikelStamm")), 2);
    }

    // The category and extras windows open beside this one: their stores reach its category boxes and its
    // list of extras, and what the mask and the list have chosen stays chosen while it exists.
    void followsCategoriesAndExtras()
    {
        // MAR carries both extras, so the selection can be watched as the list of extras changes.
        const qint32 mar = AddProdukt(m_pizza, QStringLiteral("MAR"), 1, false, {m_kaese, m_oliven});
        Combo("combo_Sort_Kategorie")->setCurrentIndex(1); // Pizza
        Window()->LoadProdukt(mar);
        QCOMPARE(Combo("combo_ProduktGruppe")->currentText(), QStringLiteral("Pizza"));
        QVERIFY(ExtraItem(QStringLiteral("Oliven"))->isSelected());

        const qint32 salate = AddKategorie(QStringLiteral("Salate"), 3);
        // Saving under m_pizza's id renames the category. Both boxes follow without the test
        // touching the window, and each keeps its choice, now shown as Pizzen.
        masterdata::SaveProduktKategorie({m_pizza, QStringLiteral("Pizzen"), 2, true}, m_pizza);
        QCOMPARE(Items("combo_Sort_Kategorie"), (QStringList{"Pasta", "Pizzen", "Salate"}));
        QCOMPARE(Items("combo_ProduktGruppe"), (QStringList{"Pasta", "Pizzen", "Salate"}));
        QCOMPARE(Combo("combo_Sort_Kategorie")->currentText(), QStringLiteral("Pizzen"));
        QCOMPARE(Combo("combo_ProduktGruppe")->currentText(), QStringLiteral("Pizzen"));
        QCOMPARE(Codes(), QStringList{"MAR"});

        // The category shown goes: the list shows the first one.
        Combo("combo_Sort_Kategorie")->setCurrentIndex(2);
        // Salate is deleted while the list shows it. The list falls back to the first category,
        // Pasta, which holds no product here.
        masterdata::DeleteProduktKategorie(salate);
        QCOMPARE(Items("combo_Sort_Kategorie"), (QStringList{"Pasta", "Pizzen"}));
        QCOMPARE(Combo("combo_Sort_Kategorie")->currentText(), QStringLiteral("Pasta"));
        QCOMPARE(Codes(), QStringList{});

        const qint32 pilze = AddExtra(QStringLiteral("Pilze"), 3);
        std::optional<masterdata::ProduktExtra> kaese = masterdata::LoadProduktExtra(m_kaese);
        QVERIFY(kaese);
        // Making Käse inactive removes it from the list. The new Pilze (position 3) comes before
        // Oliven (5).
        kaese->flag_Status = true;
        QVERIFY(masterdata::SaveProduktExtra(*kaese, m_kaese));
        QCOMPARE(ExtraNames(), (QStringList{"Pilze", "Oliven"}));
        // Oliven stays selected through the reload; the new Pilze is not selected.
        QVERIFY(ExtraItem(QStringLiteral("Oliven"))->isSelected());
        QVERIFY(!ExtraItem(QStringLiteral("Pilze"))->isSelected());
        QVERIFY(masterdata::DeleteProduktExtra(pilze));
        QCOMPARE(ExtraNames(), QStringList{"Oliven"});
        // The category chosen in the mask is untouched by all these changes.
        QCOMPARE(Combo("combo_ProduktGruppe")->currentText(), QStringLiteral("Pizzen"));
    }

private:
    static QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = dir.filePath(name);
        // An empty path is returned when the image cannot be saved; the file type follows the
        // extension of the name.
        return image.save(path) ? path : QString();
    }
    // Every helper looks the window up again through forms::Instance rather than keeping a
    // pointer, since cleanup deletes the window between tests.
    frmProdukte* Window() { return forms::Instance<frmProdukte>(); }
    forms::ListGrid* Grid() { return Window()->findChild<forms::ListGrid*>(QStringLiteral("ProdukteGrid")); }
    // Lookups go by object name; findChild gives null when no child of that type has the name.
    QLineEdit* Field(const char* name) { return Window()->findChild<QLineEdit*>(QString::fromUtf8(name)); }
    QComboBox* Combo(const char* name) { return Window()->findChild<QComboBox*>(QString::fromUtf8(name)); }
    QPushButton* Button(const char* name)
    {
        return Window()->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    QCheckBox* Check(const char* name) { return Window()->findChild<QCheckBox*>(QString::fromUtf8(name)); }
    QLabel* Label(const char* name) { return Window()->findChild<QLabel*>(QString::fromUtf8(name)); }
    // The texts in the combo's item order, which the window sets by position.
    QStringList Items(const char* name)
    {
        QStringList items;
        QComboBox* combo = Combo(name);
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    // The extras in the list's own order, which is by position and active only.
    QStringList ExtraNames()
    {
        QStringList names;
        auto* list = Window()->findChild<QListWidget*>(QStringLiteral("list_Extras"));
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
        }
        return names;
    }
    QListWidgetItem* ExtraItem(const QString& name)
    {
        const QList<QListWidgetItem*> items = Window()
                                                  ->findChild<QListWidget*>(QStringLiteral("list_Extras"))
                                                  ->findItems(name, Qt::MatchExactly);
        // Null when no item has exactly this text, as for an inactive or deleted extra.
        return items.isEmpty() ? nullptr : items.first();
    }
    QStringList Codes()
    {
        QStringList codes;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
            // Column 2 of the grid holds the short code.
            codes << Grid()->CellText(row, 2);
        }
        return codes;
    }
    static int mdtestCount(const QString& table)
    {
        // The table name goes straight into the SQL, so only fixed table names are passed.
        return core::MainConnection.Scalar(QStringLiteral("SELECT Count(*) FROM %1").arg(table)).toInt();
    }
    static int mdCount() { return mdtestCount(QStringLiteral("tbl_Verwaltung_Produkte")); }

    std::unique_ptr<mwtest::Program> m_program;
    // Ids of the rows made in init; -1 until init has run.
    qint32 m_pizza = -1;
    qint32 m_pasta = -1;
    qint32 m_oliven = -1;
    qint32 m_kaese = -1;
};

QTEST_MAIN(TestFrmProdukte)
#include "tst_frmProdukte.moc"
