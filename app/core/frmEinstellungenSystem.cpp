/*
 * Shows and edits the business-wide settings held in the global SystemEinstellungen record. The
 * constructor fills every list with its fixed choices (FillLists) before LoadMask selects the
 * stored values, because SelectValue only finds an entry that already exists and otherwise appends
 * one. The rate and transaction-number fields are checked as focus leaves them, through
 * eventFilter, and checked again by SaveMask. closeEvent runs SaveMask on every way of closing.
 * SaveMask builds a copy of the record from the controls, puts it in place and stores it,
 * restoring the previous record if storing throws.
 */
#include "app/core/frmEinstellungenSystem.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/modBenutzer.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportJob.h"

#include "ui_frmEinstellungenSystem.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {

using core::SystemEinstellungen;

// Shown by check_AnmeldungUser_Click when the login switch is turned on while no user holds the
// administrator right.
const QString kAnmeldungOhneAdministrator = QStringLiteral(
    "Die Anmeldung kann erst eingeschaltet werden, wenn ein Benutzer das Recht Administrator hat.");

// A list entry carries its value; the shown text is only its face.
void AddEntry(QComboBox* combo, const QString& text, const QVariant& value)
{
    combo->addItem(text, value);
}

// Pads to at least two digits with leading zeros: 5 gives "05", 120 stays "120".
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The machine's printers, each entry holding its name, with the stored one selected. An unset printer
// (prints go to the default printer) shows as such and stays unset unless the user picks a printer; a
// stored printer that is not installed (or not listed, the print system not answering) stays as an entry
// of its own, so closing the window keeps it instead of switching the receipts to another printer.
void FillPrinterList(QComboBox* combo, const QList<report::PrinterInfo>& installed, const QString& stored)
{
    // Only an unset printer gets the default entry with empty data, added first so it is the
    // current entry once the list is filled; a stored name never offers it.
    if (stored.isEmpty()) {
        AddEntry(combo, QStringLiteral("(Standarddrucker)"), QString());
    }
    for (const report::PrinterInfo& printer : installed) {
        AddEntry(combo, printer.name, printer.name);
    }
    if (stored.isEmpty()) {
        return;
    }
    // Example: stored "Kasse" with installed printers "A" and "B" gives A, B and "Kasse (nicht
    // verfügbar)"; the last entry, whose data is the bare "Kasse", becomes current.
    if (combo->findData(stored) < 0) {
        AddEntry(combo, QStringLiteral("%1 (nicht verfügbar)").arg(stored), stored);
    }
    // Looked up again because the entry may have just been appended.
    combo->setCurrentIndex(combo->findData(stored));
}

// Returns the entry's data, not its face: the default entry yields an empty name, and an
// unavailable one yields the stored name without its suffix.
QString ChosenPrinter(const QComboBox* combo)
{
    return combo->currentData().toString();
}

// Selects the entry holding value. A stored value the list does not offer is kept as an entry of its
// own, so closing the window writes it back unchanged.
void SelectValue(QComboBox* combo, const QVariant& value, const QString& textIfMissing)
{
    // Compares QVariant data, so the value passed must be of the same kind as the entries' data;
    // the loop stops at the first match.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // Example: a copy count stored as 12, with entries 1 to 10, appends "12" holding 12 and
    // selects it.
    combo->addItem(textIfMissing, value);
    combo->setCurrentIndex(combo->count() - 1);
}

QString RateText(double rate)
{
    // Always one decimal place: 8 gives "8.0", 7.7 gives "7.7".
    return QString::number(rate, 'f', 1);
}

// A VAT rate as typed: "7.7" or "7,7"; nothing when the text is no number.
std::optional<double> ReadRate(const QString& text)
{
    bool ok = false;
    const double rate = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // A text that parses but gives an infinite or NaN value is refused as well.
    if (!ok || !std::isfinite(rate)) {
        return std::nullopt;
    }
    return rate;
}

// Each hour is shown as a span from that hour to the same hour: 6 gives "06:00 - 06:00".
QString WorkingDayText(int hour)
{
    const QString time = TwoDigits(hour) + QStringLiteral(":00");
    return time + QStringLiteral(" - ") + time;
}

} // namespace

