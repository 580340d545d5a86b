/*
 * Lists one customer's quantity and turnover per product or category over a date period, with a
 * total. The customer number or telephone number typed in txt_KundenID is resolved by
 * LoadKundenStammKundenStats into m_kundeID. Every query uses that id, so nothing is listed until
 * a customer is found. CalculateUmsatzArtikelandGruppenUmsatz shows the grid query, keeps it in
 * m_shown and sums a separate total query into the label. cmdPrint_Click prints m_shown again,
 * recomputing first when the customer, period or breakdown no longer give the same query.
 */
#include "app/reports/frmAuswertungenUmsatzProduktePerKunde.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/reports/ArtikelUmsatzQueries.h"
#include "app/reports/KundenSuche.h"
#include "app/reports/ReportFilter.h"
#include "app/reports/ReportStaging.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/ListGrid.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/OleDate.h"

#include "ui_frmAuswertungenUmsatzProduktePerKunde.h"

#include <QSqlQuery>

frmAuswertungenUmsatzProduktePerKunde::frmAuswertungenUmsatzProduktePerKunde(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuswertungenUmsatzProduktePerKunde>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(6525, 8370));

    // Grid rows come through this control, opened on the main database file.
    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->ArtikelGruppenDetailsGrid->SetDataControl(m_dataControl);

    reports::GroupOptions(this, {ui->opt_KundenNummer, ui->opt_TelefonNummer});
    reports::GroupOptions(this, {ui->opt_Produkte, ui->opt_Kategorien});
    m_period = new reports::PeriodFields(ui->txt_DatumVon, ui->txt_DatumBis, ui->cmdDatumVonBack,
                                         ui->cmdDatumVonFwd, ui->cmdDatumBisBack, ui->cmdDatumBisFwd, this);
    auto* enter = new forms::EnterChain(this);
    enter->SetNext(ui->txt_DatumVon, ui->txt_DatumBis);
    // Enter cycles between the two date boxes; neither leads on to cmdShow.
    enter->SetNext(ui->txt_DatumBis, ui->txt_DatumVon);
    // Entering a number runs the same load as cmdLoad. The search kind is read when the load runs,
    // not when the field is set up.
    new reports::KundenNummerFeld(
        ui->txt_KundenID, [this] { LoadKundenStammKundenStats(ui->opt_KundenNummer->isChecked()); }, this);
    // The lambda reads m_kundeID at each call, so it follows the customer loaded last.
    reports::AdresseFolgen(ui->txt_KundenAdresse, [this] { return m_kundeID; });

    connect(ui->cmdLoad, &QPushButton::clicked, this,
            [this] { LoadKundenStammKundenStats(ui->opt_KundenNummer->isChecked()); });
    connect(ui->cmdShow, &QPushButton::clicked, this, [this] { CalculateUmsatzArtikelandGruppenUmsatz(); });
    // A double click in the list computes it again for the period and breakdown as they stand; a click or
    // a move in the list does not.
    connect(ui->ArtikelGruppenDetailsGrid, &forms::ListGrid::listDoubleClicked, this,
            [this] { CalculateUmsatzArtikelandGruppenUmsatz(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this,
            &frmAuswertungenUmsatzProduktePerKunde::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    m_period->SetToday();
    ui->lbl_Ccy->setText(QStringLiteral("Total Umsatz: ") + core::SystemEinstellungen.txt_Currency);
}

frmAuswertungenUmsatzProduktePerKunde::~frmAuswertungenUmsatzProduktePerKunde() = default;

void frmAuswertungenUmsatzProduktePerKunde::LoadKundenStammKundenStats(bool kundenNummer)
{
    // Replaced by whatever ShowKunde returns; the address box and the two buttons are handed to it
    // as well. A negative id means no customer, and the list and the print then do nothing.
    m_kundeID = reports::ShowKunde(ui->txt_KundenID->text(), kundenNummer, ui->txt_KundenAdresse, ui->cmdShow,
                                   ui->cmdPrint);
}

// Builds the same query CalculateUmsatzArtikelandGruppenUmsatz shows; cmdPrint_Click compares the
// two to tell whether the list on screen is current.
reports::Query frmAuswertungenUmsatzProduktePerKunde::GridQuery()
{
    const reports::Gliederung gliederung =
        ui->opt_Produkte->isChecked() ? reports::Gliederung::Produkte : reports::Gliederung::Kategorien;
    return reports::KundenArtikelUmsatzQuery(gliederung, m_kundeID, m_period->VonDay(), m_period->BisDay(),
                                             core::SystemEinstellungen.txt_Currency);
}

bool frmAuswertungenUmsatzProduktePerKunde::CalculateUmsatzArtikelandGruppenUmsatz()
{
    // With no customer nothing is shown and m_shown keeps its value.
    if (m_kundeID < 0)
        return false;
    const reports::Gliederung gliederung =
        ui->opt_Produkte->isChecked() ? reports::Gliederung::Produkte : reports::Gliederung::Kategorien;
    const int von = m_period->VonDay();
    const int bis = m_period->BisDay();
    const reports::Query grid = reports::KundenArtikelUmsatzQuery(gliederung, m_kundeID, von, bis,
                                                                  core::SystemEinstellungen.txt_Currency);
    // Cleared first, so a failed ShowQuery leaves no query behind and the next print recomputes.
    m_shown.reset();
    if (!reports::ShowQuery(m_dataControl, grid))
        return false;
    m_shown = grid;
    // The total is the sum of its own grouped query, which may count lines that no row shows.
    double total = 0;
    try {
        const reports::Query totalQuery =
            reports::KundenArtikelUmsatzTotalQuery(gliederung, m_kundeID, von, bis);
        // Adds up the first column of every row of the total query.
        QSqlQuery query = core::MainConnection.Query(totalQuery.sql, totalQuery.values);
        while (query.next())
            total += query.value(0).toDouble();
    } catch (const db::Error& error) {
        // On failure the list stays on screen and the label shows the sum reached so far.
        reports::ShowQueryFailure(error);
    }
    // The label's heading is written again with each result.
    ui->lbl_Ccy->setText(QStringLiteral("Total Umsatz: ") + core::SystemEinstellungen.txt_Currency);
    ui->lbl_TotalPreis->setText(report::FormatValue(total, QStringLiteral("#,0.00")));
    ui->cmdPrint->setEnabled(true);
    FormatGrid();
    return true;
}

void frmAuswertungenUmsatzProduktePerKunde::FormatGrid()
{
    auto* grid = ui->ArtikelGruppenDetailsGrid;
    grid->SetColumn(0, QStringLiteral("Produkte / Gruppe"), 2200, Qt::AlignLeft);
    grid->SetColumn(1, QStringLiteral("Menge"), 1000, Qt::AlignLeft);
    grid->SetColumn(2, QStringLiteral("Währung"), 1000, Qt::AlignHCenter);
    grid->SetColumn(3, QStringLiteral("Total"), 1200, Qt::AlignRight,
                    QStringLiteral("0.00 ") + core::SystemEinstellungen.txt_Currency);
}

void frmAuswertungenUmsatzProduktePerKunde::cmdPrint_Click()
{
    // The list printed is the one of the customer, period and breakdown as they stand now.
    if (m_kundeID < 0)
        return;
    if ((!m_shown || GridQuery() != *m_shown) && !CalculateUmsatzArtikelandGruppenUmsatz())
        return;
    reports::Staging staging{
        QStringLiteral("PrintKundenArtikelUmsatz"), {"Artikel", "Menge", "Umsatz"}, {}, {}};
    // The dates are written from the day numbers, not copied from the boxes.
    staging.printSettings.insert(QStringLiteral("KundenUmsatzVonBis"),
                                 core::FormatDatum(util::DateFromOleDate(m_period->VonDay())) +
                                     QStringLiteral(" - ") +
                                     core::FormatDatum(util::DateFromOleDate(m_period->BisDay())));
    // The address box's text as it stands now.
    staging.printSettings.insert(QStringLiteral("KundenUmsatzKunde"), ui->txt_KundenAdresse->toPlainText());
    try {
        // Rows are read again from the database with the shown query; on failure nothing is
        // printed.
        staging.rows =
            reports::QueryRows(m_shown->sql, m_shown->values, {"Produkte", "TotalMenge", "TotalUmsatz"});
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
        return;
    }
    reports::PrintReport(staging, QStringLiteral("rep_UmsatzKundenProdukte.rpt"));
}
