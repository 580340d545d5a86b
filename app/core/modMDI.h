#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

namespace core {

// The program-wide connections and their shared recordsets. A procedure opens a shared recordset, uses it
// and closes it before it returns; SecondRecordset serves a lookup while MainRecordset is open.
extern db::Connection MainConnection;      // Data/DBTellaro.db, durable writes
extern db::Recordset MainRecordset;        // on MainConnection
extern db::Recordset SecondRecordset;      // on MainConnection
extern db::Connection PhoneBookConnection; // Data/DBTellaroPhone.db, read-only
extern db::Recordset PhoneBookRecordset;   // on PhoneBookConnection
extern db::Connection PrintConnection;     // Data/DB_PRINT_Tlro.db, the report staging database
extern db::Recordset PrintRecordset;       // on PrintConnection
extern QString PrintDatabasePath;          // the staging file, handed to the report renderer

// Writes the two folder values of the settings store (they tell companion installers where the program
// and its data live), then opens the three databases. A missing Data folder or database file is reported
// through forms::Dialogs (a missing database by name, with the tool command that makes the missing ones)
// and gives false, with every connection closed and no file created; the caller then ends the program.
bool OpenDatabases();

// Closes MainConnection, PhoneBookConnection and PrintConnection; any later use of them fails. Only the
// paths that end the program right afterwards call it.
void CloseDatabases();

// What backup, restore and the installer downloads do before the program ends: every timer and poll
// stops (StopTimersAndPolls), every child window of the main window but keepForm closes (an empty keepForm
// leaves the windows alone), caller identification is released, and CloseDatabases runs. Returns false when a
// window refused to close; the databases are closed all the same.
bool CloseForProgramEnd(const QString& keepForm);
// True while CloseForProgramEnd closes the child windows: the program ends whatever a window would
// answer, so none asks whether to keep its work.
bool ClosingForProgramEnd();

} // namespace core
