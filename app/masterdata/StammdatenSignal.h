#pragma once

#include <QObject>
#include <QtGlobal>

namespace masterdata {

// Tells the windows that show one kind of master data (products, extras, categories, couriers, customers)
// that its stored rows changed, so an open window follows without being opened again. Each kind has one
// program-wide instance, reached through its store (ProdukteGeaendert(), ...); every store function that
// writes the kind's rows ends with it, once committed.
class StammdatenSignal : public QObject {
    Q_OBJECT
public:
    // id: the row written or deleted.
    void Melde(qint32 id) { emit changed(id); }

signals:
    void changed(qint32 id);
};

} // namespace masterdata
