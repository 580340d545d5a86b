#pragma once

#include "app/reports/ReportQuery.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmAuswertungenBuchungsjournalPerKunde;
}
namespace forms {
class DataControl;
}

// "Auswertungen: Buchungsjournal per Kunde": the orders of one customer, found by customer or telephone
// number, with the customer's address and total, printed as a journal; and the top customers by turnover.
class frmAuswertungenBuchungsjournalPerKunde : public QWidget {
    Q_OBJECT
public:
    explicit frmAuswertungenBuchungsjournalPerKunde(QWidget* parent = nullptr);
    ~frmAuswertungenBuchungsjournalPerKunde() override;

    void FormatGrid();

private:
    void LoadKunde();
    // The chosen customer's orders by delivery day; false when nothing was shown.
    bool LoadKundenStatistik();
    void LoadTopKundenStatistik();
    void cmdPrint_Click();
    void KundenStatsGrid_DblClick(int row);
    bool KundenNummerIsValid();

    std::unique_ptr<Ui::frmAuswertungenBuchungsjournalPerKunde> ui;
    forms::DataControl* m_dataControl = nullptr;
    qint32 m_kundeID = -1;      // the customer found last; -1: none
    qint32 m_shownKundeID = -1; // the customer whose orders the list shows; -1: none (or the top list)
    reports::Query m_journal;   // the query of that customer's orders
};
