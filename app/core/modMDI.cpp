/*
 * Defines the program-wide connections and recordsets and opens and closes them as one unit.
 * OpenDatabases first records the folders in the settings store, then checks that the Data folder
 * and all three files exist. Only then does it open the business, phone book and print databases
 * in turn, upgrading the business and print schemas as each opens. Any db::Error along the way
 * closes whatever had already opened and is shown with the notice that the program ends.
 * CloseForProgramEnd wraps window unloading in the flag that ClosingForProgramEnd reports, and it
 * closes the databases last.
 */
#include "app/core/modMDI.h"

#include "app/core/CallerIdentification.h"
#include "app/core/ProgramEnd.h"
#include "app/core/SchemaUpgrade.h"
#include "app/core/WorkingWindows.h"
#include "platform/forms/Dialogs.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace core {

db::Connection MainConnection;
db::Recordset MainRecordset;
db::Recordset SecondRecordset;
db::Connection PhoneBookConnection;
db::Recordset PhoneBookRecordset;
db::Connection PrintConnection;
db::Recordset PrintRecordset;
QString PrintDatabasePath;

namespace {

void reportFailure(const QString& text)
{
    // Every failure text gets the notice that Tellaro ends; actually ending the program is left to
    // the caller of OpenDatabases.
    forms::Dialogs::instance().MsgBox(text + QStringLiteral("\n\nTellaro wird beendet."), forms::Buttons::Ok,
                                      forms::Icon::Critical, QStringLiteral("Datenbankfehler"));
}

} // namespace

bool OpenDatabases()
{
    const QString folder = util::ProgramFolder();
    // These two values are stored before any check, so they are written even when the Data folder
    // is missing.
    settings::SaveSetting(QStringLiteral("TellaroSettings"), QStringLiteral("DB"), QStringLiteral("Root"),
                          folder + QStringLiteral("/Data/"));
    settings::SaveSetting(QStringLiteral("TellaroSettings"), QStringLiteral("Runnable"),
                          QStringLiteral("Root"), folder + QStringLiteral("/"));

    const QString dataFolder = util::ProgramPath(QStringLiteral("Data"));
    if (!QDir(dataFolder).exists()) {
        reportFailure(
            QStringLiteral("Der Datenordner \"%1\" fehlt.").arg(QDir::toNativeSeparators(dataFolder)));
        return false;
    }
    // A missing database is named with the tool that makes the missing ones, before any file is opened.
    for (const char* name : {"Data/DBTellaro.db", "Data/DBTellaroPhone.db", "Data/DB_PRINT_Tlro.db"}) {
        const QString path = util::ProgramPath(QLatin1String(name));
        if (!QFileInfo::exists(path)) {
            reportFailure(db::MissingDatabaseText(path));
            return false;
        }
    }
    try {
        // The business database is checked to be one before WAL changes its file.
        const QString business = util::ProgramPath(QStringLiteral("Data/DBTellaro.db"));
        MainConnection.Open(business, db::OpenMode::ReadWrite);
        // A file that opens but has no tbl_Einstellungen_System is rejected through the same catch
        // as a failed open.
        if (!MainConnection.HasTable(QStringLiteral("tbl_Einstellungen_System")))
            throw db::Error(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: Die Datei ist "
                                           "keine Tellaro-Datenbank.")
                                .arg(business));
        MainConnection.MakeDurable();
        UpgradeSchema(MainConnection);
        MainRecordset.Close();
        SecondRecordset.Close();
        PhoneBookConnection.Open(util::ProgramPath(QStringLiteral("Data/DBTellaroPhone.db")),
                                 db::OpenMode::ReadOnly);
        PhoneBookRecordset.Close();
        PrintDatabasePath = util::ProgramPath(QStringLiteral("Data/DB_PRINT_Tlro.db"));
        PrintConnection.Open(PrintDatabasePath, db::OpenMode::ReadWrite);
        UpgradePrintSchema(PrintConnection);
        PrintRecordset.Close();
    } catch (const db::Error& error) {
        // Also closes connections that opened before the failure, for example the main and phone
        // book connections when the print upgrade throws.
        CloseDatabases();
        reportFailure(error.text());
        return false;
    }
    return true;
}

void CloseDatabases()
{
    ReleaseCallerIdentification(); // no call may be logged into a closed database
    MainConnection.Close();
    PhoneBookConnection.Close();
    PrintConnection.Close();
}

namespace {

bool g_closingForProgramEnd = false;

} // namespace

bool ClosingForProgramEnd()
{
    return g_closingForProgramEnd;
}

bool CloseForProgramEnd(const QString& keepForm)
{
    // Before any window closes: a tick during the closing would reach the databases about to close.
    StopTimersAndPolls();
    g_closingForProgramEnd = true;
    // An empty keepForm short-circuits: no window is unloaded and closed stays true.
    const bool closed = keepForm.isEmpty() || UnloadAllMDIForms(keepForm);
    g_closingForProgramEnd = false;
    CloseDatabases(); // releases caller identification first
    return closed;
}

} // namespace core
