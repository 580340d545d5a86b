#pragma once

#include "app/reports/ReportQuery.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class frmAuswertungenUmsatzProduktePerKunde;
}
namespace forms {
class DataControl;
}
namespace reports {
class PeriodFields;
}

// "Auswertungen: Produkte Umsatz per Kunde": what one customer bought in a period, by product or by
// category, with the total, printed as a list.
class frmAuswertungenUmsatzProduktePerKunde : public QWidget {
    Q_OBJECT
public:
    explicit frmAuswertungenUmsatzProduktePerKunde(QWidget* parent = nullptr);
    ~frmAuswertungenUmsatzProduktePerKunde() override;

    // Looks up the customer in txt_KundenID (a customer number when kundenNummer, else a telephone
    // number), shows the address and sets the chosen customer.
    void LoadKundenStammKundenStats(bool kundenNummer);
    // The list and total of the chosen customer in the period; nothing while no customer is chosen.
    // False when nothing new was shown.
    bool CalculateUmsatzArtikelandGruppenUmsatz();
    void FormatGrid();

private:
    void cmdPrint_Click();
    reports::Query GridQuery();

    std::unique_ptr<Ui::frmAuswertungenUmsatzProduktePerKunde> ui;
    forms::DataControl* m_dataControl = nullptr;
    reports::PeriodFields* m_period = nullptr;
    qint32 m_kundeID = -1;                 // the chosen customer; -1: none
    std::optional<reports::Query> m_shown; // the query of the list on screen
};
