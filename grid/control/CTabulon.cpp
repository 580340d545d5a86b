/*
 * Implements the grid wrapper. It keeps a guarded pointer to the GridWindow and turns every engine
 * access into a message sent to that window's handle; with no live handle the answer is
 * TBERR_UNKNOWNMSG. The style and option accessors are pairs of get and set messages. The bit
 * changers read the word, work out the new word and write it only when it differs. Text reads go
 * through a fixed buffer, and two free functions translate colours between the OLE and the engine
 * forms.
 */
#include "control/CTabulon.h"

#include "control/GridWindow.h"
#include "engine/GridEngine.h"
#include "engine/Platform.h"
#include "engine/WindowTable.h"

#include <array>

namespace tabulon {

CTabulon::CTabulon()
{
    // The wrapper asks the engine for its version when it is made, as the library always did.
    GetEngineVersion();
}

void CTabulon::attach(GridWindow* window)
{
    window_ = window;
}

GridWindow* CTabulon::window() const
{
    // window_ is a QPointer, so this yields null once Qt has deleted the window; attach is the
    // only place that stores into it, which is why the static_cast back to GridWindow holds.
    return static_cast<GridWindow*>(window_.data());
}

HWND CTabulon::hwnd() const
{
    const GridWindow* w = window();
    const HWND h = w ? w->hwnd() : 0;
    // A handle that the GridWindow still reports but that no longer names a window counts as none,
    // so every later send falls back to the no-window answer.
    return (h != 0 && IsWindow(h)) ? h : 0;
}

LRESULT CTabulon::send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    const HWND h = hwnd();
    return h ? SendMessage(h, message, wParam, lParam) : TBERR_UNKNOWNMSG;
}

std::uint32_t CTabulon::style() const
{
    return static_cast<std::uint32_t>(send(TBM_GETSTYLE));
}

void CTabulon::setStyle(std::uint32_t style) const
{
    send(TBM_SETSTYLE, 0, static_cast<LPARAM>(style));
}

std::uint32_t CTabulon::options() const
{
    return static_cast<std::uint32_t>(send(TBM_GETOPTIONS));
}

void CTabulon::setOptions(std::uint32_t options) const
{
    send(TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
}

bool CTabulon::changeStyleBits(std::uint32_t bits, bool on) const
{
    const std::uint32_t old = style();
    // For example, an old word 0x0C with bits 0x04 and on true stays 0x0C, so no message is sent
    // and the caller hears false.
    const std::uint32_t now = on ? (old | bits) : (old & ~bits);
    if (now == old) {
        return false;
    }
    setStyle(now);
    return true;
}

bool CTabulon::changeOptionBits(std::uint32_t bits, bool on) const
{
    const std::uint32_t old = options();
    const std::uint32_t now = on ? (old | bits) : (old & ~bits);
    if (now == old) {
        return false;
    }
    setOptions(now);
    return true;
}

std::string CTabulon::text(UINT message, WPARAM wParam) const
{
    std::array<char, kTextBufferSize> buffer{};
    // A negative answer, which includes the no-window case, gives an empty string. Otherwise the
    // last byte is forced to a terminator, so a text that fills the whole buffer still ends inside
    // it.
    if (send(message, wParam, buffer.data()) < 0) {
        return {};
    }
    buffer.back() = '\0';
    return std::string(buffer.data());
}

COLORREF EngineColourFromOle(std::int32_t oleColour)
{
    if (oleColour == -1) {
        return kEngineDefaultColour;
    }
    const auto value = static_cast<std::uint32_t>(oleColour);
    // A high byte of exactly 0x80 marks a system colour: 0x8000000F looks up index 15, and with no
    // system table the colour reads 0. Any other value keeps only its low 24 bits, so 0x00FF8040
    // stays as it is.
    if ((value & 0xFF000000u) == 0x80000000u) {
        SystemInfo* system = Platform().system;
        return system ? system->GetSysColor(static_cast<int>(value & 0xFFu)) : 0;
    }
    return value & 0x00FFFFFFu;
}

std::int32_t OleColourFromEngine(COLORREF colour)
{
    // The marker goes back to -1. Every other colour loses its top byte, so a system colour that
    // was looked up on the way in comes back as its plain RGB, not as the system colour.
    return colour == kEngineDefaultColour ? -1 : static_cast<std::int32_t>(colour & 0x00FFFFFFu);
}

} // namespace tabulon
