#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmDatenBackup;
}

// "Backup erstellen - Daten sichern...": the user chooses a target file, the business database is copied
// there, and after a successful backup the program ends. A failed backup changes nothing and the
// program goes on.
class frmDatenBackup : public QWidget {
    Q_OBJECT
public:
    explicit frmDatenBackup(QWidget* parent = nullptr);
    ~frmDatenBackup() override;

    // The file name the save dialog proposes for a backup made on date: "Backup_TellaroNET_07Dez2026".
    static QString ProposedFileName(const QDate& date);

    void cmdSaveFile_Click();
    void cmdBackup_Click();

private:
    std::unique_ptr<Ui::frmDatenBackup> ui;
};
