#pragma once

// What the application-core tests share: a program folder of their own with the demo restaurant,
// scripted dialogs, no real waiting, and an end of the program that is recorded instead of carried out.

#include "app/core/BenutzerRechte.h"
#include "app/core/NeighbourServices.h"
#include "app/core/ProgramEnd.h"
#include "app/core/StartUp.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmDatenBackup.h"
#include "app/core/frmDatenRestore.h"
#include "app/core/modBenutzer.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/db/Connection.h"
#include "platform/forms/Wait.h"
#include "platform/settings/Config.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>

#include <array>
#include <memory>

namespace coretest {

// The user's runtime directory in a folder of the test's own.
inline void UseTemporaryRuntimeDir(QTemporaryDir& dir)
{
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
}

class Fixture {
public:
    Fixture()
    {
        m_previousEnd = core::SetEndProgramHandler([this](int code) {
            ++endCalls;
            exitCode = code;
        });
        m_previousWait = forms::SetWaitHandler([](int) {});
        settings::Config::Reload();
    }

    ~Fixture()
    {
        program.reset();
        core::CloseDatabases();
        core::SetEndProgramHandler(m_previousEnd);
        forms::SetWaitHandler(m_previousWait);
        core::ClearWorkingWindows();
        core::Neighbours() = {};
        core::SystemEinstellungen = {};
        core::BenutzerRechte = {};
        core::ResetProgramEnding();
        settings::Config::Reload();
    }

    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // A statement on the business database, outside the program's own connections.
    void Sql(const QString& sql, const QVariantList& values = {})
    {
        db::Connection connection;
        connection.Open(folder.databasePath(QStringLiteral("DBTellaro")));
        connection.Execute(sql, values);
        connection.Close();
    }

    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        db::Connection connection;
        connection.Open(folder.databasePath(QStringLiteral("DBTellaro")));
        const QVariant value = connection.Scalar(sql, values);
        connection.Close();
        return value;
    }

    // A user with a hashed password and the given rights (positions as in the rights list).
    void AddUser(const QString& name, const QString& password, const std::array<bool, 7>& rights)
    {
        QVariantList values{name, core::HashPasswort(password)};
        for (bool right : rights) {
            values << (right ? -1 : 0);
        }
        Sql(QStringLiteral(
                "INSERT INTO tbl_Einstellungen_Benutzer (txt_Username, txt_Passwort, lng_Administrator, "
                "lng_Einstellungen, lng_KundenStatistik, lng_UmsatzStatistik, lng_Buchungsjournal, "
                "lng_OnlineShop, lng_Datensicherung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }

    // A backup into target, or a restore of file, as the user makes it: the window, the file dialog and
    // "Backup erstellen" / "Backup einlesen" with its question answered Ok.
    void BackupThroughTheWindow(const QString& target)
    {
        auto* form = qobject_cast<frmDatenBackup*>(
            core::ShowWorkingWindow(QStringLiteral("frmDatenBackup"), core::WindowShow::Modeless));
        QVERIFY(form);
        dialogs->QueueFile(target);
        form->cmdSaveFile_Click();
        dialogs->QueueAnswer(forms::Answer::Ok);
        form->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
    }

    void RestoreThroughTheWindow(const QString& file)
    {
        auto* form = qobject_cast<frmDatenRestore*>(
            core::ShowWorkingWindow(QStringLiteral("frmDatenRestore"), core::WindowShow::Modeless));
        QVERIFY(form);
        dialogs->QueueFile(file);
        form->cmdLoadFile_Click();
        dialogs->QueueAnswer(forms::Answer::Ok);
        form->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
    }

    void RequireLogin(bool required)
    {
        Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_AnmeldungBenutzer = ?"),
            {required ? 1 : 0});
    }

    testsupport::TestProgramFolder folder{testsupport::TestProgramFolder::Content::Demo};
    testsupport::ScriptedDialogsGuard dialogs;
    int endCalls = 0;
    int exitCode = -1;
    std::unique_ptr<core::Program> program;

private:
    core::EndProgramHandler m_previousEnd;
    forms::WaitHandler m_previousWait;
};

} // namespace coretest
