/*
 * Edits the shop's ordering hours and delivery settings. BuildRows creates one row per weekday:
 * editable hour and minute boxes for a midday and an evening period, each with a "closed" box.
 * LoadBestellzeiten then fills those rows and the pickup and last-order fields from storage, so it
 * must run after BuildRows. While editing, the two minute fields are rounded or reset when they
 * lose the focus. Saving checks every field and stops at the first bad one without storing
 * anything. Only when all are valid are the seven days and the settings handed to
 * shop::SaveBestellzeiten together.
 */
#include "app/shop/frmOnlineShopSettingsBestellzeiten.h"

#include "app/core/modFunctions.h"
#include "app/masterdata/StoreFailure.h"
#include "app/shop/modOnlineShopSettingsBestellzeiten.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"

#include "ui_frmOnlineShopSettingsBestellzeiten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>

#include <cmath>
#include <optional>

namespace {

const QString kInvalid = QStringLiteral("Fehlerhafte Eingabe");

// Typed text is never added as an item (NoInsert), so the list stays fixed. Items are i*step with
// two digits: count 24 step 1 gives "00" to "23", count 12 step 5 gives "00" to "55".
QComboBox* TimeCombo(QWidget* parent, const QString& name, int count, int step)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < count; ++i)
        combo->addItem(QStringLiteral("%1").arg(i * step, 2, 10, QLatin1Char('0')));
    return combo;
}

