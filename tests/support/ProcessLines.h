#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

namespace testsupport {

// The next line a started child process writes, without its line end; empty when the process ends or a
// minute passes first.
inline QByteArray ReadLine(QProcess& process)
{
    const QDeadlineTimer deadline(60000);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

} // namespace testsupport
