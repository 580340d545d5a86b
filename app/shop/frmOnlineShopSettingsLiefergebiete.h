#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmOnlineShopSettingsLiefergebiete;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms

// "Online Shop - Liefergebiete": the list of places by postcode above, the mask of one place below
// (country, postcode, place, minimum order, delivery time, courier, whether it is a delivery area).
class frmOnlineShopSettingsLiefergebiete : public QWidget {
    Q_OBJECT
public:
    explicit frmOnlineShopSettingsLiefergebiete(QWidget* parent = nullptr);
    ~frmOnlineShopSettingsLiefergebiete() override;

    // The lng_ID of the place in the mask, -1 for a new one.
    qint32 LiefergebietID = -1;

    // Reloads the list in postcode order and returns to the place in the mask.
    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the place whose lng_ID is id and makes its row of the list the current one; an
    // unknown id changes nothing.
    void LoadLiefergebiet(qint32 id);

private:
    void ClearMask(); // the fields, the delete button and LiefergebietID only, the list as it is
    void Sort(const QString& sort);
    void LiefergebieteGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmd_Delete_Click();

    std::unique_ptr<Ui::frmOnlineShopSettingsLiefergebiete> ui;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
};
