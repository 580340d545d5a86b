#pragma once

#include <QStringList>
#include <QWidget>

namespace testsupport {

// Stands in for the order-entry window where a test needs only its face towards other windows: the
// telephone search field and its public key handler, the address, the quick-capture box with its
// telephone and name fields, and the save button, all found by their names. Every call of the key
// handler is recorded as "<search text>/<key>".
class OrderEntryStandIn : public QWidget {
    Q_OBJECT
public:
    OrderEntryStandIn();

    Q_INVOKABLE void txt_SucheTelefonNummer_KeyPress(int keyAscii);

    QStringList searched;
};

} // namespace testsupport
