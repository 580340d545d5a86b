/*
 * Listens on localhost and keeps every accepted socket in a QPointer list. A socket deleted after
 * it disconnects therefore shows up as null, and counting, sending and dropping skip it. RingLine
 * builds the call lines that ring() sends. The port is remembered after listening, so reopen()
 * binds the same port even when 0 was asked for.
 */
#include "LoopbackCallMonitor.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

LoopbackCallMonitor::LoopbackCallMonitor(quint16 port, QObject* parent) : QObject(parent)
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_clients << socket;
            // The monitor only writes; what a client sends is read and forgotten.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            // After the deletion, the QPointer in m_clients becomes null.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            emit clientConnected();
        }
    });
    m_server.listen(QHostAddress::LocalHost, port);
    // Gives the actual port when 0 was asked for; it stays 0 if listening failed.
    m_port = m_server.serverPort();
}

LoopbackCallMonitor::~LoopbackCallMonitor()
{
    dropClients();
}

int LoopbackCallMonitor::clientCount() const
{
    int count = 0;
    for (const QPointer<QTcpSocket>& client : m_clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState) {
            ++count;
        }
    }
    return count;
}

bool LoopbackCallMonitor::waitForClients(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Checks every 10 ms in a nested event loop, so the server can accept connections while the
    // test waits.
    while (clientCount() < count) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QByteArray LoopbackCallMonitor::RingLine(const QString& caller, const QString& called, int connectionId)
{
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
    // Arguments fill %1 to %4 in order, e.g. connection id 7 gives "12.12.26
    // 20:15:00;RING;7;0441234;0449876543;SIP0;\n".
    return QStringLiteral("%1;RING;%2;%3;%4;SIP0;\n")
        .arg(time, QString::number(connectionId), caller, called)
        .toUtf8();
}

void LoopbackCallMonitor::ring(const QString& caller, const QString& called, int connectionId)
{
    sendRaw(RingLine(caller, called, connectionId));
}

void LoopbackCallMonitor::sendRaw(const QByteArray& bytes)
{
    for (const QPointer<QTcpSocket>& client : m_clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState) {
            // flush pushes the bytes out now instead of waiting for the event loop.
            client->write(bytes);
            client->flush();
        }
    }
}

void LoopbackCallMonitor::dropClients()
{
    for (const QPointer<QTcpSocket>& client : m_clients) {
        if (client) {
            client->disconnect(this);
            // abort closes at once and throws away anything not yet sent.
            client->abort();
            client->deleteLater();
        }
    }
    // Cleared so later sends reach only clients that connect from now on.
    m_clients.clear();
}

void LoopbackCallMonitor::close()
{
    m_server.close();
    dropClients();
}

bool LoopbackCallMonitor::reopen()
{
    // Also true when the server is still listening.
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}

} // namespace testsupport
