/*
 * Provides the per-customer booking journal. A customer is found from the digits box through
 * ShowKunde, which also enables or disables the show and print buttons. LoadKundenStatistik lists
 * that customer's orders and keeps the statement in m_journal; print reuses it and reloads first
 * when the customer found differs from the one shown. The top-20 view shares the grid but turns
 * printing off. AdresseFolgen keeps the address box in step with store changes through m_kundeID.
 */
#include "app/reports/frmAuswertungenBuchungsjournalPerKunde.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/reports/AuftragOeffnen.h"
#include "app/reports/KundenSuche.h"
#include "app/reports/ReportQuery.h"
#include "app/reports/ReportStaging.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/report/ValueFormat.h"

#include "ui_frmAuswertungenBuchungsjournalPerKunde.h"

#include <QRegularExpression>

namespace {

QString FormatTotal(double total)
{
    return report::FormatValue(total, QStringLiteral("#,0.00"));
}

} // namespace

frmAuswertungenBuchungsjournalPerKunde::frmAuswertungenBuchungsjournalPerKunde(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuswertungenBuchungsjournalPerKunde>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(6795, 7710));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->KundenStatsGrid->SetDataControl(m_dataControl);

    // The two options exclude only each other, so other options in the window keep their own
    // state.
    reports::GroupOptions(this, {ui->opt_KundenNummer, ui->opt_TelefonNummer});
    // The filter object is owned by the window through its parent and lives as long as the window.
    new reports::KundenNummerFeld(
        ui->txt_KundenID, [this] { LoadKunde(); }, this);
    // The lambda reads m_kundeID at each store change, so the box always follows the customer of
    // the latest lookup.
    reports::AdresseFolgen(ui->txt_KundenAdresse, [this] { return m_kundeID; });
    connect(ui->cmdLoad, &QPushButton::clicked, this, &frmAuswertungenBuchungsjournalPerKunde::LoadKunde);
    connect(ui->cmdShow, &QPushButton::clicked, this, [this] { LoadKundenStatistik(); });
    connect(ui->cmdTop20Clients, &QPushButton::clicked, this,
            &frmAuswertungenBuchungsjournalPerKunde::LoadTopKundenStatistik);
    connect(ui->cmdPrint, &QPushButton::clicked, this,
            &frmAuswertungenBuchungsjournalPerKunde::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->KundenStatsGrid, &forms::ListGrid::rowDoubleClicked, this,
            [this](int row, int) { KundenStatsGrid_DblClick(row); });
    forms::CloseOnEscape(this, ui->cmdClose);

    ui->lbl_Ccy->setText(QStringLiteral("Total Umsatz: ") + core::SystemEinstellungen.txt_Currency);
}

frmAuswertungenBuchungsjournalPerKunde::~frmAuswertungenBuchungsjournalPerKunde() = default;

void frmAuswertungenBuchungsjournalPerKunde::FormatGrid()
{
    auto* grid = ui->KundenStatsGrid;
    grid->SetColumn(0, QStringLiteral("Datum"), 1200, Qt::AlignHCenter);
    grid->SetColumn(1, QStringLiteral("Kunden-Nummer"), 1500, Qt::AlignHCenter);
    grid->SetColumn(2, QStringLiteral("Auftrags-Nr."), 1000, Qt::AlignHCenter);
    grid->SetColumn(3, QStringLiteral("Währung"), 900, Qt::AlignHCenter);
    grid->SetColumn(4, QStringLiteral("Betrag"), 1200, Qt::AlignRight,
                    QStringLiteral("0.00 ") + core::SystemEinstellungen.txt_Currency);
}

void frmAuswertungenBuchungsjournalPerKunde::LoadKunde()
{
    // ShowKunde returns -1 when no customer is found, and that blocks showing and printing below.
    m_kundeID = reports::ShowKunde(ui->txt_KundenID->text(), ui->opt_KundenNummer->isChecked(),
                                   ui->txt_KundenAdresse, ui->cmdShow, ui->cmdPrint);
}

bool frmAuswertungenBuchungsjournalPerKunde::KundenNummerIsValid()
{
    // The text is trimmed before the digit check, so " 123 " passes while an empty box or "12a" is
    // refused with a message.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(ui->txt_KundenID->text().trimmed()).hasMatch())
        return true;
    forms::Message(QStringLiteral("Ungültige Kunden-Nr."), QStringLiteral("Keine gültige Kunden-Nr."));
    return false;
}

