/*
 * Lists stored pre-orders in a grid bound to its own data control over the pre-order master table,
 * filtered by one delivery date, by one number, or not at all, and hands a chosen pre-order to the
 * order-entry window. List sets the record source, clears m_einzeln and re-reads.
 * ShowVorbestellung sets m_einzeln only after List, so the window remembers a list of one. The
 * shared change signal of the stored pre-orders keeps the list current without the operator
 * reloading it. Read failures end in a message rather than leaving the window.
 */
#include "app/orders/frmAuftragswesenVorbestellungen.h"

#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "app/orders/VorbestellungEmpfaenger.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"
#include "platform/util/TimeOfDay.h"

#include "ui_frmAuftragswesenVorbestellungen.h"

namespace {

// The four columns in the order FormatGrid captions them; List appends an optional WHERE whose ?
// placeholders are bound from its values.
const QString kSelect = QStringLiteral("SELECT lng_TrxNr, txt_LieferDatum, time_Lieferzeit, lng_KundenID "
                                       "FROM tbl_Auftragswesen_Vorbestellungen_Master");

void ReportReadFailure(const db::Error& error)
{
    forms::Message(QStringLiteral("Vorbestellungen"),
                   QStringLiteral("Die Vorbestellungen konnten nicht gelesen werden.\n\n") + error.text(),
                   forms::Icon::Critical);
}

} // namespace

frmAuftragswesenVorbestellungen::frmAuftragswesenVorbestellungen(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuftragswesenVorbestellungen>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is given in twips and converted to pixels.
    resize(forms::TwipsToPixels(7635, 6840));

    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->VorbestellungGrid->SetDataControl(m_dataControl);

    connect(ui->cmdLoad, &QPushButton::clicked, this, &frmAuftragswesenVorbestellungen::cmdLoad_Click);
    connect(ui->cmdShowAll, &QPushButton::clicked, this, &frmAuftragswesenVorbestellungen::cmdShowAll_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmAuftragswesenVorbestellungen::cmdDelete_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->VorbestellungGrid, &forms::ListGrid::rowDoubleClicked, this,
            &frmAuftragswesenVorbestellungen::VorbestellungGrid_DblClick);
    forms::CloseOnEscape(this, ui->cmdClose);
    // Every store or deletion of a pre-order reaches this window through the shared signal, with
    // the number that went and the number stored, if any.
    connect(&orders::VorbestellungenGeaendert(), &orders::VorbestellungenSignal::changed, this,
            &frmAuftragswesenVorbestellungen::VorbestellungenGeaendert);

    const QDate heute = util::Now().date();
    // 33 dates from ten days back to 22 days ahead, so index 10 is today: on 15/03/2024 the list
    // runs from 05/03/2024 to 06/04/2024.
    for (int i = 0; i < 33; ++i) {
        ui->combo_AuftragsDatum->addItem(util::FormatGermanDate(heute.addDays(i - 10), u"dd/MM/yyyy"));
    }
    ui->combo_AuftragsDatum->setCurrentIndex(10);
    ui->combo_AuftragsDatum->setMinimumWidth(ui->combo_AuftragsDatum->sizeHint().width());
    // The designed width, or wider where the buttons' captions need it at the program's font.
    resize(size().expandedTo(minimumSizeHint()));
    // Opens on the pre-orders of the present day, the entry chosen just above.
    cmdLoad_Click();
}

frmAuftragswesenVorbestellungen::~frmAuftragswesenVorbestellungen() = default;

void frmAuftragswesenVorbestellungen::FormatGrid()
{
    // Wider than the old design's 700, 1000, 900 and 1000 twips, which cut the captions and dates at the
    // program's font.
    ui->VorbestellungGrid->SetColumn(0, QStringLiteral("Auftrags-Nr."), 1400, Qt::AlignCenter);
    ui->VorbestellungGrid->SetColumn(1, QStringLiteral("Lieferdatum"), 1500, Qt::AlignCenter);
    ui->VorbestellungGrid->SetColumn(2, QStringLiteral("Lieferzeit"), 1200, Qt::AlignCenter);
    ui->VorbestellungGrid->SetColumn(3, QStringLiteral("Kunden-Nr."), 1400, Qt::AlignCenter);
}

void frmAuftragswesenVorbestellungen::List(const QString& where, const QVariantList& values)
{
    // Cleared before every re-listing, so any list made here counts as one of a date or of all
    // until ShowVorbestellung sets the number after calling List.
    m_einzeln = 0;
    // An empty condition reads the whole table.
    m_dataControl->SetRecordSource(where.isEmpty() ? kSelect : kSelect + QStringLiteral(" WHERE ") + where,
                                   values);
    Refresh();
}

