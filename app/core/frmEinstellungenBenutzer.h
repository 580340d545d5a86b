#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmEinstellungenBenutzer;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms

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
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the user whose lng_ID is id and makes its row of the list the current one; an
    // unknown id changes nothing. The password fields stay empty: a stored password is never shown.
    void LoadBenutzer(qint32 id);

private:
    void ClearMask(); // the fields, the buttons and BenutzerID only, the list as it is
    void BenutzerGrid_Click(int row, int id);
    void cmdNewUser_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void check_AnmeldungUser_Click(bool checked);
    void list_UserPermission_Click(int row);
    void EnableEditing();

    std::unique_ptr<Ui::frmEinstellungenBenutzer> ui;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
};
