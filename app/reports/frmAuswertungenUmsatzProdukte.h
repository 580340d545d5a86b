#pragma once

#include "app/reports/ReportQuery.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class frmAuswertungenUmsatzProdukte;
}
namespace forms {
class DataControl;
}
namespace reports {
class PeriodFields;
}

// "Auswertungen-. Produkte / Gruppen Umsatz": quantity, turnover and VAT of all orders in a window of
// time (or of whole fictitious business days), by product or by category, for all couriers or one.
class frmAuswertungenUmsatzProdukte : public QWidget {
    Q_OBJECT
public:
    explicit frmAuswertungenUmsatzProdukte(QWidget* parent = nullptr);
    ~frmAuswertungenUmsatzProdukte() override;

    // Shows the list and the two totals for the controls as they stand; false when nothing was shown.
    bool CalculateUmsatzArtikelandGruppenUmsatz();
    void FormatGrid();

private:
    reports::Query GridQuery();
    // The times of the two boxes as fractions of a day ("00:00" and "23:59" for a text that is no time).
    double StartZeit() const;
    double EndZeit() const;
    void cmdPrint_Click();

    std::unique_ptr<Ui::frmAuswertungenUmsatzProdukte> ui;
    forms::DataControl* m_dataControl = nullptr;
    reports::PeriodFields* m_period = nullptr;
    std::optional<reports::Query> m_shown; // the query of the list on screen
};

namespace reports {

// A time of day typed as "hh:mm" (also "h:mm" or with seconds) as a fraction of a day; none otherwise.
std::optional<double> TimeFraction(const QString& text);
// A fraction of a day as "hh:mm" (to the nearest second, then the minute it lies in).
QString TimeText(double fraction);
// The time one hour earlier or later, wrapping at midnight, as "hh:mm"; a text that is no time stays.
QString StepHour(const QString& text, int hours);

} // namespace reports
