#include "platform/forms/MaskFollow.h"

#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"

namespace forms {

MaskFollow::MaskFollow(ListGrid* list, std::function<int()> shown, std::function<void()> clear,
                       std::function<void(int id)> load)
    : QObject(list), m_list(list), m_shown(std::move(shown)), m_clear(std::move(clear)),
      m_load(std::move(load))
{
    connect(list, &ListGrid::rowEntered, this, [this](int /*row*/, int id) {
        m_clear();
        m_load(id);
        // A record that could not be read leaves the mask empty, and then no row is current either.
        Follow();
    });
}

void MaskFollow::Follow()
{
    if (DataControl* control = m_list->dataControl())
        control->Move(m_list->RowOf(m_shown()));
}

} // namespace forms
