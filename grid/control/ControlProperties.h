// The values the control keeps for its container: what it saves and loads, and what it pushes into a newly
// created engine window. Colours are OLE colours (-1: the engine's default colour); sizes and positions are
// container units.
#pragma once

#include "control/PropertyBag.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tabulon {

// Schema versions of the persisted state (3.0, 3.1, 3.2 and the current 3.3).
inline constexpr std::int32_t kSchema30000 = 0x30000;
inline constexpr std::int32_t kSchema30001 = 0x30001;
inline constexpr std::int32_t kSchema30002 = 0x30002;
inline constexpr std::int32_t kSchemaCurrent = 0x30003;

struct ControlProperties {
    std::int16_t vertAlign = 0;
    std::int32_t rowCount = 10;
    float height = 0;
    std::int32_t columnCount = 1;
    QString nullString = QStringLiteral("[NULL]");
    std::int16_t numListItems = 4;
    bool hideListArrow = true;
    std::int16_t headingResize = 0;
    std::int16_t headingType = 1;
    float headingHeight = 0;
    std::int16_t labelResize = 0;
    float topPaneHeight = -1.0f;
    float leftPaneWidth = -1.0f;
    float labelWidth = 0;
    std::int16_t labelAlign = 0;
    std::int16_t labelType = 2;
    bool columnResize = true;
    bool rowResize = true;
    std::int16_t rowSelectType = 0;
    std::int16_t columnSelectType = 0;
    std::int16_t blockSelectType = 0;
    std::array<std::int32_t, 3> sortKey{-1, -1, -1};
    std::array<bool, 3> sortAsc{};
    std::array<bool, 3> sortCaseI{};
    std::optional<QByteArray> columnBlob; // "Col"
    std::int32_t curCellBackColor = -1;
    std::int32_t curCellForeColor = -1;
    std::int32_t curCellSelBackColor = -1;
    std::int32_t curCellSelForeColor = -1;
    bool allowCellEdit = true;
    bool endEditUpDnArrows = false;
    bool endEditTab = false;
    bool endEditLfRtArrows = false;
    bool endEditCtrlTab = false;
    bool endEditClick = false;
    bool tabToNextCell = false;
    bool moveColMajor = false;
    bool trapDeleteKey = true;
    bool trapInsertKey = true;
    bool allowAutoRowInsert = true;
    std::int32_t gridLineColor = 0x808080;
    bool allowPaintCellEvent = false;
    bool vertGridLines = true;
    std::int16_t vertScrollBar = 2;
    bool vertSplitPane = false;
    bool horzSplitPane = false;
    std::int32_t selBackColor = -1;
    std::int16_t horzScrollBar = 2;
    bool horzGridLines = true;
    std::int32_t selForeColor = -1;
    std::int16_t dropDownType = 0;
    std::int16_t virtualMemType = 0;
    bool redraw = true;
    std::int16_t borderStyle = 1;
    std::int16_t appearance = 0;
    std::int16_t mousePointer = 0;
    bool largeData = false;

    // Held by the current-cell object, persisted with the control.
    FontDescription curCellFont;
    std::int16_t keyForBeginEdit = 113; // F2
    std::int16_t keyForEndEdit = 13;    // Enter
    std::int16_t keyForAbortEdit = 27;  // Escape

    // Stock properties.
    std::int32_t backColor = 0xFFFFFF;
    std::int32_t foreColor = static_cast<std::int32_t>(0x80000008u); // system window text
    bool enabled = true;
    FontDescription font;

    bool operator==(const ControlProperties&) const = default;
};

} // namespace tabulon
