#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui {
class frmOnlineShopSettingsBestellzeiten;
}

// "Online Shop - Bestellzeiten": per weekday a midday and an evening period (hours, minutes, or
// "geschlossen"), the pick-up preparation time, the last delivery time before closing, the shop's status
// and the address for the shop's order confirmations. The weekday rows are control arrays indexed 1 to 7;
// their object names carry the index ("comboMiddayStundenFrom_1").
class frmOnlineShopSettingsBestellzeiten : public QWidget {
    Q_OBJECT
public:
    explicit frmOnlineShopSettingsBestellzeiten(QWidget* parent = nullptr);
    ~frmOnlineShopSettingsBestellzeiten() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tag {
        QComboBox* middayFromHours;
        QComboBox* middayFromMinutes;
        QComboBox* middayToHours;
        QComboBox* middayToMinutes;
        QCheckBox* middayClosed;
        QComboBox* eveningFromHours;
        QComboBox* eveningFromMinutes;
        QComboBox* eveningToHours;
        QComboBox* eveningToMinutes;
        QCheckBox* eveningClosed;
    };

    void BuildRows();
    void LoadBestellzeiten();
    void cmdSave_Click();
    // Rounds a minute field to a whole number when it is numeric; otherwise tells the user and sets "0".
    void CorrectMinutes(QLineEdit* field);

    std::unique_ptr<Ui::frmOnlineShopSettingsBestellzeiten> ui;
    std::array<Tag, 8> m_tage{}; // index 1..7 as the control arrays; 0 unused
    bool m_correcting = false;
};
