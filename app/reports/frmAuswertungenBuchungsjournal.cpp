/*
 * Provides the booking-journal window. Condition() builds the filter from the date and courier
 * checkboxes, cmdShow_Click shows it through ShowQuery and keeps it in m_shown, and the total and
 * the print reuse that same condition. m_shown is set only after a successful show. Customer or
 * courier changes refresh the list, and print re-shows whenever m_shown no longer matches the
 * current filters. The window registers itself as the target of the pop-up menu's journal sort and
 * removes itself again on destruction.
 */
#include "app/reports/frmAuswertungenBuchungsjournal.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/reports/AuftragOeffnen.h"
#include "app/reports/ReportFilter.h"
#include "app/reports/ReportStaging.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/Wait.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/OleDate.h"

#include "ui_frmAuswertungenBuchungsjournal.h"

namespace {

// The column order fixes the grid indices that FormatGrid and the double click use: 0 date, 1 day
// number (hidden), 2 order number, 3 booking text, 4 courier, 5 total.
const QString kListe = QStringLiteral(
    "SELECT date_BestellDatum, lng_BestellDatum, lng_TrxNr, txt_Buchungstext, txt_Kurier, dbl_TotalMitMWSt "
    "FROM view_Auswertungen_Buchungsjournal");

} // namespace

frmAuswertungenBuchungsjournal::frmAuswertungenBuchungsjournal(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuswertungenBuchungsjournal>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(8295, 6840));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->JournalGrid->SetDataControl(m_dataControl);
    ui->JournalGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_period = new reports::PeriodFields(ui->txt_DatumVon, ui->txt_DatumBis, ui->cmdDatumVonBack,
                                         ui->cmdDatumVonFwd, ui->cmdDatumBisBack, ui->cmdDatumBisFwd, this);
    // Enter in either date field moves focus to the other one, in a loop.
    auto* enter = new forms::EnterChain(this);
    enter->SetNext(ui->txt_DatumVon, ui->txt_DatumBis);
    enter->SetNext(ui->txt_DatumBis, ui->txt_DatumVon);

    connect(ui->check_AlleBuchungen, &QCheckBox::clicked, this,
            &frmAuswertungenBuchungsjournal::check_AlleBuchungen_Click);
    connect(ui->check_Datum, &QCheckBox::clicked, this, &frmAuswertungenBuchungsjournal::check_Filter_Click);
    connect(ui->check_Kurier, &QCheckBox::clicked, this, &frmAuswertungenBuchungsjournal::check_Filter_Click);
    connect(ui->cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    // The booking texts name the customers and the list names the couriers: one stored meanwhile shows
    // as it is stored now.
    const auto folgen = [this] {
        // Before the first successful show there is no list worth refreshing; Refresh re-reads the
        // current record source with its bound values.
        if (m_shown)
            m_dataControl->Refresh();
    };
    connect(&masterdata::KundenGeaendert(), &masterdata::StammdatenSignal::changed, this, folgen);
    connect(&masterdata::KuriereGeaendert(), &masterdata::StammdatenSignal::changed, this, folgen);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmAuswertungenBuchungsjournal::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->JournalGrid, &forms::ListGrid::rowDoubleClicked, this,
            [this](int row, int) { JournalGrid_DblClick(row); });
    // The right mouse button opens the sort menu of the pop-up menu form, aimed at this journal.
    connect(ui->JournalGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The pop-up menu is pointed at this window each time, so its sort goes to the journal
        // that was clicked.
        auto* popUp = forms::Instance<orders::frmPopUpMenu>();
        popUp->SetBuchungJournalZiel(this);
        popUp->PopUpBuchungJournal(ui->JournalGrid->viewport()->mapToGlobal(at));
    });
    forms::CloseOnEscape(this, ui->cmdClose);

    // Until the first "Anzeigen" the list holds the bookings of the day that the fields' first text
    // names; a failure here leaves the list empty and the window opens all the same.
    const int tag = util::OleDay(core::ToDate(ui->txt_DatumVon->text()));
    reports::ShowQuery(
        m_dataControl,
        {kListe + QStringLiteral(" WHERE lng_BestellDatum >= ? AND lng_BestellDatum <= ?"), {tag, tag}});
    FormatGrid();
    try {
        masterdata::FillKurierCombo(ui->combo_Kurier);
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
    }
    // With no courier preselected, checking the courier filter before picking one makes
    // Condition() return none, and "Anzeigen" then asks for a courier.
    ui->combo_Kurier->setCurrentIndex(-1);
    // A refill after courier changes clears the selection again, so a stale courier id cannot stay
    // selected.
    masterdata::KurierComboFolgen(ui->combo_Kurier, [this] {
        masterdata::FillKurierCombo(ui->combo_Kurier);
        ui->combo_Kurier->setCurrentIndex(-1);
    });
    // The fields get today's date only after the initial query has used their first text.
    m_period->SetToday();
    ui->lbl_Ccy->setText(QStringLiteral("Total Umsatz: ") + core::SystemEinstellungen.txt_Currency);
}

