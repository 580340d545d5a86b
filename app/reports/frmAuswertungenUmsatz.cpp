/*
 * Shows turnover or VAT in three read-only grids (one row per newest order day, per month of the
 * current year and per year), for all couriers or one, with the sum of a chosen period in a label.
 * SetupGrid builds each grid once. RefreshGrids reruns the query for the measure and courier
 * selected now and writes both the cells and the members m_tage, m_monate, m_jahre, m_zeigtMWSt
 * and m_kurierText. cmdPrint_Click reads those members rather than the controls, so the printout
 * matches the last refresh. The grids refresh on a measure or courier change, on the first show
 * and on each activation; the period sum only on the first show and on cmdShow.
 */
#include "app/reports/frmAuswertungenUmsatz.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/reports/ReportFilter.h"
#include "app/reports/ReportQuery.h"
#include "app/reports/ReportStaging.h"
#include "app/reports/modAuswertungenUmsatz.h"
#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "engine/DataTypes.h"
#include "platform/db/Connection.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"

#include "ui_frmAuswertungenUmsatz.h"

#include <QMdiSubWindow>

namespace {

// Column indexes within each grid, in the order of the columns table in SetupGrid.
enum Column { kPeriode, kCcy, kUmsatz };

constexpr qint32 kHellgelb = 0xC0FFFF; // red 255, green 255, blue 192 as 0x00BBGGRR
// Codes handed to the grid control's SetDataEdit and to its alignment setters.
constexpr qint16 kEditProtected = 2;
constexpr qint16 kCentre = 1;
constexpr qint16 kRight = 2;

// One wording of the measure for the grids' amount heading, the total label and the printout, so
// all three name it alike: true gives "MWSt", false "Umsatz".
QString MeasureHeading(bool mwst)
{
    return mwst ? QStringLiteral("MWSt") : QStringLiteral("Umsatz");
}

} // namespace

frmAuswertungenUmsatz::frmAuswertungenUmsatz(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuswertungenUmsatz>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(14500, 9600));

    // Ties the two date boxes to their back and forward buttons; VonDay and BisDay read the period
    // from it later. It is parented to the window, so it is deleted with it.
    m_period = new reports::PeriodFields(ui->txt_DatumVon, ui->txt_DatumBis, ui->cmdDatumVonBack,
                                         ui->cmdDatumVonFwd, ui->cmdDatumBisBack, ui->cmdDatumBisFwd, this);
    // Enter moves from the start date to the end date and from there to cmdShow.
    auto* enter = new forms::EnterChain(this);
    enter->SetNext(ui->txt_DatumVon, ui->txt_DatumBis);
    enter->SetNext(ui->txt_DatumBis, ui->cmdShow);

    // These three recompute only the grids; the period sum in lbl_TotalPreis is recomputed by
    // cmdShow.
    connect(ui->opt_Umsatz, &QRadioButton::clicked, this, &frmAuswertungenUmsatz::RefreshGrids);
    connect(ui->opt_MWSt, &QRadioButton::clicked, this, &frmAuswertungenUmsatz::RefreshGrids);
    connect(ui->combo_Kurier, &QComboBox::activated, this, &frmAuswertungenUmsatz::RefreshGrids);
    connect(ui->cmdShow, &QPushButton::clicked, this, &frmAuswertungenUmsatz::cmdShow_Click);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmAuswertungenUmsatz::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    reports::FillKurierComboMitAlle(ui->combo_Kurier);
    // The callback refills the combo the same way as the line above.
    masterdata::KurierComboFolgen(ui->combo_Kurier,
                                  [this] { reports::FillKurierComboMitAlle(ui->combo_Kurier); });
    // "05/Mär/2026" is eleven characters but twelve bytes, and the grid counts bytes.
    SetupGrid(ui->TagesUmsatzGrid, reports::kTagesUmsatzRows, 12);
    // Months and years take twelve rows each, with period cells nine long.
    SetupGrid(ui->MonatsUmsatzGrid, 12, 9);
    SetupGrid(ui->JahresUmsatzGrid, 12, 9);
    m_period->SetToday();
    ui->lbl_Ccy->setText(QStringLiteral("Total Umsatz: ") + core::SystemEinstellungen.txt_Currency);
    // Keeps the day grid's row count equal to the length of m_tage, so the row loops in
    // RefreshGrids and cmdPrint_Click stay inside the array.
    static_assert(reports::kTagesUmsatzRows == std::tuple_size_v<decltype(m_tage)>);
}

frmAuswertungenUmsatz::~frmAuswertungenUmsatz() = default;

