/*
 * Runs the web shop publish window. cmdUpdate_Click rebuilds the shop export and opens the FTP
 * connection. OnConnected either reports a refused connection or starts ShopUpload.
 * OnUploadFinished keeps the result and disconnects. OnDisconnected ends every run that got as far
 * as connecting: it clears m_running, re-enables the button and emits transferEnded. m_running,
 * m_complete and m_loginFailed carry state across these asynchronous steps. While m_running is
 * set, closeEvent refuses to close the window.
 */
#include "app/shop/frmOnlineShopTransfer.h"

#include "app/shop/ShopUpload.h"
#include "app/shop/modOnlineShopTransfer.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/inet/Ftp.h"
#include "platform/settings/Config.h"

#include "ui_frmOnlineShopTransfer.h"

#include <QCloseEvent>

namespace {
const QString kTitle = QStringLiteral("Online Shop - Internet Daten Transfer");
}

frmOnlineShopTransfer::frmOnlineShopTransfer(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmOnlineShopTransfer>())
{
    ui->setupUi(this);
    // The window is deleted when it closes, and Qt parenting then deletes m_ftp and m_upload with
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(10305, 9780));

    m_ftp = new inet::Ftp(this);
    // ShopUpload reports its progress through this window's ShopTransferView methods.
    m_upload = new shop::ShopUpload(*m_ftp, *this, this);
    connect(m_ftp, &inet::Ftp::statusLine, this, &frmOnlineShopTransfer::AddStatusLine);
    connect(m_ftp, &inet::Ftp::connected, this, &frmOnlineShopTransfer::OnConnected);
    connect(m_ftp, &inet::Ftp::disconnected, this, &frmOnlineShopTransfer::OnDisconnected);
    connect(m_upload, &shop::ShopUpload::finished, this, &frmOnlineShopTransfer::OnUploadFinished);

    // The update button follows the consent box, so a transfer can only start while the box is
    // ticked.
    connect(ui->check_Agreement, &QCheckBox::toggled, ui->cmdUpdate, &QPushButton::setEnabled);
    connect(ui->cmdUpdate, &QPushButton::clicked, this, &frmOnlineShopTransfer::cmdUpdate_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    using settings::Config;
    // Without an active web shop module the consent box is disabled, so it cannot be ticked to
    // enable the update button.
    if (Config::Int(QStringLiteral("Module"), QStringLiteral("WebShopModulAktiv")) != 1) {
        ui->lbl_PfadInternetAdresse->setText(QStringLiteral("Kein Web Shop vorhanden."));
        ui->check_Agreement->setEnabled(false);
    } else {
        ui->lbl_PfadInternetAdresse->setText(shop::ShopPageAddress(QStringLiteral("Page_Order.asp")));
    }
    ui->lbl_PfadDomainMapping->setText(
        Config::Int(QStringLiteral("WebShop"), QStringLiteral("DomainMapping")) == 1
            ? Config::Text(QStringLiteral("WebShop"), QStringLiteral("BaseAddress"))
            : QStringLiteral("Kein Domain Mapping vorhanden."));
}

frmOnlineShopTransfer::~frmOnlineShopTransfer() = default;

void frmOnlineShopTransfer::closeEvent(QCloseEvent* event)
{
    // Closing during a run is refused, because the FTP and upload callbacks still write into this
    // window's widgets.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmOnlineShopTransfer::cmdUpdate_Click()
{
    if (m_running)
        return;
    // Setting the flag before anything else blocks a second start and blocks closing until
    // OnDisconnected clears it.
    m_running = true;
    // These are reset because OnDisconnected reads them at the end of the run.
    m_complete = false;
    m_loginFailed = false;
    ui->cmdUpdate->setEnabled(false);
    // If the export cannot be built, nothing connects and no disconnected signal will come, so the
    // run is undone here.
    if (!shop::BuildShopDatabase(*this)) {
        m_running = false;
        ui->cmdUpdate->setEnabled(ui->check_Agreement->isChecked());
        emit transferEnded(false);
        return;
    }
    SetStatus(QStringLiteral("Internet anmelden...."), 0);
    m_ftp->Connect(inet::FtpAccount::FromConfig());
}

void frmOnlineShopTransfer::OnConnected(bool ok, const QString& errorText, int errorCode)
{
    if (!ok) {
        // The flag keeps the error text in the status line when OnDisconnected runs later.
        m_loginFailed = true;
        SetStatusText(errorText);
        const QString what =
            errorCode == inet::kFtpLoginFailure
                ? QStringLiteral("Der FTP-Server des Web-Shops hat die Anmeldung abgelehnt. Bitte prüfen Sie "
                                 "Benutzername und Passwort des FTP-Zugangs.")
                : QStringLiteral("Die Verbindung zum FTP-Server des Web-Shops ist fehlgeschlagen.");
        forms::Message(kTitle,
                       what +
                           QStringLiteral(" Es wurde nichts übertragen; der Web-Shop bleibt, wie er war.\n"
                                          "Technische Angabe: ") +
                           errorText,
                       forms::Icon::Warning);
        // Disconnecting even after a failed connect lets OnDisconnected end the run in one place.
        m_ftp->Disconnect();
        return;
    }
    SetStatus(QStringLiteral("Internet angemeldet...."), 100);
    m_upload->Start(ui->check_Pictures->isChecked(), ui->check_DB->isChecked());
}

void frmOnlineShopTransfer::OnUploadFinished(bool complete)
{
    // The result is only reported after the disconnect, through transferEnded in OnDisconnected.
    m_complete = complete;
    const QString report = m_upload->Report();
    if (!report.isEmpty())
        forms::Message(kTitle, report, forms::Icon::Warning);
    m_ftp->Disconnect();
}

void frmOnlineShopTransfer::OnDisconnected()
{
    // A failed login keeps its error text in the status line.
    if (!m_loginFailed)
        SetStatusText(QString());
    m_running = false;
    // The button is not simply re-enabled: it goes back to following the consent box.
    ui->cmdUpdate->setEnabled(ui->check_Agreement->isChecked());
    emit transferEnded(m_complete);
}

void frmOnlineShopTransfer::SetStatus(const QString& text, int progress)
{
    SetStatusText(text);
    SetProgress(progress);
}

void frmOnlineShopTransfer::SetStatusText(const QString& text)
{
    ui->lblStatus->setText(text);
}

void frmOnlineShopTransfer::SetProgress(int value)
{
    // Values outside the bar's range are clamped. For example, with a maximum of 50,
    // SetStatus(..., 100) shows 50.
    ui->ProgressBar->setValue(std::clamp(value, ui->ProgressBar->minimum(), ui->ProgressBar->maximum()));
}

void frmOnlineShopTransfer::SetProgressMaximum(int maximum)
{
    ui->ProgressBar->setMaximum(maximum);
}

void frmOnlineShopTransfer::ShowProgress(bool visible)
{
    ui->ProgressBar->setVisible(visible);
}

void frmOnlineShopTransfer::SetFile(const QString& action, const QString& folder, const QString& name)
{
    ui->lblDateiTyp->setText(action);
    ui->lblDateiVerzeichnis->setText(folder);
    ui->lblDateiName->setText(name);
}

void frmOnlineShopTransfer::AddStatusLine(const QString& line)
{
    // Inserting at row 0 keeps the newest line at the top.
    ui->listStatusMsg->insertItem(0, line);
}
