#pragma once

#include "app/masterdata/Textlaengen.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmVerwaltungKunden;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms

// "Kunden Verwaltung": the customer list above (all customers or a search result), the mask of one
// customer below, the phone-book search, the list print and the hand-over to order entry.
class frmVerwaltungKunden : public QWidget {
    Q_OBJECT
public:
    explicit frmVerwaltungKunden(QWidget* parent = nullptr);
    ~frmVerwaltungKunden() override;

    // The lng_ID of the customer in the mask: 0 when the window opens, -1 after the mask was cleared.
    // A value that no customer has means a new customer.
    qint32 ClientID = 0;

    // Reloads the list from its statement and lays it out.
    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the customer whose lng_ID is id and makes his row of the list the current one
    // (none when the list does not hold him); an unknown id changes nothing.
    void LoadKunde(qint32 id);

private:
    void ClearMask(); // the fields and ClientID only, the list as it is
    void ListAllClients();
    void ClientGrid_Click(int row, int id);
    void combo_Sorting_Click(int index);
    void cmdSearch_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void ShowCurrentRow();
    void cmdSearchPhoneBook_Click();
    void cmdAuftragserfassung_Click();
    void DruckerCommand_Click();

    std::unique_ptr<Ui::frmVerwaltungKunden> ui;
    masterdata::Textlaengen m_laengen;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
    bool m_speichert = false; // this window stores or deletes: it sets its list itself afterwards
};
