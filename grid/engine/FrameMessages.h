// The frame's own messages: notification arguments and reply, the option word, the NULL text, the grid
// cursor, width units, owner data, update switches, and the plain getters and setters of the message table.
#pragma once

#include "engine/Win.h"

namespace tabulon {

// 0 when the pane exists, -1 when it does not; any other value gives the value minus 1.
LRESULT CheckPaneAvailable(std::int32_t pane);

namespace msg {
LRESULT GetNotifyRow(WPARAM, LPARAM);
LRESULT GetNotifyCol(WPARAM, LPARAM);
LRESULT GetNotifyData(WPARAM, LPARAM);
LRESULT GetNotifyArea(WPARAM, LPARAM);
LRESULT SetReply(WPARAM, LPARAM);
LRESULT Notify(WPARAM, LPARAM);
LRESULT SetEditKey(WPARAM, LPARAM);
LRESULT GetEditKey(WPARAM, LPARAM);
LRESULT GetNullString(WPARAM, LPARAM);
LRESULT SetNullString(WPARAM, LPARAM);
LRESULT GetOptions(WPARAM, LPARAM);
LRESULT GetCursor(WPARAM, LPARAM);
LRESULT SetCursor(WPARAM, LPARAM);
LRESULT SetPane(WPARAM, LPARAM);
LRESULT GetPane(WPARAM, LPARAM);
LRESULT WidthToPixels(WPARAM, LPARAM);
LRESULT PixelsToWidth(WPARAM, LPARAM);
LRESULT SetOwnerData(WPARAM, LPARAM);
LRESULT ClearNoUpdate(WPARAM, LPARAM);
LRESULT SetNoUpdate(WPARAM, LPARAM);
LRESULT GetEndEditClick(WPARAM, LPARAM);
LRESULT SetEndEditClick(WPARAM, LPARAM);
LRESULT GetDefRowHeight(WPARAM, LPARAM);
LRESULT GetVertAlign(WPARAM, LPARAM);
LRESULT GetRectKind(WPARAM, LPARAM);
LRESULT GetNumListItems(WPARAM, LPARAM);
LRESULT SetNumListItems(WPARAM, LPARAM);
LRESULT GetEditState(WPARAM, LPARAM);
LRESULT GetVmDataKey(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
