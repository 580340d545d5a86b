#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

namespace core {

// A business database made by an earlier version of the program lacks the tables added since. These
// statements create each of them only where it is missing, word for word as DBTellaro.sql does, so an
// upgraded database holds the same schema as a new one.
const QStringList& SchemaUpgradeStatements();
// The names of the objects (tables, indexes) these statements create. A backup of an earlier version lacks
// them and is still the program's own: the start after its restore adds them.
const QStringList& SchemaUpgradeObjects();

// Runs the statements on the connection in one transaction; a failure rolls back and passes through as
// db::Error.
void UpgradeSchema(db::Connection& connection);

// A staging database made by an earlier version lacks the receipt's column for the VAT at other rates
// (ZusatzInfo.MWStBetragAndere); adds it where it is missing, as DB_PRINT_Tlro.sql declares it.
void UpgradePrintSchema(db::Connection& connection);

} // namespace core
