#pragma once

// What the tests of the web shop's windows share: a program folder of the test's own with the program
// databases open as at start-up and the settings loaded, scripted dialogs and no real waiting.

#include "app/core/modMDI.h"
#include "platform/forms/Wait.h"

#include "support/OpenProgram.h"
#include "support/ScriptedDialogs.h"

#include <QVariant>
#include <QtTest>

#include <memory>

namespace shoptest {

class Program : public testsupport::OpenProgram {
public:
    explicit Program(
        testsupport::TestProgramFolder::Content content = testsupport::TestProgramFolder::Content::Empty)
        : OpenProgram(content), m_previousWait(forms::SetWaitHandler([](int) {}))
    {
    }
    ~Program() { forms::SetWaitHandler(m_previousWait); }

    testsupport::ScriptedDialogs& dialogs() { return m_dialogs.dialogs(); }

private:
    testsupport::ScriptedDialogsGuard m_dialogs;
    forms::WaitHandler m_previousWait;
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
