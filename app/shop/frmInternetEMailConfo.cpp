/*
 * Fills the confirmation e-mail when the dialog is built and sends it through the configured
 * service server when asked. Subject and body come from row 1 of tbl_OnlineShop_Dokumente. The
 * address comes from strKundenEMail of an open web-order window. Sending checks the address first,
 * then needs a service server host. Subject, body and address go URL-encoded as id1 to id3 of the
 * service page's query. Only the exact reply "OK" counts as success.
 */
#include "app/shop/frmInternetEMailConfo.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/shop/frmInternetBestellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/settings/Config.h"

#include "ui_frmInternetEMailConfo.h"

#include <QSqlQuery>

namespace {

const QString kTitle = QStringLiteral("Kundenbestätigung");

} // namespace

frmInternetEMailConfo::frmInternetEMailConfo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmInternetEMailConfo>())
{
    ui->setupUi(this);
    resize(forms::TwipsToPixels(8000, 6000));
    connect(ui->cmdSend, &QPushButton::clicked, this, &frmInternetEMailConfo::cmdSend_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    forms::CloseOnEscape(this, ui->cmdClose);
    LoadDefaultMessage();
}

frmInternetEMailConfo::~frmInternetEMailConfo() = default;

void frmInternetEMailConfo::LoadDefaultMessage()
{
    // A failed read leaves subject and body empty but still fills the address below, so the
    // operator can type the texts by hand.
    try {
        QSqlQuery row = core::MainConnection.Query(
            QStringLiteral("SELECT txt_EMailConfoBetreff, txt_EMailConfoBody FROM tbl_OnlineShop_Dokumente "
                           "WHERE lng_ID = 1"));
        // Without row 1 the text boxes stay empty.
        if (row.next()) {
            ui->txt_Betreff->setText(row.value(0).toString());
            ui->txt_Body->setPlainText(row.value(1).toString());
        }
    } catch (const db::Error& error) {
        forms::Message(kTitle,
                       QStringLiteral("Die Texte der Bestätigung konnten nicht gelesen werden.\n\n") +
                           error.text(),
                       forms::Icon::Critical);
    }
    // With no web-order window open the address starts empty and must be typed.
    const frmInternetBestellungen* liste = forms::Existing<frmInternetBestellungen>();
    ui->txt_EMail->setText(liste ? liste->strKundenEMail : QString());
}

void frmInternetEMailConfo::cmdSend_Click()
{
    QString fault;
    // An empty field is simply no address; the check itself would report an empty list as a failure.
    if (ui->txt_EMail->text().isEmpty() || !core::IsValidEmailAddress(ui->txt_EMail->text(), fault)) {
        forms::Message(QStringLiteral("Ungültige E-Mail"),
                       QStringLiteral("Bitte geben Sie eine gültige E-Mail Adresse ein."));
        return;
    }
    const QString host =
        settings::Config::Text(QStringLiteral("Service"), QStringLiteral("ServiceServerHost")).trimmed();
    // Trimming makes a setting of blanks count as no server at all.
    if (host.isEmpty()) {
        forms::Message(kTitle, QStringLiteral("Es ist kein Service Server eingerichtet. Die Bestätigung kann "
                                              "nicht gesendet werden."));
        return;
    }
    // Lines of the text box end in LF alone; the service page expects each line break as "<br />".
    QString body = ui->txt_Body->toPlainText();
    // Turning CRLF into LF first keeps an existing CRLF from becoming CR CR LF: "a\r\nb" becomes
    // "a\nb" and then "a\r\nb", just as "a\nb" does.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString address = QStringLiteral("http://") + host +
                            QStringLiteral("/rootTellaroNet/System/TellaroNet_EMailConfo.asp?id1=") +
                            core::UrlEncode(ui->txt_Betreff->text()) + QStringLiteral("&id2=") +
                            core::UrlEncode(body) + QStringLiteral("&id3=") +
                            core::UrlEncode(ui->txt_EMail->text());
    // Any reply other than exactly "OK" is reported as a failed confirmation.
    if (shop::PostServerURL(address) == QLatin1String("OK")) {
        forms::Message(kTitle, QStringLiteral("Die Nachricht wurde dem Kunden übermittelt"));
    } else {
        forms::Message(kTitle, QStringLiteral("Die Bestätigung ist fehlgeschlagen!"), forms::Icon::Critical);
    }
}
