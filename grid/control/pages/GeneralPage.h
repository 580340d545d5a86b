// The General page: the control's border, scroll bars, 3-D look, drop-down and virtual-memory types, grid
// lines, the paint-cell event and the split panes with their sizes.
#pragma once

#include "control/pages/PropertyPage.h"

class QCheckBox;
class QLineEdit;

namespace tabulon {

class CTabulonPropPage : public CTBPropPage {
    Q_OBJECT

public:
    explicit CTabulonPropPage(QWidget* parent = nullptr);

protected:
    void afterLoad() override;

private:
    void followSplits();

    QCheckBox* horzSplit_ = nullptr;
    QCheckBox* vertSplit_ = nullptr;
    QLineEdit* topHeight_ = nullptr;
    QLineEdit* leftWidth_ = nullptr;
};

} // namespace tabulon
