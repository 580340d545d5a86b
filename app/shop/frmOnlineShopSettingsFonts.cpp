/*
 * Edits the shop's look: the colour of the title bar, the colour of its text, the title picture
 * and the shop title. The constructor shows record 1 through Show. The colour buttons keep the
 * picked colour in a member and its hex text in the label's "Tag". The picture button checks and
 * stages a file and stores its extension in "Tag". Save first confirms record 1 exists, then
 * installs the staged picture, and only then writes a CorporateIdentity built from the controls.
 * The default button shows record 0 and stages the default picture, but nothing is stored before
 * "Speichern".
 */
#include "app/shop/frmOnlineShopSettingsFonts.h"

#include "app/core/modFunctions.h"
#include "app/masterdata/StoreFailure.h"
#include "app/shop/ShopSettingsMessages.h"
#include "app/shop/modOnlineShopSettingsFonts.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"

#include "ui_frmOnlineShopSettingsFonts.h"

#include <QFileInfo>
#include <QPixmap>

namespace {

const QString kTitle = QStringLiteral("Online Shop - Gestaltung");
const QString kMissing = QStringLiteral("Die Gestaltung des Online Shops");

// A stored colour keeps red in the low byte, green in the next byte and blue in the third; the top
// byte is ignored. Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(qint32 color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Changes one palette role of the widget and leaves all other roles as they are.
void Paint(QWidget* label, QPalette::ColorRole role, qint32 color)
{
    QPalette palette = label->palette();
    palette.setColor(role, ToQColor(color));
    label->setPalette(palette);
}

} // namespace

frmOnlineShopSettingsFonts::frmOnlineShopSettingsFonts(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmOnlineShopSettingsFonts>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(14200, 5200));

    connect(ui->cmdBalkenfarbe, &QPushButton::clicked, this,
            &frmOnlineShopSettingsFonts::cmdBalkenfarbe_Click);
    connect(ui->cmdSchriftfarbe, &QPushButton::clicked, this,
            &frmOnlineShopSettingsFonts::cmdSchriftfarbe_Click);
    connect(ui->cmdHintergrundbild, &QPushButton::clicked, this,
            &frmOnlineShopSettingsFonts::cmdHintergrundbild_Click);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmOnlineShopSettingsFonts::cmdSave_Click);
    connect(ui->cmdDefault, &QPushButton::clicked, this, &frmOnlineShopSettingsFonts::cmdDefault_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cmdInternet, &QPushButton::clicked, this, [] { core::ShowOnlineShopTransfer(); });
    forms::CloseOnEscape(this, ui->cmdClose);

    try {
        // An empty result means record 1 is missing. That is reported, and the controls keep their
        // designer values.
        if (const auto ci = shop::LoadCorporateIdentity(1))
            Show(*ci);
        else
            shop::ReportMissingShopRow(kTitle, kMissing);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(kTitle, QStringLiteral("Die Gestaltung konnte nicht geladen werden."),
                                       error.text());
    }
}

frmOnlineShopSettingsFonts::~frmOnlineShopSettingsFonts() = default;

void frmOnlineShopSettingsFonts::Show(const shop::CorporateIdentity& ci)
{
    // The decimal text is read with QString::toInt, so text that is not a number gives 0.
    SetBalkenfarbe(ci.txt_BalkenfarbeDEZ.toInt());
    // The stored hex text is kept as it is, so a save writes it back unchanged unless a new colour
    // is picked.
    ui->inputBalkenfarbe->setProperty("Tag", ci.txt_BalkenfarbeHEX);
    SetSchriftfarbe(ci.txt_SchriftfarbeDEZ.toInt());
    ui->inputSchriftfarbe->setProperty("Tag", ci.txt_SchriftfarbeHEX);
    ui->inputHintergrundbild->setText(ci.txt_Hintergrundbild);
    // The extension is taken as the last three characters, and only for names longer than three.
    // Example: "logo_kurier.gif" gives "gif". For shorter names the previous Tag stays.
    if (ci.txt_Hintergrundbild.size() > 3)
        ui->inputHintergrundbild->setProperty("Tag", ci.txt_Hintergrundbild.right(3));
    ShowPicture(shop::InternetPath(ci.txt_Hintergrundbild));
    ui->inputShopTitel->setText(ci.txt_ShopTitel);
}

void frmOnlineShopSettingsFonts::SetBalkenfarbe(qint32 color)
{
    m_balkenfarbe = color;
    // The bar colour is also painted as the background of the text-colour label, so that label
    // previews the text on the bar.
    Paint(ui->inputBalkenfarbe, QPalette::Window, color);
    Paint(ui->inputSchriftfarbe, QPalette::Window, color);
}

void frmOnlineShopSettingsFonts::SetSchriftfarbe(qint32 color)
{
    m_schriftfarbe = color;
    Paint(ui->inputSchriftfarbe, QPalette::WindowText, color);
}

void frmOnlineShopSettingsFonts::ShowPicture(const QString& path)
{
    ui->imgHintergrundbild->setPixmap(QPixmap(path));
}

