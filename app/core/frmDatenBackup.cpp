/*
 * Runs a backup of the business database from a window. Choosing a target in the save dialog fills
 * the path field and enables the backup button. The backup asks whether an order being entered may
 * be dropped, copies the database in the background with a progress bar, then closes everything
 * else, compacts the live database in the background and ends the program. A failed copy restores
 * the window and reports the reason; a failed compaction is reported as a warning and the program
 * still ends.
 */
#include "app/core/frmDatenBackup.h"

#include "app/core/BackgroundWork.h"
#include "app/core/BackupStore.h"
#include "app/core/OrderEntrySearch.h"
#include "app/core/ProgramEnd.h"
#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"
#include "platform/util/ProgramFolder.h"

#include "ui_frmDatenBackup.h"

frmDatenBackup::frmDatenBackup(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmDatenBackup>())
{
    ui->setupUi(this);
    // Closing the window destroys it, together with its ui.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7305, 3300));
    // The bar stays hidden until a copy runs.
    ui->ProgressBar->hide();
    connect(ui->cmdSaveFile, &QPushButton::clicked, this, &frmDatenBackup::cmdSaveFile_Click);
    connect(ui->cmdBackup, &QPushButton::clicked, this, &frmDatenBackup::cmdBackup_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
}

frmDatenBackup::~frmDatenBackup() = default;

QString frmDatenBackup::ProposedFileName(const QDate& date)
{
    return QStringLiteral("Backup_TellaroNET_") + util::FormatGermanDate(date, u"ddMMMyyyy");
}

void frmDatenBackup::cmdSaveFile_Click()
{
    const QString file = forms::Dialogs::instance().GetSaveFileName(QStringLiteral("Backup speichern"),
                                                                    ProposedFileName(util::Now().date()),
                                                                    QStringLiteral("Datenbank (*.db)"));
    if (file.isEmpty()) {
        // A cancelled dialog keeps the path field and the button state as they were.
        return; // cancelled: nothing changes
    }
    ui->txt_BackupPfad->setText(file);
    ui->cmdBackup->setEnabled(true);
}

void frmDatenBackup::cmdBackup_Click()
{
    // Trimming makes a field with only blanks count as empty.
    const QString target = ui->txt_BackupPfad->text().trimmed();
    if (target.isEmpty()) {
        forms::Message(QStringLiteral("Zielpfad angeben"),
                       QStringLiteral("Sie müssen zuerst einen Zielpfad auswählen"));
        return;
    }
    // The program ends after the backup: an order being taken goes only when the operator lets it go.
    if (!core::OrderEntryMayDiscard()) {
        return;
    }
    // All three buttons are off while the copy runs, so no second backup starts and the window is
    // not closed under the running work.
    ui->cmdBackup->setEnabled(false);
    ui->cmdSaveFile->setEnabled(false);
    ui->cmdClose->setEnabled(false);
    ui->ProgressBar->setValue(0);
    ui->ProgressBar->show();

    // The copy reads a consistent snapshot on a connection of its own, so everything stays open meanwhile
    // and a failure leaves the program as it was.
    const QString live = util::ProgramPath(QStringLiteral("Data/DBTellaro.db"));
    QString reason;
    // The work lambda captures reason by reference, so CreateBackup's failure text is available
    // after the call; CreateBackup writes its progress to the atomic, and the second lambda gets
    // the percentage for the bar.
    const bool ok = core::RunInBackground(
        [&](std::atomic<int>& progress) { return core::CreateBackup(live, target, reason, &progress); },
        [this](int percent) { ui->ProgressBar->setValue(percent); });
    // After a failed copy the buttons come back, so the operator can choose another target and try
    // again.
    if (!ok) {
        ui->ProgressBar->hide();
        ui->cmdBackup->setEnabled(true);
        ui->cmdSaveFile->setEnabled(true);
        ui->cmdClose->setEnabled(true);
        forms::Message(
            QStringLiteral("Backup erstellen"),
            QStringLiteral("Das Backup konnte nicht erstellt werden. Ihre Daten sind unverändert.\n\n") +
                reason,
            forms::Icon::Critical);
        return;
    }

    // The business database itself becomes the compacted file, once nothing of the program holds it.
    core::CloseForProgramEnd(objectName());
    const bool compacted =
        core::RunInBackground([&](std::atomic<int>&) { return core::CompactLiveDatabase(live, reason); }, {});
    if (!compacted) {
        forms::Message(
            QStringLiteral("Backup erstellt"),
            QStringLiteral("Das Backup wurde erstellt. Die Datenbank des Programms konnte jedoch nicht "
                           "komprimiert werden und bleibt, wie sie war. Das Programm wird jetzt "
                           "geschlossen.\n\n") +
                reason,
            forms::Icon::Warning);
        core::EndProgram(0);
        return;
    }
    forms::Message(QStringLiteral("Backup erstellt"),
                   QStringLiteral("Das Backup wurde erstellt. Das Programm wird jetzt geschlossen."));
    core::EndProgram(0);
}
