/*
 * Phone-book update dialog: the shared InstallerDownloadDialog gets the installer
 * "DBTellaroPhone.exe" and the notice shown before the program ends.
 */
#include "app/core/frmSystemTelefonbuchUpdate.h"

#include "ui_frmSystemTelefonbuchUpdate.h"

frmSystemTelefonbuchUpdate::frmSystemTelefonbuchUpdate(QWidget* parent)
    : core::InstallerDownloadDialog(
          QStringLiteral("DBTellaroPhone.exe"),
          QStringLiteral("Das Programm wird jetzt beendet und die Telefonbuch Installation durchgeführt."),
          parent),
      ui(std::make_unique<Ui::frmSystemTelefonbuchUpdate>())
{
    ui->setupUi(this);
    // Attach hands over the form's buttons, label and progress bar, and must follow setupUi, which
    // creates them.
    Attach(ui->cmdUpdate, ui->cmdCancel, ui->cmdClose, ui->lbl_SoftwareDownload, ui->ProgressBar);
}

frmSystemTelefonbuchUpdate::~frmSystemTelefonbuchUpdate() = default;
