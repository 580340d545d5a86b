#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace testsupport {

// A program folder of a test's own in a temporary directory: Data/ with the four databases created from
// the schemas (with the demo restaurant when asked), Reports/ with the report layouts, and Internet/ with
// its picture folders and the shop's default title picture, and a folder for the per-user settings. While it
// lives, util::ProgramFolder() points at it and XDG_CONFIG_HOME at its settings folder; both are restored
// when it goes.
class TestProgramFolder {
public:
    enum class Content { Empty, Demo };

    explicit TestProgramFolder(Content content = Content::Empty);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    // False when the folder or a database could not be made; error() says why. Check it with QVERIFY2.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString path() const { return m_dir.path(); }
    // Data/<baseName>.db, e.g. databasePath("DBTellaro").
    QString databasePath(const QString& baseName) const;
    // The folder XDG_CONFIG_HOME points at.
    QString configHome() const;

    // Writes Tellaro.ini into the program folder: keys "Section/Key" with their values, replacing the
    // file, and makes settings::Config read it afresh.
    bool writeConfig(const QVariantMap& values);

private:
    QTemporaryDir m_dir;
    QString m_error;
    QString m_previousProgramFolder;
    QByteArray m_previousConfigHome;
    bool m_hadConfigHome = false;
};

} // namespace testsupport
