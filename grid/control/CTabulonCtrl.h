// The grid control: one engine window wrapped as a widget with automation properties, methods and events.
// It keeps its persisted values itself and talks to the engine only by messages; it owns the engine window
// (a GridWindow child) and is that window's owner, so the engine's notifications reach it as WM_COMMAND and
// become its events.
//
// Properties are Qt properties, methods invokable, events signals; by-reference event arguments are
// pointers that a directly connected handler may change, and the answer goes back to the engine after the
// handlers ran. Sizes and positions are container units (twips at 96 dpi unless the container works in
// pixels).
#pragma once

#include "control/CTabulon.h"
#include "control/ColumnRecord.h"
#include "control/ControlProperties.h"
#include "control/PropertyBag.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

namespace tabulon {

class GridWindow;
class ColumnAccess;
class CCells;
class CColumns;
class CCurCell;
class CRows;
class ModelBinding;
struct SourceColumn;

// Automation error codes the control raises (facility control).
inline constexpr std::int32_t kErrorSetNotSupported = static_cast<std::int32_t>(0x800A017Fu);
inline constexpr std::int32_t kErrorGetNotSupported = static_cast<std::int32_t>(0x800A018Au);

// The engine's LOGFONT of a container font.
LOGFONT LogFontOf(const FontDescription& font);

class CTabulonCtrl : public QWidget {
    Q_OBJECT
    // Dispatch ids 1 to 26 and the stock properties; the table in Dispatch.cpp gives ids and names. Those
    // that mean something only while the program runs are not offered in Designer.
    Q_PROPERTY(qint32 GridLineColor READ gridLineColor WRITE setGridLineColor)
    Q_PROPERTY(bool AllowPaintCellEvent READ allowPaintCellEvent WRITE setAllowPaintCellEvent)
    Q_PROPERTY(bool VertGridLines READ vertGridLines WRITE setVertGridLines)
    Q_PROPERTY(qint16 VertScrollBar READ vertScrollBar WRITE setVertScrollBar)
    Q_PROPERTY(bool VertSplitPane READ vertSplitPane WRITE setVertSplitPane)
    Q_PROPERTY(bool HorzSplitPane READ horzSplitPane WRITE setHorzSplitPane)
    Q_PROPERTY(qint32 SelBackColor READ selBackColor WRITE setSelBackColor)
    Q_PROPERTY(qint16 HorzScrollBar READ horzScrollBar WRITE setHorzScrollBar)
    Q_PROPERTY(bool HorzGridLines READ horzGridLines WRITE setHorzGridLines)
    Q_PROPERTY(qint32 SelForeColor READ selForeColor WRITE setSelForeColor)
    Q_PROPERTY(qint16 DropDownType READ dropDownType WRITE setDropDownType)
    Q_PROPERTY(qint16 VirtualMemType READ virtualMemType WRITE setVirtualMemType)
    Q_PROPERTY(bool Redraw READ redraw WRITE setRedraw)
    Q_PROPERTY(qint16 BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint16 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(qint16 MousePointer READ mousePointer WRITE setMousePointer)
    Q_PROPERTY(bool LargeData READ largeData WRITE setLargeData)
    Q_PROPERTY(bool DroppedState READ droppedState WRITE setDroppedState DESIGNABLE false)
    Q_PROPERTY(QObject* CurCell READ curCell WRITE setCurCell DESIGNABLE false)
    Q_PROPERTY(QObject* RowSet READ rowSet WRITE setRowSet DESIGNABLE false)
    Q_PROPERTY(QObject* ColumnSet READ columnSet WRITE setColumnSet DESIGNABLE false)
    Q_PROPERTY(QObject* CellSet READ cellSet WRITE setCellSet DESIGNABLE false)
    Q_PROPERTY(qint32 VMDataKey READ vmDataKey WRITE setVmDataKey DESIGNABLE false)
    Q_PROPERTY(float LeftPaneWidth READ leftPaneWidth WRITE setLeftPaneWidth)
    Q_PROPERTY(float TopPaneHeight READ topPaneHeight WRITE setTopPaneHeight)
    Q_PROPERTY(QObject* DataSource READ dataSource WRITE setDataSource DESIGNABLE false)
    Q_PROPERTY(qint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setControlEnabled)
    Q_PROPERTY(tabulon::FontDescription Font READ stockFont WRITE setStockFont)
    Q_PROPERTY(qint32 hWnd READ hWnd DESIGNABLE false)
    // The whole saved state in its text form (columns, rows and every other setting, as a grid definition
    // file holds it): the one property through which a form file keeps what the property pages set.
    Q_PROPERTY(QString Definition READ definition WRITE setDefinition)

public:
    // A control with the defaults of a new control, or with the state of a bag (loaded as a container
    // loads it). The grid engine is started if it is not running yet.
    explicit CTabulonCtrl(QWidget* parent = nullptr, const PropertyBag* state = nullptr);
    ~CTabulonCtrl() override;

    // The engine window and the wrapper that sends to it (for the control's sub-objects).
    const CTabulon& grid() const { return grid_; }
    GridWindow* gridWindow() const;

    // The typed object model: cells, rows and columns give value handles (CellSet().Item(row, column)).
    CCells& CellSet();
    CRows& RowSet();
    CColumns& ColumnSet();
    CCurCell& CurCell();

    // Ambient properties of the container.
    void setAmbientUserMode(bool runMode) { userMode_ = runMode; }
    bool ambientUserMode() const { return userMode_; }
    // "" and "pixels" mean pixels; anything else is twips.
    void setAmbientScaleUnits(const QString& units) { scaleUnits_ = units; }

    // Pixel and container-unit conversion of every width, height and position.
    float PixelsToContainer(std::int32_t pixels, bool horizontal = true) const;
    std::int32_t ContainerToPixels(float value, bool horizontal = true) const;
    // A column's width in container units (column -5: the row labels). The engine keeps widths in its width
    // units, coarser than a pixel: a width given to a column reads back as given while the column keeps the
    // units it gave; any other width reads as the narrowest width of the column's units. 0 for a column the
    // engine does not have.
    float columnWidth(std::uint16_t column) const;
    void setColumnWidth(std::uint16_t column, float width);

    // Persistence: saving reads the live values back from the engine first; loading into a control with a
    // window applies the loaded values to it.
    void DoPropExchange(PropertyBag& bag, bool saving);
    PropertyBag saveState();
    void OnResetState();
    // The saved state as text; reading it leaves the modified flag as it was. A text that is no state
    // changes nothing and is refused (false, with the reason in error).
    QString definition();
    void setDefinition(const QString& text) { loadDefinition(text); }
    bool loadDefinition(const QString& text, QString* error = nullptr);
    // Refreshes the stored values from the engine window.
    void SnapshotProperties();
    const ControlProperties& storedProperties() const { return props_; }

    bool isModified() const { return modified_; }
    void setModified(bool modified = true) { modified_ = modified; }

    // Property accessors.
    qint32 gridLineColor() const { return props_.gridLineColor; }
    void setGridLineColor(qint32 value);
    bool allowPaintCellEvent() const { return props_.allowPaintCellEvent; }
    void setAllowPaintCellEvent(bool value);
    bool vertGridLines() const { return props_.vertGridLines; }
    void setVertGridLines(bool value);
    qint16 vertScrollBar() const { return props_.vertScrollBar; }
    void setVertScrollBar(qint16 value);
    bool vertSplitPane() const { return props_.vertSplitPane; }
    void setVertSplitPane(bool value);
    bool horzSplitPane() const { return props_.horzSplitPane; }
    void setHorzSplitPane(bool value);
    qint32 selBackColor() const { return props_.selBackColor; }
    void setSelBackColor(qint32 value);
    qint16 horzScrollBar() const { return props_.horzScrollBar; }
    void setHorzScrollBar(qint16 value);
    bool horzGridLines() const { return props_.horzGridLines; }
    void setHorzGridLines(bool value);
    qint32 selForeColor() const { return props_.selForeColor; }
    void setSelForeColor(qint32 value);
    qint16 dropDownType() const { return props_.dropDownType; }
    void setDropDownType(qint16 value);
    qint16 virtualMemType() const { return props_.virtualMemType; }
    void setVirtualMemType(qint16 value);
    bool redraw() const { return props_.redraw; }
    void setRedraw(bool value);
    qint16 borderStyle() const { return props_.borderStyle; }
    void setBorderStyle(qint16 value);
    qint16 appearance() const { return props_.appearance; }
    void setAppearance(qint16 value);
    qint16 mousePointer() const { return props_.mousePointer; }
    void setMousePointer(qint16 value);
    bool largeData() const { return props_.largeData; }
    void setLargeData(bool value);
    bool droppedState();
    void setDroppedState(bool value);
    QObject* curCell();
    void setCurCell(QObject*) { setModified(); }
    QObject* rowSet();
    void setRowSet(QObject*) { setModified(); }
    QObject* columnSet();
    void setColumnSet(QObject*) { setModified(); }
    QObject* cellSet();
    void setCellSet(QObject*) { setModified(); }
    qint32 vmDataKey();
    void setVmDataKey(qint32 value);
    float leftPaneWidth() const;
    void setLeftPaneWidth(float value);
    float topPaneHeight() const;
    void setTopPaneHeight(float value);
    // The bound model is not read back; writing binds an item model (anything else, or none, unbinds).
    QObject* dataSource() const { return nullptr; }
    void setDataSource(QObject* source);
    qint32 backColor() const { return props_.backColor; }
    void setBackColor(qint32 value);
    qint32 foreColor() const { return props_.foreColor; }
    void setForeColor(qint32 value);
    void setControlEnabled(bool value);
    FontDescription stockFont() const { return props_.font; }
    void setStockFont(const FontDescription& value);
    qint32 hWnd() const { return static_cast<qint32>(grid_.hwnd()); }

    // True while an item model is bound as the data source.
    bool isBound() const;
    // The bound model's columns; none when no model is bound.
    std::vector<SourceColumn> sourceColumns() const;

    Q_INVOKABLE void Reset();
    Q_INVOKABLE void VMReady(qint32 NumRows);
    Q_INVOKABLE void DBAutoConfig();
    Q_INVOKABLE void AboutBox();
    // The property pages for this control, as a modal dialog; at design time a right click opens them too.
    Q_INVOKABLE void ShowPropertyPages();

signals:
    void Create();
    void Destroy();
    void HScroll();
    void VScroll();
    void CellFull(qint32 Row, qint32 Column);
    void Change(qint32 Row, qint32 Column);
    void UpdateCell(qint32 Row, qint32 Column, qint32* Status);
    void DropDn();
    void PosChange(qint32 Row, qint32 Column);
    void BeginEdit(qint32 Row, qint32 Column);
    void ColSize(qint32 Column);
    void ColAdded(qint32 Column);
    void ColDeleted(qint32 Column);
    void ColMoved(qint32 Column);
    void ColNameChanged(qint32 Column);
    void RowChange(qint32 Row);
    void ColChange(qint32 Column);
    void DeletedRow(qint32 Row);
    void InsertedRow(qint32 Row);
    void BeforeDeleteRow(qint32 Row, qint32* Status);
    void BeforeInsertRow(qint32 Row, qint32* Status);
    void ComboDropDn(qint32 Row, qint32 Column);
    void ComboCloseUp(qint32 Row, qint32 Column);
    void RowSize(qint32 Row);
    void BeforeEndEdit(qint32 Row, qint32 Column, qint32* Status);
    void BeforeCut(qint32* Status);
    void BeforeCopy(qint32* Status);
    void BeforePaste(qint32* Status);
    void RowSel(qint32 Row);
    void ColSel(qint32 Column);
    void BlockSel(qint32 TopRow, qint32 LeftColumn, qint32 BottomRow, qint32 RightColumn);
    void RowUnSel(qint32 Row);
    void ColUnSel(qint32 Column);
    void BlockUnSel(qint32 TopRow, qint32 LeftColumn, qint32 BottomRow, qint32 RightColumn);
    void BeforeRowSel(qint32 Row, qint32* Status);
    void AbortEdit(qint32 Row, qint32 Column);
    void BeforeAbortEdit(qint32 Row, qint32 Column, qint32* Status);
    void BeforeBeginEdit(qint32 Row, qint32 Column, qint32* Status);
    void BeforeBlockSel(qint32 TopRow, qint32 LeftColumn, qint32 BottomRow, qint32 RightColumn,
                        qint32* Status);
    void BeforeColSel(qint32 Column, qint32* Status);
    void VMGetFirst(qint32* answer);
    void VMGetPrev(qint32* answer);
    void VMGetNext(qint32* answer);
    void VMGetPercent(qint32* answer);
    void VMGetRowData(qint32* answer);
    void VMGetLast(qint32* answer);
    void EditKeyDown(qint16* KeyCode, qint16 Shift);
    void EditKeyPress(qint16* KeyAscii);
    void EditKeyUp(qint16* KeyCode, qint16 Shift);
    void LfClick(qint16 ClickPos, qint32 Row, qint32 Column, qint32 Data, qint32* Status);
    void LfDblClick(qint16 ClickPos, qint32 Row, qint32 Column, qint32 Data, qint32* Status);
    void RtDblClick(qint16 ClickPos, qint32 Row, qint32 Column, qint32 Data, qint32* Status);
    void RtClick(qint16 ClickPos, qint32 Row, qint32 Column, qint32 Data, qint32* Status);
    void PaintCell(qint16 ClickPos, qint32 Row, qint32 Column, qint32* Status);
    // Stock events.
    void KeyDown(qint16* KeyCode, qint16 Shift);
    void KeyPress(qint16* KeyAscii);
    void KeyUp(qint16* KeyCode, qint16 Shift);
    void MouseDown(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void MouseMove(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void MouseUp(qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void Error(qint16 Number, QString* Description, qint32 Scode, const QString& Source,
               const QString& HelpFile, qint32 HelpContext, bool* CancelDisplay);

    // The container's bound-property notification: the property with this dispatch id changed.
    void propertyChanged(qint32 dispId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void exchange(PropertyBag& bag, bool saving);
    void createWindow();
    void applyStoredProperties();
    void applyColumns();
    void refreshBorder();
    WidthUnits widthUnits() const;

    LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT gridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void answerRowRequest(UINT message, RowRequest& request);
    void OnOcmCommand(std::uint16_t code);
    qint16 shiftState() const;

    // Ends a change handler: notification (dispatch id, 0 for none), repaint, modified.
    void changed(qint32 dispId, bool repaint);
    void invalidateControl();
    bool isInPlaceActive() const;
    void raiseError(std::int32_t scode);

    void onStyleBitChanged(std::uint32_t bit, bool value, qint32 dispId, bool repaint);
    void onOptionBitChanged(std::uint32_t bit, bool value, qint32 dispId, bool repaint);
    void onScrollBarChanged(std::uint32_t styleBit, std::uint32_t optionBit, qint16 value, qint32 dispId);
    void onTableColourChanged(int entry, std::int32_t oleColour, qint32 dispId);
    float paneSize(UINT getMessage, float stored, bool horizontal) const;
    void setPaneSize(UINT getMessage, UINT setMessage, float value, bool horizontal, qint32 dispId);

    // Row -4 (the heading row) and column -5 (the label column) as the sub-objects address them.
    float headingRowHeight() const;
    void setHeadingRowHeight(float value) const;
    std::int16_t headingRowResize() const;
    void setHeadingRowResize(std::int16_t value) const;
    float defaultRowHeight() const;
    void setDefaultRowHeight(float value) const;

    // A data-source failure: the Error event, then a message box unless a handler cancels its display.
    void reportDataSourceFailure(std::int32_t scode, const QString& text);

    friend class CCurCell;     // keeps the editing keys and the current-cell font in props_
    friend class ModelBinding; // reports its failures through the Error event
    friend class CRows;        // the default row height

    ControlProperties props_;
    CTabulon grid_;
    CCells* cellSet_ = nullptr;
    CColumns* columnSet_ = nullptr;
    CCurCell* curCell_ = nullptr;
    CRows* rowSet_ = nullptr;
    std::unique_ptr<ModelBinding> binding_;
    HWND owner_ = 0;
    WindowProc engineProc_;
    bool userMode_ = true;
    QString scaleUnits_ = QStringLiteral("Twip");
    bool modified_ = false;
    // Files of schema 3.1 and older: their blobs may carry a block after the leading sum.
    bool oldFormat_ = false;
    std::int16_t oldFormatSkip_ = 0;
    // The width last given to each column, in container units.
    std::map<std::uint16_t, float> givenWidths_;
};

} // namespace tabulon
