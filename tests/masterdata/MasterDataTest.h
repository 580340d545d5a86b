#pragma once

// What the master-data tests share: a program folder of the test's own with MainConnection open on its
// business database, and rows put straight into the tables the stores read.

#include "app/core/modMDI.h"

#include "support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace mdtest {

class Database {
public:
    Database() : m_folder(std::make_unique<testsupport::TestProgramFolder>())
    {
        if (m_folder->isValid()) {
            core::MainConnection.Open(m_folder->databasePath(QStringLiteral("DBTellaro")),
                                      db::OpenMode::ReadWrite, true);
        }
    }
    ~Database() { core::MainConnection.Close(); }

    bool isValid() const { return m_folder->isValid() && core::MainConnection.IsOpen(); }
    QString error() const { return m_folder->error(); }
    QString path() const { return m_folder->path(); }

private:
    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
};

inline QVariant Scalar(const QString& sql, const QVariantList& values = {})
{
    return core::MainConnection.Scalar(sql, values);
}

inline int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                 const QVariantList& values = {})
{
    return Scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
}

// Adds a row and returns its lng_ID.
inline qint32 Insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    QStringList quoted;
    for (const QString& column : columns) {
        marks << QStringLiteral("?");
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
    }
    core::MainConnection.Execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
    return Scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// An order or a pre-order (header) for a customer and a courier.
inline void InsertOrder(bool preOrder, int trxNr, qint32 kunde, qint32 kurier)
{
    Insert(preOrder ? QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master")
                    : QStringLiteral("tbl_Auftragswesen_Bestellungen_Master"),
           {"lng_TrxNr", "lng_KundenID", "lng_KurierID"}, {trxNr, kunde, kurier});
}

// An order or pre-order line naming a product or an extra.
inline void InsertOrderLine(bool preOrder, int trxNr, qint32 produkt, qint32 extra)
{
    Insert(preOrder ? QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details")
                    : QStringLiteral("tbl_Auftragswesen_Bestellungen_Details"),
           {"dbl_TrxNr", "lng_TrxNrMaster", "flag_IsProdukt", "lng_ProduktID", "lng_ExtraID"},
           {double(trxNr), trxNr, produkt >= 0 ? 1 : 0, produkt, extra});
}

} // namespace mdtest
