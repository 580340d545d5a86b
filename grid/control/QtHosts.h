// The Qt hosts of the child windows a grid makes: the in-cell editors (a line edit for the edit box and the
// combo field, a plain text edit for the edit box of a multi-line column, a popup list for the drop-down
// list) and the pane scroll bars. Each is a widget of the grid window and an engine window of its own; key,
// focus and mouse events of the editors go through the engine's editor procedures first, and only what those
// pass on to the base control reaches the Qt widget.
#pragma once

#include "engine/Platform.h"

namespace tabulon {

EditorHost& QtEditorHost();
ScrollBarHost& QtScrollBarHost();

} // namespace tabulon
