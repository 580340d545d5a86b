// The master table of the engine message API: every message number the engine handles, its name and its
// handler. A row without a handler belongs to an area that is not built yet and answers -2 like every
// number that is not in the table.
#pragma once

#include "engine/Win.h"

#include <span>

namespace tabulon {

using MessageHandler = LRESULT (*)(WPARAM wParam, LPARAM lParam);

struct MessageEntry {
    UINT number;
    const char* name;
    MessageHandler handler;
};

std::span<const MessageEntry> MessageTable();
const MessageEntry* FindMessage(UINT number);
MessageHandler FindHandler(UINT number);

} // namespace tabulon