frmAuswertungenBuchungsjournal::~frmAuswertungenBuchungsjournal()
{
    // Clearing the target stops the pop-up menu from calling a destroyed window; another journal's
    // target is left as it is.
    if (auto* popUp = forms::Existing<orders::frmPopUpMenu>(); popUp && popUp->BuchungJournalZiel() == this)
        popUp->SetBuchungJournalZiel(nullptr);
}

void frmAuswertungenBuchungsjournal::FormatGrid()
{
    const QString betrag = QStringLiteral("0.00 ") + core::SystemEinstellungen.txt_Currency;
    ui->JournalGrid->SetColumn(0, QStringLiteral("Datum"), 1200, Qt::AlignHCenter,
                               QStringLiteral("DD/MM/YYYY"));
    // The day number stays in the query for filtering but is not shown.
    ui->JournalGrid->HideColumn(1);
    ui->JournalGrid->SetColumn(2, QStringLiteral("Auftrags-Nr."), 1350, Qt::AlignHCenter);
    // The booking text gives up the room the scroll bar of a long list takes, so the amounts stay whole.
    ui->JournalGrid->SetColumn(3, QStringLiteral("Buchungstext"), 2400, Qt::AlignLeft);
    ui->JournalGrid->SetColumn(4, QStringLiteral("Kurier"), 1200, Qt::AlignHCenter);
    ui->JournalGrid->SetColumn(5, QStringLiteral("Auftragstotal"), 1500, Qt::AlignRight, betrag);
}

void frmAuswertungenBuchungsjournal::SortBuchungJournal(const QString& sort)
{
    // The grid's column settings are applied again after a sort.
    m_dataControl->SetSort(sort);
    FormatGrid();
}

// "Alle Bestellungen" is checked exactly when neither filter is.
void frmAuswertungenBuchungsjournal::check_AlleBuchungen_Click()
{
    // Checking "Alle" clears both filters; unchecking it while no filter is set checks it again,
    // so at least one box stays checked.
    if (ui->check_AlleBuchungen->isChecked()) {
        ui->check_Datum->setChecked(false);
        ui->check_Kurier->setChecked(false);
    } else if (!ui->check_Datum->isChecked() && !ui->check_Kurier->isChecked()) {
        ui->check_AlleBuchungen->setChecked(true);
    }
}

void frmAuswertungenBuchungsjournal::check_Filter_Click()
{
    ui->check_AlleBuchungen->setChecked(!ui->check_Datum->isChecked() && !ui->check_Kurier->isChecked());
}

// The condition of the filters as they stand; none when the courier filter has no courier.
std::optional<reports::Query> frmAuswertungenBuchungsjournal::Condition()
{
    reports::Query condition;
    QStringList parts;
    if (ui->check_Datum->isChecked()) {
        parts << QStringLiteral("lng_BestellDatum >= ? AND lng_BestellDatum <= ?");
        // VonDay and BisDay normalise both fields first, so a half-edited date field filters by
        // the date that leaving it would show.
        condition.values << m_period->VonDay() << m_period->BisDay();
    }
    if (ui->check_Kurier->isChecked()) {
        // The combo has no "Alle" entry here, so first = 0 and only index -1 gives none.
        const std::optional<qint32> kurier = reports::SelectedKurier(ui->combo_Kurier, 0);
        if (!kurier)
            return std::nullopt;
        parts << QStringLiteral("lng_KurierID = ?");
        condition.values << *kurier;
    }
    if (!parts.isEmpty())
        condition.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return condition;
}

