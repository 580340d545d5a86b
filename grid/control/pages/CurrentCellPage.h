// The Current Cell page: whether cells are editable, how the current cell moves, and which keys end an edit.
#pragma once

#include "control/pages/PropertyPage.h"

namespace tabulon {

class CInterfacePPG : public CTBPropPage {
    Q_OBJECT

public:
    explicit CInterfacePPG(QWidget* parent = nullptr);
};

} // namespace tabulon
