#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmVerwaltungKuriere;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms

// "Verwaltung: Kuriere": the courier list above, the mask of one courier below.
class frmVerwaltungKuriere : public QWidget {
    Q_OBJECT
public:
    explicit frmVerwaltungKuriere(QWidget* parent = nullptr);
    ~frmVerwaltungKuriere() override;

    // The lng_ID of the courier in the mask: 0 when the window opens, -1 after the mask was cleared.
    // A value that no courier has means a new courier.
    qint32 KurierID = 0;

    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the courier whose lng_ID is id and makes its row of the list the current one;
    // an unknown id changes nothing.
    void LoadKurier(qint32 id);

private:
    void ClearMask(); // the fields and KurierID only, the list as it is
    void KuriereGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmdDelete_Click();

    std::unique_ptr<Ui::frmVerwaltungKuriere> ui;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
};