frmEinstellungenSystem::frmEinstellungenSystem(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmEinstellungenSystem>())
{
    ui->setupUi(this);
    // The window is deleted when it closes, so every opening builds a new one and LoadMask reads
    // the record afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog: a title, the system menu and the close box, neither minimised, maximised nor resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(forms::TwipsToPixels(8610, 6420));

    // Digits only, however they arrive (typed or pasted); at most nine, so the number fits its column.
    ui->txt_TrxNr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ui->txt_TrxNr));
    forms::SelectAllOnFocus({ui->txt_TrxNr});
    // With the filter installed, eventFilter sees focus leaving the two rate fields and the number
    // field, and Return or Enter pressed in the layout list.
    for (QWidget* field :
         {static_cast<QWidget*>(ui->txt_MWST1), static_cast<QWidget*>(ui->txt_MWST3),
          static_cast<QWidget*>(ui->txt_TrxNr), static_cast<QWidget*>(ui->combo_DruckVorlage)}) {
        field->installEventFilter(this);
    }

    // The lists are filled first because LoadMask selects among their entries, and SelectValue
    // appends an entry for any value not yet listed.
    FillLists();
    LoadMask();

    // Connected to clicked, not toggled, so only a user's click runs the administrator check; the
    // setChecked calls in LoadMask and in the check itself do not.
    connect(ui->check_AnmeldungUser, &QCheckBox::clicked, this,
            &frmEinstellungenSystem::check_AnmeldungUser_Click);
    connect(ui->cmdPreview, &QPushButton::clicked, this, &frmEinstellungenSystem::cmdPreview_Click);
    // Closing goes through closeEvent, which saves the settings.
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    forms::CloseOnEscape(this, ui->cmdClose);
}

frmEinstellungenSystem::~frmEinstellungenSystem() = default;

void frmEinstellungenSystem::FillLists()
{
    // The entry data are ints; LoadMask compares the stored counts with them, and SaveMask reads
    // them back with toInt.
    for (int copies = 1; copies <= 10; ++copies) {
        AddEntry(ui->combo_Printer1_Copies, TwoDigits(copies), copies);
        AddEntry(ui->combo_Printer2_Copies, TwoDigits(copies), copies);
    }
    // The data run from 0 to 3 while the faces count from 1: layout 0 shows as "Vorlage Nr. 1".
    for (int layout = 0; layout < 4; ++layout) {
        AddEntry(ui->combo_DruckVorlage, QStringLiteral("Vorlage Nr. %1").arg(layout + 1), layout);
    }
    // The data is the hour; SaveMask turns it into a fraction of a day.
    for (int hour = 0; hour < 24; ++hour) {
        AddEntry(ui->combo_FiktiverTag, WorkingDayText(hour), hour);
    }
    // 10 to 90 in steps of five, 100 to 240 in steps of ten, then 270 to 360 in steps of thirty:
    // 17 + 15 + 4 = 36 entries.
    QList<int> minutes;
    for (int m = 10; m <= 90; m += 5) {
        minutes << m;
    }
    for (int m = 100; m <= 240; m += 10) {
        minutes << m;
    }
    minutes << 270 << 300 << 330 << 360;
    for (int m : minutes) {
        AddEntry(ui->combo_StandardLieferzeit, QString::number(m), m);
    }
    for (int m = 0; m <= 180; m += 10) {
        AddEntry(ui->combo_VorbestellungAutomatisch, TwoDigits(m), m);
    }
    for (int h = 0; h <= 6; ++h) {
        AddEntry(ui->combo_VorbestellungBuchung, TwoDigits(h), h);
    }
    // The first entry added becomes current, so CHF and Deutsch stand when nothing is stored.
    AddEntry(ui->combo_Currency, QStringLiteral("CHF"), QStringLiteral("CHF"));
    AddEntry(ui->combo_Currency, QStringLiteral("EUR"), QStringLiteral("EUR"));
    AddEntry(ui->combo_Language, QStringLiteral("Deutsch"), QStringLiteral("Deutsch"));
}

