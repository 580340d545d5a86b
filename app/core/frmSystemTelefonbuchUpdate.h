#pragma once

#include "app/core/InstallerDownload.h"

#include <memory>

namespace Ui {
class frmSystemTelefonbuchUpdate;
}

// "System: Telefonbuch Aktualisierung": downloads the phone-book installer and starts it as the program
// ends.
class frmSystemTelefonbuchUpdate : public core::InstallerDownloadDialog {
    Q_OBJECT
public:
    explicit frmSystemTelefonbuchUpdate(QWidget* parent = nullptr);
    ~frmSystemTelefonbuchUpdate() override;

private:
    std::unique_ptr<Ui::frmSystemTelefonbuchUpdate> ui;
};
