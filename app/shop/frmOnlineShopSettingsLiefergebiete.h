#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmOnlineShopSettingsLiefergebiete;
}
namespace forms {
class DataControl;
}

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
    void CleanMask();
    // Fills the mask with the place whose lng_ID is id; an unknown id changes nothing.
    void LoadLiefergebiet(qint32 id);

private:
    void Sort(const QString& sort);
    void LiefergebieteGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmd_Delete_Click();

    std::unique_ptr<Ui::frmOnlineShopSettingsLiefergebiete> ui;
    forms::DataControl* m_dataControl = nullptr;
};
