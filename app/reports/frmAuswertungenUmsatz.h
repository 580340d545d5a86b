#pragma once

#include <QWidget>

#include <QString>

#include <array>
#include <memory>

namespace Ui {
class frmAuswertungenUmsatz;
}
namespace reports {
class PeriodFields;
}
namespace tabulon {
class CTabulonCtrl;
}

// "Auswertungen: Umsatz": the turnover or VAT of the 23 newest order days, of the months of this year
// and of the last twelve years, for all couriers or one, and the sum of a period.
class frmAuswertungenUmsatz : public QWidget {
    Q_OBJECT
public:
    explicit frmAuswertungenUmsatz(QWidget* parent = nullptr);
    ~frmAuswertungenUmsatz() override;

    // The period sum of the measure and courier selected now, into lbl_TotalPreis.
    void CalculateUmsatzZeitraum(int startDay, int endDay);
    // The day, month and year grids for the measure and courier selected now, with their headings.
    void RefreshGrids();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetupGrid(tabulon::CTabulonCtrl* grid, int rows, int periodeLength);
    void ShowAmount(tabulon::CTabulonCtrl* grid, int row, double amount);
    void cmdShow_Click();
    void cmdPrint_Click();

    std::unique_ptr<Ui::frmAuswertungenUmsatz> ui;
    reports::PeriodFields* m_period = nullptr;
    bool m_watchingActivation = false;
    // The amounts the grids show, as numbers, and what they are: the print stages these.
    std::array<double, 23> m_tage{};
    std::array<double, 12> m_monate{};
    std::array<double, 12> m_jahre{};
    bool m_zeigtMWSt = false;
    QString m_kurierText;
};
