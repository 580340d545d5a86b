/*
 * Decides whether a question is needed and asks it with a yes/no dialog. A loaded order is
 * compared with the mask read back, and an unstored order asks only when it has lines.
 */
#include "app/orders/VerwerfenFrage.h"

#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"

namespace orders {

bool VerwerfenFrage::Darf(const std::function<Bestellung()>& maske, bool hatZeilen) const
{
    QString frage;
    if (m_geladen) {
        bool geaendert = true; // a mask that cannot be read counts as changed: the question is asked
        try {
            // Compared with Bestellung's operator==. A db::Error from maske is caught and leaves
            // geaendert true; any other exception passes on to the caller.
            geaendert = !(maske() == *m_geladen);
        } catch (const db::Error&) {
        }
        if (!geaendert) {
            return true;
        }
        frage = QStringLiteral(
            "Die Änderungen an der Bestellung sind nicht gespeichert. Wollen Sie sie verwerfen ?");
    } else if (hatZeilen) {
        frage = QStringLiteral("Die Bestellung ist nicht gespeichert. Wollen Sie sie verwerfen ?");
    } else {
        return true;
    }
    // The operator's answer is the result: yes lets the order go, no keeps it.
    return forms::AskYesNo(QStringLiteral("Bestellung"), frage, forms::Icon::None);
}

} // namespace orders
