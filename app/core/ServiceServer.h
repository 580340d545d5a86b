#pragma once

#include "platform/inet/Http.h"

#include <QObject>
#include <QString>

#include <optional>

namespace core {

// The refusal when Tellaro.ini names no service server: no request goes out.
extern const QString kKeinServiceServer;

// "http://" + [Service] ServiceServerHost + "/rootTellaroNet/System/" + page (with its query string);
// the empty text when no host is configured.
QString ServicePageAddress(const QString& page);

// A value for a query string of a service page: UTF-8, every character but letters, digits and "-._~"
// percent-encoded (a line break too, so the text arrives exactly).
QString ServiceQueryValue(const QString& text);

// The operators' message in its reply: the text between "=/MSG=" and "=MSG/=" (first occurrence of
// each), or nothing when a marker is missing. An empty text means no message waits.
std::optional<QString> ParseOperatorMessageReply(const QString& reply);

// Shows or hides the main window's two notice panels from ServerSoftwareVersion and
// OperatorMessageAvailable; both stay hidden for a user without full rights.
void UpdateNoticePanels();

// After start-up, asks the service server in the background for the newest program version and the
// operators' message for this installation ([Service] ServiceAccountName); no window waits for it.
// When an answer arrives, ServerSoftwareVersion, OperatorMessage and OperatorMessageAvailable take it
// and the notice panels follow. A failed request changes nothing. Does nothing without a host.
class ServiceServerQuery : public QObject {
    Q_OBJECT
public:
    explicit ServiceServerQuery(QObject* parent = nullptr);
    void Start();
    // Gives up the question: no answer is taken any more.
    void Stop();
    bool Running() const { return m_http.StillExecuting(); }

signals:
    void Finished();

private:
    void VersionArrived(int state);
    void MessageArrived(int state);

    inet::Http m_http;
};

} // namespace core
