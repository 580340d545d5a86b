#pragma once

#include <QString>
#include <QVariantList>

namespace db {
class Error;
}
namespace forms {
class DataControl;
}

// A report window's query and how a window shows it.
namespace reports {

// A statement with "?" placeholders and the values bound to them.
struct Query {
    QString sql;
    QVariantList values;
    bool operator==(const Query& other) const = default;
};

// Makes the query the control's record source and reads it. A failure is shown to the user
// ("Datenbankfehler") and gives false; the window stays usable.
bool ShowQuery(forms::DataControl* control, const Query& query);

// Tells the user that a report's figures could not be read.
void ShowQueryFailure(const db::Error& error);

} // namespace reports