bool frmAuswertungenBuchungsjournalPerKunde::LoadKundenStatistik()
{
    // The text must be digits, and a lookup must also have found a customer; m_kundeID comes from
    // the last lookup, not from the text as it is now.
    if (!KundenNummerIsValid() || m_kundeID < 0)
        return false;
    const QString currency = core::SystemEinstellungen.txt_Currency;
    // The currency is bound as the first value for "? AS Ccy", and the customer id for the second
    // "?"; the aliases are what FormatGrid shows and what the print reads.
    const reports::Query journal{
        QStringLiteral("SELECT txt_LieferDatum AS Datum, lng_KundenID, lng_TrxNr AS AuftragsNr, ? AS Ccy, "
                       "dbl_TotalMitMWSt AS Betrag FROM tbl_Auftragswesen_Bestellungen_Master "
                       "WHERE lng_KundenID = ? ORDER BY lng_LieferDatum ASC, lng_TrxNr ASC"),
        {currency, m_kundeID}};
    // -1 until the show succeeds, so a failed show makes the next print try again.
    m_shownKundeID = -1;
    if (!reports::ShowQuery(m_dataControl, journal))
        return false;
    // The statement is kept so the print reads exactly the rows on screen.
    m_journal = journal;
    FormatGrid();
    try {
        // If the sum fails, the label keeps its earlier text and the list still counts as shown.
        ui->lbl_TotalPreis->setText(FormatTotal(
            core::MainConnection
                .Scalar(
                    QStringLiteral("SELECT SUM(dbl_TotalMitMWSt) FROM tbl_Auftragswesen_Bestellungen_Master "
                                   "WHERE lng_KundenID = ?"),
                    {m_kundeID})
                .toDouble()));
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
    }
    m_shownKundeID = m_kundeID;
    ui->cmdPrint->setEnabled(true);
    return true;
}

// The 20 customers with the highest turnover; customers tied at the 20th place are all listed.
void frmAuswertungenBuchungsjournalPerKunde::LoadTopKundenStatistik()
{
    m_shownKundeID = -1;
    // RANK gives tied sums the same place: totals 100, 90, 90 give places 1, 2, 2, so ties at
    // place 20 can list more than 20 customers. Rows with a customer id below 0 are left out.
    if (reports::ShowQuery(
            m_dataControl,
            {QStringLiteral(
                 "SELECT '' AS Datum, lng_KundenID, '' AS AuftragsNr, ? AS Ccy, Betrag FROM ("
                 "SELECT lng_KundenID, SUM(dbl_TotalMitMWSt) AS Betrag, "
                 "RANK() OVER (ORDER BY SUM(dbl_TotalMitMWSt) DESC) AS Rang "
                 "FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_KundenID >= 0 GROUP BY lng_KundenID) "
                 "WHERE Rang <= 20 ORDER BY Rang, lng_KundenID"),
             {core::SystemEinstellungen.txt_Currency}})) {
        FormatGrid();
        double total = 0;
        // The total is summed from the rows the control holds, so it matches the list on screen.
        const int betrag = m_dataControl->FieldIndex(QStringLiteral("Betrag"));
        for (int row = 0; row < m_dataControl->RecordCount(); ++row)
            total += m_dataControl->Value(row, betrag).toDouble();
        ui->lbl_TotalPreis->setText(FormatTotal(total));
    }
    // The address is cleared and printing is turned off, because the print is only for one
    // customer's journal; m_kundeID is kept.
    ui->txt_KundenAdresse->clear();
    ui->cmdPrint->setEnabled(false);
}

void frmAuswertungenBuchungsjournalPerKunde::KundenStatsGrid_DblClick(int row)
{
    const QString auftragsNr = ui->KundenStatsGrid->CellText(row, 2);
    if (!auftragsNr.isEmpty())
        reports::OpenBestellung(auftragsNr);
}

void frmAuswertungenBuchungsjournalPerKunde::cmdPrint_Click()
{
    if (!KundenNummerIsValid())
        return;
    // The journal printed is the one of the customer named in the address: a customer found since the
    // list was shown is shown first.
    if (m_kundeID < 0)
        return;
    // A customer found since the last show is shown first, and a failed show stops the print.
    if (m_shownKundeID != m_kundeID && !LoadKundenStatistik())
        return;
    reports::Staging staging{
        QStringLiteral("PrintKundenUmsatz"), {"Datum", "KundenNr", "AuftragsNr", "Betrag"}, {}, {}};
    // The heading is the address box as it stands, which AdresseFolgen keeps current for
    // m_kundeID.
    staging.printSettings.insert(QStringLiteral("KundenUmsatzKunde"), ui->txt_KundenAdresse->toPlainText());
    try {
        staging.rows = reports::QueryRows(m_journal.sql, m_journal.values,
                                          {"Datum", "lng_KundenID", "AuftragsNr", "Betrag"});
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
        return;
    }
    reports::PrintReport(staging, QStringLiteral("rep_KundenBuchungsjournal.rpt"));
}
