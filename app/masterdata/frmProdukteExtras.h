#pragma once

#include "app/masterdata/Textlaengen.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmProdukteExtras;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms
namespace masterdata {
class PreisMaske;
}

// "Extras": the active or the inactive extras at the prices of one price group above, the mask of one
// extra with its ten prices below.
class frmProdukteExtras : public QWidget {
    Q_OBJECT
public:
    explicit frmProdukteExtras(QWidget* parent = nullptr);
    ~frmProdukteExtras() override;

    // The lng_ID of the extra in the mask: 0 when the window opens, -1 after the mask was cleared.
    // A value that no extra has means a new extra.
    qint32 ProduktExtraID = 0;

    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the extra whose lng_ID is id and makes its row of the list the current one
    // (none when the list does not show it); an unknown id changes nothing.
    void LoadProduktExtra(qint32 id);

private:
    void ClearMask(); // the fields and ProduktExtraID only, the list as it is
    void ProduktExtrasGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmdDelete_Click();
    void DruckerCommand_Click();

    std::unique_ptr<Ui::frmProdukteExtras> ui;
    std::unique_ptr<masterdata::PreisMaske> m_preise;
    masterdata::Textlaengen m_laengen;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
};
