#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class frmEinstellungenSystem;
}

// "System Einstellungen": the settings of the business on five tabs (security, printers, VAT, orders,
// country). It is filled from SystemEinstellungen at every opening and writes every value back when it
// closes, by "Schliessen", Esc or the close box; a save that fails keeps it open and changes nothing.
class frmEinstellungenSystem : public QWidget {
    Q_OBJECT
public:
    explicit frmEinstellungenSystem(QWidget* parent = nullptr);
    ~frmEinstellungenSystem() override;

    // Shows the receipt layout chosen in combo_DruckVorlage in the report preview.
    void cmdPreview_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    void LoadMask();
    void check_AnmeldungUser_Click(bool checked);
    void LeaveRate(QLineEdit* field, double current);
    void LeaveTrxNr();
    // Copies the controls into SystemEinstellungen and stores it; on failure SystemEinstellungen is as
    // before and the user has been told.
    bool SaveMask();

    std::unique_ptr<Ui::frmEinstellungenSystem> ui;
};
