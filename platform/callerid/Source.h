#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace callerid {

// One incoming call as the call monitor reports it: "<date time>;RING;<connection id>;<caller>;<called>;
// <line>;". The caller is empty when withheld.
struct Ring {
    QString caller;
    QString called;
    QString line;
};

// Reads one line of the call monitor (without its line end). Only RING lines give a call; the other
// events (CALL, CONNECT, DISCONNECT) and lines that are not of the form give nothing. Bytes that are not
// UTF-8 are read as replacement characters.
std::optional<Ring> ParseMonitorLine(const QByteArray& line);

// The caller's number as the program keeps it. A number in international form for the home country
// ("+41 44 201 11 22", "0041442011122") becomes the national number ("0442011122"); another country's
// "+49…" is written with the international prefix ("0049…"); blanks inside a number go. A number with more
// than 15 digits (after the international prefix) is no number a telephone network gives: it reads as
// unknown (""). A text that is not a number stays as it came.
QString NationalNumber(const QString& caller, int countryCode);

// The caller identification of the program: a TCP client of the call monitor of the restaurant's router
// or telephone system, which writes one text line per call event. Initialize and Start are the two start
// calls, Release ends it. Every RING becomes incomingCall; lines are read on the user-interface thread,
// at most kLinesPerTurn of them per turn of the event loop, so a flood of lines never holds the window.
//
// The monitor being unreachable is no start failure: the client keeps trying, waiting 1 s after the first
// failure and twice as long after each further one, up to 60 s; a connection that held for a while starts
// the waiting anew at 1 s. Long silence on a connection is normal (keep-alive probes find a dead peer).
class Source : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Waiting, Released };

    // The waiting times; tests shorten them.
    struct Timing {
        int firstRetryMs = 1000;
        int maxRetryMs = 60000;
        int heldMs = 10000;    // a connection up this long counts as one that held
        int connectMs = 10000; // an attempt that has not connected by then is given up
    };

    explicit Source(QObject* parent = nullptr);
    ~Source() override;

    void SetTiming(const Timing& timing) { m_timing = timing; }

    // The first start call: reads [CallerId] Host, Port and CountryCode (41 when absent) from Tellaro.ini.
    // False when no monitor is configured (no host, or no port from 1 to 65535).
    bool Initialize();
    // The second start call: connects to the monitor and keeps the connection. False when Initialize did
    // not find a monitor, or after Release.
    bool Start();
    // Ends the connection and every retry for good; no call is reported afterwards.
    void Release();

    State state() const { return m_state; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // The wait before the next attempt while Waiting.
    int retryDelayMs() const { return m_retryMs; }

    // The longest line the monitor writes; a longer one is dropped up to its line end.
    static constexpr int kMaxLine = 1024;
    // The lines read in one turn of the event loop; the rest waits for the next turn.
    static constexpr int kLinesPerTurn = 200;

signals:
    // called: the number that was called; caller: the caller's number ("" when withheld or unknown);
    // format: the monitor's line (connection) name.
    void incomingCall(const QString& called, const QString& caller, const QString& format);
    void stateChanged(callerid::Source::State state);

private:
    void Connect();
    void OnConnected();
    void OnGone();
    void OnReadyRead();
    void ReadLines();
    void KeepUnreadLines();
    void TakeLine(const QByteArray& line);
    void SetState(State state);
    static void SetKeepAlive(QTcpSocket* socket);

    Timing m_timing;
    QString m_host;
    quint16 m_port = 0;
    int m_countryCode = 41;
    bool m_initialized = false;
    State m_state = State::Idle;
    QTcpSocket* m_socket = nullptr;
    QTimer m_retryTimer;
    QTimer m_connectTimer;
    QElapsedTimer m_connectedSince;
    int m_retryMs = 0;
    QTimer m_moreTimer;  // the next turn's lines
    QByteArray m_unread; // read from the socket, not yet split into lines from m_unreadAt on
    qsizetype m_unreadAt = 0;
    QByteArray m_buffer;       // the start of a line whose end has not come yet
    bool m_discarding = false; // inside a line that grew past kMaxLine: dropped up to its line end
};

} // namespace callerid
