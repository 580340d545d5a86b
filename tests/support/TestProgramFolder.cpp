/*
 * Builds a throwaway program folder in a temporary directory and points the program at it. The
 * constructor first saves the current program folder and XDG_CONFIG_HOME, then makes the
 * subfolders, copies report layouts and the shop picture from the source tree, redirects both
 * settings and creates the databases. Any failure stops there and leaves its text in m_error. The
 * destructor restores both settings, and QTemporaryDir then deletes the folder.
 */
#include "tests/support/TestProgramFolder.h"

#include "platform/settings/Config.h"
#include "platform/util/ProgramFolder.h"
#include "tools/dbtool/DbCreate.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace testsupport {

TestProgramFolder::TestProgramFolder(Content content)
    : m_dir(QDir::tempPath() + QStringLiteral("/tellaro-test-XXXXXX"))
{
    // Saved before anything can fail, so restoring them in the destructor is correct even after an
    // early return.
    m_previousProgramFolder = util::ProgramFolder();
    // Unset and set-but-empty differ; the flag lets the destructor unset the variable rather than
    // set it empty.
    m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_previousConfigHome = qgetenv("XDG_CONFIG_HOME");

    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder: ") + m_dir.errorString();
        return;
    }
    const QDir root(m_dir.path());
    // mkpath also makes the intermediate Internet folder.
    for (const char* folder : {"Reports", "Internet/Pictures_Temp", "Internet/Pictures_Small",
                               "Internet/Pictures_Large", "config"}) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            m_error = QStringLiteral("cannot make %1").arg(root.filePath(QString::fromLatin1(folder)));
            return;
        }
    }
    // The report layouts, as the build copies them into a real program folder.
    const QDir layouts(QStringLiteral(TELLARO_SOURCE_DIR "/resources/reports"));
    // A missing or empty layout folder copies nothing and is not an error.
    for (const QString& name : layouts.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        if (!QFile::copy(layouts.filePath(name), root.filePath(QStringLiteral("Reports/") + name))) {
            m_error = QStringLiteral("cannot copy the layout %1").arg(name);
            return;
        }
    }
    // The default title picture of the web shop, installed with the program.
    const QString logo = QStringLiteral("logo_demokurier.jpg");
    if (!QFile::copy(QStringLiteral(TELLARO_SOURCE_DIR "/resources/internet/") + logo,
                     root.filePath(QStringLiteral("Internet/") + logo))) {
        m_error = QStringLiteral("cannot copy %1").arg(logo);
        return;
    }
    // Done only after every file is in place, so an early failure leaves both settings untouched.
    util::SetProgramFolder(m_dir.path());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));

    QString error;
    // Demo content is added only when the databases were created; the message of whichever step
    // failed is kept.
    if (!dbcreate::CreateDatabases(m_dir.path(), &error) ||
        (content == Content::Demo && !dbcreate::AddDemoRestaurant(m_dir.path(), &error)))
        m_error = error;
}

TestProgramFolder::~TestProgramFolder()
{
    util::SetProgramFolder(m_previousProgramFolder);
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TestProgramFolder::databasePath(const QString& baseName) const
{
    // Example: databasePath("DBOnlineShop") gives <path>/Data/DBOnlineShop.db.
    return m_dir.filePath(QStringLiteral("Data/") + baseName + QStringLiteral(".db"));
}

QString TestProgramFolder::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

bool TestProgramFolder::writeConfig(const QVariantMap& values)
{
    const QString file = m_dir.filePath(QStringLiteral("Tellaro.ini"));
    // Removed first so keys from an earlier call do not survive.
    QFile::remove(file);
    QSettings ini(file, QSettings::IniFormat);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        ini.setValue(it.key(), it.value());
    // Flushed before the permissions change and the reload, which both need the file on disk.
    ini.sync();
    // Tellaro.ini may hold secrets; the program expects it readable by its owner only.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Reloaded even when writing failed; the return value reports the write status.
    settings::Config::Reload();
    return ini.status() == QSettings::NoError;
}

} // namespace testsupport
