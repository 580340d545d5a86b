// The table definition: the whole layout of a table (style, row-label settings, options and every column's
// definition without the data) read and written as one record, one column at a time or as arrays; layout
// snapshots; and the stored table configuration that a grid window applies when it is created.
//
// Every record is read within its bounds and checked completely before anything changes: a malformed one
// is refused with its error code and the table stays as it was. -1 a bad version or header (or rows present
// where a column is defined), -6 no columns, -8 a negative width, -24 a record, count, length or text
// beyond its bounds or limit, -11 an output buffer too small.
#pragma once

#include "engine/ColumnDefinition.h"
#include "engine/Win.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tabulon {

// Reads a short column definition. Strict: 0, or -24 when the size field is below 20 or a text has no NUL
// inside the size. Lenient (a column added with a record): the texts are cut at the end of the size.
LRESULT ReadShortDefinition(const std::uint8_t* record, bool strict, ColumnSetup& setup);
// A long column definition's fields and texts (null text pointers give empty texts).
ColumnSetup SetupFromLong(const ColumnDefinitionLong& def);

// Applies a stored table configuration of size bytes to a grid window: 0 defined, 4 reset with no columns
// defined, 5 a version or header size that is not known (nothing done), -24 a malformed configuration
// (nothing done), or the error of the definition.
LRESULT ApplyTableConfig(const std::uint8_t* config, std::size_t size, HWND grid);
// Looks the configuration up by name among the module's table configurations and applies it: -13 without a
// window or module, -12 for an empty name, -25 when there is none of that name, else ApplyTableConfig's
// result; the whole window is then repainted.
LRESULT LoadTableConfigResource(HMODULE module, std::string_view name, HWND grid);

namespace msg {
LRESULT GetTableDefSize(WPARAM, LPARAM);
LRESULT GetTableDef(WPARAM, LPARAM);
LRESULT SetTableDef(WPARAM, LPARAM);
LRESULT GetColDefSize(WPARAM, LPARAM);
LRESULT GetColDefShort(WPARAM, LPARAM);
LRESULT SetColDefShort(WPARAM, LPARAM);
LRESULT GetColDef(WPARAM, LPARAM);
LRESULT SetColDef(WPARAM, LPARAM);
LRESULT GetTableDefArrays(WPARAM, LPARAM);
LRESULT SetTableDefArrays(WPARAM, LPARAM);
LRESULT SnapshotLayout(WPARAM, LPARAM);
LRESULT RestoreLayout(WPARAM, LPARAM);
LRESULT FreeLayout(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
