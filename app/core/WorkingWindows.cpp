/*
 * Keeps one process-wide table from form name to a factory and an optional opening check, and
 * opens working windows through it. RegisterWorkingWindows fills the table at start-up with the
 * core windows and then each area's own registrations. ShowWorkingWindow looks a name up, asks its
 * check, lets the factory make or return the window, and shows it modally, again in place, or as
 * an MDI child. UnloadAllMDIForms works on the MDI area directly, not on the table.
 */
#include "app/core/WorkingWindows.h"

#include "app/core/frmDatenBackup.h"
#include "app/core/frmDatenRestore.h"
#include "app/core/frmEinstellungenBenutzer.h"
#include "app/core/frmEinstellungenSystem.h"
#include "app/core/frmHelpStepByStep.h"
#include "app/core/frmSystemAbout.h"
#include "app/core/frmSystemMessagesService.h"
#include "app/core/frmSystemSoftwareUpdate.h"
#include "app/core/frmSystemTelefonbuchUpdate.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/orders/OrderWindows.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/shop/ShopWindows.h"
#include "app/reports/ReportWindows.h"
#include "platform/forms/FormRegistry.h"

#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace core {

namespace {

// An empty canOpen counts as "may always open"; ShowWorkingWindow asks it only when it is set.
struct Registration {
    WindowFactory factory;
    std::function<bool()> canOpen;
};

// A function-local static is built on its first call, so registrations work no matter which code
// calls first.
QHash<QString, Registration>& Registry()
{
    static QHash<QString, Registration> registry;
    return registry;
}

} // namespace

void RegisterWorkingWindow(const QString& formName, WindowFactory factory, std::function<bool()> canOpen)
{
    // QHash::insert replaces an entry of the same name, so a later registration of a form wins.
    Registry().insert(formName, Registration{std::move(factory), std::move(canOpen)});
}

bool IsWorkingWindowRegistered(const QString& formName)
{
    return Registry().contains(formName);
}

void ClearWorkingWindows()
{
    Registry().clear();
}

void RegisterWorkingWindows()
{
    // Each area adds its windows here (and its procedures to Neighbours()) as they become part of
    // the program; a window that is not listed keeps its menu entries disabled.
    RegisterWorkingWindow(QStringLiteral("frmEinstellungenBenutzer"),
                          [] { return forms::Instance<frmEinstellungenBenutzer>(); });
    RegisterWorkingWindow(QStringLiteral("frmEinstellungenSystem"),
                          [] { return forms::Instance<frmEinstellungenSystem>(); });
    RegisterWorkingWindow(QStringLiteral("frmDatenBackup"), [] { return forms::Instance<frmDatenBackup>(); });
    RegisterWorkingWindow(QStringLiteral("frmDatenRestore"),
                          [] { return forms::Instance<frmDatenRestore>(); });
    RegisterWorkingWindow(QStringLiteral("frmSystemSoftwareUpdate"),
                          [] { return forms::Instance<frmSystemSoftwareUpdate>(); });
    RegisterWorkingWindow(QStringLiteral("frmSystemTelefonbuchUpdate"),
                          [] { return forms::Instance<frmSystemTelefonbuchUpdate>(); });
    RegisterWorkingWindow(QStringLiteral("frmSystemMessagesService"),
                          [] { return forms::Instance<frmSystemMessagesService>(); });
    RegisterWorkingWindow(QStringLiteral("frmSystemAbout"), [] { return forms::Instance<frmSystemAbout>(); });
    RegisterWorkingWindow(QStringLiteral("frmHelpStepByStep"),
                          [] { return forms::Instance<frmHelpStepByStep>(); });
    // These calls add each area's windows after the core ones. A name registered again here would
    // replace the core entry.
    masterdata::RegisterWorkingWindows();
    orders::RegisterWorkingWindows();
    orders::RegisterVorbestellungWindows();
    shop::RegisterWorkingWindows();
    reports::RegisterWorkingWindows();
}

QWidget* ShowWorkingWindow(const QString& formName, WindowShow how)
{
    const auto it = Registry().constFind(formName);
    if (it == Registry().constEnd()) {
        return nullptr;
    }
    // The check runs before the factory, so a window that may not open now is not even created.
    if (it->canOpen && !it->canOpen()) {
        return nullptr;
    }
    QWidget* window = it->factory();
    if (!window) {
        return nullptr;
    }
    // Only a QDialog goes through forms::ShowModal; the window is returned in either case.
    if (how == WindowShow::Modal) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            forms::ShowModal(dialog);
        }
        return window;
    }
    // An open window is only shown again, in its place, unless it is to come to the front.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // Modeless on a window that already sits in a visible sub-window only shows it, so it keeps
    // its place and stacking. ModelessToFront, or a window not yet placed, goes through
    // ShowMdiChild.
    if (how == WindowShow::Modeless && sub && sub->isVisible()) {
        window->show();
        return window;
    }
    forms::ShowMdiChild(window);
    return window;
}

bool UnloadAllMDIForms(const QString& keep)
{
    // Without an MDI area there is nothing to close, which counts as success.
    QMdiArea* area = forms::MdiArea();
    if (!area) {
        return true;
    }
    bool all = true;
    // subWindowList returns a list taken before the loop, so deleting sub-windows inside it does
    // not disturb the iteration.
    for (QMdiSubWindow* child : area->subWindowList()) {
        const QWidget* form = child->widget();
        // The kept form is matched by the objectName of the widget inside the sub-window, not of
        // the sub-window itself.
        if (form && form->objectName() == keep) {
            continue;
        }
        child->close(); // the form's own closing runs first and may refuse
        // A form that refused in its own closing leaves its sub-window visible; it is counted as a
        // failure and left alone.
        if (child->isVisible()) {
            all = false;
            continue;
        }
        // Deleting here instead of through the event loop destroys the form before the function
        // returns.
        delete child;
    }
    return all;
}

} // namespace core
