/*
 * Sends beeps through a replaceable function held in a function-local static, falling back to the
 * desktop beep when none is set.
 */
#include "platform/util/Beep.h"

#include <QApplication>

namespace util {

namespace {
std::function<void()>& Beeper()
{
    static std::function<void()> beeper;
    return beeper;
}
} // namespace

void Beep()
{
    if (Beeper())
        Beeper()();
    else
        QApplication::beep();
}

void SetBeeper(std::function<void()> beeper)
{
    Beeper() = std::move(beeper);
}

} // namespace util
