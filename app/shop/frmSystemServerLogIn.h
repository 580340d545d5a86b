#pragma once

#include "platform/inet/Http.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class frmSystemServerLogIn;
}

// The small wait window of a server request, without a title bar and framed by its own lines: shown
// modally while the request runs, with dots that grow once a second. It closes when the request has
// ended (at the latest after the configured time-out); the operator cannot close it earlier.
class frmSystemServerLogIn : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemServerLogIn(QWidget* parent = nullptr);
    ~frmSystemServerLogIn() override;

    // Posts to the complete address, waits under the modal window and returns the whole reply; the
    // empty text when nothing was received.
    QString PostURL(const QString& address);
    // True when the last request ended with its whole reply (not refused, failed or timed out).
    bool Completed() const { return m_state == inet::State::ResponseCompleted; }
    // Why the last request failed, where the client knows more than that it failed.
    bool ReplyTooLarge() const { return ctr_Inet.ReplyTooLarge(); }
    bool RedirectRefused() const { return ctr_Inet.RedirectRefused(); }

protected:
    void reject() override; // Esc does not end the wait

private:
    void Timer1_Timer();

    std::unique_ptr<Ui::frmSystemServerLogIn> ui;
    QTimer Timer1;
    inet::Http ctr_Inet;
    quint16 m_ticks = 0;
    int m_state = 0;
};
