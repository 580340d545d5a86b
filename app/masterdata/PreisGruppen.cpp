/*
 * Reads and writes the ten group prices of a product or an extra. Both directions use the same row
 * order from SelectRows, so the n-th row always maps to group n. Writing pairs the existing rows
 * with the groups by position, overwrites and renumbers them, and inserts the rows still missing.
 */
#include "app/masterdata/PreisGruppen.h"

#include "app/core/modMDI.h"

#include <QSqlQuery>
#include <QVariantList>
#include <QVector>

namespace masterdata {

namespace {

QString SelectRows(const PreisTabelle& where)
{
    return QStringLiteral(
               "SELECT lng_ID, dbl_Preis, lng_MWSt FROM %1 WHERE %2 = ? ORDER BY lng_Gruppe ASC, lng_ID ASC")
        .arg(QLatin1String(where.table), QLatin1String(where.ownerColumn));
}

} // namespace

PreiseJeGruppe ReadPreise(const PreisTabelle& where, qint32 ownerId)
{
    PreiseJeGruppe preise{};
    QSqlQuery rows = core::MainConnection.Query(SelectRows(where), {ownerId});
    // Stops after ten rows or at the last row. Example: an owner with three rows fills groups 1 to
    // 3, and groups 4 to 10 keep their zero values.
    for (int g = 0; g < kPreisGruppen && rows.next(); ++g) {
        preise[g].dbl_Preis = rows.value(1).toDouble();
        preise[g].lng_MWSt = rows.value(2).toInt();
    }
    return preise;
}

void WritePreise(const PreisTabelle& where, qint32 ownerId, const PreiseJeGruppe& preise)
{
    // The existing row IDs are collected and the query is closed before any write on the same
    // connection.
    QVector<qint64> existing;
    {
        QSqlQuery rows = core::MainConnection.Query(SelectRows(where), {ownerId});
        while (rows.next()) {
            existing << rows.value(0).toLongLong();
        }
    }
    const QString update =
        QStringLiteral("UPDATE %1 SET dbl_Preis = ?, lng_MWSt = ?, lng_Gruppe = ?, %2 = ? WHERE lng_ID = ?")
            .arg(QLatin1String(where.table), QLatin1String(where.ownerColumn));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (dbl_Preis, lng_MWSt, lng_Gruppe, %2) VALUES (?, ?, ?, ?)")
            .arg(QLatin1String(where.table), QLatin1String(where.ownerColumn));
    for (int g = 0; g < kPreisGruppen; ++g) {
        // g + 1 is the group number written to lng_Gruppe. The value order follows the
        // placeholders, and an update appends the row ID for its WHERE.
        QVariantList values{preise[g].dbl_Preis, preise[g].lng_MWSt, g + 1, ownerId};
        // Example: with four existing rows, groups 1 to 4 update those rows and groups 5 to 10 are
        // inserted. Rows past the tenth are never touched.
        if (g < existing.size()) {
            values << existing[g];
            core::MainConnection.Execute(update, values);
        } else {
            core::MainConnection.Execute(insert, values);
        }
    }
}

} // namespace masterdata
