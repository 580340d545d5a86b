#pragma once

// The program as the window and store tests meet it: a program folder of the test's own (with the demo
// restaurant when asked), the program's databases open as at start-up and the settings loaded. When it
// goes, the databases are closed and the loaded settings cleared. Header only: the tests that use it
// link the program.

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"

#include "support/TestProgramFolder.h"

#include <QString>

#include <memory>

namespace testsupport {

class OpenProgram {
public:
    explicit OpenProgram(TestProgramFolder::Content content = TestProgramFolder::Content::Empty)
        : m_folder(std::make_unique<TestProgramFolder>(content))
    {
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
    ~OpenProgram()
    {
        core::CloseDatabases();
        core::SystemEinstellungen = {};
    }
    OpenProgram(const OpenProgram&) = delete;
    OpenProgram& operator=(const OpenProgram&) = delete;

    // False when the folder or a database could not be made; error() says why. Check it with QVERIFY2.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_folder->path(); }
    TestProgramFolder& folder() { return *m_folder; }

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    QString m_error;
};

} // namespace testsupport
