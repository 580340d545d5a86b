// The Selection page: the row, column and block selection types.
#pragma once

#include "control/pages/PropertyPage.h"

namespace tabulon {

class CSelectionPPG : public CTBPropPage {
    Q_OBJECT

public:
    explicit CSelectionPPG(QWidget* parent = nullptr);
};

} // namespace tabulon
