/*
 * Serves HTTP on a free localhost port. Each socket's bytes collect in m_buffers until the header
 * and the Content-Length body are complete. Each complete request is then recorded in m_received.
 * Unless the server is stalled, the request is queued under a held path or answered from m_pages.
 * Answer sends a full reply with a length and closes, sends raw bytes, or in endless mode sends a
 * header without a length and then keeps the socket topped up with blanks from its bytesWritten
 * signal.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

namespace testsupport {

namespace {

// Only 200, 404 and 500 get their usual phrase; any other status is sent with "Status".
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            // Drops the buffer and deletes the socket later, so no buffer outlives its connection.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Sockets are children of the server and go with it; they must not call back into this object.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

QString LoopbackHttpServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::setPage(const QByteArray& path, const QByteArray& body, int status)
{
    m_pages.insert(path, Page{body, status});
}

void LoopbackHttpServer::setRawReply(const QByteArray& path, const QByteArray& bytes, bool keepOpen)
{
    m_pages.insert(path, Page{bytes, 0, true, keepOpen});
}

quint16 LoopbackHttpServer::closedPort()
{
    // The system picks a free port, and the probe releases it at once, so nothing listens there
    // afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::Read(QTcpSocket* socket)
{
    // operator[] makes an empty buffer if the socket has none yet.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Received request;
    // Split at LF only; trimmed() removes each CR, e.g. the request line "GET /a?x=1 HTTP/1.1".
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or no colon at all means no header name, so the line is skipped.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the length is 0, so the request is complete at the blank line.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Example: a blank line at 40 and a length of 10 need 54 bytes before the request counts as
    // whole.
    if (buffer.size() < headerEnd + 4 + length)
        return; // the body is still on its way
    request.body = buffer.mid(headerEnd + 4, length);
    // Cleared so the next request on this socket starts from an empty buffer.
    buffer.clear();
    m_received.append(request);
    // A stalled request is recorded, its socket stays open, and nothing is sent.
    if (m_stalled)
        return;

    const qsizetype query = request.target.indexOf('?');
    // E.g. "/a?x=1" is looked up as "/a".
    const QByteArray path = query < 0 ? request.target : request.target.left(query);
    // hold() puts an empty list under the path, so only held paths are found here.
    if (const auto held = m_held.find(path); held != m_held.end()) {
        held->append(socket);
        return;
    }
    Answer(socket, path);
}

void LoopbackHttpServer::answerHeld(const QByteArray& path)
{
    // take() removes the path, so later requests for it are answered at once; sockets already gone
    // are skipped.
    const QList<QPointer<QTcpSocket>> sockets = m_held.take(path);
    for (const QPointer<QTcpSocket>& socket : sockets) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            Answer(socket, path);
    }
}

void LoopbackHttpServer::Answer(QTcpSocket* socket, const QByteArray& path)
{
    const auto page = m_pages.constFind(path);
    // A path with no page gets 404 with the body "Not Found".
    const Page reply = page != m_pages.cend() ? *page : Page{"Not Found", 404};
    if (m_endless) {
        // No Content-Length, so the client cannot tell where the body ends.
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n" + reply.body);
        // Each time data leaves the socket, the queue is topped up again.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { KeepSending(socket); });
        KeepSending(socket);
        return;
    }
    if (reply.raw) {
        socket->write(reply.body);
        // With keepOpen the connection stays open and nothing more is sent on it.
        if (!reply.keepOpen)
            socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n" +
                  "Content-Type: text/html; charset=utf-8\r\n" + "Content-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\n" + "Connection: close\r\n\r\n" + reply.body);
    // disconnectFromHost closes only after the queued reply has been written.
    socket->disconnectFromHost();
}

void LoopbackHttpServer::KeepSending(QTcpSocket* socket)
{
    static const QByteArray filler(64 * 1024, ' ');
    // Keeps at most four blocks, 256 KiB, waiting to be sent, so memory use stays bounded while
    // the client reads.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * filler.size())
        socket->write(filler);
}

} // namespace testsupport
