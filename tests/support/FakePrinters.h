#pragma once

#include "platform/report/Printers.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <utility>

namespace testsupport {

// A print system of the test's own in place of CUPS: the given printers in their order, the first of
// them the default (none when the list is empty, as on a machine without printers). The printers named
// in refusing do not accept jobs, as a queue switched off with cupsreject; those in paused take jobs and
// hold them, as a queue stopped with cupsdisable. Jobs handed over are kept. Reinstall() changes the
// printers between prints (a printer deleted, another made the default).
//   report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{...}));
// A print system that does not answer (a cupsd stopped with SIGSTOP) keeps each question waiting far
// longer than the time-out; one that stops mid-job answers every question but the job's; one that stops
// once it took a job answers nothing after it; one that stops once the document has left takes the job
// only after that wait:
//   fake->silent = testsupport::FakePrinters::Silent::Always;
class FakePrinters final : public report::Printers {
public:
    enum class Silent { Never, Always, OnSubmit, AfterSubmit, AfterSending };

    struct Job {
        QString printer;
        QString title;
        int copies = 0;
        QByteArray pdf;
    };

    explicit FakePrinters(QList<report::PrinterInfo> installed) : m_installed(std::move(installed)) {}

    // The printers now, the one at defaultIndex the default (none when it is out of the list).
    void Reinstall(QList<report::PrinterInfo> installed, int defaultIndex = 0)
    {
        const QMutexLocker lock(&m_mutex);
        m_installed = std::move(installed);
        m_defaultIndex = defaultIndex;
    }

    QList<report::PrinterInfo> Installed() const override
    {
        Pause(Silent::Always);
        const QMutexLocker lock(&m_mutex);
        return m_installed;
    }
    report::PrinterInfo Default() const override
    {
        Pause(Silent::Always);
        const QMutexLocker lock(&m_mutex);
        return m_installed.value(m_defaultIndex);
    }
    report::PrinterState State(const QString& name) const override
    {
        Pause(Silent::Always);
        const QMutexLocker lock(&m_mutex);
        for (const report::PrinterInfo& printer : m_installed) {
            if (printer.name != name)
                continue;
            if (refusing.contains(name))
                return report::PrinterState::Refusing;
            return paused.contains(name) ? report::PrinterState::Paused : report::PrinterState::Accepting;
        }
        return report::PrinterState::Missing;
    }
    bool Submit(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                const report::GivenUp& givenUp, const report::Sending& sending, QString& error) const override
    {
        if (givenUp())
            return false;
        Pause(Silent::OnSubmit);
        if (silent != Silent::Never && silent != Silent::AfterSubmit && silent != Silent::AfterSending)
            return false; // gave up long after the program stopped waiting: nothing was printed
        const report::PrinterState state = State(name);
        if (state != report::PrinterState::Accepting && state != report::PrinterState::Paused) {
            error = QStringLiteral("client-error-not-possible");
            return false;
        }
        if (!sending())
            return false;
        Pause(Silent::AfterSending);
        const QMutexLocker lock(&m_mutex);
        m_jobs << Job{name, title, copies, pdf};
        if (silent == Silent::AfterSubmit)
            silent = Silent::Always;
        return true;
    }

    // The jobs the print system took, in order.
    QList<Job> Jobs() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_jobs;
    }
    // The questions that were answered or are still waiting to be.
    int Questions() const { return m_questions.load(); }
    // The questions asked while the print system did not answer: each one a wait of the program.
    int SilentQuestions() const { return m_silentQuestions.load(); }

    QStringList refusing;
    QStringList paused;
    mutable std::atomic<Silent> silent{Silent::Never}; // AfterSubmit turns into Always with the job
    // How long a silent print system keeps a question waiting.
    static constexpr int kSilentMs = 3000;

private:
    void Pause(Silent when) const
    {
        ++m_questions;
        const Silent now = silent.load();
        if (now == Silent::Always || (when != Silent::Always && now == when)) {
            ++m_silentQuestions;
            QThread::msleep(kSilentMs);
        }
    }

    QList<report::PrinterInfo> m_installed;
    int m_defaultIndex = 0;
    mutable QMutex m_mutex;
    mutable QList<Job> m_jobs;
    mutable std::atomic<int> m_questions{0};
    mutable std::atomic<int> m_silentQuestions{0};
};

} // namespace testsupport