void frmEinstellungenSystem::LoadMask()
{
    // A reference to the global record, not a copy.
    const core::SystemEinstellungenRecord& s = SystemEinstellungen;

    // Only an administrator can lift the restriction again while logins are required.
    const bool administrator = core::HasRecht(core::BenutzerRechte.Administrator);
    ui->check_EditierungBestellungen->setChecked(s.lng_EditierungBestellungen != 0);
    // Anyone may switch the restriction on. Example: a stored 1 with a user who is not an
    // administrator leaves the box checked and disabled.
    ui->check_EditierungBestellungen->setEnabled(s.lng_EditierungBestellungen == 0 || administrator);
    // Without a login every right is granted at the next start, so only an administrator may switch it off.
    ui->check_AnmeldungUser->setChecked(s.lng_AnmeldungBenutzer != 0);
    ui->check_AnmeldungUser->setEnabled(s.lng_AnmeldungBenutzer == 0 || administrator);

    // No value means the print system did not answer; the warning is shown, and both lists are
    // still filled, with only the default or stored entry.
    const std::optional<QList<report::PrinterInfo>> installed = report::InstalledPrinters();
    if (!installed) {
        forms::Message(QStringLiteral("System Einstellungen"),
                       report::PrintSystemSilentText() +
                           QStringLiteral(" Die eingerichteten Drucker können nicht angezeigt werden."),
                       forms::Icon::Warning);
    }
    FillPrinterList(ui->combo_Printer1_Name, installed.value_or(QList<report::PrinterInfo>{}),
                    s.txt_Printer1_Name);
    FillPrinterList(ui->combo_Printer2_Name, installed.value_or(QList<report::PrinterInfo>{}),
                    s.txt_Printer2_Name);

    SelectValue(ui->combo_Printer1_Copies, s.lng_Printer1_Copies, TwoDigits(s.lng_Printer1_Copies));
    SelectValue(ui->combo_Printer2_Copies, s.lng_Printer2_Copies, TwoDigits(s.lng_Printer2_Copies));
    ui->check_Printer1_Status->setChecked(s.lng_Printer1_Status != 0);
    ui->check_Printer2_Status->setChecked(s.lng_Printer2_Status != 0);
    // The qint16 fields are cast to int so that they match the int data of the entries.
    SelectValue(ui->combo_DruckVorlage, int(s.lng_VorlageBestellung),
                QStringLiteral("Vorlage Nr. %1").arg(s.lng_VorlageBestellung + 1));
    ui->txt_Werbetext->setText(s.txt_Werbetext);
    ui->txt_MWST1->setText(RateText(s.dbl_MWStSatz1));
    ui->txt_MWST3->setText(RateText(s.dbl_MWStSatz3));
    ui->txt_VATNummer->setText(s.txt_VATNummer);
    ui->check_NoVAT->setChecked(s.lng_NoVATStatus != 0);
    ui->check_VorbestellungAutomatisch->setChecked(s.lng_VorbestellungAutomatischStatus != 0);
    SelectValue(ui->combo_VorbestellungAutomatisch, int(s.lng_VorbestellungAutomatischZeit),
                TwoDigits(s.lng_VorbestellungAutomatischZeit));
    ui->check_VorbestellungBuchung->setChecked(s.lng_VorbestellungBuchungStatus != 0);
    SelectValue(ui->combo_VorbestellungBuchung, int(s.lng_VorbestellungBuchungZeit),
                TwoDigits(s.lng_VorbestellungBuchungZeit));
    SelectValue(ui->combo_StandardLieferzeit, int(s.lng_StandardLieferzeit),
                QString::number(s.lng_StandardLieferzeit));

    // The working day starts on a whole hour; any other stored fraction is kept as it is.
    const double hours = s.lng_FiktiverTag * 24;
    // Example: 0.25 of a day is 6 h, which rounds to 6 within 1e-6, so index 6 ("06:00 - 06:00")
    // is chosen; the index equals the hour because FillLists adds the hours 0 to 23 in order.
    const long hour = std::lround(hours);
    if (std::abs(hours - double(hour)) < 1e-6 && hour >= 0 && hour < 24) {
        ui->combo_FiktiverTag->setCurrentIndex(int(hour));
    } else {
        // Example: 0.3 of a day is 7.2 h, so an entry "7.20 h" holding the double 0.3 is appended
        // and selected, and SaveMask writes 0.3 back unchanged.
        SelectValue(ui->combo_FiktiverTag, s.lng_FiktiverTag,
                    QString::number(hours, 'f', 2) + QStringLiteral(" h"));
    }
    ui->txt_TrxNr->setText(QString::number(s.lng_InitTrxNr));

    // An empty stored text leaves the first entry selected, and SaveMask then stores that entry's
    // value.
    if (!s.txt_Sprache.isEmpty()) {
        SelectValue(ui->combo_Language, s.txt_Sprache, s.txt_Sprache);
    }
    if (!s.txt_Currency.isEmpty()) {
        SelectValue(ui->combo_Currency, s.txt_Currency, s.txt_Currency);
    }
}

