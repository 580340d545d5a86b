#pragma once

#include <QObject>

#include <functional>

namespace forms {

class ListGrid;

// Keeps the list and the mask of a list-and-mask window on one record, however the list's row moves:
// a row the user makes current (keys, mouse) is loaded into the mask, and the list's current row is the
// record the mask shows, or none. The window calls Follow after each load, clear and refresh of its own.
class MaskFollow : public QObject {
public:
    // shown: the id of the record in the mask (one the list lacks, such as 0 or -1, for none);
    // clear: empties the mask without touching the list; load: fills the mask with the record of an id
    // (an unknown id, or a failed read, leaves it empty). The object belongs to the list.
    MaskFollow(ListGrid* list, std::function<int()> shown, std::function<void()> clear,
               std::function<void(int id)> load);

    // Makes the row of the record in the mask the list's current row, or no row when the mask shows
    // none or the list does not hold it (a refreshed list starts at its first row).
    void Follow();

private:
    ListGrid* m_list;
    std::function<int()> m_shown;
    std::function<void()> m_clear;
    std::function<void(int)> m_load;
};

} // namespace forms
