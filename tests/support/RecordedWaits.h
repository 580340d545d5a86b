#pragma once

#include "platform/forms/Wait.h"

#include <QList>

namespace testsupport {

// While it lives, forms::Wait returns at once and records each wait asked for; the previous handler
// comes back on destruction.
//   testsupport::RecordedWaits waits;
//   ... save ...
//   QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
class RecordedWaits {
public:
    RecordedWaits();
    ~RecordedWaits();
    RecordedWaits(const RecordedWaits&) = delete;
    RecordedWaits& operator=(const RecordedWaits&) = delete;

    QList<int> requested() const { return m_requested; }

private:
    QList<int> m_requested;
    forms::WaitHandler m_previous;
};

} // namespace testsupport
