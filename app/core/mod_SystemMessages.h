#pragma once

#include <QString>

namespace core {

// The operators' message from the service server: true while a message waits for this installation.
// Both stay false and empty until the message service obtains them.
extern bool OperatorMessageAvailable;
extern QString OperatorMessage;

} // namespace core
