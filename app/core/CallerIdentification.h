#pragma once

#include "platform/callerid/Source.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTimer>

class QLabel;
class QToolButton;

namespace core {

// The main window's caller identification: the call monitor source, the caller panel ShowISDNNr with its
// two lamps, the caller-list panel whose tool tip tells the monitor's state, and the logging of every
// call in the caller list. Calls are handled in arrival order on the user-interface thread: a call that
// arrives while another is being handled (a message box of the first is open) waits its turn. A call that
// rings alone is shown and logged at once; the calls that ring while the event loop has not turned since
// are shown and logged together on its next turn, at most kBatch of them per turn in one transaction, so
// a flood of calls never holds the window.
class CallerIdentification : public QObject {
    Q_OBJECT
public:
    struct Panels {
        QToolButton* ShowISDNNr;
        QLabel* DisplayISDNAmpel1;
        QLabel* DisplayISDNAmpel2;
        QToolButton* ShowTelefonListeCommand;
    };

    CallerIdentification(const Panels& panels, QObject* parent = nullptr);
    ~CallerIdentification() override;

    // The two start calls of the source and the caller-list panel. Returns the running source, nullptr
    // when no call monitor is configured (start-up then goes on without caller identification).
    callerid::Source* Start();
    // Ends the source; calls that arrive or wait afterwards are dropped.
    void Release();
    // Starts again with a new source after Release, when the program goes on after all; returns what
    // Start returns.
    callerid::Source* Restart();

    // One incoming call: the number is shown and logged with the clock read once, now.
    void IncomingCall(const QString& number);

    // The calls logged in one transaction at most.
    static constexpr int kBatch = 500;

    // Takes the shown caller into order entry: a known customer's order, or the quick capture. When order
    // entry holds an order the operator keeps (OrderEntryMayDiscard), the call stays shown and unmarked.
    void ShowISDNNr_Click();

private:
    struct Call {
        QString number;
        QDateTime when;
    };
    void HandleWaiting();
    void ShowPanel(bool visible);
    void ShowMonitorState(callerid::Source::State state);

    Panels m_panels;
    QPointer<callerid::Source> m_source;
    QQueue<Call> m_waiting;
    QTimer m_nextTurn; // the calls that wait, on the next turn of the event loop
    bool m_handling = false;
    quint64 m_shownCalls = 0; // the calls the panel has shown, so a click takes away only the call it took
    bool m_released = false;
    bool m_failureReported = false; // a logging failure was shown; shown again only after a success
};

// Releases the program's caller identification, if one runs: the paths that close the databases call it
// first, so no call is logged into a closed database.
void ReleaseCallerIdentification();

} // namespace core
