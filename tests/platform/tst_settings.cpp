#include "platform/settings/Config.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_writes = 0;

    void writeConfig(const QByteArray& text)
    {
        QFile file(m_dir.filePath(QStringLiteral("Tellaro.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        QVERIFY(file.flush());
        // Qt's settings reader knows a file as unchanged by its size and modification time; two files of one
        // size written within the same millisecond would look alike, so each write gets a time of its own.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(++m_writes),
                                 QFileDevice::FileModificationTime));
        file.close();
        settings::Config::Reload();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config home"))));
        util::SetProgramFolder(m_dir.path());
    }

    void userStoreRoundTripsAndAbsentReadsEmpty()
    {
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), QString());
        const QString value = QStringLiteral("/opt/Mein Tellaro, Bäckerei/Data/");
        settings::SaveSetting("TellaroSettings", "DB", "Root", value);
        settings::SaveSetting("TellaroHelp", "StepByStep", "ID", "0");
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), value);
        QCOMPARE(settings::GetSetting("TellaroHelp", "StepByStep", "ID"), QStringLiteral("0"));
        // Each application keeps its own file; other sections and keys stay absent.
        QVERIFY(QFile::exists(m_dir.filePath("config home/Tellaro/TellaroSettings.ini")));
        QVERIFY(QFile::exists(m_dir.filePath("config home/Tellaro/TellaroHelp.ini")));
        QCOMPARE(settings::GetSetting("TellaroHelp", "DB", "Root"), QString());
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), QString());
    }

    void userStoreFollowsTheEnvironment()
    {
        settings::SaveSetting("TellaroSettings", "Runnable", "Root", "/erste/");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("other home"))));
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), QString());
        settings::SaveSetting("TellaroSettings", "Runnable", "Root", "/zweite/");
        QVERIFY(QFile::exists(m_dir.filePath("other home/Tellaro/TellaroSettings.ini")));
    }

    void configReadsKeysAndMissingIsEmpty()
    {
        writeConfig("[Module]\nISDNModulAktiv=1\nWebShopModulAktiv=0\n"
                    "[WebShop]\nBaseAddress=https://shop.example.ch/a,b\nFtpPassword=geheim\n");
        QCOMPARE(settings::Config::Int("Module", "ISDNModulAktiv"), 1);
        QCOMPARE(settings::Config::Int("Module", "WebShopModulAktiv"), 0);
        QCOMPARE(settings::Config::Text("WebShop", "BaseAddress"),
                 QStringLiteral("https://shop.example.ch/a,b"));
        QCOMPARE(settings::Config::Text("WebShop", "FtpPassword"), QStringLiteral("geheim"));
        QCOMPARE(settings::Config::Text("CallerId", "Host"), QString());
        QCOMPARE(settings::Config::Int("CallerId", "Port"), 0);
        QCOMPARE(settings::Config::Int("CallerId", "Port", 1012), 1012);

        // Reload forgets the cached file.
        writeConfig("[Module]\nISDNModulAktiv=0\n");
        QCOMPARE(settings::Config::Int("Module", "ISDNModulAktiv"), 0);
        QCOMPARE(settings::Config::Text("WebShop", "FtpPassword"), QString());
    }

    void timeoutDefaultsToSixty_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("seconds");
        QTest::newRow("no file") << QByteArray() << 60;
        QTest::newRow("set") << QByteArray("[WebShop]\nTimeoutSeconds=15\n") << 15;
        QTest::newRow("zero") << QByteArray("[WebShop]\nTimeoutSeconds=0\n") << 60;
        QTest::newRow("negative") << QByteArray("[WebShop]\nTimeoutSeconds=-5\n") << 60;
        QTest::newRow("not a number") << QByteArray("[WebShop]\nTimeoutSeconds=lang\n") << 60;
        // Beyond an hour the value is cut to an hour, so no time-out overflows a millisecond timer.
        QTest::newRow("one hour") << QByteArray("[WebShop]\nTimeoutSeconds=3600\n") << 3600;
        QTest::newRow("just past an hour") << QByteArray("[WebShop]\nTimeoutSeconds=3601\n") << 3600;
        QTest::newRow("overflows milliseconds") << QByteArray("[WebShop]\nTimeoutSeconds=2147484\n") << 3600;
        QTest::newRow("beyond a whole number")
            << QByteArray("[WebShop]\nTimeoutSeconds=99999999999\n") << 3600;
    }
    void timeoutDefaultsToSixty()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, seconds);
        if (file.isEmpty()) {
            QFile::remove(m_dir.filePath(QStringLiteral("Tellaro.ini")));
            settings::Config::Reload();
        } else {
            writeConfig(file);
        }
        QCOMPARE(settings::Config::TimeoutSeconds(), seconds);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
