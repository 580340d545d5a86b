#pragma once

#include "app/masterdata/PreisGruppen.h"

#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// The price frame that the product and the extras window share: a price box and a VAT list for each of
// the ten price groups (txt_Preis1 ... txt_Preis10, combo_MWSt1 ... combo_MWSt10).
namespace masterdata {

// The text of a VAT list item: the code, then its rate as a percentage with two decimals, "0 (8.10%)".
QString MWStEintrag(int code);

// The highest price a box takes; anything above is a typing slip, not a price.
constexpr double kHoechstPreis = 99999.99;

// The price a price box holds ("." or "," as the decimal sign, blanks around it allowed; an empty box
// holds 0); nullopt when its text is no number, negative or above kHoechstPreis.
std::optional<double> PreisOf(const QString& text);

// A price as the boxes show it: "12.50".
QString PreisText(double preis);

// Fills the lists that the product and the extras window share, found in the window by their names:
// the price groups of the list filter (combo_Sort_Gruppe, 1 to 10), the packagings (combo_Stückelung),
// the units (combo_Einheit, 1 to 25) and the list positions (combo_Reihenfolge, 1 to reihenfolgeBis).
void FillArtikelListen(QWidget* window, int reihenfolgeBis);

class PreisMaske {
public:
    // Finds the twenty controls in the window by their names, fills each VAT list with the items of the
    // codes 0, 1, 2 (so the list position is the code), selects code 0, and makes every price box select
    // its text on focus and rewrite a price as "0.00" when it loses the focus (a text that is no price
    // stays as typed).
    explicit PreisMaske(QWidget* window);

    QLineEdit* Preis(int gruppe) const { return m_preis[gruppe - 1]; } // gruppe 1 to 10
    QComboBox* MWSt(int gruppe) const { return m_mwst[gruppe - 1]; }   // gruppe 1 to 10
    QList<QWidget*> PreisFelder() const;
    QList<QWidget*> MWStFelder() const;

    // Every price "0.00" and code 0.
    void Clear();
    void Show(const PreiseJeGruppe& preise);
    // The ten prices; nullopt when a box, looked at from group 1 on, holds no price.
    std::optional<PreiseJeGruppe> Read() const;
    // The first group (1 to 10) whose box holds no price; nullopt when every box holds one.
    std::optional<int> UngueltigeGruppe() const;
    // Refuses a save that Read() refused: tells the user which group's price is no price and puts the
    // focus in its box, with its text selected.
    void RefuseUngueltigenPreis() const;

private:
    std::array<QLineEdit*, kPreisGruppen> m_preis{};
    std::array<QComboBox*, kPreisGruppen> m_mwst{};
};

} // namespace masterdata
