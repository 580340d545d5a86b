/*
 * Lists quantity, turnover and VAT per product or category for a window of time or for whole
 * fictitious business days, with the two totals beneath. It also provides the time-of-day helpers
 * used by the window's time boxes. Every filter control calls
 * CalculateUmsatzArtikelandGruppenUmsatz, which builds the query in GridQuery, shows it through
 * the DataControl bound to the grid, sums two of its fields and keeps the query in m_shown.
 * cmdPrint_Click compares m_shown with the query of the controls as they stand, recomputes when
 * they differ and reads the printout's rows from the database again. TimeField, TimeFraction and
 * StepHour all parse through ParseTime, so the boxes, the step buttons and the query accept the
 * same texts.
 */
#include "app/reports/frmAuswertungenUmsatzProdukte.h"

#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/reports/ArtikelUmsatzQueries.h"
#include "app/reports/ReportFilter.h"
#include "app/reports/ReportStaging.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/OleDate.h"

#include "ui_frmAuswertungenUmsatzProdukte.h"

#include <QTime>

#include <cmath>

namespace {

// Leaving a time box puts back its first text when it holds no time.
class TimeField : public QObject {
public:
    // Parented to the box, so it lives and dies with it.
    TimeField(QLineEdit* field, QString fallback)
        : QObject(field), m_field(field), m_fallback(std::move(fallback))
    {
        forms::SelectAllOnFocus({field});
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // For example, "25:00" is no time, so leaving the from box puts back "00:00".
        if (watched == m_field && event->type() == QEvent::FocusOut &&
            !reports::TimeFraction(m_field->text()))
            m_field->setText(m_fallback);
        // The base returns false, so the box still gets its own focus-out.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_field;
    QString m_fallback;
};

} // namespace

namespace reports {

namespace {

QTime ParseTime(const QString& text)
{
    // "7:05" and "07:05" both match the first format, "7:05:30" only the second; surrounding
    // spaces are trimmed first. Anything else ends in an invalid QTime.
    for (const char* format : {"H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

} // namespace

std::optional<double> TimeFraction(const QString& text)
{
    const QTime time = ParseTime(text);
    if (!time.isValid())
        return std::nullopt;
    // Milliseconds over those of a whole day: "06:00" gives 21600000 / 86400000 = 0.25.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

QString TimeText(double fraction)
{
    // The default end 23/24 + 59/1440 gives 86340 seconds, which is "23:59". Seconds are rounded
    // first and then dropped by the format.
    return QTime(0, 0).addSecs(int(std::lround(fraction * 86400))).toString(QStringLiteral("HH:mm"));
}

QString StepHour(const QString& text, int hours)
{
    const QTime time = ParseTime(text);
    if (!time.isValid())
        return text;
    // addSecs wraps, so "23:30" one hour on is "00:30". The result has no seconds, so "7:05:30"
    // one hour back is "06:05".
    return time.addSecs(hours * 3600).toString(QStringLiteral("HH:mm"));
}

} // namespace reports

frmAuswertungenUmsatzProdukte::frmAuswertungenUmsatzProdukte(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmAuswertungenUmsatzProdukte>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(7650, 6900));

    // The grid reads its rows through this control, opened on the program's main database file.
    m_dataControl = new forms::DataControl(this);
    m_dataControl->setObjectName(QStringLiteral("DataControl"));
    m_dataControl->SetDatabaseFile(core::MainConnection.FilePath());
    ui->ArtikelGruppenDetailsGrid->SetDataControl(m_dataControl);

    m_period = new reports::PeriodFields(ui->txt_DatumVon, ui->txt_DatumBis, ui->cmdDatumVonBack,
                                         ui->cmdDatumVonFwd, ui->cmdDatumBisBack, ui->cmdDatumBisFwd, this);
    // The fallbacks are the same times StartZeit and EndZeit use for a text that is no time.
    new TimeField(ui->txt_TimeFrom, QStringLiteral("00:00"));
    new TimeField(ui->txt_TimeTo, QStringLiteral("23:59"));
    // A box holding no time keeps its text.
    const auto step = [](QLineEdit* field, int hours) {
        field->setText(reports::StepHour(field->text(), hours));
    };
    connect(ui->cmdTimeVonBack, &QPushButton::clicked, this, [=, this] { step(ui->txt_TimeFrom, -1); });
    connect(ui->cmdTimeVonFwd, &QPushButton::clicked, this, [=, this] { step(ui->txt_TimeFrom, 1); });
    connect(ui->cmdTimeBisBack, &QPushButton::clicked, this, [=, this] { step(ui->txt_TimeTo, -1); });
    connect(ui->cmdTimeBisFwd, &QPushButton::clicked, this, [=, this] { step(ui->txt_TimeTo, 1); });

    // Every change of breakdown, day mode or courier recomputes at once. clicked fires only for
    // the user; toggled below also fires for changes made in code, so the enabling always follows
    // the box.
    const auto calculate = [this] { CalculateUmsatzArtikelandGruppenUmsatz(); };
    connect(ui->cmdShow, &QPushButton::clicked, this, calculate);
    connect(ui->opt_Produkte, &QRadioButton::clicked, this, calculate);
    connect(ui->opt_Kategorien, &QRadioButton::clicked, this, calculate);
    connect(ui->check_FiktivesDatum, &QCheckBox::clicked, this, calculate);
    // The business day sets the times itself, so the time boxes say nothing while it is on.
    connect(ui->check_FiktivesDatum, &QCheckBox::toggled, this, [this](bool arbeitstag) {
        const QList<QWidget*> zeit{ui->txt_TimeFrom,  ui->txt_TimeTo,     ui->cmdTimeVonBack,
                                   ui->cmdTimeVonFwd, ui->cmdTimeBisBack, ui->cmdTimeBisFwd};
        for (QWidget* control : zeit)
            control->setEnabled(!arbeitstag);
    });
    connect(ui->combo_Kurier, &QComboBox::activated, this, calculate);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmAuswertungenUmsatzProdukte::cmdPrint_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);

    reports::FillKurierComboMitAlle(ui->combo_Kurier);
    // The callback refills the combo the same way as the line above.
    masterdata::KurierComboFolgen(ui->combo_Kurier,
                                  [this] { reports::FillKurierComboMitAlle(ui->combo_Kurier); });
    m_period->SetToday();
    const QString currency = core::SystemEinstellungen.txt_Currency;
    ui->lbl_UmsatzCcy->setText(QStringLiteral("Total Umsatz:") + QString(14, QLatin1Char(' ')) + currency);
    ui->lbl_MwstCcy->setText(QStringLiteral("Total Mehrwertsteuer:") + currency);
}

frmAuswertungenUmsatzProdukte::~frmAuswertungenUmsatzProdukte() = default;

// Text that is no time counts as 0.0, midnight.
double frmAuswertungenUmsatzProdukte::StartZeit() const
{
    return reports::TimeFraction(ui->txt_TimeFrom->text()).value_or(0.0);
}

double frmAuswertungenUmsatzProdukte::EndZeit() const
{
    // 23/24 + 59/1440 is about 0.99931, the fraction of 23:59.
    return reports::TimeFraction(ui->txt_TimeTo->text()).value_or(23.0 / 24 + 59.0 / 1440);
}

// The window of time: from the start day and time to the end day and time (both counted), or with the
// fictitious day the business days from the start day to the end day, each from the set hour up to, not
// including, the same hour of the next calendar day, so no order counts in two business days.
reports::Query frmAuswertungenUmsatzProdukte::GridQuery()
{
    // The period's first and last day, as day numbers.
    const int von = m_period->VonDay();
    const int bis = m_period->BisDay();
    // With the fictitious day the time boxes are ignored. lng_FiktiverTag is a fraction of a day,
    // as TimeText reads it in the printout.
    const reports::Zeitfenster zeitfenster =
        ui->check_FiktivesDatum->isChecked()
            ? reports::Arbeitstage(von, bis, core::SystemEinstellungen.lng_FiktiverTag)
            : reports::Zeitspanne(von, StartZeit(), bis, EndZeit());
    const reports::Gliederung gliederung =
        ui->opt_Produkte->isChecked() ? reports::Gliederung::Produkte : reports::Gliederung::Kategorien;
    return reports::ArtikelUmsatzQuery(gliederung, zeitfenster, reports::SelectedKurier(ui->combo_Kurier, 1),
                                       core::SystemEinstellungen.txt_Currency);
}

bool frmAuswertungenUmsatzProdukte::CalculateUmsatzArtikelandGruppenUmsatz()
{
    const reports::Query query = GridQuery();
    // Cleared first, so a failed ShowQuery leaves no query behind and the next print recomputes.
    m_shown.reset();
    if (!reports::ShowQuery(m_dataControl, query))
        return false;
    m_shown = query;
    double umsatz = 0;
    double mwst = 0;
    // Both fields are summed over every record: rows of 10.00 and 5.50 give a turnover total of
    // 15.50.
    const int umsatzField = m_dataControl->FieldIndex(QStringLiteral("TotalUmsatz"));
    const int mwstField = m_dataControl->FieldIndex(QStringLiteral("TotalMWST"));
    for (int row = 0; row < m_dataControl->RecordCount(); ++row) {
        umsatz += m_dataControl->Value(row, umsatzField).toDouble();
        mwst += m_dataControl->Value(row, mwstField).toDouble();
    }
    ui->lbl_UmsatzTotalPreis->setText(report::FormatValue(umsatz, QStringLiteral("#,0.00")));
    ui->lbl_MwstTotalPreis->setText(report::FormatValue(mwst, QStringLiteral("#,0.00")));
    // Printing becomes possible only once a list was shown.
    ui->cmdPrint->setEnabled(true);
    FormatGrid();
    return true;
}

void frmAuswertungenUmsatzProdukte::FormatGrid()
{
    // The display format of columns 3 and 4: two decimals followed by the currency.
    const QString betrag = QStringLiteral("0.00 ") + core::SystemEinstellungen.txt_Currency;
    auto* grid = ui->ArtikelGruppenDetailsGrid;
    // The widths leave room for the heading "Mehrwertsteuer" and for the scroll bar of a long list.
    grid->SetColumn(0, QStringLiteral("Produkt / Gruppe"), 2300, Qt::AlignLeft);
    grid->SetColumn(1, QStringLiteral("Menge"), 700, Qt::AlignHCenter);
    grid->SetColumn(2, QStringLiteral("Währung"), 900, Qt::AlignLeft);
    grid->SetColumn(3, QStringLiteral("Umsatz"), 1500, Qt::AlignRight, betrag);
    grid->SetColumn(4, QStringLiteral("Mehrwertsteuer"), 1600, Qt::AlignRight, betrag);
}

void frmAuswertungenUmsatzProdukte::cmdPrint_Click()
{
    // The list printed is the one of the controls as they stand: dates or times changed since the list
    // was shown are computed first.
    if ((!m_shown || GridQuery() != *m_shown) && !CalculateUmsatzArtikelandGruppenUmsatz())
        return;
    // The staged column names; the values of each row below follow this order.
    reports::Staging staging{
        QStringLiteral("PrintArtikelUmsatz"), {"Gruppe", "TotalMenge", "TotalUmsatz", "TotalMWSt"}, {}, {}};
    // The dates as typed in the boxes.
    staging.printSettings.insert(QStringLiteral("ArtikelUmsatzVonBis"),
                                 ui->txt_DatumVon->text() + QStringLiteral(" - ") + ui->txt_DatumBis->text());
    staging.printSettings.insert(QStringLiteral("Ccy"), core::SystemEinstellungen.txt_Currency);
    // The page names what the list is of, so a courier's page does not read like the whole period.
    const QString tag = ui->check_FiktivesDatum->isChecked()
                            ? QStringLiteral("Arbeitstag: %1 - %1")
                                  .arg(reports::TimeText(core::SystemEinstellungen.lng_FiktiverTag))
                            : QStringLiteral("Zeit: %1 - %2")
                                  .arg(reports::TimeText(StartZeit()), reports::TimeText(EndZeit()));
    // The label of the checked breakdown option goes on the page.
    const QRadioButton* gliederung = ui->opt_Produkte->isChecked() ? ui->opt_Produkte : ui->opt_Kategorien;
    staging.texts = {{QStringLiteral("courier"), ui->combo_Kurier->currentText()},
                     {QStringLiteral("breakdown"), gliederung->text()},
                     {QStringLiteral("day"), tag}};
    try {
        // Rows are read again from the database with the shown query, not taken from the grid; on
        // failure nothing is printed.
        staging.rows = reports::QueryRows(m_shown->sql, m_shown->values,
                                          {"Gruppe", "TotalMenge", "TotalUmsatz", "TotalMWST"});
    } catch (const db::Error& error) {
        reports::ShowQueryFailure(error);
        return;
    }
    reports::PrintReport(staging, QStringLiteral("rep_UmsatzProdukte.rpt"));
}
