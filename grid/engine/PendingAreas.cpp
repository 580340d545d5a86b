/*
 * Forwards each step to the engine function of the same name (UpdateScrollBars to
 * UpdateAllScrollBars), adding nothing of its own.
 */
#include "engine/PendingAreas.h"

#include "engine/Editor.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/Painting.h"
#include "engine/Platform.h"
#include "engine/Scrolling.h"

namespace tabulon::pending {

void UpdateScrollBars()
{
    UpdateAllScrollBars();
}
void InvalidateRow(std::int32_t row)
{
    // The tabulon:: qualifier is needed here and below: unqualified, the name would find this
    // function in tabulon::pending and call itself.
    tabulon::InvalidateRow(row);
}
void ShowFocusFrame()
{
    tabulon::ShowFocusFrame();
}
void HideFocusFrame()
{
    tabulon::HideFocusFrame();
}

bool IsEditing()
{
    return tabulon::IsEditing();
}
HWND EditorWindow()
{
    return tabulon::EditorWindow();
}
void MoveEditorToCell()
{
    tabulon::MoveEditorToCell();
}

} // namespace tabulon::pending
