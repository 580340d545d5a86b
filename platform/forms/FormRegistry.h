#pragma once

#include <QPointer>
#include <QSize>

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace forms {

// Window sizes are given in twips: 15 twips to a pixel.
int TwipsToPixels(int twips);
QSize TwipsToPixels(int widthTwips, int heightTwips);

// Makes the application font the one the designed sizes were laid out for: a narrow sans serif of
// 9 pixels (DejaVu Sans Condensed; DejaVu Sans at 8 pixels where the condensed face is missing), so a
// designed list column or field holds its texts (a postcode, a telephone number, a street). In pixels,
// like the twips, so the proportions hold on any screen. Call it before the first window is built.
void UseDesignFont();

// Loads Qt's own German texts, so standard buttons and dialogs speak the program's language ("Ja",
// "Nein", "Abbrechen"). False when the translation is not installed; the texts then stay English.
bool UseGermanStandardTexts();

// Moves a top-level window to the middle of the available area of its screen.
void CenterOnScreen(QWidget* window);

// The main window's MDI area, which child forms open in. The main window registers it when it is built
// and unregisters it (nullptr) when it goes.
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();

// The one live instance of a form class: the existing one, or a new one (its constructor is the form's
// load, which sets its size). A form closed as an MDI child is deleted, so the next call builds it anew.
template <class T> QPointer<T>& InstanceSlot()
{
    static QPointer<T> instance;
    return instance;
}

template <class T> T* Existing()
{
    return InstanceSlot<T>().data();
}

template <class T> T* Instance()
{
    QPointer<T>& slot = InstanceSlot<T>();
    if (!slot)
        slot = new T();
    return slot.data();
}

// Shows a form as a child window of the MDI area: the first time with the size the form has (its outer
// size, as its load set it) and centred in the area; later calls bring it to the front (restoring it
// when minimised) and leave its place alone. A form with title bar buttons of its own
// (Qt::CustomizeWindowHint) keeps them, and a fixed dialog (Qt::MSWindowsFixedSizeDialogHint) keeps its
// size. Without an MDI area the form opens as a centred top-level window. Returns the child window
// (nullptr without an MDI area).
QMdiSubWindow* ShowMdiChild(QWidget* form);

template <class T> T* ShowMdiChild()
{
    T* form = Instance<T>();
    ShowMdiChild(static_cast<QWidget*>(form));
    return form;
}

// Shows a dialog modally over the main window, centred on the screen, and returns its result.
// A dialog without a parent is given the main window as its parent (so it goes with it).
int ShowModal(QDialog* dialog);

} // namespace forms
