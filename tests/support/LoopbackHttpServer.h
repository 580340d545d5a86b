#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

// An HTTP/1.1 server on 127.0.0.1 for tests: it serves the pages a test gives it and records every
// request it received. It runs on the test's own event loop, so it answers while the program waits in a
// local event loop (a modal window) as well as in the background.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Received {
        QByteArray method;
        QByteArray target;                     // path and query exactly as they arrived
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>", without a trailing "/".
    QString baseAddress() const;

    // The reply for a path (without the query); any other path gets 404.
    void setPage(const QByteArray& path, const QByteArray& body, int status = 200);
    // The exact bytes sent for a path (status line, headers and body as given, e.g. a body shorter than
    // its Content-Length); with keepOpen the connection then stays open and silent.
    void setRawReply(const QByteArray& path, const QByteArray& bytes, bool keepOpen = false);
    // While stalled, requests are read and recorded but never answered.
    void setStalled(bool stalled) { m_stalled = stalled; }
    // Requests for the path are read and recorded but answered only by answerHeld (a reply the server
    // takes its time over while other pages answer at once).
    void hold(const QByteArray& path) { m_held.insert(path, {}); }
    // Answers the held requests of the path with its page as it is now, and holds it no longer.
    void answerHeld(const QByteArray& path);
    // While endless, a page's body is followed by blanks without end, without a length, until the client
    // closes the connection (a server that keeps sending).
    void setEndless(bool endless) { m_endless = endless; }

    const QList<Received>& received() const { return m_received; }

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

private:
    struct Page {
        QByteArray body;
        int status = 200;
        bool raw = false;
        bool keepOpen = false;
    };
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& path);
    void KeepSending(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Received> m_received;
    bool m_stalled = false;
    QHash<QByteArray, QList<QPointer<QTcpSocket>>> m_held;
    bool m_endless = false;
};

} // namespace testsupport
