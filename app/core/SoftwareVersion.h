#pragma once

#include <QString>

namespace core {

// The running program's version, as the build stamps it ("1.0.0").
QString SoftwareVersion();

} // namespace core
