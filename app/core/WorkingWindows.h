#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace core {

// How the main window shows a working window.
enum class WindowShow {
    Modeless,        // shown (again), in its place among the child windows
    ModelessToFront, // shown and brought to the top of the child windows
    Modal,           // shown as a modal dialog; the call returns when it closes
};

// Creates a working window. For a modeless window it is a child of the main window's MDI area; the
// factory makes it with no parent and the main window places it.
using WindowFactory = std::function<QWidget*()>;

// Makes a working window known to the main window under its form name ("frmVerwaltungKunden"). The
// main window's menu entries and toolbar buttons that open a window stay disabled until it is known.
// canOpen, when given, is asked before every opening (for example whether product categories exist).
void RegisterWorkingWindow(const QString& formName, WindowFactory factory,
                           std::function<bool()> canOpen = {});
bool IsWorkingWindowRegistered(const QString& formName);
// Forgets every registration (a new start in the same process, as tests make).
void ClearWorkingWindows();

// The program's working windows, registered once by start-up before the main window is built.
void RegisterWorkingWindows();

// Opens a working window through its one program-wide instance: created on first use, shown again
// later. Returns the window, or nullptr when the form is not known or may not open now.
QWidget* ShowWorkingWindow(const QString& formName, WindowShow how);

// Closes every child window of the main window except the form named keep, and destroys each at once,
// so a window's own database connection is closed when the call returns. Returns false when a window
// refused to close (it stays open).
bool UnloadAllMDIForms(const QString& keep);

} // namespace core
