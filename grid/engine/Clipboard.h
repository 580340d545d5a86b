// The clipboard: copy and cut take the selected rows, columns or block as plain text (a TAB between the
// cells of a row, one LF between rows, nothing after the last); paste writes such a text into the cells
// from the current cell on. The owner may refuse each with TBN_BEFORECOPY, TBN_BEFORECUT or
// TBN_BEFOREPASTE. A pasted or cut cell is an edit of that cell: only where typing could change it, with
// the notifications of a typed edit, and a bound row is written back (or queued) after its cells.
#pragma once

#include "engine/Win.h"

namespace tabulon {

// Copy (cut false) or cut: 1 when the owner refused, -1 when rows and columns are selected at once, else 0.
LRESULT CopySelectionToClipboard(bool cut);
// 0 when the clipboard holds no text, 1 when the owner refused, else 0 after the paste.
LRESULT PasteFromClipboard();

// WM_CUT, WM_COPY and WM_PASTE.
void ClipboardMessage(UINT message);

} // namespace tabulon
