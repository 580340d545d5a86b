// What the grid engine tests share: the engine started on fakes, a stand-in owner window that receives the
// notifications, reads their arguments back and answers them, and a grid made as the owner's child.
#pragma once

#include "FakePlatform.h"

#include "engine/GridEngine.h"
#include "engine/WindowTable.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tabulon::test {

// The engine started on a fresh set of fakes; stopped again when the kit goes.
class EngineKit {
public:
    explicit EngineKit(std::function<void(FakePlatform&)> setUp = {});
    ~EngineKit();
    FakePlatform platform;
};

struct Notification {
    std::uint16_t code = 0;
    std::uint16_t controlId = 0;
    HWND grid = 0;
    std::int32_t row = 0;
    std::uint16_t column = 0;
};

// A top-level window that owns grids. While it handles a notification it reads the row and column back from
// the grid (unless told not to), runs onNotify, then answers with TBM_SETREPLY where a reply is set.
class TestOwner {
public:
    TestOwner();
    ~TestOwner();
    TestOwner(const TestOwner&) = delete;
    TestOwner& operator=(const TestOwner&) = delete;

    HWND hwnd() const { return hwnd_; }
    std::vector<std::uint16_t> Codes() const;
    int Count(std::uint16_t code) const;

    std::vector<Notification> received;
    std::map<std::uint16_t, LRESULT> replies;
    std::function<void(const Notification&)> onNotify;
    bool readArguments = true;

private:
    HWND hwnd_ = 0;
};

// A grid window as a child of the owner (0 = no parent).
HWND MakeGrid(HWND owner, std::uint32_t style = 0, const char* text = "", int controlId = 7,
              const char* className = kGridClassName, WindowServices* services = nullptr);

inline LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessage(hwnd, message, wParam, lParam);
}

template <class T> LPARAM Ptr(T* p)
{
    return reinterpret_cast<LPARAM>(p);
}

} // namespace tabulon::test
