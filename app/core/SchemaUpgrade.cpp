/*
 * Brings databases made by older versions up to the current schema. For the business database it
 * uses a fixed list of CREATE ... IF NOT EXISTS statements, plus the names of the objects they
 * make. For the print database it runs a single column check. Each upgrade runs inside one
 * db::Transaction, which is committed only after every step succeeded.
 */
#include "app/core/SchemaUpgrade.h"

namespace core {

const QStringList& SchemaUpgradeStatements()
{
    static const QStringList statements{
        // Which order a web order became (its table in DBTellaro.sql says more).
        QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_WebShop_Uebernahmen (\n"
                       "    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                       "    lng_WebBestellung INTEGER NOT NULL,\n"
                       "    lng_TrxNr INTEGER,\n"
                       "    lng_Vorbestellung INTEGER\n"
                       ")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_WebShop_Uebernahmen_WebBestellung ON "
                       "tbl_WebShop_Uebernahmen (lng_WebBestellung)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_WebShop_Uebernahmen_Vorbestellung ON "
                       "tbl_WebShop_Uebernahmen (lng_Vorbestellung)"),
    };
    return statements;
}

const QStringList& SchemaUpgradeObjects()
{
    // Names the same three objects that the statements above create, in the same order.
    static const QStringList objects{
        QStringLiteral("tbl_WebShop_Uebernahmen"),
        QStringLiteral("idx_WebShop_Uebernahmen_WebBestellung"),
        QStringLiteral("idx_WebShop_Uebernahmen_Vorbestellung"),
    };
    return objects;
}

void UpgradeSchema(db::Connection& connection)
{
    // If Execute throws, Commit is never reached and the transaction is left uncommitted.
    db::Transaction transaction(connection);
    for (const QString& statement : SchemaUpgradeStatements())
        connection.Execute(statement);
    transaction.Commit();
}

void UpgradePrintSchema(db::Connection& connection)
{
    db::Transaction transaction(connection);
    const bool present =
        connection
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('ZusatzInfo') WHERE name = ?"),
                    {QStringLiteral("MWStBetragAndere")})
            .toInt() > 0;
    if (!present)
        connection.Execute(QStringLiteral("ALTER TABLE ZusatzInfo ADD COLUMN MWStBetragAndere TEXT"));
    transaction.Commit();
}

} // namespace core
