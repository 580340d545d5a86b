/*
 * Checks TestProgramFolder as a scoped helper. While an instance lives, the program folder and
 * XDG_CONFIG_HOME point into its own directory, which holds the four databases and the picture
 * folder. Destroying it removes the directory and restores both. Each writeConfig replaces the
 * whole Tellaro.ini, and Config sees it at once.
 */
#include "platform/settings/Config.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/TestProgramFolder.h"

#include <QFile>
#include <QtTest>

using testsupport::TestProgramFolder;

class TestTestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void pointsTheProgramAtItselfWhileItLives()
    {
        // The folder in use before is saved so that its return can be checked after the helper is
        // gone.
        const QString before = util::ProgramFolder();
        // A known value, to check that the helper restores the variable on destruction.
        qputenv("XDG_CONFIG_HOME", "/nowhere/config");
        QString path;
        {
            // The helper's scope ends at the closing brace, so its destructor has run before the
            // checks below.
            TestProgramFolder folder;
            QVERIFY2(folder.isValid(), qPrintable(folder.error()));
            path = folder.path();
            QCOMPARE(util::ProgramFolder(), path);
            QCOMPARE(qEnvironmentVariable("XDG_CONFIG_HOME"), folder.configHome());
            // Since the config home lies inside the folder, it is removed along with it.
            QVERIFY(folder.configHome().startsWith(path));
            for (const char* base : {"DBTellaro", "DBTellaroPhone", "DB_PRINT_Tlro", "DBOnlineShop"})
                QVERIFY2(
                    QFile::exists(util::ProgramPath(QStringLiteral("Data/%1.db").arg(QLatin1String(base)))),
                    base);
            QVERIFY(QFileInfo(util::ProgramPath(QStringLiteral("Internet/Pictures_Small"))).isDir());
        }
        QVERIFY(!QFile::exists(path));
        QCOMPARE(util::ProgramFolder(), before);
        QCOMPARE(qgetenv("XDG_CONFIG_HOME"), QByteArray("/nowhere/config"));
        // The variable is unset so that later tests do not inherit the made-up path.
        qunsetenv("XDG_CONFIG_HOME");
    }

    void everyWriteReplacesTheConfiguration()
    {
        TestProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // Keys are written as "Section/Key"; values may be text or numbers.
        QVERIFY(folder.writeConfig({{QStringLiteral("WebShop/FtpHost"), QStringLiteral("127.0.0.1")},
                                    {QStringLiteral("CallerId/Port"), 1012}}));
        QCOMPARE(settings::Config::Text(QStringLiteral("WebShop"), QStringLiteral("FtpHost")),
                 QStringLiteral("127.0.0.1"));
        QCOMPARE(settings::Config::Int(QStringLiteral("CallerId"), QStringLiteral("Port")), 1012);

        QVERIFY(folder.writeConfig({{QStringLiteral("WebShop/FtpHost"), QStringLiteral("localhost")}}));
        QCOMPARE(settings::Config::Text(QStringLiteral("WebShop"), QStringLiteral("FtpHost")),
                 QStringLiteral("localhost"));
        // The second write leaves out CallerId/Port, and it reads 0: a write replaces the file
        // rather than merging into it.
        QCOMPARE(settings::Config::Int(QStringLiteral("CallerId"), QStringLiteral("Port")), 0);
        // The file may hold secrets: its owner alone reads it.
        const QFile::Permissions permissions =
            QFile::permissions(folder.path() + QStringLiteral("/Tellaro.ini"));
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther)));
    }
};

QTEST_GUILESS_MAIN(TestTestProgramFolder)
#include "tst_testprogramfolder.moc"