// Gives the grid three text columns that cannot be edited and sets its row count. It writes the
// currency into every Ccy cell once, since RefreshGrids never touches that column, and shades the
// even rows. All columns hold text, so the amounts are also kept as numbers in the member arrays.
void frmAuswertungenUmsatz::SetupGrid(tabulon::CTabulonCtrl* grid, int rows, int periodeLength)
{
    struct Setup {
        const char* heading;
        std::uint16_t type;
        qint16 length;
        float width;
        qint16 align;
        const char* format;
    };
    const Setup columns[] = {
        // Wide enough for "05/Dez/2026" and "1'234'567.00" in the program's font. The amounts are written
        // by the window, with the program's "'" between thousands as its labels and printouts write them.
        {"Periode", tabulon::TBT_ZSTRING, qint16(periodeLength), 1500, kCentre, ""},
        {"Ccy", tabulon::TBT_ZSTRING, 3, 540, kCentre, ""},
        {"Umsatz", tabulon::TBT_ZSTRING, 24, 1500, kRight, ""},
    };
    tabulon::CColumns& set = grid->ColumnSet();
    set.SetCount(3);
    for (int c = 0; c < 3; ++c) {
        const tabulon::Column column = set.Item(c);
        column.SetDataType(qint16(columns[c].type));
        // A length of zero would keep the control's own data length; all three lengths here are
        // positive.
        if (columns[c].length > 0)
            column.SetDataLen(columns[c].length);
        column.SetHeading(QString::fromLatin1(columns[c].heading));
        column.SetWidth(columns[c].width);
        column.SetDataAlign(columns[c].align);
        column.SetHeadAlign(kCentre);
        column.SetFormat(QString::fromLatin1(columns[c].format));
        column.SetDataEdit(kEditProtected);
    }
    grid->RowSet().SetCount(rows);
    const QString currency = core::SystemEinstellungen.txt_Currency;
    for (int row = 0; row < rows; ++row) {
        grid->CellSet().Item(row, kCcy).SetValue(currency);
        // Rows 0, 2, 4 and so on get the light yellow: six of the twelve month rows.
        if (row % 2 == 0)
            grid->RowSet().Item(row).SetBackColor(kHellgelb);
    }
}

// An amount as the window writes it; zero stays an empty cell.
void frmAuswertungenUmsatz::ShowAmount(tabulon::CTabulonCtrl* grid, int row, double amount)
{
    // The exact comparison leaves only a zero amount blank; any nonzero amount, however small, is
    // written out.
    grid->CellSet()
        .Item(row, kUmsatz)
        .SetValue(amount == 0.0 ? QString() : report::FormatValue(amount, QStringLiteral("#,0.00")));
}

// Every activation computes the grids afresh, so an order taken meanwhile counts at once.
void frmAuswertungenUmsatz::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag makes the connection and the first refresh happen once; without it every show would
    // add another connection, and each activation would then compute the grids once per
    // connection.
    if (!m_watchingActivation) {
        m_watchingActivation = true;
        // Outside an MDI subwindow the cast gives null, and activations then reach the window only
        // through changeEvent.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmAuswertungenUmsatz::RefreshGrids);
        RefreshGrids();
        // The period sum of the day shown at opening, so the total agrees with the grids from the start.
        CalculateUmsatzZeitraum(m_period->VonDay(), m_period->BisDay());
    }
}

void frmAuswertungenUmsatz::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a top-level window gets here, because inside an MDI subwindow isWindow is false and
    // aboutToActivate does the refresh instead.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        RefreshGrids();
}

