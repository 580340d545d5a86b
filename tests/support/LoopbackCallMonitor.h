#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

// A call monitor on 127.0.0.1, as a router or telephone system runs one: every connected client gets one
// text line per call. Tests (and the demo monitor in tools/) make it ring, send raw bytes, drop its
// clients, close and reopen on the same port. It runs on the caller's event loop.
class LoopbackCallMonitor : public QObject {
    Q_OBJECT
public:
    // port 0: a free port chosen by the system.
    explicit LoopbackCallMonitor(quint16 port = 0, QObject* parent = nullptr);
    ~LoopbackCallMonitor() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_server.errorString(); }

    int clientCount() const;
    // Runs the event loop until at least count clients are connected; false after timeoutMs.
    bool waitForClients(int count, int timeoutMs = 5000);

    // The RING line of an incoming call, with its LF: "12.12.26 20:15:00;RING;0;<caller>;<called>;SIP0;".
    static QByteArray RingLine(const QString& caller, const QString& called = QStringLiteral("0449876543"),
                               int connectionId = 0);
    // Sends a RING to every client.
    void ring(const QString& caller, const QString& called = QStringLiteral("0449876543"),
              int connectionId = 0);
    // Sends bytes exactly as given to every client.
    void sendRaw(const QByteArray& bytes);
    // Ends every client's connection; the monitor keeps listening.
    void dropClients();
    // Stops listening and drops every client.
    void close();
    // Listens again on the same port.
    bool reopen();

signals:
    void clientConnected();

private:
    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_clients;
};

} // namespace testsupport
