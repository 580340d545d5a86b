#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmEinstellungenBenutzer;
}
namespace forms {
class DataControl;
}

// "Benutzer Verwaltung": the user list, the mask of one user with password and rights, and the switch
// that makes every start ask for a login.
class frmEinstellungenBenutzer : public QWidget {
    Q_OBJECT
public:
    explicit frmEinstellungenBenutzer(QWidget* parent = nullptr);
    ~frmEinstellungenBenutzer() override;

    // The lng_ID of the user in the mask; 0 when none (saving then adds a user).
    qint32 BenutzerID = 0;

    void FormatGrid();
    void CleanMask();
    // Fills the mask with the user whose lng_ID is id; an unknown id changes nothing. The password fields
    // stay empty: a stored password is never shown.
    void LoadBenutzer(qint32 id);

private:
    void BenutzerGrid_Click(int row, int id);
    void cmdNewUser_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void check_AnmeldungUser_Click(bool checked);
    void list_UserPermission_Click(int row);
    void EnableEditing();

    std::unique_ptr<Ui::frmEinstellungenBenutzer> ui;
    forms::DataControl* m_dataControl = nullptr;
};
