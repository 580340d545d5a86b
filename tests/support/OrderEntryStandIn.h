#pragma once

#include <QStringList>
#include <QWidget>

namespace testsupport {

// Stands in for the order-entry window where a test needs only its face towards other windows: the
// telephone search field and its public key handler, the opening of an order by customer id, the question
// before the order shown goes, the address, the quick-capture box with its telephone and name fields, and
// the save button, all found by their names. Every call of the key handler is recorded as
// "<search text>/<key>", every order opened by customer id as "kunde:<id>".
class OrderEntryStandIn : public QWidget {
    Q_OBJECT
public:
    OrderEntryStandIn();

    Q_INVOKABLE void txt_SucheTelefonNummer_KeyPress(int keyAscii);
    Q_INVOKABLE bool NeueBestellungFuerKunde(qint32 kundenID);
    // Answers verwerfen and counts the calls in asked.
    Q_INVOKABLE bool DarfVerwerfen();

    QStringList searched;
    bool verwerfen = true;
    int asked = 0;
};

} // namespace testsupport
