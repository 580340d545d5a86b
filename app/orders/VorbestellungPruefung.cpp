#include "app/orders/VorbestellungPruefung.h"

#include "app/core/NeighbourServices.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/frmAuftragswesenVorbestellungen.h"
#include "app/orders/frmAuftragswesenVorbestellungenAlarm.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/Clock.h"

#include <QLabel>

namespace orders {

namespace {

bool g_checking = false;

} // namespace

void UpdateTotalVorbestellungen()
{
    const long total = GetTotalVorbestellungen();
    if (frmMDI* mdi = frmMDI::instance()) {
        mdi->MDIVorbestellung()->setText(QString::number(total));
    }
}

void CheckVorbestellungen()
{
    if (g_checking) {
        return;
    }
    g_checking = true;
    try {
        UpdateTotalVorbestellungen();
        const std::optional<qint32> faellig =
            GetFaelligeVorbestellung(util::Now(), core::SystemEinstellungen.lng_VorbestellungAutomatischZeit);
        if (faellig) {
            auto& slot = forms::InstanceSlot<frmAuftragswesenVorbestellungenAlarm>();
            if (!slot) {
                slot = new frmAuftragswesenVorbestellungenAlarm(frmMDI::instance());
            }
            slot->ShowAlarm(QString::number(*faellig));
        }
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Vorbestellung"),
                       QStringLiteral("Die Vorbestellungen konnten nicht geprüft werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
    g_checking = false;
}

void GetVorbestellungInfo(qint32 nummer)
{
    QWidget* window = core::ShowWorkingWindow(QStringLiteral("frmAuftragswesenVorbestellungen"),
                                              core::WindowShow::ModelessToFront);
    if (auto* liste = qobject_cast<frmAuftragswesenVorbestellungen*>(window)) {
        liste->ShowVorbestellung(nummer);
    }
}

void RegisterVorbestellungWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenVorbestellungen"), [] {
        auto* liste = forms::Instance<frmAuftragswesenVorbestellungen>();
        // Opened from the menu or the toolbar, the list shows every pre-order of its date, not the one
        // an alarm chose earlier; the alarm's button narrows it again after this.
        liste->ShowDateInsteadOfOne();
        return liste;
    });
    // The main window's count follows every store of the pre-order tables, as the list and the alarm do:
    // a pre-order deleted, booked or stored leaves no stale count until the next check.
    static const QMetaObject::Connection count =
        QObject::connect(&VorbestellungenGeaendert(), &VorbestellungenSignal::changed, [](qint32, qint32) {
            try {
                UpdateTotalVorbestellungen();
            } catch (const db::Error&) {
                // The count stays as it was; the next check reads it again and reports a failure.
            }
        });
    // A check already in place (a test's stand-in set before start-up) stays.
    if (!core::Neighbours().CheckVorbestellungen) {
        core::Neighbours().CheckVorbestellungen = CheckVorbestellungen;
    }
}

} // namespace orders
