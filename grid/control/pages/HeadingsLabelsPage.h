// The Headings\\Labels page: the column heading row (type, height, resizing) and the row label column (type,
// width, alignment, resizing).
#pragma once

#include "control/pages/PropertyPage.h"

namespace tabulon {

class CRowInfoPropPage : public CTBPropPage {
    Q_OBJECT

public:
    explicit CRowInfoPropPage(QWidget* parent = nullptr);
};

} // namespace tabulon
