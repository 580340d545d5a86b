/*
 * The messaging window shows the operators' message from core::OperatorMessage when it opens. The
 * read button is visible only when OperatorMessageAvailable is set, and a random code is drawn
 * into lbl_Random. Both buttons build a page address on the service server with
 * core::ServicePageAddress and post it through shop::PostServerURL. An empty address is reported
 * as no service server, and a post that does not complete is reported as not sent. Sending is
 * refused until txt_Code matches the drawn code.
 */
#include "app/core/frmSystemMessagesService.h"

#include "app/core/ServiceServer.h"
#include "app/core/mod_SystemMessages.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/settings/Config.h"

#include "ui_frmSystemMessagesService.h"

#include <QRandomGenerator>

namespace {

const QString kSendTitle = QStringLiteral("Nachricht senden");

} // namespace

frmSystemMessagesService::frmSystemMessagesService(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmSystemMessagesService>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7800, 6300));
    // Availability and text are read once, at opening; a later change shows only in a newly opened
    // window.
    ui->cmdReadMessage->setVisible(core::OperatorMessageAvailable);
    ui->txt_SystemMessage->setPlainText(core::OperatorMessage);
    // The code keeps messages from being sent by a stray click; it is drawn once per opening.
    ui->lbl_Random->setText(QString::number(QRandomGenerator::global()->bounded(1000)));

    connect(ui->cmdReadMessage, &QPushButton::clicked, this, &frmSystemMessagesService::cmdReadMessage_Click);
    connect(ui->cmdSend, &QPushButton::clicked, this, &frmSystemMessagesService::cmdSend_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
}

frmSystemMessagesService::~frmSystemMessagesService() = default;

void frmSystemMessagesService::cmdReadMessage_Click()
{
    const QString account =
        settings::Config::Text(QStringLiteral("Service"), QStringLiteral("ServiceAccountName"));
    // The account name goes through ServiceQueryValue before it is appended to the query; the
    // message text at sending is handled the same way.
    const QString address = core::ServicePageAddress(QStringLiteral("TellaroNet_NachrichtGelesen.asp?id1=") +
                                                     core::ServiceQueryValue(account));
    if (address.isEmpty()) {
        forms::Message(QStringLiteral("Nachricht gelesen"), core::kKeinServiceServer, forms::Icon::Warning);
        return;
    }
    bool completed = false;
    // completed starts false, so the post counts as failed unless PostServerURL sets it to true.
    shop::PostServerURL(address, &completed);
    if (!completed) {
        forms::Message(QStringLiteral("Nachricht gelesen"),
                       QStringLiteral("Die Bestätigung konnte nicht gesendet werden."), forms::Icon::Warning);
    }
}

void frmSystemMessagesService::cmdSend_Click()
{
    // The comparison is of text: "042" does not match "42", and neither does "42" with blanks
    // around it.
    if (ui->txt_Code->text() != ui->lbl_Random->text()) {
        forms::Message(QStringLiteral("Fehlerhafter Code"),
                       QStringLiteral("Bitte geben Sie den korrekten Code ein."));
        return;
    }
    const QString address =
        core::ServicePageAddress(QStringLiteral("TellaroNet_NachrichtSenden.asp?Nachricht=") +
                                 core::ServiceQueryValue(ui->txt_SendSystemMessage->toPlainText()));
    if (address.isEmpty()) {
        forms::Message(kSendTitle, core::kKeinServiceServer, forms::Icon::Warning);
        return;
    }
    bool completed = false;
    shop::PostServerURL(address, &completed);
    if (!completed) {
        forms::Message(kSendTitle, QStringLiteral("Die Nachricht konnte nicht gesendet werden."),
                       forms::Icon::Warning);
        return;
    }
    // Success is reported only after the post completed.
    forms::Message(kSendTitle, QStringLiteral("Die Nachricht wurde an den System Verwalter gesendet."));
}
