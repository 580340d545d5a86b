/*
 * Drives the shop documents window through its tree and text box and checks what lands in
 * tbl_OnlineShop_Dokumente. The helpers find a tree node by the key held in its Qt::UserRole data,
 * select it the way a user click would, and read one column of a row back through
 * shoptest::Scalar. Each test creates its shoptest::Program before the window, so the window works
 * on that program's database. Answers to message boxes are queued on p.dialogs() before the click
 * that raises them, and the outcome is checked with AsScripted.
 */
#include "ShopSettingsTest.h"

#include "app/shop/frmOnlineShopSettingsDokumente.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Walks every item of the tree named TreeView with QTreeWidgetItemIterator, depth first, and
// returns the first item whose column-0 user data equals key, or nullptr when no item matches.
QTreeWidgetItem* Node(QWidget* window, const QString& key)
{
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TreeView"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// setCurrentItem alone does not emit itemClicked, so the signal is emitted by hand, because the
// window reacts to clicks. A failed QVERIFY2 here returns from Click only, with the key as its
// message, and the calling test keeps running.
void Click(QWidget* window, const QString& key)
{
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TreeView"));
    QTreeWidgetItem* item = Node(window, key);
    QVERIFY2(item, qPrintable(key));
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

// Reads one column of the row with lng_ID id as a string. The column name is pasted into the SQL
// text, so it must be a real column; the id is bound as a parameter. A NULL value also comes back
// as an empty QString. Row 1 holds the current texts, and row 0 is used as the comparison for the
// default text.
QString Stored(const char* column, int id = 1)
{
    return shoptest::Scalar(QStringLiteral("SELECT %1 FROM tbl_OnlineShop_Dokumente WHERE lng_ID = ?")
                                .arg(QLatin1String(column)),
                            {id})
        .toString();
}

} // namespace

// The shop documents window: a tree of documents, one text box, HTML encoding for the shop's texts.
class TestShopDokumente : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a node key, the column its save writes, and the exact stored form of one
    // typed text. Three documents are stored HTML-encoded: & becomes &amp;, the quotes become
    // &quot;, umlauts become named entities and the newline becomes <br />. The confirmation body
    // keeps the typed text unchanged.
    void shopTextsAreStoredEncodedAndShownDecoded_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Kontakt")
            << "Kontakt"
            << "txt_DokumenteKontakt"
            << "Pizza &amp; Pasta &quot;Da M&uuml;ller&quot;<br />T&auml;glich ge&ouml;ffnet";
        QTest::newRow("Informationen")
            << "Informationen"
            << "txt_News"
            << "Pizza &amp; Pasta &quot;Da M&uuml;ller&quot;<br />T&auml;glich ge&ouml;ffnet";
        // The confirmation e-mail stays plain, line break included.
        QTest::newRow("Bestätigungstext") << "ConfoText"
                                          << "txt_EMailConfoBody"
                                          << "Pizza & Pasta \"Da Müller\"\nTäglich geöffnet";
        QTest::newRow("Danke")
            << "Danke"
            << "txt_BestellungDanke"
            << "Pizza &amp; Pasta &quot;Da M&uuml;ller&quot;<br />T&auml;glich ge&ouml;ffnet";
    }
    // Types a text containing an ampersand, quotes, umlauts and a line break, then saves it.
    // Selecting the node again afterwards must show the stored form decoded back to exactly what
    // was typed.
    void shopTextsAreStoredEncodedAndShownDecoded()
    {
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsDokumente>();
        auto* window = windowOwner.get();
        auto* text = shoptest::Child<QPlainTextEdit>(window, "DokumenteText");
        auto* save = shoptest::Child<QPushButton>(window, "cmdSave");
        // No document is selected yet, so Save starts disabled; selecting a document node enables
        // it.
        QVERIFY(!save->isEnabled());

        Click(window, key);
        QVERIFY(save->isEnabled());
        const QString typed = QStringLiteral("Pizza & Pasta \"Da Müller\"\nTäglich geöffnet");
        text->setPlainText(typed);
        // The answer to the save confirmation must already be queued when the window shows that
        // box, so it is queued before the click.
        p.dialogs().QueueAnswer(forms::Answer::Ok);
        save->click();
        QCOMPARE(p.dialogs().Last().text, QStringLiteral("Das Dokument wurde gespeichert."));
        QCOMPARE(p.dialogs().Last().title, QStringLiteral("Speichern"));
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
        // column is a QString from the data row while Stored takes a char pointer; the temporary
        // QByteArray lives until the end of the full expression.
        QCOMPARE(Stored(column.toLatin1().constData()), stored);
        // After a save the box is empty and cannot be saved until a document is chosen again.
        QVERIFY(text->toPlainText().isEmpty());
        QVERIFY(!save->isEnabled());

        // Selecting the node again reloads it from the database, and the box was emptied after the
        // save, so this compares the decoded stored value.
        Click(window, key);
        QCOMPARE(text->toPlainText(), typed);
    }

    // Gives two columns the same literal 'A &amp; B'. The confirmation body is shown exactly as
    // stored, while the contact text is decoded to 'A & B', so decoding on load applies only to
    // the HTML-encoded documents.
    void theConfirmationTextShowsEntitiesAsTheyStand()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute("UPDATE tbl_OnlineShop_Dokumente SET txt_EMailConfoBody = 'A &amp; B', "
                          "txt_DokumenteKontakt = 'A &amp; B' WHERE lng_ID = 1");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsDokumente>();
        auto* window = windowOwner.get();
        auto* text = shoptest::Child<QPlainTextEdit>(window, "DokumenteText");
        Click(window, "ConfoText");
        QCOMPARE(text->toPlainText(), QStringLiteral("A &amp; B"));
        Click(window, "Kontakt");
        QCOMPARE(text->toPlainText(), QStringLiteral("A & B"));
        // The node's key and its visible caption differ: the key ConfoText is shown as
        // Bestätigungstext.
        QCOMPARE(Node(window, "ConfoText")->text(0), QStringLiteral("Bestätigungstext"));
    }

    // cmdDefault fills the box with the selected document's default text but does not store it.
    // Only the save that follows writes it, after which row 1 holds the same AGB text as row 0.
    void standartwertLoadsTheDefaultOfTheShownDocument()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute(
            "UPDATE tbl_OnlineShop_Dokumente SET txt_DokumenteAGB = 'Eigene AGB' WHERE lng_ID = 1");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsDokumente>();
        auto* window = windowOwner.get();
        auto* text = shoptest::Child<QPlainTextEdit>(window, "DokumenteText");
        auto* save = shoptest::Child<QPushButton>(window, "cmdSave");

        // With no document shown it only empties the box.
        text->setPlainText(QStringLiteral("etwas"));
        shoptest::Child<QPushButton>(window, "cmdDefault")->click();
        QVERIFY(text->toPlainText().isEmpty());

        Click(window, "AGB");
        QCOMPARE(text->toPlainText(), QStringLiteral("Eigene AGB"));
        shoptest::Child<QPushButton>(window, "cmdDefault")->click();
        QCOMPARE(text->toPlainText(),
                 QStringLiteral("Allgemeine Geschäftsbedingungen:\nBitte erfassen Sie hier Ihre AGB."));
        // The stored AGB is still the custom text, because cmdDefault changes only the box.
        QCOMPARE(Stored("txt_DokumenteAGB"), QStringLiteral("Eigene AGB"));
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(Stored("txt_DokumenteAGB"), Stored("txt_DokumenteAGB", 0));
    }

    // Selecting the News node keeps the text typed for AGB in the box but disables Save, so
    // neither the document left nor News can be written from it.
    void aGroupNodeKeepsTheTextButCannotSaveIt()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const QString before = Stored("txt_DokumenteAGB");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsDokumente>();
        auto* window = windowOwner.get();
        auto* text = shoptest::Child<QPlainTextEdit>(window, "DokumenteText");
        Click(window, "AGB");
        text->setPlainText(QStringLiteral("geändert"));
        Click(window, "News");
        QCOMPARE(text->toPlainText(), QStringLiteral("geändert"));
        QVERIFY(!shoptest::Child<QPushButton>(window, "cmdSave")->isEnabled());
        QCOMPARE(Stored("txt_DokumenteAGB"), before);
        // An empty document is stored as empty, not as a blank.
        Click(window, "FAQ");
        text->clear();
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QCOMPARE(Stored("txt_DokumenteFAQ"), QString());
        // Stored turns NULL into an empty string as well, so this reads the raw value to require
        // that the emptied FAQ is not NULL.
        QVERIFY(!shoptest::Scalar("SELECT txt_DokumenteFAQ FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 1")
                     .isNull());
    }

    // With row 1 deleted, both loading a document and saving it report the missing row in a
    // message box. The count staying at one, the remaining row 0, shows that the save inserted no
    // replacement row.
    void aMissingRowIsReportedAndNothingIsWritten()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute("DELETE FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 1");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsDokumente>();
        auto* window = windowOwner.get();
        auto* text = shoptest::Child<QPlainTextEdit>(window, "DokumenteText");
        Click(window, "Kontakt");
        QVERIFY(p.dialogs().Last().text.contains(QStringLiteral("fehlt in der Datenbank")));
        text->setPlainText(QStringLiteral("Neu"));
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QVERIFY(p.dialogs().Last().text.contains(QStringLiteral("fehlt in der Datenbank")));
        QCOMPARE(shoptest::Scalar("SELECT Count(*) FROM tbl_OnlineShop_Dokumente").toInt(), 1);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs each private slot as a
// test function; the moc include supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestShopDokumente)
#include "tst_shopdokumente.moc"
