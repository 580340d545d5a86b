#pragma once

#include <QString>

#include <memory>

class frmMDI;

namespace util {
class DataLock;
}

namespace core {

// The program's run: the start-up in its fixed order, the main window, and the lock on the data folder
// that keeps a second copy of the program on the same data from starting. It lives as long as the
// program runs.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start-up: single instance, write access, date settings, databases, main window, system
    // settings, optional modules, login or default rights, customer count, pre-order check, step-by-step
    // help. True when the program runs on; false when it ended during the start (ExitCode() then says
    // with which code), in which case no event loop must be started.
    bool Start();
    int ExitCode() const;

    frmMDI* MainWindow() const { return m_mainWindow.get(); }

private:
    std::unique_ptr<util::DataLock> m_dataLock;
    std::unique_ptr<frmMDI> m_mainWindow;
};

} // namespace core
