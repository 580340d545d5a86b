#include "app/masterdata/MasterDataWindows.h"

#include "app/core/NeighbourServices.h"
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MaskWindows.h"
#include "app/masterdata/frmProdukteKategorien.h"
#include "app/masterdata/frmVerwaltungAnruferListe.h"
#include "app/masterdata/frmVerwaltungKuriere.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/db/Connection.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/FormRegistry.h"

namespace masterdata {

void RegisterWorkingWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmVerwaltungKuriere"),
                                [] { return forms::Instance<frmVerwaltungKuriere>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmProdukteKategorien"),
                                [] { return forms::Instance<frmProdukteKategorien>(); });
    RegisterMaskWindows();
    // The caller list reads the list anew at every opening: each opening gets a new window.
    core::RegisterWorkingWindow(QStringLiteral("frmVerwaltungAnruferListe"), [] {
        delete forms::Existing<frmVerwaltungAnruferListe>();
        return forms::Instance<frmVerwaltungAnruferListe>();
    });
    core::Neighbours().GetTotalKunden = [] { return GetTotalKunden(); };
    // The main window's customer count follows every store and delete of a customer, wherever it is made.
    static const QMetaObject::Connection kundenTotal =
        QObject::connect(&KundenGeaendert(), &StammdatenSignal::changed, [] {
            try {
                core::ShowKundenTotal();
            } catch (const db::Error& error) {
                forms::ReportReadFailure(QStringLiteral("Kunden"), error);
            }
        });
    Q_UNUSED(kundenTotal);
}

} // namespace masterdata
