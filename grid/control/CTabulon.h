// The grid wrapper of the control layer: the one place that holds the engine window of a control and sends
// it messages. Without a live window every send answers -2, so callers need no window checks of their own.
// The engine-side accessors shared by the control and its sub-objects (style and option bits, colour
// translation, column access) build on it.
#pragma once

#include "engine/AttributeStore.h"
#include "engine/Messages.h"
#include "engine/Win.h"

#include <QPointer>

#include <cstdint>
#include <string>

namespace tabulon {

class GridWindow;

class CTabulon {
public:
    CTabulon();

    void attach(GridWindow* window);
    // The engine window, 0 when there is none (not yet created, or destroyed meanwhile).
    HWND hwnd() const;
    bool hasWindow() const { return hwnd() != 0; }
    GridWindow* window() const;

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    template <class T> LRESULT send(UINT message, WPARAM wParam, T* record) const
    {
        return send(message, wParam, reinterpret_cast<LPARAM>(record));
    }

    std::uint32_t style() const;
    void setStyle(std::uint32_t style) const;
    std::uint32_t options() const;
    void setOptions(std::uint32_t options) const;
    bool styleBit(std::uint32_t bit) const { return (style() & bit) != 0; }
    bool optionBit(std::uint32_t bit) const { return (options() & bit) != 0; }
    // Sets or clears bits of the style or option word; sends nothing when they already have the value.
    // True when the word was written.
    bool changeStyleBits(std::uint32_t bits, bool on) const;
    bool changeOptionBits(std::uint32_t bits, bool on) const;

    // Text of a text-getter message with wParam, read into a buffer of the engine's text size.
    std::string text(UINT message, WPARAM wParam = 0) const;

private:
    QPointer<QObject> window_; // the GridWindow, cleared when Qt deletes it
};

// The engine's colour that is not set; an OLE colour of -1 stands for it on the automation side.
inline constexpr COLORREF kEngineDefaultColour = kColourNotSet;

// OLE colour to engine colour: -1 becomes the marker, a system colour (0x80000000 | index) is looked up in
// the platform's system colour table, a palette entry keeps its RGB part.
COLORREF EngineColourFromOle(std::int32_t oleColour);
// Engine colour to OLE colour: the marker reads as -1.
std::int32_t OleColourFromEngine(COLORREF colour);

static_assert(sizeof(ColourRecord) == 16); // the engine's record: back, fore, selected back, selected fore

} // namespace tabulon