bool frmAuswertungenBuchungsjournal::cmdShow_Click()
{
    // The flags are recorded even when no courier is chosen and nothing is shown; the print
    // heading reads them.
    m_datumFilter = ui->check_Datum->isChecked() ? 1 : 0;
    m_kurierFilter = ui->check_Kurier->isChecked() ? 1 : 0;
    const std::optional<reports::Query> condition = Condition();
    if (!condition) {
        forms::Message(QStringLiteral("Kurier"), QStringLiteral("Sie müssen zuerst einen Kurier auswählen."));
        return false;
    }
    // Resetting before the query makes a failed show leave m_shown empty, so refreshes stop and
    // the next print shows the list again first.
    m_shown.reset();
    if (!reports::ShowQuery(m_dataControl, {kListe + condition->sql, condition->values}))
        return false;
    FormatGrid();
    m_shown = condition;
    DisplayTotalBetrag(*condition);
    return true;
}

void frmAuswertungenBuchungsjournal::DisplayTotalBetrag(const reports::Query& condition)
{
    // total stays 0 when the read fails, and also when no rows match: SUM of no rows is NULL, and
    // a null value reads as 0.
    double total = 0;
    try {
        total = core::MainConnection
                    .Scalar(QStringLiteral("SELECT SUM(dbl_TotalMitMWSt) AS TotalBetrag FROM "
                                           "view_Auswertungen_Buchungsjournal") +
                                condition.sql,
                            condition.values)
                    .toDouble();
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
    }
    ui->lbl_TotalPreis->setText(report::FormatValue(total, QStringLiteral("#,0.00")));
}

void frmAuswertungenBuchungsjournal::JournalGrid_DblClick(int row)
{
    const QString auftragsNr = ui->JournalGrid->CellText(row, 2);
    const QString buchung = ui->JournalGrid->CellText(row, 3);
    // Rows without an order number and cancelled bookings do not open an order; the text is
    // compared trimmed and upper-cased.
    if (auftragsNr.isEmpty() || buchung.trimmed().toUpper() == QLatin1String("STORNIERT"))
        return;
    reports::OpenBestellung(auftragsNr);
}

void frmAuswertungenBuchungsjournal::cmdPrint_Click()
{
    // The print shows on paper what the window shows for the filters as they stand: a list that was
    // never shown, or whose filters changed since, is shown first.
    const std::optional<reports::Query> condition = Condition();
    // Queries compare by statement and values, so a changed date or courier counts as a different
    // condition.
    if (!m_shown || !condition || *condition != *m_shown) {
        if (!cmdShow_Click())
            return;
    }
    // The staging columns and the QueryRows field names below pair up by position: date, order
    // number, text, courier, total.
    reports::Staging staging{QStringLiteral("PrintBuchungsJournal"),
                             {"Datum", "AuftragsNr", "Buchung", "Kurier", "Betrag"},
                             {},
                             {}};
    try {
        staging.rows = reports::QueryRows(
            kListe + m_shown->sql, m_shown->values,
            {"date_BestellDatum", "lng_TrxNr", "txt_Buchungstext", "txt_Kurier", "dbl_TotalMitMWSt"});
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
        return;
    }
    // The heading uses the flags from the last "Anzeigen", which match m_shown, and the date
    // fields as normalised by that show.
    QString heading = m_datumFilter == 1
                          ? ui->txt_DatumVon->text() + QStringLiteral(" - ") + ui->txt_DatumBis->text()
                          : QStringLiteral("Alle Buchungen");
    if (m_kurierFilter == 1)
        heading += QStringLiteral(" / Kurier: ") + ui->combo_Kurier->currentText();
    staging.printSettings.insert(QStringLiteral("BuchungsJournalVonBis"), heading);
    forms::Wait(forms::WaitAfterWriteMs);
    reports::PrintReport(staging, QStringLiteral("rep_Buchungsjournal.rpt"));
}
