#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmProdukteKategorien;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms

// "Produkt Kategorien": the category list above, the mask of one category below.
class frmProdukteKategorien : public QWidget {
    Q_OBJECT
public:
    explicit frmProdukteKategorien(QWidget* parent = nullptr);
    ~frmProdukteKategorien() override;

    // The lng_ID of the category in the mask: 0 when the window opens, -1 after the mask was cleared.
    // A value that no category has means a new category.
    qint32 ProduktGruppeID = 0;

    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the category whose lng_ID is id and makes its row of the list the current one;
    // an unknown id changes nothing.
    void LoadProduktKategorie(qint32 id);

private:
    void ClearMask(); // the fields and ProduktGruppeID only, the list as it is
    void ProduktGruppenGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmdDelete_Click();

    std::unique_ptr<Ui::frmProdukteKategorien> ui;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
};
