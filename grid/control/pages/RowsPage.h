// The Rows page: row resizing, automatic row insertion, the trapped keys, the row count, height and vertical
// alignment.
#pragma once

#include "control/pages/PropertyPage.h"

namespace tabulon {

class CRowInfoPPG : public CTBPropPage {
    Q_OBJECT

public:
    explicit CRowInfoPPG(QWidget* parent = nullptr);
};

} // namespace tabulon
