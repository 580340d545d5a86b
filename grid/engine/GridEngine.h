// The engine frame: module start and stop, the grid window procedure, the per-message engine context with
// its lock stack, the sorting of messages into API and standard messages, and owner notification.
#pragma once

#include "engine/GridInstance.h"
#include "engine/Intl.h"
#include "engine/Messages.h"
#include "engine/Platform.h"
#include "engine/Win.h"

#include <cstdint>
#include <functional>

namespace tabulon {

constexpr const char* kGridClassName = "ZKRuror32";
constexpr std::uint16_t kEngineVersion = 788;

// Valid only while a message is processed.
struct EngineContext {
    HWND window = 0;
    std::uint32_t style = 0;
    GridInstance* instance = nullptr;
};

// Shared drawing objects, built when the first grid window is created and freed with the last one.
struct SharedResources {
    COLORREF faceColour = 0;
    COLORREF textColour = 0;
    COLORREF shadowColour = 0;
    COLORREF highlightColour = 0;
    HICON gridIcon = 0;
    HCURSOR columnResizeCursor = 0;
    HCURSOR rowResizeCursor = 0;
    HBITMAP updatePicture = 0;
    HBITMAP deletePicture = 0;
    HBITMAP checkPicture = 0;
    HBITMAP uncheckPicture = 0;
    HBITMAP addPicture = 0;
    bool loaded = false;
};

struct ModuleState {
    HMODULE module = 0;
    std::uint16_t baseUnitX = 8;
    std::uint16_t baseUnitY = 16;
    int captionButtonWidth = 0;
    int captionButtonHeight = 0;
    UINT attachMessage = 0;
    int liveWindows = 0;
    HCURSOR toolBarCursor = 0;
    HBITMAP toolBarBitmap = 0;
    IntlSettings intl;
    SharedResources shared;
    bool started = false;
};

namespace detail {
// The context of the message being processed, reached through Ctx() and Inst(): every handler asks for it
// many times, so the accessors are inline.
extern EngineContext engineContext;
} // namespace detail

inline EngineContext& Ctx()
{
    return detail::engineContext;
}
ModuleState& Module();

// The current instance; only handlers call it, and they run with an instance locked.
inline GridInstance& Inst()
{
    return *detail::engineContext.instance;
}

// Module start: non-zero on success, 0 when a class could not be registered.
int GridEngineInit(HMODULE module);
int GridEngineTerm();
std::uint16_t GetEngineVersion();

LRESULT GridWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool IsApiMessage(UINT message);
bool NeedsInstanceLock(UINT message);
bool LockInstance();
void UnlockInstance();
int NestingDepth();

// Runs the body in the engine context of the grid window, as a message to it would run: 0 without running
// it (-13) for a window that is no grid or whose instance cannot be locked.
LRESULT RunInGrid(HWND hwnd, const std::function<LRESULT()>& body);

// A grid whose class name (its first 40 characters) contains "TabulonVBX" is its own owner.
bool HostedInItself(HWND hwnd);

// Sends a notification to the owner and returns its reply (1 when the owner destroyed the grid meanwhile).
LRESULT NotifyOwner(std::uint16_t code);

// True while the window of the current message still exists; handlers check it after anything that
// reaches the owner.
bool CurrentWindowAlive();

void LoadSharedResources();
void FreeSharedResources();

// Width units (a quarter of the horizontal dialog base unit) and pixels, truncated toward zero.
// The widest a column or the row labels can be, and the tallest a row or the heading, in pixels: far beyond
// any screen, and small enough that the edges of 32767 columns or of a screen of rows add up in 32 bits.
constexpr std::int32_t kMaxExtent = 32767;

constexpr std::int32_t SaturateToInt32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

std::int32_t WidthToPixels(std::int32_t units);
std::int32_t PixelsToWidth(std::int32_t pixels);
// The width units a stored pixel width reads as: rounded up, so that a width stored from units (whose pixels
// were truncated) reads back as the units it was given.
std::int32_t StoredWidthUnits(std::int32_t pixels);

} // namespace tabulon
