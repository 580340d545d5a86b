#pragma once

#include "platform/db/Connection.h"
#include "tests/support/FakePrinters.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>
#include <utility>

namespace testsupport {

// A print system that takes a moment to answer, shared with another workstation on the same program
// folder: whenever it is asked, the other workstation first stages a print of its own into the shared
// staging file, through a connection of its own, as a second program does while this one waits for the
// print system. Printers, states and jobs are those of FakePrinters.
//   auto* system = new testsupport::OtherWorkstation(printers, stagingFile, [](db::Connection& c) {...});
//   report::Printers::install(std::unique_ptr<report::Printers>(system));
// A stage the other workstation could not write (the staging file held past the busy time-out) is kept
// in Failures().
class OtherWorkstation final : public report::Printers {
public:
    OtherWorkstation(QList<report::PrinterInfo> installed, QString stagingFile,
                     std::function<void(db::Connection&)> stage)
        : m_printers(std::move(installed)), m_stagingFile(std::move(stagingFile)), m_stage(std::move(stage))
    {
    }

    QList<report::PrinterInfo> Installed() const override
    {
        StageOwnPrint();
        return m_printers.Installed();
    }
    report::PrinterInfo Default() const override
    {
        StageOwnPrint();
        return m_printers.Default();
    }
    report::PrinterState State(const QString& name) const override
    {
        StageOwnPrint();
        return m_printers.State(name);
    }
    bool Submit(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                const report::GivenUp& givenUp, const report::Sending& sending, QString& error) const override
    {
        return m_printers.Submit(name, pdf, title, copies, givenUp, sending, error);
    }

    int Staged() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_staged;
    }
    QStringList Failures() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_failures;
    }

    static constexpr int kAnswerMs = 50;

private:
    void StageOwnPrint() const
    {
        // The question runs on the print system's worker thread: the connection lives and dies there.
        QString failure;
        try {
            db::Connection connection;
            connection.Open(m_stagingFile);
            db::Transaction transaction(connection);
            m_stage(connection);
            transaction.Commit();
        } catch (const db::Error& error) {
            failure = error.text();
        }
        QThread::msleep(kAnswerMs);
        const QMutexLocker lock(&m_mutex);
        if (failure.isEmpty())
            ++m_staged;
        else
            m_failures << failure;
    }

    FakePrinters m_printers;
    QString m_stagingFile;
    std::function<void(db::Connection&)> m_stage;
    mutable QMutex m_mutex;
    mutable int m_staged = 0;
    mutable QStringList m_failures;
};

} // namespace testsupport
