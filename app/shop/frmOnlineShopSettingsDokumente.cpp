/*
 * A settings window for the shop's texts. A tree built from kNodes lists groups and documents.
 * Clicking an item loads that document's text from record 1 into a single text box. "Speichern"
 * writes the box back and then empties it, while the default button fills the box from record 0
 * without saving. The text box's "Tag" property links these steps: ActiveMenuSelection sets it
 * only for a key that shop::IsShopDokumentKey accepts, and save and default both read it. Database
 * errors are caught and shown in a message, so none leave the window.
 */
#include "app/shop/frmOnlineShopSettingsDokumente.h"

#include "app/core/modFunctions.h"
#include "app/masterdata/StoreFailure.h"
#include "app/shop/ShopSettingsMessages.h"
#include "app/shop/modOnlineShopSettingsDokumente.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"

#include "ui_frmOnlineShopSettingsDokumente.h"

#include <QHash>
#include <QStyle>

namespace {

const QString kTitle = QStringLiteral("Online Shop - Texte / Dokumente");
// The textChanged handler below enforces this cap on the text box.
constexpr int kMaxLength = 10000;

// One tree entry. The key goes into the item's Qt::UserRole data and is what a click passes to
// ActiveMenuSelection; the caption is only shown.
struct Node {
    const char* key;
    const char* caption;
    const char* parent; // nullptr: a group at the top
};

// "Danke" is the thank-you text the shop shows after an order; it is exported with the other texts.
constexpr Node kNodes[] = {
    {"Dokumente", "Dokumente", nullptr},
    {"Kontakt", "Kontakt", "Dokumente"},
    {"AGB", "AGB", "Dokumente"},
    {"FAQ", "FAQ", "Dokumente"},
    {"Widerspruchsrecht", "Widerspruchsrecht", "Dokumente"},
    {"Datenschutz", "Datenschutz", "Dokumente"},
    {"Danke", "Bestellung Danke", "Dokumente"},
    {"News", "News", nullptr},
    {"Informationen", "Informationen", "News"},
    {"EMail", "EMail", nullptr},
    {"Betreff", "Betreff", "EMail"},
    {"ConfoText", "Bestätigungstext", "EMail"},
};

} // namespace

frmOnlineShopSettingsDokumente::frmOnlineShopSettingsDokumente(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmOnlineShopSettingsDokumente>())
{
    ui->setupUi(this);
    // Closing by cmdClose or Escape therefore also destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(11000, 7500));
    ui->splitter->setSizes({forms::TwipsToPixels(3000), forms::TwipsToPixels(8000)});

    // The clicked item's UserRole data holds its node key. A null item is ignored.
    connect(ui->TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            ActiveMenuSelection(item->data(0, Qt::UserRole).toString());
    });
    connect(ui->DokumenteText, &QPlainTextEdit::textChanged, this, [this] {
        // The text box takes at most 10000 characters, as the shop's columns expect.
        if (ui->DokumenteText->toPlainText().size() > kMaxLength) {
            // Example: pasting 10005 characters keeps the first 10000. The setPlainText call fires
            // textChanged again, but the text is then within the limit, so the second call changes
            // nothing.
            QTextCursor cursor = ui->DokumenteText->textCursor();
            ui->DokumenteText->setPlainText(ui->DokumenteText->toPlainText().left(kMaxLength));
            // After the text is cut, the cursor is placed at the end of the shortened text.
            cursor.movePosition(QTextCursor::End);
            ui->DokumenteText->setTextCursor(cursor);
        }
    });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmOnlineShopSettingsDokumente::cmdSave_Click);
    connect(ui->cmdDefault, &QPushButton::clicked, this, &frmOnlineShopSettingsDokumente::cmdDefault_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cmdInternet, &QPushButton::clicked, this, [] { core::ShowOnlineShopTransfer(); });
    forms::CloseOnEscape(this, ui->cmdClose);

    // An empty key means no document is selected, so save and default have nothing to work on.
    ui->DokumenteText->setProperty("Tag", QString());
    BuildTree();
}

