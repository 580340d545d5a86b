/*
 * Holds the logged-in user's rights record and turns it into the main window's state. HasRecht
 * decides each single right, and SetBenutzerRechte applies the whole record to the menu entries
 * and toolbar buttons. It also settles the notice panels and may ask an administrator about a
 * waiting software update.
 */
#include "app/core/BenutzerRechte.h"

#include "app/core/ServiceServer.h"
#include "app/core/frmMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/core/mod_SoftwareUpdate.h"
#include "app/core/mod_SystemMessages.h"
#include "platform/settings/Config.h"

#include <QToolButton>

namespace core {

BenutzerRechteRecord BenutzerRechte;

bool HasRecht(qint16 field)
{
    // With lng_AnmeldungBenutzer 0, every right holds even though all fields are still 0 from
    // start. With any other value, a field of 0 denies the right.
    return SystemEinstellungen.lng_AnmeldungBenutzer == 0 || field != 0;
}

void SetBenutzerRechte()
{
    frmMDI* mdi = frmMDI::instance();
    // Without a main window there is nothing to apply, so nothing changes.
    if (!mdi) {
        return;
    }
    const bool full = HasRecht(BenutzerRechte.Administrator);

    mdi->SetEntryAllowed(QStringLiteral("mnEinstellungenBenutzer"), full);
    mdi->SetEntryAllowed(QStringLiteral("mnDatenRestore"), full);
    mdi->SetEntryAllowed(QStringLiteral("mnSystemUpdates"), full);
    mdi->SetEntryAllowed(QStringLiteral("mnSystemMessages"), full);
    UpdateNoticePanels();
    // The panel is read after UpdateNoticePanels has run, so this sees that call's decision; only
    // a full-rights user is asked.
    if (full && mdi->lbl_SoftwareUpdate()->isVisibleTo(mdi)) {
        PromptSoftwareUpdate();
    }

    mdi->SetEntryAllowed(QStringLiteral("mnEinstellungenSystem"), full || BenutzerRechte.Einstellungen != 0);
    const bool kunden = full || BenutzerRechte.KundenStatistik != 0;
    mdi->SetEntryAllowed(QStringLiteral("mnAuswertungenKundenumsatz"), kunden);
    mdi->SetEntryAllowed(QStringLiteral("mnAuswertungenKundenBuchungsjournal"), kunden);
    const bool umsatz = full || BenutzerRechte.UmsatzStatistik != 0;
    mdi->SetEntryAllowed(QStringLiteral("mnAuswertungenUmsatz"), umsatz);
    mdi->SetEntryAllowed(QStringLiteral("mnAuswertungenUmsatzProdukt"), umsatz);
    mdi->SetEntryAllowed(QStringLiteral("mnAuswertungenBuchungsjournal"),
                         full || BenutzerRechte.Buchungsjournal != 0);
    // The shop needs both the user's right and the module switch set to 1, so a switched-off
    // module hides the menu and toolbar even from an administrator.
    const bool shop =
        (full || BenutzerRechte.OnlineShop != 0) &&
        settings::Config::Int(QStringLiteral("Module"), QStringLiteral("WebShopModulAktiv")) == 1;
    mdi->SetEntryAllowed(QStringLiteral("mnOnlineShop"), shop);
    mdi->SetEntryAllowed(QStringLiteral("ToolBarInternetTransfer"), shop);
    mdi->SetEntryAllowed(QStringLiteral("mnDatenBackup"), full || BenutzerRechte.Datensicherung != 0);
}

} // namespace core
