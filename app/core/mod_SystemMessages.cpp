/*
 * Holds the operator-message state, starting as false and empty.
 */
#include "app/core/mod_SystemMessages.h"

namespace core {

bool OperatorMessageAvailable = false;
QString OperatorMessage;

} // namespace core
