/*
 * Turns the call monitor's TCP text stream into incomingCall signals. Start creates one socket,
 * which Connect reuses for each attempt. OnConnected and OnGone move the state between Connecting,
 * Connected and Waiting, and the connect and retry timers drive the next attempt. ReadLines splits
 * received bytes into lines through m_unread and m_buffer, a bounded number per event-loop turn
 * with the zero-interval m_moreTimer carrying on, and hands each line to TakeLine, which parses it
 * and rewrites the caller with NationalNumber. Release stops every timer and drops the socket and
 * pending bytes for good.
 */
#include "platform/callerid/Source.h"

#include "platform/settings/Config.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace callerid {

namespace {

// Digits with blanks between them, after an optional "+".
bool IsNumberForm(const QString& text)
{
    // Set only once a digit is seen, so "", "   " or a lone "+" are not number forms.
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
        } else if (!(c == QLatin1Char(' ') || (i == 0 && c == QLatin1Char('+')))) {
            return false;
        }
    }
    return digit;
}

} // namespace

std::optional<Ring> ParseMonitorLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(';');
    // Five fields is the least that reaches the called number at index 4; the line name at index 5
    // is optional.
    if (fields.size() < 5 || fields.at(1).trimmed() != "RING") {
        return std::nullopt;
    }
    Ring ring;
    ring.caller = QString::fromUtf8(fields.at(3)).trimmed();
    ring.called = QString::fromUtf8(fields.at(4)).trimmed();
    if (fields.size() > 5) {
        ring.line = QString::fromUtf8(fields.at(5)).trimmed();
    }
    return ring;
}

QString NationalNumber(const QString& caller, int countryCode)
{
    QString number = caller.trimmed();
    // A name or other text comes back only trimmed.
    if (!IsNumberForm(number)) {
        return number;
    }
    number.remove(QLatin1Char(' '));
    bool international = true;
    QString significant;
    if (number.startsWith(QLatin1Char('+'))) {
        significant = number.mid(1);
    } else if (number.startsWith(QLatin1String("00"))) {
        significant = number.mid(2);
    } else {
        significant = number;
        international = false;
    }
    // The 15-digit limit applies to national numbers as well, since significant is then the whole
    // number.
    if (significant.size() > 15) {
        return QString();
    }
    // A national number comes back as it is, minus its blanks.
    if (!international) {
        return number;
    }
    // A code of zero or less falls back to 41. Example with code 41: "0049 30 123" gives
    // significant "4930123", which does not start with "41", so the result is "004930123".
    const QString home = QString::number(countryCode > 0 ? countryCode : 41);
    if (significant.startsWith(home)) {
        // The home code is replaced by a single 0.
        return QLatin1Char('0') + significant.mid(home.size());
    }
    return QLatin1String("00") + significant;
}

namespace {

// What one read takes from the socket, and what the socket holds at most: the monitor waits (TCP's own
// flow control) while the program catches up, instead of the program buffering a flood in memory.
constexpr qint64 kReadChunk = 16 * 1024;
constexpr qint64 kSocketBuffer = 256 * 1024;

} // namespace

Source::Source(QObject* parent) : QObject(parent)
{
    m_moreTimer.setSingleShot(true);
    // Interval 0 makes the timer fire on the next turn of the event loop, after pending events.
    m_moreTimer.setInterval(0);
    connect(&m_moreTimer, &QTimer::timeout, this, &Source::ReadLines);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &Source::Connect);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        // Whichever reaches OnGone first, abort's own signals or the call below, schedules the
        // retry; the state check there makes the other one return.
        if (m_state == State::Connecting) {
            m_socket->abort();
            OnGone();
        }
    });
}

Source::~Source() = default;

bool Source::Initialize()
{
    m_host = settings::Config::Text(QStringLiteral("CallerId"), QStringLiteral("Host")).trimmed();
    const int port = settings::Config::Int(QStringLiteral("CallerId"), QStringLiteral("Port"));
    // A port outside 1 to 65535 becomes 0, which makes Initialize return false.
    m_port = (port > 0 && port <= 65535) ? quint16(port) : 0;
    m_countryCode = settings::Config::Int(QStringLiteral("CallerId"), QStringLiteral("CountryCode"), 41);
    m_initialized = !m_host.isEmpty() && m_port != 0;
    return m_initialized;
}

bool Source::Start()
{
    if (!m_initialized || m_state == State::Released) {
        return false;
    }
    // Only Idle creates the socket; a repeated Start while Connecting, Connected or Waiting just
    // returns true.
    if (m_state == State::Idle) {
        m_socket = new QTcpSocket(this);
        m_socket->setReadBufferSize(kSocketBuffer);
        connect(m_socket, &QTcpSocket::connected, this, &Source::OnConnected);
        connect(m_socket, &QTcpSocket::disconnected, this, &Source::OnGone);
        connect(m_socket, &QTcpSocket::errorOccurred, this, &Source::OnGone);
        connect(m_socket, &QTcpSocket::readyRead, this, &Source::OnReadyRead);
        Connect();
    }
    return true;
}

