#pragma once

#include "app/core/InstallerDownload.h"

#include <memory>

namespace Ui {
class frmSystemSoftwareUpdate;
}

// "System: Software Aktualisierung": downloads the program's installer and starts it as the program ends.
class frmSystemSoftwareUpdate : public core::InstallerDownloadDialog {
    Q_OBJECT
public:
    explicit frmSystemSoftwareUpdate(QWidget* parent = nullptr);
    ~frmSystemSoftwareUpdate() override;

private:
    std::unique_ptr<Ui::frmSystemSoftwareUpdate> ui;
};
