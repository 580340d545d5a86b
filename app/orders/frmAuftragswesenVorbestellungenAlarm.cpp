/*
 * Shows the number of a due pre-order in a small window that stays above the others, and keeps it
 * out of sight while any modal window is open. ShowAlarm arms m_faellig and leaves the decision to
 * ShowWhenFree. An application-wide event filter hides the alarm when a modal window appears and
 * schedules ShowWhenFree again when one opens or closes. The pre-order change signal either
 * replaces the number named or disarms the alarm.
 */
#include "app/orders/frmAuftragswesenVorbestellungenAlarm.h"

#include "app/core/modSystemEinstellungen.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/Clock.h"

#include "ui_frmAuftragswesenVorbestellungenAlarm.h"

#include <QApplication>
#include <QTimer>

frmAuftragswesenVorbestellungenAlarm::frmAuftragswesenVorbestellungenAlarm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::frmAuftragswesenVorbestellungenAlarm>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Together with the NoFocus policy, showing the alarm leaves the keyboard focus where the
    // operator is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    connect(ui->txt_AuftragsNr, &QPushButton::clicked, this,
            &frmAuftragswesenVorbestellungenAlarm::txt_AuftragsNr_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Installed on the application, so the Show and Hide events of every widget pass through
    // eventFilter.
    qApp->installEventFilter(this);
    connect(&orders::VorbestellungenGeaendert(), &orders::VorbestellungenSignal::changed, this,
            [this](qint32 gone, qint32) { VorbestellungenGeaendert(gone); });
}

frmAuftragswesenVorbestellungenAlarm::~frmAuftragswesenVorbestellungenAlarm() = default;

void frmAuftragswesenVorbestellungenAlarm::ShowAlarm(const QString& nummer)
{
    ui->txt_AuftragsNr->setText(nummer);
    // Armed before ShowWhenFree, which does nothing unarmed; it stays armed while a modal box
    // keeps the window hidden.
    m_faellig = true;
    ShowWhenFree();
}

void frmAuftragswesenVorbestellungenAlarm::ShowWhenFree()
{
    if (!m_faellig) {
        return;
    }
    if (QApplication::activeModalWidget()) {
        hide();
        return;
    }
    // Centred only when it first appears; shown again while visible, it keeps its place.
    if (!isVisible()) {
        adjustSize();
        forms::CenterOnScreen(this);
    }
    show();
    raise();
}

bool frmAuftragswesenVorbestellungenAlarm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched != this &&
        watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            if (event->type() == QEvent::Show) {
                // Hidden at once on a modal Show, so the box is never covered.
                hide();
            }
            // Decided once the box has entered or left its modal state.
            QTimer::singleShot(0, this, &frmAuftragswesenVorbestellungenAlarm::ShowWhenFree);
        }
    }
    // The event is never consumed; every widget still gets it.
    return QWidget::eventFilter(watched, event);
}

void frmAuftragswesenVorbestellungenAlarm::VorbestellungenGeaendert(qint32 gone)
{
    // Unreadable button text gives nullopt, which never equals a positive number that went.
    const std::optional<qint32> genannt = orders::TrxNrFromText(ui->txt_AuftragsNr->text());
    if (!m_faellig || gone <= 0 || genannt != gone) {
        return;
    }
    std::optional<qint32> faellig;
    try {
        // After a read error the result stays empty, so the alarm is disarmed and hidden below.
        faellig = orders::GetFaelligeVorbestellung(
            util::Now(), core::SystemEinstellungen.lng_VorbestellungAutomatischZeit);
    } catch (const db::Error& error) {
        // The pre-order named is gone all the same: the alarm no longer names it.
        forms::Message(QStringLiteral("Vorbestellung"),
                       QStringLiteral("Die Vorbestellungen konnten nicht geprüft werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
    if (faellig) {
        ShowAlarm(QString::number(*faellig));
        return;
    }
    m_faellig = false;
    hide();
}

QString frmAuftragswesenVorbestellungenAlarm::AuftragsNr() const
{
    return ui->txt_AuftragsNr->text();
}

void frmAuftragswesenVorbestellungenAlarm::txt_AuftragsNr_Click()
{
    if (const std::optional<qint32> nummer = orders::TrxNrFromText(ui->txt_AuftragsNr->text())) {
        // An unreadable number just closes the window; closing deletes it (WA_DeleteOnClose).
        orders::GetVorbestellungInfo(*nummer);
    }
    close();
}
