#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkReply;

namespace inet {

// The states a request reports through Http::StateChanged, with the numbers callers test for.
// Only the end of a request is reported: it either failed or its whole reply is ready to be read.
namespace State {
constexpr int Error = 11;
constexpr int ResponseCompleted = 12;
} // namespace State

// The text of a reply body in the charset the reply declares: the charset parameter of its Content-Type
// header, else a declaration at the start of the page (an XML declaration's encoding, an HTML meta
// charset or http-equiv Content-Type), else UTF-8. A byte order mark decides before all of them; a
// charset that is not known is read as UTF-8.
QString DecodeReply(const QByteArray& body, const QByteArray& contentType);

// The program's HTTP client in place of the Internet transfer control: one request at a time, run in
// the background by the user-interface thread's event loop.
// The reply body is collected as it arrives, decoded once when it is complete (by the charset the reply
// declares, see DecodeReply) and then read in pieces. A reply longer than MaxReplyBytes is aborted as soon as
// it passes that size, so a server that keeps sending cannot fill the memory. A request that has not ended
// after the configured time-out
// ([WebShop] TimeoutSeconds, at most an hour) is aborted; every request has that deadline.
// A refused connection, a network error, an HTTP error status, a reply too large, a redirect to another
// host and the time-out all end in State::Error with nothing to read.
class Http : public QObject {
    Q_OBJECT
public:
    // Far beyond any page the program asks for (an order list of a busy day is some ten kilobytes).
    static constexpr qint64 MaxReplyBytes = 4 * 1024 * 1024;

    explicit Http(QObject* parent = nullptr);
    ~Http() override;

    // Starts a POST to the complete address (path and query string as they stand) with an empty body
    // and the header "Content-Type: application/x-www-form-urlencoded": every parameter travels in the
    // query. Returns at once. A request still running on this object is abandoned first.
    void Post(const QString& address);

    // True from Post until the request has ended.
    bool StillExecuting() const { return m_reply != nullptr; }
    // Gives up a running request: it ends without StateChanged. Harmless without one.
    void Abort() { Abandon(); }

    // The reply, read in pieces of 1024 characters until a piece comes back empty; the empty text while
    // the request still runs or when it failed. A reply is read once.
    QString ReadReply();

    // True when the last request ended because its reply passed MaxReplyBytes.
    bool ReplyTooLarge() const { return m_tooLarge; }
    // True when the last request ended because the server sent it on to another host, scheme or port;
    // such a redirect is never followed (one on the same server is).
    bool RedirectRefused() const { return m_redirectRefused; }

    // Downloads url into fileName with a GET, streamed to disk: the file appears, whole, only when the
    // reply ended with status 200, no network error and (when the server sent one) exactly its
    // Content-Length; otherwise no file is written and an existing one is left as it was. The request is
    // aborted when no data arrives for the configured time-out, however long the whole download takes.
    // Waits in a local event loop, so windows keep painting. progress, when given, is called as data
    // arrives with the bytes received and the expected total (-1 when unknown). A download that grows,
    // or announces itself, past [Update] DownloadLimitMB stops there, as does one that CancelDownload
    // stops, or one that finds the disk full; none leaves a file. On failure error says why in German (a
    // full disk as such).
    bool CopyURLToFile(const QString& url, const QString& fileName, QString& error,
                       const std::function<void(qint64 received, qint64 total)>& progress = {});

    // Stops a running CopyURLToFile (called from its event loop, e.g. by a cancel button); harmless
    // without one.
    void CancelDownload();

signals:
    void StateChanged(int state);

private:
    // The next piece of the reply of at most maxChars characters; empty when everything has been read.
    QString GetChunk(int maxChars);
    void Collect();
    void Finish();
    void Abandon();

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QNetworkReply* m_download = nullptr; // the reply of a running CopyURLToFile
    bool m_downloadCancelled = false;
    QTimer m_deadline;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_redirectRefused = false;
    QString m_text;
    qsizetype m_readPosition = 0;
};

} // namespace inet
