#pragma once

// What the tests of the web shop's windows share: a program folder of the test's own with the program
// databases open as at start-up and the settings loaded, scripted dialogs and no real waiting.

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/forms/Wait.h"

#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QVariant>
#include <QtTest>

#include <memory>

namespace shoptest {

class Program {
public:
    explicit Program(
        testsupport::TestProgramFolder::Content content = testsupport::TestProgramFolder::Content::Empty)
        : m_folder(std::make_unique<testsupport::TestProgramFolder>(content))
    {
        m_previousWait = forms::SetWaitHandler([](int) {});
        if (!m_folder->isValid()) {
            m_error = m_folder->error();
            return;
        }
        if (!core::OpenDatabases()) {
            m_error = QStringLiteral("the databases did not open");
            return;
        }
        core::LoadSystemEinstellungen();
    }
    ~Program()
    {
        core::CloseDatabases();
        core::SystemEinstellungen = {};
        forms::SetWaitHandler(m_previousWait);
    }

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_folder->path(); }
    testsupport::TestProgramFolder& folder() { return *m_folder; }
    testsupport::ScriptedDialogs& dialogs() { return m_dialogs.dialogs(); }

private:
    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    testsupport::ScriptedDialogsGuard m_dialogs;
    forms::WaitHandler m_previousWait;
    QString m_error;
};

inline QVariant Scalar(const QString& sql, const QVariantList& values = {})
{
    return core::MainConnection.Scalar(sql, values);
}

inline void Execute(const QString& sql, const QVariantList& values = {})
{
    core::MainConnection.Execute(sql, values);
}

template <class T> T* Child(QWidget* window, const QString& name)
{
    T* child = window->findChild<T*>(name);
    if (!child)
        qWarning("no control %s", qPrintable(name));
    return child;
}

} // namespace shoptest
