#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmProdukteExtras;
}
namespace forms {
class DataControl;
}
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
    void CleanMask();
    // Fills the mask with the extra whose lng_ID is id; an unknown id changes nothing.
    void LoadProduktExtra(qint32 id);

private:
    void ProduktExtrasGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmdDelete_Click();
    void DruckerCommand_Click();

    std::unique_ptr<Ui::frmProdukteExtras> ui;
    std::unique_ptr<masterdata::PreisMaske> m_preise;
    forms::DataControl* m_dataControl = nullptr;
};
