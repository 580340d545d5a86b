#include "app/core/CallerIdentification.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/modAnruferListe.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/util/Clock.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace core {

namespace {

QPointer<CallerIdentification>& Current()
{
    static QPointer<CallerIdentification> current;
    return current;
}

QPixmap Lamp(const QColor& colour)
{
    QPixmap lamp(18, 18);
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 1.5));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, 14, 14));
    return lamp;
}

void SetVisible(QWidget* form, const char* name, bool visible)
{
    if (QWidget* widget = form->findChild<QWidget*>(QLatin1String(name))) {
        widget->setVisible(visible);
    }
}

void ReportDatabaseFailure(const QString& text, const db::Error& error)
{
    forms::Message(QStringLiteral("Anrufer Liste"), text + QStringLiteral("\n\n") + error.text(),
                   forms::Icon::Critical);
}

} // namespace

CallerIdentification::CallerIdentification(const Panels& panels, QObject* parent)
    : QObject(parent), m_panels(panels)
{
    Current() = this;
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &CallerIdentification::HandleWaiting);
    m_panels.DisplayISDNAmpel1->setPixmap(Lamp(QColor(220, 40, 30)));
    m_panels.DisplayISDNAmpel2->setPixmap(Lamp(QColor(40, 170, 60)));
    // The panel keeps the width of the longest number, so a withheld call (no number) can be clicked away
    // as well and the lamps stay where they are from one caller to the next.
    const QFontMetrics metrics = m_panels.ShowISDNNr->fontMetrics();
    m_panels.ShowISDNNr->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000000000000")) +
                                         2 * metrics.averageCharWidth());
    ShowPanel(false);
}

CallerIdentification::~CallerIdentification()
{
    Release();
}

callerid::Source* CallerIdentification::Start()
{
    if (m_source || m_released) {
        return m_source;
    }
    auto* source = new callerid::Source(this);
    source->Initialize(); // its answer only repeats what Start says
    if (!source->Start()) {
        delete source;
        return nullptr;
    }
    m_source = source;
    connect(source, &callerid::Source::stateChanged, this, &CallerIdentification::ShowMonitorState);
    ShowMonitorState(source->state());
    m_panels.ShowTelefonListeCommand->show();
    return source;
}

void CallerIdentification::Release()
{
    m_released = true;
    m_nextTurn.stop();
    m_waiting.clear();
    if (m_source) {
        m_source->disconnect(this);
        m_source->Release();
    }
}

callerid::Source* CallerIdentification::Restart()
{
    if (!m_released) {
        return m_source;
    }
    delete m_source.data(); // released for good; a new one connects
    m_released = false;
    return Start();
}

void CallerIdentification::IncomingCall(const QString& number)
{
    if (m_released) {
        return;
    }
    m_waiting.enqueue(Call{number, util::Now()});
    if (m_handling || m_nextTurn.isActive()) {
        return; // taken on with the calls that wait
    }
    HandleWaiting();
    // Calls that ring before the event loop turns again wait for that turn and go in together.
    if (!m_released) {
        m_nextTurn.start();
    }
}

void CallerIdentification::HandleWaiting()
{
    if (m_handling || m_waiting.isEmpty()) {
        return;
    }
    m_handling = true;
    QList<AnrufEintrag> batch;
    while (!m_waiting.isEmpty() && batch.size() < kBatch) {
        const Call call = m_waiting.dequeue();
        batch.append(AnrufEintrag{call.number, call.when});
    }
    m_panels.ShowISDNNr->setText(batch.last().number);
    ShowPanel(true);
    ++m_shownCalls;
    try {
        LogAnrufe(batch);
        m_failureReported = false;
    } catch (const db::Error& error) {
        // A database that refuses one call refuses the ones queued behind it as well: one message.
        if (!m_failureReported) {
            m_failureReported = true;
            ReportDatabaseFailure(
                QStringLiteral("Der Anruf konnte nicht in die Anruferliste eingetragen werden."), error);
        }
    }
    m_handling = false;
    if (!m_waiting.isEmpty() && !m_released) {
        m_nextTurn.start();
    }
}

