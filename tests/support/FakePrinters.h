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
// in refusing do not accept jobs, as a queue switched off with cupsreject. Jobs handed over are kept.
//   report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{...}));
// A print system that does not answer (a cupsd stopped with SIGSTOP) keeps each question waiting far
// longer than the time-out; one that stops mid-job answers every question but the job's; one that stops
// once it took a job answers nothing after it:
//   fake->silent = testsupport::FakePrinters::Silent::Always;
class FakePrinters final : public report::Printers {
public:
    enum class Silent { Never, Always, OnSubmit, AfterSubmit };

    struct Job {
        QString printer;
        QString title;
        int copies = 0;
        QByteArray pdf;
    };

    explicit FakePrinters(QList<report::PrinterInfo> installed) : m_installed(std::move(installed)) {}

    QList<report::PrinterInfo> Installed() const override
    {
        Pause(Silent::Always);
        return m_installed;
    }
    report::PrinterInfo Default() const override
    {
        Pause(Silent::Always);
        return m_installed.value(0);
    }
    report::PrinterState State(const QString& name) const override
    {
        Pause(Silent::Always);
        for (const report::PrinterInfo& printer : m_installed) {
            if (printer.name == name)
                return refusing.contains(name) ? report::PrinterState::Refusing
                                               : report::PrinterState::Accepting;
        }
        return report::PrinterState::Missing;
    }
    bool Submit(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                const report::GivenUp& givenUp, QString& error) const override
    {
        if (givenUp())
            return false;
        Pause(Silent::OnSubmit);
        if (silent != Silent::Never && silent != Silent::AfterSubmit)
            return false; // gave up long after the program stopped waiting: nothing was printed
        if (State(name) != report::PrinterState::Accepting) {
            error = QStringLiteral("client-error-not-possible");
            return false;
        }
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
    mutable std::atomic<Silent> silent{Silent::Never}; // AfterSubmit turns into Always with the job
    // How long a silent print system keeps a question waiting.
    static constexpr int kSilentMs = 3000;

private:
    void Pause(Silent when) const
    {
        ++m_questions;
        const Silent now = silent.load();
        if (now == Silent::Always || (now == Silent::OnSubmit && when == Silent::OnSubmit)) {
            ++m_silentQuestions;
            QThread::msleep(kSilentMs);
        }
    }

    QList<report::PrinterInfo> m_installed;
    mutable QMutex m_mutex;
    mutable QList<Job> m_jobs;
    mutable std::atomic<int> m_questions{0};
    mutable std::atomic<int> m_silentQuestions{0};
};

} // namespace testsupport
