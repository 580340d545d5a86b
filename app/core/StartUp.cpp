#include "app/core/StartUp.h"

#include "app/core/BackupStore.h"
#include "app/core/BenutzerRechte.h"
#include "app/core/NeighbourServices.h"
#include "app/core/ProgramEnd.h"
#include "app/core/ServiceServer.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/frmSystemAnmelden.h"
#include "app/core/modFunctions.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QStandardPaths>

namespace core {

QString InstanceLockPath(const QString& programFolder)
{
    const QByteArray key = QDir(programFolder).absolutePath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return runtime + QStringLiteral("/tellaro-") + hash + QStringLiteral(".lock");
}

Program::Program()
{
    ResetProgramEnding();
}

Program::~Program()
{
    if (m_mainWindow && m_mainWindow->isVisible()) {
        m_mainWindow->SaveGeometry();
    }
    m_mainWindow.reset();
    m_instanceLock.reset();
}

int Program::ExitCode() const
{
    return ProgramExitCode();
}

bool Program::Start()
{
    // 1. A second copy on the same program folder ends at once, without a message.
    m_instanceLock = std::make_unique<QLockFile>(InstanceLockPath(util::ProgramFolder()));
    m_instanceLock->setStaleLockTime(
        0); // a lock left by a crashed copy is stale only because its process is gone
    if (!m_instanceLock->tryLock(0)) {
        m_instanceLock.reset();
        EndProgram(0);
        return false;
    }

    // 2. to 4. Write access, date settings, databases.
    if (!CheckWriteAccess()) {
        EndProgram(1);
        return false;
    }
    SetDateLocale();
    // What a backup or restore that was killed left behind goes before the databases open.
    RemoveLeftovers(util::ProgramPath(QStringLiteral("Data/DBTellaro.db")));
    if (!OpenDatabases()) {
        EndProgram(1);
        return false;
    }

    // 5. The main window.
    RegisterWorkingWindows();
    m_mainWindow = std::make_unique<frmMDI>();
    m_mainWindow->ShowAsLeft();

    // 6. System settings. A database failure here ends the program with the driver's text.
    try {
        LoadSystemEinstellungen();
    } catch (const db::Error& error) {
        forms::Dialogs::instance().MsgBox(error.text() + QStringLiteral("\n\nTellaro wird beendet."),
                                          forms::Buttons::Ok, forms::Icon::Critical,
                                          QStringLiteral("Datenbankfehler"));
        EndProgram(1);
        return false;
    }

    // 7. Caller identification and the web-shop poll.
    m_mainWindow->InitOptionalModules();

    // 8. Login or the default rights.
    if (SystemEinstellungen.lng_AnmeldungBenutzer != 0) {
        frmSystemAnmelden::ShowModal();
        if (ProgramEnding()) {
            return false;
        }
    } else {
        m_mainWindow->DisableAnmeldung();
        SetBenutzerRechte();
    }

    // 9. The customer count.
    ShowKundenTotal();

    // 10. The pre-order check, once, as a tick of its timer.
    m_mainWindow->VorbestellungTimer_Timer();

    // 11. The step-by-step help, unless the user switched it off.
    if (settings::GetSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"),
                             QStringLiteral("ID")) != QLatin1String("0")) {
        ShowWorkingWindow(QStringLiteral("frmHelpStepByStep"), WindowShow::Modeless);
    }

    // 12. The newest version and the operators' message, in the background: nobody waits for them.
    (new ServiceServerQuery(m_mainWindow.get()))->Start();
    return !ProgramEnding();
}

} // namespace core