frmOnlineShopSettingsDokumente::~frmOnlineShopSettingsDokumente() = default;

// A child is attached to its parent by looking up the parent's key among the items already built,
// so in kNodes a parent must come before its children. Top-level nodes get a folder icon and
// children a file icon.
void frmOnlineShopSettingsDokumente::BuildTree()
{
    QHash<QString, QTreeWidgetItem*> items;
    const QIcon group = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon document = style()->standardIcon(QStyle::SP_FileIcon);
    for (const Node& node : kNodes) {
        QTreeWidgetItem* item = node.parent ? new QTreeWidgetItem(items.value(QLatin1String(node.parent)))
                                            : new QTreeWidgetItem(ui->TreeView);
        item->setText(0, QString::fromUtf8(node.caption));
        item->setData(0, Qt::UserRole, QString::fromLatin1(node.key));
        item->setIcon(0, node.parent ? document : group);
        items.insert(QString::fromLatin1(node.key), item);
    }
    ui->TreeView->expandAll();
}

// Record 1 holds the shop's texts and record 0 the defaults, which is why the message names the
// "Standartwert" for id 0. A missing record or a database error both return an empty string, and
// that empty string replaces the box's text.
QString frmOnlineShopSettingsDokumente::Load(const QString& key, qint32 id)
{
    try {
        if (!shop::ShopDokumenteRowExists(id)) {
            shop::ReportMissingShopRow(kTitle, id == 0 ? QStringLiteral("Der Standartwert der Dokumente")
                                                       : QStringLiteral("Der Datensatz der Dokumente"));
            return QString();
        }
        QString text = shop::LoadShopDokument(key, id);
        // Stored "\r\n" line breaks become "\n", so the box holds single-character line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(kTitle, QStringLiteral("Das Dokument konnte nicht geladen werden."),
                                       error.text());
        return QString();
    }
}

void frmOnlineShopSettingsDokumente::ActiveMenuSelection(const QString& key)
{
    // Saving is disabled and the key is cleared before the key is checked. A click on a group
    // therefore leaves the current text in place but nothing that can be saved.
    ui->cmdSave->setEnabled(false);
    ui->DokumenteText->setProperty("Tag", QString());
    if (!shop::IsShopDokumentKey(key))
        return;
    ui->DokumenteText->setPlainText(Load(key, 1));
    ui->cmdSave->setEnabled(true);
    ui->DokumenteText->setProperty("Tag", key);
}

void frmOnlineShopSettingsDokumente::cmdSave_Click()
{
    const QString key = ui->DokumenteText->property("Tag").toString();
    try {
        // A false result means the record to write was not found, and that is reported as a
        // missing record.
        if (!shop::SaveShopDokument(ui->DokumenteText->toPlainText(), key)) {
            shop::ReportMissingShopRow(QStringLiteral("Speichern"),
                                       QStringLiteral("Der Datensatz der Dokumente"));
            return;
        }
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Speichern"),
                                       QStringLiteral("Das Dokument konnte nicht gespeichert werden."),
                                       error.text());
        return;
    }
    forms::Message(QStringLiteral("Speichern"), QStringLiteral("Das Dokument wurde gespeichert."),
                   forms::Icon::None);
    // After a save the box, the key and the save button are all reset, so another document must be
    // picked before the next save.
    ui->DokumenteText->clear();
    ui->cmdSave->setEnabled(false);
    ui->DokumenteText->setProperty("Tag", QString());
}

void frmOnlineShopSettingsDokumente::cmdDefault_Click()
{
    const QString key = ui->DokumenteText->property("Tag").toString();
    // With no document selected, the default button only empties the box.
    if (key.isEmpty()) {
        ui->DokumenteText->clear();
        return;
    }
    // The default text only replaces what the box shows; it is stored only when "Speichern" is
    // pressed.
    ui->DokumenteText->setPlainText(Load(key, 0));
}
