/*
 * Runs one HTTP post behind a frameless modal wait dialog. PostURL starts the post and the
 * one-second Timer1, then blocks in exec until Timer1_Timer finds the request no longer executing
 * and accepts. The StateChanged connection keeps m_state current for Completed. reject does
 * nothing, so Esc cannot end the wait.
 */
#include "app/shop/frmSystemServerLogIn.h"

#include "ui_frmSystemServerLogIn.h"

frmSystemServerLogIn::frmSystemServerLogIn(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::frmSystemServerLogIn>())
{
    ui->setupUi(this);
    setFixedSize(size());
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &frmSystemServerLogIn::Timer1_Timer);
    connect(&ctr_Inet, &inet::Http::StateChanged, this, [this](int state) { m_state = state; });
    ctr_Inet.setObjectName(QStringLiteral("ctr_Inet"));
}

frmSystemServerLogIn::~frmSystemServerLogIn() = default;

QString frmSystemServerLogIn::PostURL(const QString& address)
{
    // The state is reset so that Completed does not report the previous request's outcome.
    m_state = 0;
    ctr_Inet.Post(address);
    Timer1.start();
    exec(); // ends when Timer1 finds the request ended
    Timer1.stop();
    return ctr_Inet.ReadReply();
}

void frmSystemServerLogIn::reject()
{
}

void frmSystemServerLogIn::Timer1_Timer()
{
    // One more dot a second; every 15th tick starts again with a single dot.
    ++m_ticks;
    if (m_ticks == 15) {
        m_ticks = 0;
        ui->lbl_Progress->setText(QStringLiteral("."));
    } else {
        ui->lbl_Progress->setText(ui->lbl_Progress->text() + QLatin1Char('.'));
    }
    // The request is only checked on a tick, so the dialog stays open for at least one second,
    // even after a fast reply.
    if (!ctr_Inet.StillExecuting())
        accept();
}
