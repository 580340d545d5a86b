#pragma once

#include <functional>

namespace util {

// One short beep of the desktop (the main window's alert beep). Tests install their own beeper to
// count the beeps; an empty function returns to QApplication::beep.
void Beep();
void SetBeeper(std::function<void()> beeper);

} // namespace util
