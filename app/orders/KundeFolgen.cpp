/*
 * Passes the window's callbacks to masterdata::KundeFolgen and turns its outcomes into what order
 * entry needs. A customer read back becomes an address block for zeigen, a missing customer
 * becomes a warning, and a read failure is reported under the title "Kunde".
 */
#include "app/orders/KundeFolgen.h"

#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"

namespace orders {

void KundeFolgen(QObject* fenster, std::function<qint32()> gezeigt,
                 std::function<void(const QString&)> zeigen)
{
    const QString titel = QStringLiteral("Kunde");
    masterdata::KundeFolgen(
        fenster, std::move(gezeigt),
        [titel, zeigen = std::move(zeigen)](const std::optional<masterdata::Kunde>& kunde) {
            // An empty result means the customer was deleted. zeigen is not called, so the window
            // keeps the address it showed.
            if (kunde) {
                zeigen(masterdata::KundenAdresse(*kunde));
                return;
            }
            forms::Message(titel,
                           QStringLiteral("Der Kunde dieser Bestellung wurde gelöscht. Die Bestellung kann "
                                          "für ihn nicht gespeichert werden."),
                           forms::Icon::Warning);
        },
        [titel](const db::Error& error) { forms::ReportReadFailure(titel, error); });
}

} // namespace orders
