#include "app/orders/KundeFolgen.h"

#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/db/Connection.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"

#include <QObject>

namespace orders {

void KundeFolgen(QObject* fenster, std::function<qint32()> gezeigt,
                 std::function<void(const QString&)> zeigen)
{
    QObject::connect(&masterdata::KundenGeaendert(), &masterdata::StammdatenSignal::changed, fenster,
                     [gezeigt = std::move(gezeigt), zeigen = std::move(zeigen)](qint32 id) {
                         if (id < 0 || id != gezeigt()) {
                             return;
                         }
                         const QString titel = QStringLiteral("Kunde");
                         const std::optional<std::optional<masterdata::Kunde>> kunde =
                             forms::TryRead(titel, [id] { return masterdata::LoadKunde(id); });
                         if (!kunde) {
                             return;
                         }
                         if (*kunde) {
                             zeigen(masterdata::KundenAdresse(**kunde));
                             return;
                         }
                         forms::Message(
                             titel,
                             QStringLiteral("Der Kunde dieser Bestellung wurde gelöscht. Die Bestellung kann "
                                            "für ihn nicht gespeichert werden."),
                             forms::Icon::Warning);
                     });
}

} // namespace orders