// Pads to two digits, e.g. 7 becomes "07", to match the combo items.
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A whole number from lowest to highest as typed into a time box, else nullopt.
std::optional<int> WholeNumber(const QString& text, int lowest, int highest)
{
    bool ok = false;
    // toInt rejects decimals, so "12.5" fails while " 12 " passes after trimming.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The forms runtime's numeric test: sign, decimals, exponent and surrounding blanks.
std::optional<double> Numeric(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Accepts forms such as "1e2" (100) or "-3.5". A result that is infinite or not a number is
    // refused.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

frmOnlineShopSettingsBestellzeiten::frmOnlineShopSettingsBestellzeiten(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmOnlineShopSettingsBestellzeiten>())
{
    ui->setupUi(this);
    // Closing deletes the window, so each opening builds and loads it anew.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildRows();
    resize(forms::TwipsToPixels(12500, 7600));

    connect(ui->cmdSave, &QPushButton::clicked, this, &frmOnlineShopSettingsBestellzeiten::cmdSave_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cmdInternet, &QPushButton::clicked, this, [] { core::ShowOnlineShopTransfer(); });
    forms::CloseOnEscape(this, ui->cmdClose);

    forms::SelectAllOnFocus({ui->txt_Abholzeit, ui->txt_LastOrder});
    auto* enter = new forms::EnterChain(this);
    enter->Link({ui->txt_Abholzeit, ui->txt_LastOrder}, forms::EnterChain::Wrap);
    // Both fields route their focus loss through eventFilter to CorrectMinutes.
    ui->txt_Abholzeit->installEventFilter(this);
    ui->txt_LastOrder->installEventFilter(this);

    LoadBestellzeiten();
}

frmOnlineShopSettingsBestellzeiten::~frmOnlineShopSettingsBestellzeiten() = default;

void frmOnlineShopSettingsBestellzeiten::BuildRows()
{
    static const char* const kLabels[] = {"lblMonday", "lblTuesday",  "lblWednesday", "lblThursday",
                                          "lblFriday", "lblSaturday", "lblSunday"};
    static const char* const kDays[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
    QGridLayout* grid = ui->layoutTage;
    // Weekday i (1 Monday to 7 Sunday) goes in grid row i: the label in column 0, the twelve cells
    // in columns 1 to 12.
    for (int i = 1; i <= 7; ++i) {
        const QString n = QString::number(i);
        auto* label = new QLabel(QString::fromUtf8(kDays[i - 1]), this);
        label->setObjectName(QString::fromLatin1(kLabels[i - 1]));
        // The names carry the weekday number, e.g. "checkEveningClose_3" for Wednesday.
        auto closed = [&](const QString& name) {
            auto* box = new QCheckBox(QStringLiteral("geschlossen"), this);
            box->setObjectName(name + QLatin1Char('_') + n);
            return box;
        };
        // m_tage is indexed by the weekday number itself, from 1 to 7.
        Tag& t = m_tage[size_t(i)];
        t.middayFromHours = TimeCombo(this, QStringLiteral("comboMiddayStundenFrom_") + n, 24, 1);
        t.middayFromMinutes = TimeCombo(this, QStringLiteral("comboMiddayMinutenFrom_") + n, 12, 5);
        t.middayToHours = TimeCombo(this, QStringLiteral("comboMiddayStundenTo_") + n, 24, 1);
        t.middayToMinutes = TimeCombo(this, QStringLiteral("comboMiddayMinutenTo_") + n, 12, 5);
        t.middayClosed = closed(QStringLiteral("checkMiddayClose"));
        t.eveningFromHours = TimeCombo(this, QStringLiteral("comboEveningStundenFrom_") + n, 24, 1);
        t.eveningFromMinutes = TimeCombo(this, QStringLiteral("comboEveningMinutenFrom_") + n, 12, 5);
        t.eveningToHours = TimeCombo(this, QStringLiteral("comboEveningStundenTo_") + n, 24, 1);
        t.eveningToMinutes = TimeCombo(this, QStringLiteral("comboEveningMinutenTo_") + n, 12, 5);
        t.eveningClosed = closed(QStringLiteral("checkEveningClose"));
        grid->addWidget(label, i, 0);
        const QList<QWidget*> cells{
            t.middayFromHours,  t.middayFromMinutes,  new QLabel(QStringLiteral("-"), this),
            t.middayToHours,    t.middayToMinutes,    t.middayClosed,
            t.eveningFromHours, t.eveningFromMinutes, new QLabel(QStringLiteral("-"), this),
            t.eveningToHours,   t.eveningToMinutes,   t.eveningClosed};
        for (int c = 0; c < cells.size(); ++c)
            grid->addWidget(cells[c], i, c + 1);
    }
}

void frmOnlineShopSettingsBestellzeiten::LoadBestellzeiten()
{
    try {
        for (const shop::Bestellzeit& b : shop::LoadBestellzeiten()) {
            // The stored weekday picks the row directly, so it must lie in 1 to 7 as BuildRows
            // numbered them.
            const Tag& t = m_tage[size_t(b.lngWochentag)];
            // setEditText shows a value even when it is not an item: a stored minute of 7 shows
            // "07", though only multiples of five are listed.
            t.middayFromHours->setEditText(TwoDigits(b.lngMittagVonStunden));
            t.middayFromMinutes->setEditText(TwoDigits(b.lngMittagVonMinuten));
            t.middayToHours->setEditText(TwoDigits(b.lngMittagBisStunden));
            t.middayToMinutes->setEditText(TwoDigits(b.lngMittagBisMinuten));
            t.middayClosed->setChecked(b.lngMittagGeschlossen != 0);
            t.eveningFromHours->setEditText(TwoDigits(b.lngAbendVonStunden));
            t.eveningFromMinutes->setEditText(TwoDigits(b.lngAbendVonMinuten));
            t.eveningToHours->setEditText(TwoDigits(b.lngAbendBisStunden));
            t.eveningToMinutes->setEditText(TwoDigits(b.lngAbendBisMinuten));
            t.eveningClosed->setChecked(b.lngAbendGeschlossen != 0);
        }
        // Without stored settings the four fields keep their empty or default state.
        if (const auto l = shop::LoadLieferzeiten()) {
            ui->txt_Abholzeit->setText(QString::number(l->lng_Abholzeit));
            ui->txt_LastOrder->setText(QString::number(l->lng_LastOrder));
            (l->lng_ShopStatus != 0 ? ui->opt_ShopStatus_1 : ui->opt_ShopStatus_0)->setChecked(true);
            ui->txt_EMailAdress->setText(l->txt_EMailAdresse);
        }
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Bestellzeiten"),
                                       QStringLiteral("Die Bestellzeiten konnten nicht geladen werden."),
                                       error.text());
    }
}

bool frmOnlineShopSettingsBestellzeiten::eventFilter(QObject* watched, QEvent* event)
{
    // While the message box of a correction is open, the field's own focus loss is ignored through
    // m_correcting.
    if (event->type() == QEvent::FocusOut && !m_correcting &&
        (watched == ui->txt_Abholzeit || watched == ui->txt_LastOrder))
        CorrectMinutes(static_cast<QLineEdit*>(watched));
    return QWidget::eventFilter(watched, event);
}

void frmOnlineShopSettingsBestellzeiten::CorrectMinutes(QLineEdit* field)
{
    const std::optional<double> value = Numeric(field->text());
    // lround rounds half away from zero: "12.5" becomes "13" and "-0.4" becomes "0". "-1" or "abc"
    // falls through to the message.
    if (value && std::lround(*value) >= 0) {
        field->setText(QString::number(std::lround(*value)));
        return;
    }
    // A message box takes the focus; the guard keeps that from correcting the field a second time.
    m_correcting = true;
    forms::Message(QStringLiteral("Ungültige Eingabe"),
                   field == ui->txt_Abholzeit
                       ? QStringLiteral("Bitte geben Sie eine gültige Abholzeit ein.")
                       : QStringLiteral("Bitte geben Sie eine gültige letzte Bestellzeit ein."),
                   forms::Icon::None);
    // An invalid entry is replaced by 0, not restored to its old value.
    field->setText(QStringLiteral("0"));
    m_correcting = false;
}

void frmOnlineShopSettingsBestellzeiten::cmdSave_Click()
{
    struct Check {
        QLineEdit* field;
        const char* text;
    };
    // The same texts serve the emptiness check here and the number check on the two minute fields
    // below.
    const Check required[] = {
        {ui->txt_Abholzeit, "Bitte geben Sie eine gültige Abholzeit ein."},
        {ui->txt_LastOrder, "Bitte geben Sie eine gültige letzte Bestellzeit ein."},
        {ui->txt_EMailAdress, "Bitte geben Sie eine gültige e-mail Adresse ein."},
    };
    for (const Check& check : required) {
        if (check.field->text().trimmed().isEmpty()) {
            forms::Message(kInvalid, QString::fromUtf8(check.text), forms::Icon::None);
            return;
        }
    }
    // The minute fields are corrected when they lose the focus; one still holding it is checked here.
    for (const Check& check : {required[0], required[1]}) {
        // An entry such as "12.5" or "1000" fails here rather than being rounded, and the field
        // gets the focus back.
        if (!WholeNumber(check.field->text(), 0, 999)) {
            forms::Message(kInvalid, QString::fromUtf8(check.text), forms::Icon::None);
            check.field->setFocus();
            return;
        }
    }

    QList<shop::Bestellzeit> tage;
    // Each weekday becomes one Bestellzeit; a single invalid box on any day aborts the save before
    // anything is stored.
    for (int i = 1; i <= 7; ++i) {
        const Tag& t = m_tage[size_t(i)];
        struct Field {
            QComboBox* combo;
            int highest;
            int* target;
        };
        shop::Bestellzeit b;
        b.lngWochentag = i;
        // The highest bound both limits the value and picks the message: 23 for hours, 59 for
        // minutes.
        const Field fields[] = {
            {t.middayFromHours, 23, &b.lngMittagVonStunden},
            {t.middayFromMinutes, 59, &b.lngMittagVonMinuten},
            {t.middayToHours, 23, &b.lngMittagBisStunden},
            {t.middayToMinutes, 59, &b.lngMittagBisMinuten},
            {t.eveningFromHours, 23, &b.lngAbendVonStunden},
            {t.eveningFromMinutes, 59, &b.lngAbendVonMinuten},
            {t.eveningToHours, 23, &b.lngAbendBisStunden},
            {t.eveningToMinutes, 59, &b.lngAbendBisMinuten},
        };
        for (const Field& f : fields) {
            // currentText of the editable box is what was typed: "7" passes though it is not in
            // the list, "60" minutes fails.
            const std::optional<int> value = WholeNumber(f.combo->currentText(), 0, f.highest);
            if (!value) {
                forms::Message(kInvalid,
                               f.highest == 23
                                   ? QStringLiteral("Bitte geben Sie eine gültige Stunde (0 bis 23) ein.")
                                   : QStringLiteral("Bitte geben Sie eine gültige Minute (0 bis 59) ein."),
                               forms::Icon::None);
                f.combo->setFocus();
                return;
            }
            *f.target = *value;
        }
        // The closed boxes are stored as 1 or 0; the times of a closed period are still checked
        // and stored.
        b.lngMittagGeschlossen = t.middayClosed->isChecked() ? 1 : 0;
        b.lngAbendGeschlossen = t.eveningClosed->isChecked() ? 1 : 0;
        tage << b;
    }
    shop::Lieferzeiten l;
    // Already checked as whole numbers from 0 to 999, so toInt cannot fail here.
    l.lng_Abholzeit = ui->txt_Abholzeit->text().trimmed().toInt();
    l.lng_LastOrder = ui->txt_LastOrder->text().trimmed().toInt();
    // Stored as -1 or 0. Loading treats any nonzero value as option 1, so the choice survives a
    // round trip.
    l.lng_ShopStatus = ui->opt_ShopStatus_1->isChecked() ? -1 : 0;
    l.txt_EMailAdresse = ui->txt_EMailAdress->text();
    try {
        // The days and the settings are saved in one call. On failure the form keeps every entry
        // so the save can be repeated.
        shop::SaveBestellzeiten(tage, l);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Bestellzeiten"),
                                       QStringLiteral("Die Bestellzeiten konnten nicht gespeichert werden."),
                                       error.text());
        return;
    }
    // The confirmation appears only after a store that threw no error.
    forms::Message(QStringLiteral("Bestellzeiten"), QStringLiteral("Die Bestellzeiten wurden abgespeichert."),
                   forms::Icon::None);
}
