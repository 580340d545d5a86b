#pragma once

#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace forms {

// Tells the user that a read a window needed failed: the title names the action, the text is
// "Die Daten konnten nicht gelesen werden." followed by the database's own reason.
void ReportReadFailure(const QString& title, const db::Error& error);

// Runs a read a window's slot needs before it can go on (a check, a record to show). A database failure
// (a file locked past the busy time-out, a damaged file) is reported under the title and gives nullopt,
// so the slot stops there and the window stays as it was and usable.
template <class Read>
auto TryRead(const QString& title, Read&& read) -> std::optional<std::invoke_result_t<Read>>
{
    try {
        return std::forward<Read>(read)();
    } catch (const db::Error& error) {
        ReportReadFailure(title, error);
        return std::nullopt;
    }
}

} // namespace forms