void Source::Release()
{
    if (m_state == State::Released) {
        return;
    }
    m_retryTimer.stop();
    m_connectTimer.stop();
    m_moreTimer.stop();
    if (m_socket) {
        // Disconnecting first keeps abort's signals away from OnGone, which would otherwise
        // schedule a retry after Release.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_unread.clear();
    m_unreadAt = 0;
    m_buffer.clear();
    SetState(State::Released);
}

void Source::Connect()
{
    if (m_state == State::Released) {
        return;
    }
    SetState(State::Connecting);
    // The one socket is reused for every attempt; abort drops whatever is left of the previous
    // one.
    m_socket->abort();
    m_connectTimer.start(m_timing.connectMs);
    m_socket->connectToHost(m_host, m_port);
}

void Source::OnConnected()
{
    m_connectTimer.stop();
    // Set for each connection, since each one has a new descriptor.
    SetKeepAlive(m_socket);
    m_connectedSince.start();
    SetState(State::Connected);
}

void Source::OnGone()
{
    if (m_state != State::Connecting && m_state != State::Connected) {
        return; // an error and the disconnection of one loss both arrive here
    }
    m_connectTimer.stop();
    // Only a connection that reached Connected and lasted heldMs resets the wait. With the
    // defaults, failures give 1000, 2000, 4000 up to 32000, then min(64000, 60000) = 60000 from
    // then on.
    const bool held = m_state == State::Connected && m_connectedSince.elapsed() >= m_timing.heldMs;
    m_retryMs =
        (m_retryMs == 0 || held) ? m_timing.firstRetryMs : std::min(m_retryMs * 2, m_timing.maxRetryMs);
    // Runs before the state changes, while m_socket still holds the bytes already received.
    KeepUnreadLines();
    SetState(State::Waiting);
    m_retryTimer.start(m_retryMs);
}

void Source::OnReadyRead()
{
    // While the timer is pending, ReadLines runs from it anyway; a call here as well would exceed
    // the per-turn limit.
    if (!m_moreTimer.isActive()) {
        ReadLines();
    }
}

void Source::ReadLines()
{
    // Both socket reads and delivered lines count as steps toward kLinesPerTurn.
    int steps = 0;
    while (steps < kLinesPerTurn) {
        if (m_unreadAt >= m_unread.size()) {
            m_unread.clear();
            m_unreadAt = 0;
            // After a loss, no more bytes are read; only the lines KeepUnreadLines kept are worked
            // off.
            if (!m_socket || m_state != State::Connected) {
                return;
            }
            m_unread = m_socket->read(kReadChunk);
            if (m_unread.isEmpty()) {
                return; // the next readyRead brings more
            }
            ++steps;
        }
        const qsizetype end = m_unread.indexOf('\n', m_unreadAt);
        if (end < 0) {
            if (!m_discarding) {
                // No line end in the rest of the chunk: it joins the partial line in m_buffer.
                m_buffer.append(m_unread.constData() + m_unreadAt, m_unread.size() - m_unreadAt);
                if (m_buffer.size() > kMaxLine + 1) { // room for a CR before the LF
                    m_buffer.clear();
                    m_discarding = true;
                }
            }
            m_unreadAt = m_unread.size();
            continue;
        }
        // The line end of an overlong line: it is dropped, and reading resumes normally with the
        // next line.
        if (m_discarding) {
            m_discarding = false;
        } else {
            m_buffer.append(m_unread.constData() + m_unreadAt, end - m_unreadAt);
            TakeLine(m_buffer);
            // incomingCall is emitted inside TakeLine, so a connected receiver may have called
            // Release.
            if (m_state == State::Released) {
                return; // a receiver released the source
            }
        }
        m_buffer.clear();
        m_unreadAt = end + 1;
        ++steps;
    }
    // Reached only when the per-turn limit was used up; the rest follows on the next turn.
    m_moreTimer.start();
}

void Source::KeepUnreadLines()
{
    // The whole lines that came before the loss are still read, on the following turns; a line cut off by
    // the loss is not completed by the next connection.
    if (m_socket) {
        m_unread = m_unread.mid(m_unreadAt) + m_socket->readAll();
        m_unreadAt = 0;
    }
    const qsizetype last = m_unread.lastIndexOf('\n');
    if (last < 0) {
        m_unread.clear();
        m_buffer.clear();
        m_discarding = false;
        return;
    }
    // m_buffer is kept, because the first line in m_unread completes the part it holds.
    m_unread.truncate(last + 1);
    // The kept lines are read while Waiting, through the timer, since no socket signal will come.
    m_moreTimer.start();
}

void Source::TakeLine(const QByteArray& raw)
{
    QByteArray line = raw;
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    // After the CR is removed, a line longer than 1024 bytes is dropped here as well.
    if (line.size() > kMaxLine) {
        return;
    }
    if (const std::optional<Ring> ring = ParseMonitorLine(line)) {
        emit incomingCall(ring->called, NationalNumber(ring->caller, m_countryCode), ring->line);
    }
}

void Source::SetState(State state)
{
    // stateChanged is emitted only on a real change.
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

void Source::SetKeepAlive(QTcpSocket* socket)
{
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The system's default waits two hours before the first probe; a router that went away should be
    // noticed within about two minutes.
    const int fd = int(socket->socketDescriptor());
    // Without a descriptor, only Qt's keep-alive option is set.
    if (fd < 0) {
        return;
    }
    const int idle = 60;
    const int interval = 10;
    const int count = 6;
    // 60 s idle plus 6 probes 10 s apart gives up on a silent peer after about 60 + 60 = 120 s.
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

} // namespace callerid
