/*
 * Wait hands the time to a handler set with SetWaitHandler, or runs a local event loop, without
 * user input, until a single-shot timer quits it.
 */
#include "platform/forms/Wait.h"

#include <QEventLoop>
#include <QTimer>

namespace forms {
namespace {

WaitHandler& handler()
{
    // Empty until SetWaitHandler fills it; an empty handler means a real wait.
    static WaitHandler installed;
    return installed;
}

} // namespace

void Wait(int milliseconds)
{
    if (handler()) {
        handler()(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

WaitHandler SetWaitHandler(WaitHandler replacement)
{
    // The stored handler is moved out before the new one goes in.
    WaitHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

} // namespace forms