// Returns true only for Return or Enter in the layout list, swallowing the key after opening the
// preview; every other event, focus-out included, also reaches the field.
bool frmEinstellungenSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui->txt_MWST1) {
            LeaveRate(ui->txt_MWST1, SystemEinstellungen.dbl_MWStSatz1);
        } else if (watched == ui->txt_MWST3) {
            LeaveRate(ui->txt_MWST3, SystemEinstellungen.dbl_MWStSatz3);
        } else if (watched == ui->txt_TrxNr) {
            LeaveTrxNr();
        }
    } else if (event->type() == QEvent::KeyPress && watched == ui->combo_DruckVorlage) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdPreview_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The field is rewritten every time it is left. Valid text gets its one-decimal form; invalid or
// out-of-range text becomes current, which callers pass as the stored rate, not the field's
// earlier text. Example: "7,7" becomes "7.7", "abc" becomes the stored rate, and "150" warns and
// then becomes the stored rate.
void frmEinstellungenSystem::LeaveRate(QLineEdit* field, double current)
{
    std::optional<double> rate = ReadRate(field->text());
    // A rate below 0 or above 100 % would turn every order's VAT and net around; it is refused.
    if (rate && (*rate < 0 || *rate > 100)) {
        rate.reset();
        forms::Message(QStringLiteral("Ungültige Eingabe"),
                       QStringLiteral("Bitte geben Sie einen Mehrwertsteuersatz von 0 bis 100 % ein."));
    }
    field->setText(RateText(rate.value_or(current)));
}

void frmEinstellungenSystem::LeaveTrxNr()
{
    bool ok = false;
    // An empty field, which the validator allows, fails toInt and gets the stored start number
    // back; nine digits at most (999999999) fit an int.
    ui->txt_TrxNr->text().toInt(&ok);
    if (!ok) {
        ui->txt_TrxNr->setText(QString::number(SystemEinstellungen.lng_InitTrxNr));
    }
}

void frmEinstellungenSystem::check_AnmeldungUser_Click(bool checked)
{
    // A required login that no one can administer would lock everyone out at the next start.
    bool administrator = false;
    // The query runs on every click, whether the box is being turned on or off; if it throws, the
    // box is left unchecked either way and the error is shown.
    try {
        administrator = core::AdministratorExists();
    } catch (const db::Error& error) {
        ui->check_AnmeldungUser->setChecked(false);
        forms::Message(QStringLiteral("System Einstellungen"), error.text(), forms::Icon::Critical);
        return;
    }
    // Turning the switch off needs no administrator.
    if (checked && !administrator) {
        ui->check_AnmeldungUser->setChecked(false);
        forms::Message(QStringLiteral("Ungültige Eingabe"), kAnmeldungOhneAdministrator);
    }
}

void frmEinstellungenSystem::cmdPreview_Click()
{
    const QString layout = report::ReceiptLayoutName(ui->combo_DruckVorlage->currentData().toInt());
    // An empty layout name for the chosen entry ends the preview without a message.
    if (layout.isEmpty()) {
        return;
    }
    // The report's destination is a maximised window, with the print database as its data.
    report::ReportJob job;
    job.ReportFileName = report::LayoutPath(layout);
    job.DataFiles = {core::PrintDatabasePath};
    job.Destination = report::ReportDestination::Window;
    job.WindowState = report::ReportWindowState::Maximized;
    job.PrintReport();
}