void frmAuftragswesenVorbestellungen::Refresh()
{
    try {
        // A failed read shows the message and leaves the grid as the control has it; FormatGrid
        // runs either way, so the captions are always set.
        m_dataControl->Refresh();
    } catch (const db::Error& error) {
        ReportReadFailure(error);
    }
    FormatGrid();
}

void frmAuftragswesenVorbestellungen::cmdLoad_Click()
{
    // An unparsable combo text leaves the list as it was.
    const QDate datum = util::ParseGermanDate(ui->combo_AuftragsDatum->currentText());
    if (datum.isValid()) {
        // The delivery date is stored as an OLE day number, so the chosen date is compared as that
        // number.
        List(QStringLiteral("lng_LieferDatum = ?"), {util::OleDay(datum)});
    }
}

void frmAuftragswesenVorbestellungen::cmdShowAll_Click()
{
    List(QString(), {});
}

void frmAuftragswesenVorbestellungen::ShowVorbestellung(qint32 nummer)
{
    List(QStringLiteral("lng_TrxNr = ?"), {nummer});
    // Set after List, because List resets it to 0.
    m_einzeln = nummer;
}

void frmAuftragswesenVorbestellungen::ShowDateInsteadOfOne()
{
    // The date taken is the one the combo shows, not the pre-order's own delivery date.
    if (m_einzeln > 0) {
        cmdLoad_Click();
    }
}

void frmAuftragswesenVorbestellungen::VorbestellungenGeaendert(qint32 gone, qint32 stored)
{
    // Only a change to the pre-order shown alone switches the list; for example, with 17 listed
    // and 17 stored again as 23 (gone 17, stored 23) the list shows 23. Any other change re-reads
    // with the same filter.
    if (m_einzeln > 0 && gone == m_einzeln) {
        if (stored > 0) {
            ShowVorbestellung(stored);
        } else {
            // A filter on a pre-order that is no more would hide every later one.
            cmdLoad_Click();
        }
        return;
    }
    Refresh();
}

std::optional<qint32> frmAuftragswesenVorbestellungen::CurrentVorbestellung() const
{
    const int row = ui->VorbestellungGrid->CurrentRow();
    // A row whose delivery-date cell does not parse as a date gives no pre-order, so the other
    // checks never see it.
    if (row < 0 || !util::ParseGermanDate(ui->VorbestellungGrid->CellText(row, 1)).isValid()) {
        return std::nullopt;
    }
    const std::optional<qint32> nummer = orders::TrxNrFromText(ui->VorbestellungGrid->CellText(row, 0));
    // Unreadable text and numbers of 0 or below count as none.
    if (!nummer || *nummer <= 0) {
        return std::nullopt;
    }
    return nummer;
}

void frmAuftragswesenVorbestellungen::cmdDelete_Click()
{
    const std::optional<qint32> nummer = CurrentVorbestellung();
    if (!nummer) {
        return;
    }
    if (!forms::AskYesNo(QStringLiteral("Vorbestellung Löschen"),
                         QStringLiteral("Möchten Sie diese Vorbestellung löschen?"))) {
        return;
    }
    // No refresh here: the deletion's change signal re-reads the list through
    // VorbestellungenGeaendert.
    orders::DeleteVorbestellung(*nummer); // the list follows the deletion
}

void frmAuftragswesenVorbestellungen::VorbestellungGrid_DblClick()
{
    const std::optional<qint32> nummer = CurrentVorbestellung();
    if (!nummer) {
        return;
    }
    // Order entry is reached only through the receiver interface; when the cast fails, the double
    // click does nothing.
    auto* empfaenger = dynamic_cast<orders::VorbestellungEmpfaenger*>(core::ShowWorkingWindow(
        QStringLiteral("frmAuftragswesenAuftragserfassung"), core::WindowShow::ModelessToFront));
    if (!empfaenger) {
        return;
    }
    // Order entry's own question: its order goes only when the operator lets it go.
    if (!empfaenger->DarfVerwerfen()) {
        return;
    }
    try {
        // Read only after the operator let the shown order go, so a kept order causes no read at
        // all.
        orders::GeladeneBestellung vorbestellung = orders::LoadVorbestellung(*nummer);
        // The order carries the moment it was opened as its order date and time.
        const QDateTime jetzt = util::Now();
        vorbestellung.Daten.Kopf.BestellDatum = jetzt.date();
        vorbestellung.Daten.Kopf.BestellZeit = util::FormatTimeOfDay(jetzt.time());
        empfaenger->ShowVorbestellung(vorbestellung);
    } catch (const db::Error& error) {
        ReportReadFailure(error);
    }
}
