/*
 * Restores the business database from a chosen backup file. The open dialog fills the path field
 * and enables the restore button. The restore asks whether an order being entered may be dropped,
 * lets StageRestore check and copy the file in the background while everything stays open, then
 * closes everything else and lets SwapInRestore put the staged copy in place. A refused file
 * restores the window and the program goes on; after the swap, whatever its outcome, the program
 * ends.
 */
#include "app/core/frmDatenRestore.h"

#include "app/core/BackgroundWork.h"
#include "app/core/BackupStore.h"
#include "app/core/OrderEntrySearch.h"
#include "app/core/ProgramEnd.h"
#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/util/ProgramFolder.h"

#include "ui_frmDatenRestore.h"

namespace {

// The one title of every message box of this window.
const QString kTitle = QStringLiteral("Backup einlesen");

} // namespace

frmDatenRestore::frmDatenRestore(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmDatenRestore>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7305, 3000));
    connect(ui->cmdLoadFile, &QPushButton::clicked, this, &frmDatenRestore::cmdLoadFile_Click);
    connect(ui->cmdBackup, &QPushButton::clicked, this, &frmDatenRestore::cmdBackup_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
}

frmDatenRestore::~frmDatenRestore() = default;

void frmDatenRestore::cmdLoadFile_Click()
{
    const QString file = forms::Dialogs::instance().GetOpenFileName(QStringLiteral("Backup laden"), QString(),
                                                                    QStringLiteral("Datenbank (*.db)"));
    if (file.isEmpty()) {
        // A cancelled dialog keeps the path field and the button state as they were.
        return; // cancelled: nothing changes
    }
    ui->txt_BackupPfad->setText(file);
    ui->cmdBackup->setEnabled(true);
}

void frmDatenRestore::cmdBackup_Click()
{
    const QString chosen = ui->txt_BackupPfad->text().trimmed();
    // Unlike the backup window, an empty path returns without a message.
    if (chosen.isEmpty()) {
        return;
    }
    // The program ends after the restore: an order being taken goes only when the operator lets it go.
    if (!core::OrderEntryMayDiscard()) {
        return;
    }
    const QString live = util::ProgramPath(QStringLiteral("Data/DBTellaro.db"));
    // The buttons stay off while the background work runs, so no second restore starts and the
    // window is not closed under it.
    ui->cmdBackup->setEnabled(false);
    ui->cmdLoadFile->setEnabled(false);
    ui->cmdClose->setEnabled(false);

    // Check and copy while everything stays open: a refused file changes nothing.
    QString reason;
    QString staged;
    // The return value of RunInBackground is not used; success is read from staged, which
    // StageRestore leaves empty on refusal and fills with the staged copy's path on success, with
    // reason carrying the refusal text.
    core::RunInBackground(
        [&](std::atomic<int>&) {
            staged = core::StageRestore(live, chosen, reason);
            return !staged.isEmpty();
        },
        {});
    if (staged.isEmpty()) {
        // After a refused file the buttons come back, so another file can be chosen.
        ui->cmdBackup->setEnabled(true);
        ui->cmdLoadFile->setEnabled(true);
        ui->cmdClose->setEnabled(true);
        forms::Message(
            kTitle,
            QStringLiteral("Die gewählte Datei ist kein gültiges Backup und wurde nicht eingelesen. "
                           "Ihre Daten sind unverändert.\n\n") +
                reason,
            forms::Icon::Critical);
        return;
    }

    // From here on every path ends the program, because the other windows and connections are
    // closed.
    core::CloseForProgramEnd(objectName());
    if (!core::SwapInRestore(live, staged, reason)) {
        // A failed swap drops the staged copy and ends with exit code 1; a successful swap ends
        // with 0.
        core::DiscardStagedRestore(staged);
        forms::Message(
            kTitle,
            QStringLiteral("Das Einlesen des Backups ist fehlgeschlagen. Ihre Daten sind unverändert. "
                           "Das Programm wird jetzt geschlossen.\n\n") +
                reason,
            forms::Icon::Critical);
        core::EndProgram(1);
        return;
    }
    forms::Message(kTitle, QStringLiteral("Das Backup wurde eingelesen. Die bisherige Datenbank bleibt als "
                                          "Data/DBTellaro_vor_Restore.db erhalten. Das Programm wird jetzt "
                                          "geschlossen."));
    core::EndProgram(0);
}
