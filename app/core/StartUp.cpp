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
#include "platform/util/DataLock.h"
#include "platform/util/FailureText.h"
#include "platform/util/GermanDate.h"
#include "platform/util/ProgramFolder.h"

#include <QDir>
#include <QLabel>

namespace core {

namespace {

const QString kProgramName = QStringLiteral("Tellaro");

// Where the data are in use, as far as the holder recorded it.
QString DataInUseText(const QString& dataFolder, const util::DataHolder& holder)
{
    const QString folder = QDir::toNativeSeparators(dataFolder);
    if (holder.host.isEmpty()) {
        return QStringLiteral("Die Daten in \"%1\" werden bereits von einem anderen Programm verwendet. Das "
                              "Programm wird nun beendet.")
            .arg(folder);
    }
    QString where = QStringLiteral("auf dem Computer \"%1\" (Benutzer \"%2\"").arg(holder.host, holder.user);
    if (!holder.Screen().isEmpty()) {
        where += QStringLiteral(", Bildschirm \"%1\"").arg(holder.Screen());
    }
    where += QLatin1Char(')');
    QString since;
    if (holder.since.isValid()) {
        const QDateTime local = holder.since.toLocalTime();
        since = QStringLiteral(" seit %1 %2")
                    .arg(util::FormatGermanDate(local.date(), u"dd/MM/yyyy"),
                         local.time().toString(QStringLiteral("HH:mm")));
    }
    return QStringLiteral("Die Daten in \"%1\" werden%2 von %3 %4 verwendet. Das Programm wird nun beendet.")
        .arg(folder, since,
             holder.program.isEmpty() ? QStringLiteral("einem anderen Programm") : holder.program, where);
}

} // namespace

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
    m_dataLock.reset();
}

int Program::ExitCode() const
{
    return ProgramExitCode();
}

bool Program::Start()
{
    // 1. The data belong to one program at a time: a second copy on the same data ends at once, from
    // wherever it was started; silently where the first one is on this very screen.
    const QString dataFolder = util::ProgramPath(QStringLiteral("Data"));
    m_dataLock = std::make_unique<util::DataLock>();
    switch (m_dataLock->Take(dataFolder, kProgramName)) {
    case util::DataLock::State::InUse: {
        const util::DataHolder holder = m_dataLock->Holder();
        m_dataLock.reset();
        if (holder.program == kProgramName &&
            holder.OnSameScreen(util::DataHolder::ThisProcess(kProgramName))) {
            EndProgram(0);
            return false;
        }
        forms::Dialogs::instance().MsgBox(DataInUseText(dataFolder, holder), forms::Buttons::Ok,
                                          forms::Icon::Information, QStringLiteral("Daten in Gebrauch"));
        EndProgram(1);
        return false;
    }
    case util::DataLock::State::Unwritable:
        // Data that cannot be written get the write-access message, whether or not the program folder
        // can be written.
        m_dataLock.reset();
        if (CheckWriteAccess()) {
            TellNoWriteAccess();
        }
        EndProgram(1);
        return false;
    case util::DataLock::State::Failed:
        forms::Dialogs::instance().MsgBox(
            util::WithTechnicalText(
                QStringLiteral("Die Daten in \"%1\" können nicht für dieses Programm gesperrt werden. Das "
                               "Programm wird nun beendet.")
                    .arg(QDir::toNativeSeparators(dataFolder)),
                m_dataLock->ErrorText()),
            forms::Buttons::Ok, forms::Icon::Critical, kProgramName);
        m_dataLock.reset();
        EndProgram(1);
        return false;
    case util::DataLock::State::NoFolder: // the databases' opening names the missing folder
    case util::DataLock::State::Held:
    case util::DataLock::State::None:
        break;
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
