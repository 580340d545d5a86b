/*
 * Tests two settings stores. The per-user store, reached through SaveSetting and GetSetting, keeps
 * one ini file per application under XDG_CONFIG_HOME. Config reads Tellaro.ini from the program
 * folder and keeps it until Reload. Before each test, init points both stores into one temporary
 * directory, and writeConfig replaces the program file and reloads it so the next read sees the
 * new text. The last test scans the source tree for Config reads and requires each key, with a
 * comment line, in the shipped Tellaro.ini.
 */
#include "platform/settings/Config.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole test object, so files written by one test remain for the
    // tests after it.
    QTemporaryDir m_dir;
    // Counts the writes so that each file gets a later time than the one before: the first write
    // is stamped now plus 1 s, the second now plus 2 s.
    int m_writes = 0;

    void writeConfig(const QByteArray& text)
    {
        QFile file(m_dir.filePath(QStringLiteral("Tellaro.ini")));
        // Truncate keeps a shorter text from leaving the tail of the previous file behind.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Data still buffered at close would be written after the time is set, and that write
        // would move the modification time again.
        QVERIFY(file.flush());
        // Qt's settings reader knows a file as unchanged by its size and modification time; two files of one
        // size written within the same millisecond would look alike, so each write gets a time of its own.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(++m_writes),
                                 QFileDevice::FileModificationTime));
        file.close();
        // Without Reload, Config would go on answering from the file it cached before.
        settings::Config::Reload();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The directory name holds a space, so the store's paths are tried with one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config home"))));
        // writeConfig puts Tellaro.ini here, and Config reads it from the program folder.
        util::SetProgramFolder(m_dir.path());
    }

    void userStoreRoundTripsAndAbsentReadsEmpty()
    {
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), QString());
        // The spaces, comma, umlaut and trailing slash must all come back unchanged.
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
        // This is saved under the first home; after the switch, the read must miss it, so the
        // store finds its path on each call.
        settings::SaveSetting("TellaroSettings", "Runnable", "Root", "/erste/");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("other home"))));
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), QString());
        settings::SaveSetting("TellaroSettings", "Runnable", "Root", "/zweite/");
        // The save creates the application's file under the new home.
        QVERIFY(QFile::exists(m_dir.filePath("other home/Tellaro/TellaroSettings.ini")));
    }

    void configReadsKeysAndMissingIsEmpty()
    {
        // The comma in BaseAddress checks that Text returns the whole value, not a part of a list.
        writeConfig("[Module]\nISDNModulAktiv=1\nWebShopModulAktiv=0\n"
                    "[WebShop]\nBaseAddress=https://shop.example.ch/a,b\nFtpPassword=geheim\n");
        QCOMPARE(settings::Config::Int("Module", "ISDNModulAktiv"), 1);
        QCOMPARE(settings::Config::Int("Module", "WebShopModulAktiv"), 0);
        QCOMPARE(settings::Config::Text("WebShop", "BaseAddress"),
                 QStringLiteral("https://shop.example.ch/a,b"));
        QCOMPARE(settings::Config::Text("WebShop", "FtpPassword"), QStringLiteral("geheim"));
        // An absent section gives empty text and 0, or the caller's default: 1012 here.
        QCOMPARE(settings::Config::Text("CallerId", "Host"), QString());
        QCOMPARE(settings::Config::Int("CallerId", "Port"), 0);
        QCOMPARE(settings::Config::Int("CallerId", "Port", 1012), 1012);

        // Reload forgets the cached file.
        writeConfig("[Module]\nISDNModulAktiv=0\n");
        // The rewritten file drops the WebShop section, so after Reload its keys read empty.
        QCOMPARE(settings::Config::Int("Module", "ISDNModulAktiv"), 0);
        QCOMPARE(settings::Config::Text("WebShop", "FtpPassword"), QString());
    }

    void timeoutDefaultsToSixty_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("seconds");
        // An empty file column means the file is removed rather than written.
        QTest::newRow("no file") << QByteArray() << 60;
        QTest::newRow("set") << QByteArray("[WebShop]\nTimeoutSeconds=15\n") << 15;
        // Zero, negative and non-numeric values all fall back to 60.
        QTest::newRow("zero") << QByteArray("[WebShop]\nTimeoutSeconds=0\n") << 60;
        QTest::newRow("negative") << QByteArray("[WebShop]\nTimeoutSeconds=-5\n") << 60;
        QTest::newRow("not a number") << QByteArray("[WebShop]\nTimeoutSeconds=lang\n") << 60;
        // Beyond an hour the value is cut to an hour, so no time-out overflows a millisecond timer.
        QTest::newRow("one hour") << QByteArray("[WebShop]\nTimeoutSeconds=3600\n") << 3600;
        QTest::newRow("just past an hour") << QByteArray("[WebShop]\nTimeoutSeconds=3601\n") << 3600;
        // 2147484 s × 1000 = 2147484000 ms, just above the 32-bit maximum of 2147483647.
        QTest::newRow("overflows milliseconds") << QByteArray("[WebShop]\nTimeoutSeconds=2147484\n") << 3600;
        // This value lies beyond the range of a 32-bit int, so it is cut as well.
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

    // Every key the program reads stands in the shipped Tellaro.ini under its section, with a one-line
    // comment right above it, so an installer finds every setting there.
    void shippedFileNamesEveryKeyTheProgramReads()
    {
        const QString source = qEnvironmentVariable("TELLARO_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "TELLARO_SOURCE_DIR is not set");
        QFile shipped(source + QStringLiteral("/resources/Tellaro.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly | QIODevice::Text));
        // A key maps to true only when a ';' line stands directly above it.
        QHash<QString, bool> commented; // "Section/Key" -> a comment line stands above it
        QString section;
        // A blank line or any other line clears the flag, so a comment counts only when it is
        // directly above the key.
        bool comment = false;
        for (const QString& raw : QString::fromUtf8(shipped.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // The section is the text between '[' and the first ']': "[WebShop]" has ']' at 8,
                // and mid(1, 7) gives "WebShop".
                section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
                comment = false;
            } else if (line.startsWith(QLatin1Char(';'))) {
                comment = true;
            } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0) {
                commented.insert(section + QLatin1Char('/') + line.left(equals).trimmed(), comment);
                comment = false;
            } else {
                comment = false;
            }
        }

        // Reads look like Config::Text(QStringLiteral("Section"), QStringLiteral("Key")), the section also
        // as a variable set from a literal in the same file.
        static const QRegularExpression read(QStringLiteral(
            R"re(\b(?:Config::)?(?:Text|Int)\(\s*(?:QStringLiteral\("(\w+)"\)|(\w+))\s*,\s*QStringLiteral\("(\w+)"\))re"));
        QStringList keys;
        for (const QString& area : {QStringLiteral("/app"), QStringLiteral("/platform")}) {
            QDirIterator files(source + area, {QStringLiteral("*.cpp")}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
                const QString code = QString::fromUtf8(file.readAll());
                // Files that do not include Config.h cannot read through it and are skipped.
                if (!code.contains(QLatin1String("platform/settings/Config.h")))
                    continue;
                for (const QRegularExpressionMatch& match : read.globalMatch(code)) {
                    // Capture 1 is a literal section, 2 a variable standing for the section, and 3
                    // the key.
                    QString readSection = match.captured(1);
                    if (readSection.isEmpty()) {
                        // The variable's value comes from the first declaration of that name
                        // anywhere in the file; if none is found, the section stays empty and the
                        // key is recorded as "/Key".
                        const QRegularExpression variable(
                            QStringLiteral(R"re(QString %1 = QStringLiteral\("(\w+)"\))re")
                                .arg(match.captured(2)));
                        readSection = variable.match(code).captured(1);
                    }
                    keys << readSection + QLatin1Char('/') + match.captured(3);
                }
            }
        }
        keys.removeDuplicates();
        // An empty key list would pass the check below, so one known read must be found; on
        // failure the message lists every key that was found.
        QVERIFY2(keys.contains(QStringLiteral("WebShop/TimeoutSeconds")), qPrintable(keys.join(u' ')));
        QStringList faults;
        for (const QString& key : keys) {
            // A missing key and a key without a comment are reported apart, and all faults are
            // gathered into one message.
            if (!commented.contains(key))
                faults << key + QStringLiteral(" is missing");
            else if (!commented.value(key))
                faults << key + QStringLiteral(" has no comment");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
