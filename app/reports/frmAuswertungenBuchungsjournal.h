#pragma once

#include "app/orders/frmPopUpMenu.h"
#include "app/reports/ReportQuery.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class frmAuswertungenBuchungsjournal;
}
namespace forms {
class DataControl;
}
namespace reports {
class PeriodFields;
}

// "Auswertungen: Buchungsjournal": the booked orders of a period and of one courier, with their total;
// a double click opens an order in order entry, the pop-up menu sorts the list, and the list prints.
class frmAuswertungenBuchungsjournal : public QWidget, public orders::BuchungJournalMenuZiel {
    Q_OBJECT
public:
    explicit frmAuswertungenBuchungsjournal(QWidget* parent = nullptr);
    ~frmAuswertungenBuchungsjournal() override;

    void FormatGrid();
    // Sorts the shown rows by one of the pop-up menu's orders ("lng_TrxNr ASC"); the query stays.
    void SortBuchungJournal(const QString& sort) override;

private:
    void check_AlleBuchungen_Click();
    void check_Filter_Click();
    // Shows the bookings that the filters choose; false when it showed nothing new (no courier chosen,
    // or the database failed).
    bool cmdShow_Click();
    void cmdPrint_Click();
    void JournalGrid_DblClick(int row);
    void DisplayTotalBetrag(const reports::Query& condition);
    std::optional<reports::Query> Condition();

    std::unique_ptr<Ui::frmAuswertungenBuchungsjournal> ui;
    forms::DataControl* m_dataControl = nullptr;
    reports::PeriodFields* m_period = nullptr;
    int m_datumFilter = 0; // check_Datum and check_Kurier at the latest "Anzeigen" (1 = checked)
    int m_kurierFilter = 0;
    std::optional<reports::Query> m_shown; // the condition of the list on screen, after "Anzeigen"
};