void CallerIdentification::ShowISDNNr_Click()
{
    const QString number = m_panels.ShowISDNNr->text();
    const quint64 shown = m_shownCalls;
    // The caller's order replaces the one in order entry only when the operator lets that one go;
    // otherwise the call stays shown and is not marked as taken.
    if (IsTelefonNummer(number) && !OrderEntryMayDiscard()) {
        return;
    }
    // The panel is cleared before order entry opens: a call that rings while order entry searches (its
    // phone-book window is modal) stays shown, and so does one that rang while the question was open.
    if (m_shownCalls == shown) {
        m_panels.ShowISDNNr->setText(QString());
        ShowPanel(false);
    }
    if (!IsTelefonNummer(number)) {
        return;
    }
    try {
        MarkAnruferAlsKunde(number);
    } catch (const db::Error& error) {
        ReportDatabaseFailure(QStringLiteral("Der Anruf konnte nicht als empfangen markiert werden."), error);
    }

    qint32 kunde = -1;
    try {
        kunde = masterdata::GetKundenIDByTelefon(masterdata::TelefonNummer(number).value_or(0));
    } catch (const db::Error& error) {
        ReportDatabaseFailure(QStringLiteral("Der Kunde konnte nicht gesucht werden."), error);
    }
    QWidget* auftrag = OpenOrderEntryForNumber(number, WindowShow::Modeless);
    if (!auftrag) {
        return;
    }
    SetVisible(auftrag, "box_SchnellerfassungKunde", false);
    if (kunde < 0) {
        // An unknown caller: the quick capture with the number, ready for the name.
        SetVisible(auftrag, "txt_KundenAdresse", false);
        SetVisible(auftrag, "box_SchnellerfassungKunde", true);
        if (QWidget* telefon = auftrag->findChild<QWidget*>(QStringLiteral("txt_KundenTelefonnummer"))) {
            telefon->setProperty("text", number);
        }
        if (QWidget* name = auftrag->findChild<QWidget*>(QStringLiteral("txt_KundenName"))) {
            name->setFocus();
        }
        return;
    }
    // A known customer: the search has filled the order mask; the order can be saved.
    if (QWidget* save = auftrag->findChild<QWidget*>(QStringLiteral("cmdSave"))) {
        save->setEnabled(true);
    }
}

void CallerIdentification::ShowPanel(bool visible)
{
    m_panels.ShowISDNNr->setVisible(visible);
    m_panels.DisplayISDNAmpel1->setVisible(visible);
    m_panels.DisplayISDNAmpel2->setVisible(visible);
}

void CallerIdentification::ShowMonitorState(callerid::Source::State state)
{
    if (!m_source) {
        return;
    }
    const QString monitor = QStringLiteral("Anrufmonitor %1:%2").arg(m_source->host()).arg(m_source->port());
    QString text;
    switch (state) {
    case callerid::Source::State::Connected:
        text = monitor + QStringLiteral(": verbunden");
        break;
    case callerid::Source::State::Waiting:
        text = monitor + QStringLiteral(": nicht erreichbar, neuer Versuch in %1 s")
                             .arg((m_source->retryDelayMs() + 999) / 1000);
        break;
    case callerid::Source::State::Released:
        text = monitor + QStringLiteral(": beendet");
        break;
    case callerid::Source::State::Idle:
    case callerid::Source::State::Connecting:
        text = monitor + QStringLiteral(": Verbindung wird aufgebaut");
        break;
    }
    m_panels.ShowTelefonListeCommand->setToolTip(text);
}

void ReleaseCallerIdentification()
{
    if (CallerIdentification* current = Current()) {
        current->Release();
    }
}

} // namespace core