void frmOnlineShopSettingsFonts::cmdBalkenfarbe_Click()
{
    const QColor current = ToQColor(m_balkenfarbe);
    // The dialog takes and returns 0xRRGGBB, so the ARGB value from QColor::rgb is masked to 24
    // bits.
    if (const auto rgb = forms::Dialogs::instance().ChooseColor(current.rgb() & 0xFFFFFFu)) {
        // Red and blue are swapped back into the stored order. Example: a pick of 0x123456 becomes
        // 0x563412, which puts red 0x12 in the low byte.
        const qint32 color = qint32(((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16));
        SetBalkenfarbe(color);
        ui->inputBalkenfarbe->setProperty("Tag", shop::ColorCodeToRGB(color));
    }
}

void frmOnlineShopSettingsFonts::cmdSchriftfarbe_Click()
{
    const QColor current = ToQColor(m_schriftfarbe);
    // Uses the same conversion as the bar colour, applied to the text colour.
    if (const auto rgb = forms::Dialogs::instance().ChooseColor(current.rgb() & 0xFFFFFFu)) {
        const qint32 color = qint32(((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16));
        SetSchriftfarbe(color);
        ui->inputSchriftfarbe->setProperty("Tag", shop::ColorCodeToRGB(color));
    }
}

void frmOnlineShopSettingsFonts::cmdHintergrundbild_Click()
{
    const QString path = forms::Dialogs::instance().GetOpenFileName(
        QStringLiteral("Hintergrundbild"), QString(), QStringLiteral("Images (*.gif *.jpg)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString refusal;
    // CheckLogo returns the extension, or nullopt together with a reason in refusal, which is then
    // shown to the user.
    const std::optional<QString> ext = shop::CheckLogo(path, refusal);
    if (!ext) {
        forms::Message(QStringLiteral("Ungültiges Bild"), refusal, forms::Icon::None);
        return;
    }
    QString error;
    if (!shop::StageLogo(path, *ext, error)) {
        masterdata::ReportStoreFailure(QStringLiteral("Ungültiges Bild"),
                                       QStringLiteral("Das Bild konnte nicht übernommen werden."), error);
        return;
    }
    // The path, the extension and the preview change only after staging succeeds.
    ui->inputHintergrundbild->setText(path);
    ui->inputHintergrundbild->setProperty("Tag", *ext);
    ShowPicture(path);
}

void frmOnlineShopSettingsFonts::cmdSave_Click()
{
    const QString title = QStringLiteral("Speichern");
    try {
        // Record 1 is checked again before anything is written.
        if (!shop::LoadCorporateIdentity(1)) {
            shop::ReportMissingShopRow(kTitle, kMissing);
            return;
        }
        const QString ext = ui->inputHintergrundbild->property("Tag").toString();
        QString error;
        // Without an extension no picture is known. Save stops here, before any colour or the
        // title is written, and the error text may then be empty.
        if (ext.isEmpty() || !shop::InstallLogo(ext, error)) {
            masterdata::ReportStoreFailure(
                title, QStringLiteral("Das Titelbild konnte nicht gespeichert werden."), error);
            return;
        }
        shop::CorporateIdentity ci;
        ci.txt_BalkenfarbeDEZ = QString::number(m_balkenfarbe);
        ci.txt_BalkenfarbeHEX = ui->inputBalkenfarbe->property("Tag").toString();
        ci.txt_SchriftfarbeDEZ = QString::number(m_schriftfarbe);
        ci.txt_SchriftfarbeHEX = ui->inputSchriftfarbe->property("Tag").toString();
        // The picture is always stored under one fixed name. Example: the extension "gif" gives
        // "logo_kurier.gif".
        ci.txt_Hintergrundbild = QStringLiteral("logo_kurier.") + ext;
        // The stripped title is written back into the field, so the field shows exactly what is
        // saved.
        ui->inputShopTitel->setText(shop::StripQuotes(ui->inputShopTitel->text()));
        ci.txt_ShopTitel = ui->inputShopTitel->text();
        shop::SaveCorporateIdentity(ci);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(
            title, QStringLiteral("Die Gestaltung konnte nicht gespeichert werden."), error.text());
    }
}

void frmOnlineShopSettingsFonts::cmdDefault_Click()
{
    try {
        // If record 0 is missing, nothing is shown and no message appears, but the default picture
        // is still applied. A database error instead returns before the picture is touched.
        if (const auto ci = shop::LoadCorporateIdentity(0))
            Show(*ci);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(
            kTitle, QStringLiteral("Die Standartwerte konnten nicht geladen werden."), error.text());
        return;
    }
    const QString logo = shop::InternetPath(shop::DefaultLogoName());
    ui->inputHintergrundbild->setText(logo);
    ui->inputHintergrundbild->setProperty("Tag", logo.right(3));
    QString error;
    // If staging fails, the failure is reported, but the path, the extension and the preview are
    // still set.
    if (!shop::StageLogo(logo, logo.right(3), error))
        masterdata::ReportStoreFailure(
            kTitle, QStringLiteral("Das Standardbild konnte nicht übernommen werden."), error);
    ShowPicture(logo);
}
