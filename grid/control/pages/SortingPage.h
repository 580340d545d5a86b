// The Sorting page: the key column, direction and case rule of the three sort levels. A level can be set
// only when the levels above it have keys.
#pragma once

#include "control/pages/PropertyPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace tabulon {

class CSortInfoPPG : public CTBPropPage {
    Q_OBJECT

public:
    explicit CSortInfoPPG(QWidget* parent = nullptr);

protected:
    void afterLoad() override;
    bool applyOwn() override;

private:
    struct Level {
        int key = -1; // key box index: 0 "None", k + 1 column k, -1 differing
        QVariant ascending;
        QVariant caseInsensitive;
        bool operator==(const Level&) const = default;
    };
    Level shown(int level) const;
    void rebuildLists(int columns);
    void followKeys();

    std::array<QComboBox*, 3> keys_{};
    std::array<QRadioButton*, 3> ascending_{};
    std::array<QRadioButton*, 3> descending_{};
    std::array<QCheckBox*, 3> caseInsensitive_{};
    std::array<Level, 3> loaded_{};
    int columns_ = -1; // the column count the key lists were built for
};

} // namespace tabulon
