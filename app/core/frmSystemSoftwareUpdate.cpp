/*
 * Software-update dialog: the shared InstallerDownloadDialog gets the installer "Update.exe" and
 * the notice shown before the program ends.
 */
#include "app/core/frmSystemSoftwareUpdate.h"

#include "ui_frmSystemSoftwareUpdate.h"

frmSystemSoftwareUpdate::frmSystemSoftwareUpdate(QWidget* parent)
    : core::InstallerDownloadDialog(
          QStringLiteral("Update.exe"),
          QStringLiteral("Das Programm wird jetzt beendet und die Software Installation durchgeführt."),
          parent),
      ui(std::make_unique<Ui::frmSystemSoftwareUpdate>())
{
    ui->setupUi(this);
    // Attach hands over the form's widgets and must follow setupUi, since they exist only after
    // it.
    Attach(ui->cmdUpdate, ui->cmdCancel, ui->cmdClose, ui->lbl_SoftwareDownload, ui->ProgressBar);
}

frmSystemSoftwareUpdate::~frmSystemSoftwareUpdate() = default;
