// Data binding in the engine: BOUNDCOL columns bound by name to the fields of the grid's data source
// (DataSource.h), rows fetched from its records and written back to them, the pending change of an edited or
// added row, and queue mode, where writes wait in a sorted queue with a marker column until the owner has
// them written.
#pragma once

#include "engine/DataSource.h"
#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

struct ColumnDescriptor;

// Binding flags of TBM_DBATTACH.
inline constexpr std::uint32_t kQueueMode = 0x1000;
inline constexpr std::uint32_t kQueueMarkerShown = 0x2000;
inline constexpr std::uint32_t kQueueBitmapMarkers = 0x4000;
inline constexpr const char* kQueueMarkerColumn = "SQLQueueCol";

// TBM_DBDETACH wParam: the pending change and the queue are written back first (a failure answers the
// error and keeps everything), or dropped at the owner's word.
inline constexpr WPARAM kDetachWriteBack = 0;
inline constexpr WPARAM kDetachDropChanges = 1;

// The record layout of TBM_DBADDFIELD.
struct FieldDescription {
    const char* name = nullptr;
    std::uint16_t type = 0; // the source's field type
    std::uint16_t size = 0;
};

// The grid type of a source field type (0 for none) and back (0 for none; -3 for pictures).
std::uint16_t GridTypeOfField(std::uint16_t fieldType);
std::int32_t FieldTypeOfGridType(std::uint16_t gridType);

bool IsBound();
// A column whose value goes to and from a field of the source (pictures and memos never go field by field).
bool IsFieldColumn(const ColumnDescriptor& column);
// The record number of a row (1-based): in queue mode the added rows before it do not count; a cached
// row's is its key plus one.
std::int32_t RecordOfRow(std::int32_t row);
// Reads the record into the row: its bound columns, their NULL flags and the row's source key; tells the
// owner TBN_ROWFETCHED. 0 or the source's error.
LRESULT FetchBoundRow(std::int32_t row, std::int32_t record);

// An edit stored a value in the row, or a row was added: the change becomes pending; a change pending for
// another row is written first.
void NoteRowChanged(std::int32_t row);
void NoteRowAdded(std::int32_t row);
// Writes the pending change (in queue mode: queues it). 0 or the error; a failed change stays pending.
LRESULT WritePendingChange();
// A row whose cell flags were set is written back (in queue mode: queued as changed).
void WriteRowToBinding(std::int32_t row);
// Removing a bound row: in queue mode it is queued as deleted and stays until the queue is written (true:
// the removal is taken care of).
bool QueueRowRemoval(std::int32_t row);
// The row went from the grid: the pending change and the queue entries follow.
void BoundRowRemoved(std::int32_t row);
// A row that came into the row cache: when its record is queued, it shows the queued row again (its saved
// copy and its marker).
void RestoreQueuedRow(std::int32_t row);
// The queue with its saved copies and the pending change are thrown away (the rows or the binding went).
void ForgetQueue();

namespace msg {
LRESULT DbAddField(WPARAM, LPARAM);
LRESULT DbAttach(WPARAM, LPARAM);
LRESULT DbDetach(WPARAM, LPARAM);
LRESULT DbFetchRow(WPARAM, LPARAM);
LRESULT DbFetchRow2(WPARAM, LPARAM);
LRESULT DbFetchRow3(WPARAM, LPARAM);
LRESULT VmQueueOp(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
