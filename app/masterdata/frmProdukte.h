#pragma once

#include "app/masterdata/Textlaengen.h"
#include "app/masterdata/modProdukte.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmProdukte;
}
namespace forms {
class DataControl;
class MaskFollow;
} // namespace forms
namespace masterdata {
class PreisMaske;
}

// "Produkte": the products of one category in one price group above (active or inactive), the mask of
// one product below with its ten prices, its extras and its two web-shop pictures.
class frmProdukte : public QWidget {
    Q_OBJECT
public:
    explicit frmProdukte(QWidget* parent = nullptr);
    ~frmProdukte() override;

    // The lng_ID of the product in the mask: 0 when the window opens, -1 after the mask was cleared.
    // A value that no product has means a new product.
    qint32 ProduktID = 0;

    void FormatGrid();
    // Empties the mask; no row of the list is current then.
    void CleanMask();
    // Fills the mask with the product whose lng_ID is id and makes its row of the list the current one
    // (none when the list does not show it); an unknown id changes nothing.
    void LoadProdukt(qint32 id);

private:
    void ClearMask(); // the fields and ProduktID only, the list as it is
    // One of the two pictures: what the editing did to it since the product was loaded.
    struct Bild {
        bool changed = false; // chosen or removed since the product was loaded
        QString name;         // the stored file name, or the staging name of a chosen picture
    };

    void FillKategorien();
    void FillExtras();
    void ProdukteGrid_DblClick(int row, int id);
    void cmdSave_Click();
    void cmdDelete_Click();
    void DruckerCommand_Click();
    void ChooseBild(masterdata::BildGroesse groesse);
    void RemoveBild(masterdata::BildGroesse groesse);
    masterdata::BildAenderung AenderungOf(const Bild& bild) const;

    std::unique_ptr<Ui::frmProdukte> ui;
    std::unique_ptr<masterdata::PreisMaske> m_preise;
    masterdata::Textlaengen m_laengen;
    forms::DataControl* m_dataControl = nullptr;
    forms::MaskFollow* m_follow = nullptr; // the mask and the list's current row on one record
    Bild m_bildKlein;
    Bild m_bildGross;
};
