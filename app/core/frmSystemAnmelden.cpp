/*
 * The login dialog: cmdAnmelden_Click checks the name and password with core::CheckAnmeldung,
 * which also loads and applies the rights. On success every MDI child window is closed and the
 * dialog is accepted; each refusal counts m_versuche down, and reaching zero ends the program. Esc
 * and the title bar go through reject into the same question as the end button. ShowModal keeps
 * the dialog on the stack, so it lives for one exec only.
 */
#include "app/core/frmSystemAnmelden.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/ProgramEnd.h"
#include "app/core/frmMDI.h"
#include "app/core/modBenutzer.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"

#include "ui_frmSystemAnmelden.h"

#include <QMdiArea>

// CustomizeWindowHint with only WindowTitleHint gives a title bar without its own buttons, so the
// dialog is left only through its buttons or Esc.
frmSystemAnmelden::frmSystemAnmelden(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::frmSystemAnmelden>())
{
    ui->setupUi(this);
    // The fixed size is at least the designer size and at least the layout's hint, so no control
    // is cut off.
    setFixedSize(sizeHint().expandedTo(size()));
    connect(ui->cmdAnmelden, &QPushButton::clicked, this, &frmSystemAnmelden::cmdAnmelden_Click);
    connect(ui->cmdEnd, &QPushButton::clicked, this, &frmSystemAnmelden::cmdEnd_Click);

    // Three attempts, counted down only by refused logins in cmdAnmelden_Click.
    m_versuche = 3;
}

frmSystemAnmelden::~frmSystemAnmelden() = default;

void frmSystemAnmelden::ShowModal()
{
    frmSystemAnmelden window;
    forms::CenterOnScreen(&window);
    window.exec();
}

void frmSystemAnmelden::cmdAnmelden_Click()
{
    bool accepted = false;
    try {
        accepted = core::CheckAnmeldung(ui->txt_Benutzernamen->text(), ui->txt_Passwort->text());
    } catch (const db::Error& error) {
        // Not an attempt of the user's: the counter stays.
        forms::Message(QStringLiteral("Anmeldung"),
                       QStringLiteral("Die Anmeldung konnte nicht geprüft werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return;
    }
    if (accepted) {
        CloseChildWindows();
        accept();
        return;
    }
    // Worked example: 3 becomes 2 after the first refusal and the message says "noch 2
    // Versuch(e)". The third refusal reaches 0 and ends the program without a message.
    --m_versuche;
    if (m_versuche == 0) {
        // The program end is started first; done then lets exec and ShowModal return.
        core::EndProgram(0);
        done(QDialog::Rejected);
        return;
    }
    // The line breaks are LF CR, as the message has always been written.
    const QString lineBreak = QStringLiteral("\n\r");
    forms::Dialogs::instance().MsgBox(
        QStringLiteral("Ihre Anmeldung konnte nicht verifiziert werden.") + lineBreak +
            QStringLiteral("Überprüfen Sie Ihre Anmeldedaten.") + lineBreak +
            QStringLiteral("Sie haben noch ") + QString::number(m_versuche) + QStringLiteral(" Versuch(e)."),
        forms::Buttons::Ok, forms::Icon::Warning, QStringLiteral("Anmeldung gescheitert"));
}

void frmSystemAnmelden::cmdEnd_Click()
{
    // Because of the short-circuit, OrderEntryMayDiscard is asked only after a Yes. A No to either
    // leaves the dialog open with the counter unchanged.
    if (forms::AskYesNo(QStringLiteral("Programm Beenden"),
                        QStringLiteral("Möchten Sie das Programm wirklich beenden?")) &&
        core::OrderEntryMayDiscard()) {
        core::EndProgram(0);
        done(QDialog::Rejected);
    }
}

void frmSystemAnmelden::reject()
{
    // QDialog::reject is not called, so Esc never closes the dialog without the question.
    cmdEnd_Click();
}

void frmSystemAnmelden::CloseChildWindows()
{
    // A change of user starts with no working window open.
    if (frmMDI* mdi = frmMDI::instance()) {
        mdi->MDIClient()->closeAllSubWindows();
    }
}
