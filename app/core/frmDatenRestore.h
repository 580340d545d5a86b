#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmDatenRestore;
}

// "Backup laden - Daten einlesen...": the user chooses a backup file; it is checked without being
// changed, copied beside the business database, and after every window and connection has closed it
// takes the business database's place. The replaced database is kept as Data/DBTellaro_vor_Restore.db.
// A file that fails the check is refused and the program goes on; after the swap the program ends.
class frmDatenRestore : public QWidget {
    Q_OBJECT
public:
    explicit frmDatenRestore(QWidget* parent = nullptr);
    ~frmDatenRestore() override;

    void cmdLoadFile_Click();
    void cmdBackup_Click();

private:
    std::unique_ptr<Ui::frmDatenRestore> ui;
};
