/*
 * Swaps in a wait handler that records each requested wait, restoring the previous handler
 * afterwards.
 */
#include "RecordedWaits.h"

namespace testsupport {

RecordedWaits::RecordedWaits()
{
    m_previous = forms::SetWaitHandler([this](int milliseconds) { m_requested.append(milliseconds); });
}

RecordedWaits::~RecordedWaits()
{
    forms::SetWaitHandler(std::move(m_previous));
}

} // namespace testsupport