bool frmEinstellungenSystem::SaveMask()
{
    // Text still in a field that has not been left counts as left.
    LeaveRate(ui->txt_MWST1, SystemEinstellungen.dbl_MWStSatz1);
    LeaveRate(ui->txt_MWST3, SystemEinstellungen.dbl_MWStSatz3);
    LeaveTrxNr();

    // Starts from a copy of the record, so fields this window does not show keep their values.
    core::SystemEinstellungenRecord s = SystemEinstellungen;
    s.lng_EditierungBestellungen = ui->check_EditierungBestellungen->isChecked() ? 1 : 0;
    s.lng_AnmeldungBenutzer = ui->check_AnmeldungUser->isChecked() ? 1 : 0;
    s.txt_Printer1_Name = ChosenPrinter(ui->combo_Printer1_Name);
    s.txt_Printer2_Name = ChosenPrinter(ui->combo_Printer2_Name);
    s.lng_Printer1_Copies = ui->combo_Printer1_Copies->currentData().toInt();
    s.lng_Printer2_Copies = ui->combo_Printer2_Copies->currentData().toInt();
    s.lng_Printer1_Status = ui->check_Printer1_Status->isChecked() ? 1 : 0;
    s.lng_Printer2_Status = ui->check_Printer2_Status->isChecked() ? 1 : 0;
    s.lng_VorlageBestellung = qint16(ui->combo_DruckVorlage->currentData().toInt());
    s.txt_Werbetext = ui->txt_Werbetext->text();
    // After LeaveRate the text reads back as a number; value_or keeps the old rate if it does not.
    s.dbl_MWStSatz1 = ReadRate(ui->txt_MWST1->text()).value_or(s.dbl_MWStSatz1);
    s.dbl_MWStSatz3 = ReadRate(ui->txt_MWST3->text()).value_or(s.dbl_MWStSatz3);
    s.txt_VATNummer = ui->txt_VATNummer->text();
    s.lng_NoVATStatus = ui->check_NoVAT->isChecked() ? 1 : 0;
    const QVariant day = ui->combo_FiktiverTag->currentData();
    // An Int entry is a listed hour and becomes a fraction of a day (6 becomes 0.25); an entry
    // that SelectValue appended holds the stored double and is written back as it is.
    s.lng_FiktiverTag = day.typeId() == QMetaType::Int ? day.toInt() / 24.0 : day.toDouble();
    s.lng_StandardLieferzeit = qint16(ui->combo_StandardLieferzeit->currentData().toInt());
    s.lng_VorbestellungAutomatischStatus = ui->check_VorbestellungAutomatisch->isChecked() ? 1 : 0;
    s.lng_VorbestellungAutomatischZeit = qint16(ui->combo_VorbestellungAutomatisch->currentData().toInt());
    s.lng_VorbestellungBuchungStatus = ui->check_VorbestellungBuchung->isChecked() ? 1 : 0;
    s.lng_VorbestellungBuchungZeit = qint16(ui->combo_VorbestellungBuchung->currentData().toInt());
    // LeaveTrxNr above guarantees that the text is a number here.
    s.lng_InitTrxNr = ui->txt_TrxNr->text().toInt();
    s.txt_Currency = ui->combo_Currency->currentData().toString();
    s.txt_Sprache = ui->combo_Language->currentData().toString();

    // SaveSystemEinstellungen takes no arguments, so the new record is put in place first, and the
    // previous one is kept to undo the change if storing throws.
    const core::SystemEinstellungenRecord before = SystemEinstellungen;
    SystemEinstellungen = s;
    try {
        core::SaveSystemEinstellungen();
    } catch (const db::Error& error) {
        SystemEinstellungen = before;
        forms::Message(QStringLiteral("System Einstellungen"),
                       QStringLiteral("Die System Einstellungen konnten nicht gespeichert werden.\n\n") +
                           error.text(),
                       forms::Icon::Critical);
        return false;
    }
    return true;
}

void frmEinstellungenSystem::closeEvent(QCloseEvent* event)
{
    // After a failed save the window stays open with the user's entries; the next close tries to
    // save again.
    if (!SaveMask()) {
        event->ignore();
        return;
    }
    event->accept();
}
