/*
 * Checks what util::DataLock::Take reports for each thing that can stand at the lock file's path:
 * no data folder at all, a directory, or a link to a file outside the folder. Each row builds its
 * case in a fresh temporary directory, takes the lock, and expects the same state both as the
 * return value and from state(). The outside file is then read back, so a lock that wrote through
 * the link fails the row even when its state is right.
 */
#include "platform/util/DataLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What stands where the lock file belongs decides what a start is told; nothing outside the data folder
// is ever written through it.
class TestDataLock : public QObject {
    Q_OBJECT

private slots:
    void whatStandsInTheLockFilesPlace_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<util::DataLock::State>("state");
        QTest::newRow("no data folder") << QStringLiteral("no folder") << util::DataLock::State::NoFolder;
        QTest::newRow("a folder") << QStringLiteral("folder") << util::DataLock::State::Unwritable;
        QTest::newRow("a link to another file") << QStringLiteral("link") << util::DataLock::State::Failed;
    }

    void whatStandsInTheLockFilesPlace()
    {
        QFETCH(QString, inPlace);
        QFETCH(util::DataLock::State, state);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("Data"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("unverändert\n");
        file.close();
        // Only the first row leaves the data folder missing; every other case needs it so that
        // something can stand at the lock path.
        if (inPlace != QLatin1String("no folder"))
            QVERIFY(QDir().mkpath(data));
        if (inPlace == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(util::DataLock::FilePath(data)));
        if (inPlace == QLatin1String("link"))
            QVERIFY(QFile::link(other, util::DataLock::FilePath(data)));

        util::DataLock lock;
        // Take hands back the state and the object keeps it, so both must match the row.
        QCOMPARE(lock.Take(data, QStringLiteral("Tellaro")), state);
        QCOMPARE(lock.state(), state);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("unverändert\n"));
    }
};

QTEST_GUILESS_MAIN(TestDataLock)
#include "tst_datalock.moc"