void frmAuswertungenUmsatz::RefreshGrids()
{
    // Built from the controls as they stand, the same way as in CalculateUmsatzZeitraum.
    const reports::UmsatzFilter filter{ui->opt_Umsatz->isChecked() ? reports::Measure::Umsatz
                                                                   : reports::Measure::MWSt,
                                       reports::SelectedKurier(ui->combo_Kurier, 1)};
    // The year of the clock now sets which months and years the rows cover.
    const int year = util::Now().date().year();
    reports::UmsatzTagMonatJahr result;
    try {
        result = reports::CalculateUmsatzTagMonatJahr(filter, year);
    } catch (const db::Error& error) {
        // On failure the return leaves the cells, arrays, m_zeigtMWSt and m_kurierText as they
        // were, so a print still matches the grids.
        reports::ShowQueryFailure(error);
        return;
    }
    // Kept for the printout, and set only after the query succeeded.
    m_zeigtMWSt = filter.measure == reports::Measure::MWSt;
    m_kurierText = ui->combo_Kurier->currentText();
    for (tabulon::CTabulonCtrl* grid : {ui->TagesUmsatzGrid, ui->MonatsUmsatzGrid, ui->JahresUmsatzGrid})
        grid->ColumnSet().Item(kUmsatz).SetHeading(MeasureHeading(m_zeigtMWSt));
    tabulon::CCells& tage = ui->TagesUmsatzGrid->CellSet();
    for (int row = 0; row < reports::kTagesUmsatzRows; ++row) {
        // Rows past the days found are cleared. With five days found, rows 5 to 22 get an empty
        // period and an amount of 0, which ShowAmount leaves blank.
        const bool filled = row < result.tage.size();
        tage.Item(row, kPeriode)
            .SetValue(
                filled ? util::FormatGermanDate(util::DateFromOleDate(result.tage[row].day), u"dd/MMM/yyyy")
                       : QString());
        m_tage[std::size_t(row)] = filled ? result.tage[row].umsatz : 0.0;
        ShowAmount(ui->TagesUmsatzGrid, row, m_tage[std::size_t(row)]);
    }
    // Both lists are indexed by rows 0 to 11, so each must hold at least twelve entries.
    const QStringList monate = reports::MonatsUmsatzHeader(year);
    const QList<int> jahre = reports::JahresUmsatzHeader(year);
    for (int row = 0; row < 12; ++row) {
        m_monate[std::size_t(row)] = result.monate[std::size_t(row)];
        m_jahre[std::size_t(row)] = result.jahre[std::size_t(row)];
        ShowAmount(ui->MonatsUmsatzGrid, row, m_monate[std::size_t(row)]);
        ShowAmount(ui->JahresUmsatzGrid, row, m_jahre[std::size_t(row)]);
        ui->MonatsUmsatzGrid->CellSet().Item(row, kPeriode).SetValue(monate[row]);
        ui->JahresUmsatzGrid->CellSet().Item(row, kPeriode).SetValue(jahre[row]);
    }
}

void frmAuswertungenUmsatz::CalculateUmsatzZeitraum(int startDay, int endDay)
{
    // On failure the label keeps its old sum and heading.
    const reports::UmsatzFilter filter{ui->opt_Umsatz->isChecked() ? reports::Measure::Umsatz
                                                                   : reports::Measure::MWSt,
                                       reports::SelectedKurier(ui->combo_Kurier, 1)};
    try {
        ui->lbl_TotalPreis->setText(
            report::FormatValue(reports::UmsatzZeitraum(filter, startDay, endDay), QStringLiteral("#,0.00")));
        // The label names what the sum is, as the grids' heading does.
        ui->lbl_Ccy->setText(
            QStringLiteral("Total %1: ").arg(MeasureHeading(filter.measure == reports::Measure::MWSt)) +
            core::SystemEinstellungen.txt_Currency);
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
    }
}

void frmAuswertungenUmsatz::cmdShow_Click()
{
    CalculateUmsatzZeitraum(m_period->VonDay(), m_period->BisDay());
}

// Stages the grids as they show: twelve rows, row i joining row i of the three lists; the printout names
// the measure and the courier the grids show.
void frmAuswertungenUmsatz::cmdPrint_Click()
{
    const QString currency = core::SystemEinstellungen.txt_Currency;
    // The nine column names follow the order of the values in each staged row.
    reports::Staging staging{QStringLiteral("PrintUmsatz"),
                             {"TagPeriode", "TagCcy", "TagUmsatz", "MonatPeriode", "MonatCcy", "MonatUmsatz",
                              "JahrPeriode", "JahrCcy", "JahrUmsatz"},
                             {},
                             {}};
    staging.texts = {{QStringLiteral("measure"),
                      m_zeigtMWSt ? QStringLiteral("Mehrwertsteuer") : QStringLiteral("Umsatz")},
                     {QStringLiteral("measureHeading"), MeasureHeading(m_zeigtMWSt)},
                     {QStringLiteral("courier"), m_kurierText}};
    // Only twelve of the 23 day rows are staged.
    for (int row = 0; row < 12; ++row) {
        const auto cell = [row](tabulon::CTabulonCtrl* grid, int column) {
            return grid->CellSet().Item(row, column).Value();
        };
        // Periods come back from the cells, the month as text and the year as a number. Amounts
        // come from the arrays as numbers, so a blank zero cell is staged as 0.
        staging.rows << QVariantList{
            cell(ui->TagesUmsatzGrid, kPeriode).toString(),  currency, m_tage[std::size_t(row)],
            cell(ui->MonatsUmsatzGrid, kPeriode).toString(), currency, m_monate[std::size_t(row)],
            cell(ui->JahresUmsatzGrid, kPeriode).toInt(),    currency, m_jahre[std::size_t(row)]};
    }
    reports::PrintReport(staging, QStringLiteral("rep_Umsatz.rpt"));
}
