#include "app/core/WorkingWindows.h"

#include "app/core/frmEinstellungenBenutzer.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/orders/OrderWindows.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/shop/ShopWindows.h"
#include "app/reports/ReportWindows.h"
#include "platform/forms/FormRegistry.h"

#include <QDialog>
#include <QHash>
#include <QMdiSubWindow>

namespace core {

namespace {

struct Registration {
    WindowFactory factory;
    std::function<bool()> canOpen;
};

QHash<QString, Registration>& Registry()
{
    static QHash<QString, Registration> registry;
    return registry;
}

} // namespace

void RegisterWorkingWindow(const QString& formName, WindowFactory factory, std::function<bool()> canOpen)
{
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
    if (it->canOpen && !it->canOpen()) {
        return nullptr;
    }
    QWidget* window = it->factory();
    if (!window) {
        return nullptr;
    }
    if (how == WindowShow::Modal) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            forms::ShowModal(dialog);
        }
        return window;
    }
    // An open window is only shown again, in its place, unless it is to come to the front.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (how == WindowShow::Modeless && sub && sub->isVisible()) {
        window->show();
        return window;
    }
    forms::ShowMdiChild(window);
    return window;
}

} // namespace core
