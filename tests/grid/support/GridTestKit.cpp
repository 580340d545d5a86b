/*
 * Sets up the engine and owner windows that grid tests share. EngineKit lets a test adjust its
 * fakes, hands them to the engine and starts it, then stops the engine and clears the services in
 * reverse order. TestOwner registers its window class once per process and replaces its window
 * procedure. Each WM_COMMAND becomes a Notification: the row and column are optionally read back
 * from the grid, the notification is recorded, onNotify runs, and any preset reply is sent.
 * MakeGrid creates a 300 by 200 grid whose size matches the client rectangle that
 * FakeWindowServices reports.
 */
#include "GridTestKit.h"

#include <algorithm>

namespace tabulon::test {

EngineKit::EngineKit(std::function<void(FakePlatform&)> setUp)
{
    // The set-up runs before SetPlatformServices, so the engine starts against fakes that are
    // already configured and never sees their defaults first.
    if (setUp) {
        setUp(platform);
    }
    SetPlatformServices(platform.Services());
    GridEngineInit(1);
}

EngineKit::~EngineKit()
{
    // The engine is terminated while its services are still installed, because termination may
    // still call into them; only afterwards are they cleared.
    GridEngineTerm();
    SetPlatformServices({});
}

TestOwner::TestOwner()
{
    // The class is registered only once per process; every later TestOwner reuses it.
    if (!IsClassRegistered("TestOwner")) {
        RegisterClass(WindowClass{"TestOwner", DefWindowProc, 0, 0});
    }
    hwnd_ = CreateWindowEx("TestOwner", "", 0, RECT{}, 0, 0, nullptr);
    SetWindowProc(hwnd_, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_COMMAND) {
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        Notification n;
        // WM_COMMAND packs the notification code in the high word of wParam, the control id in the
        // low word, and the grid's handle in lParam.
        n.code = HIWORD(wParam);
        n.controlId = LOWORD(wParam);
        n.grid = static_cast<HWND>(lParam);
        if (readArguments) {
            n.row = static_cast<std::int32_t>(Send(n.grid, TBM_GETNOTIFYROW));
            n.column = static_cast<std::uint16_t>(Send(n.grid, TBM_GETNOTIFYCOL));
        }
        received.push_back(n);
        if (onNotify) {
            onNotify(n);
        }
        // The reply goes last: a notification sent meanwhile would have cleared it.
        if (auto it = replies.find(n.code); it != replies.end()) {
            Send(n.grid, TBM_SETREPLY, 0, it->second);
        }
        return 0;
    });
}

TestOwner::~TestOwner()
{
    // The callback is dropped before the window goes, so nothing sent during destruction runs a
    // test closure that may already refer to dead state.
    onNotify = nullptr;
    DestroyWindow(hwnd_);
}

std::vector<std::uint16_t> TestOwner::Codes() const
{
    std::vector<std::uint16_t> codes;
    for (const auto& n : received) {
        codes.push_back(n.code);
    }
    return codes;
}

int TestOwner::Count(std::uint16_t code) const
{
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [code](const Notification& n) { return n.code == code; }));
}

HWND MakeGrid(HWND owner, std::uint32_t style, const char* text, int controlId, const char* className,
              WindowServices* services)
{
    return CreateWindowEx(className, text, style, RECT{0, 0, 300, 200}, owner, controlId, services);
}

} // namespace tabulon::test
