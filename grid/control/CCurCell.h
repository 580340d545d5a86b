// The current cell of a control (its CurCell): where it is, its value and the value in the open editor, its
// colours, font and focus pen, the editing keys and switches, and the editor commands. It is not indexed:
// the program and late-bound callers use the same object.
#pragma once

#include "control/CellValue.h"
#include "control/PropertyBag.h"

#include <QObject>
#include <QVariant>

#include <cstdint>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

class CCurCell : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 FocusPenColor READ FocusPenColor WRITE SetFocusPenColor)
    Q_PROPERTY(qint16 FocusPenWidth READ FocusPenWidth WRITE SetFocusPenWidth)
    Q_PROPERTY(qint16 FocusPenStyle READ FocusPenStyle WRITE SetFocusPenStyle)
    Q_PROPERTY(qint16 KeyForAbortEdit READ KeyForAbortEdit WRITE SetKeyForAbortEdit)
    Q_PROPERTY(qint16 KeyForBeginEdit READ KeyForBeginEdit WRITE SetKeyForBeginEdit)
    Q_PROPERTY(qint16 KeyForEndEdit READ KeyForEndEdit WRITE SetKeyForEndEdit)
    Q_PROPERTY(bool EndEditTab READ EndEditTab WRITE SetEndEditTab)
    Q_PROPERTY(bool EndEditCtrlTab READ EndEditCtrlTab WRITE SetEndEditCtrlTab)
    Q_PROPERTY(bool EndEditLfRtArrows READ EndEditLfRtArrows WRITE SetEndEditLfRtArrows)
    Q_PROPERTY(bool EndEditUpDnArrows READ EndEditUpDnArrows WRITE SetEndEditUpDnArrows)
    Q_PROPERTY(bool EndEditClick READ EndEditClick WRITE SetEndEditClick)
    Q_PROPERTY(bool TabToNextCell READ TabToNextCell WRITE SetTabToNextCell)
    Q_PROPERTY(bool MoveColMajor READ MoveColMajor WRITE SetMoveColMajor)
    Q_PROPERTY(qint32 Column READ Column WRITE SetColumn)
    Q_PROPERTY(qint32 Row READ Row WRITE SetRow)
    Q_PROPERTY(qint16 Pane READ Pane WRITE SetPane)
    Q_PROPERTY(tabulon::FontDescription Font READ Font WRITE SetFont)
    Q_PROPERTY(QVariant EditValue READ EditValue WRITE putEditValue)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 SelBackColor READ SelBackColor WRITE SetSelBackColor)
    Q_PROPERTY(qint32 SelForeColor READ SelForeColor WRITE SetSelForeColor)
    Q_PROPERTY(QVariant Value READ Value WRITE putValue)
    Q_PROPERTY(bool AllowCellEdit READ AllowCellEdit WRITE SetAllowCellEdit)
    Q_PROPERTY(qint32 hWndListBox READ hWndListBox WRITE ignoreHandle)
    Q_PROPERTY(qint32 hWndEditBox READ hWndEditBox WRITE ignoreHandle)
    Q_PROPERTY(qint32 SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(qint32 SelLength READ SelLength WRITE SetSelLength)

public:
    explicit CCurCell(CTabulonCtrl* control, QObject* parent = nullptr);

    static const DispatchTable& dispatch();

    // The focus pen: sent whenever one of the three changes, unless the style is -1 (the engine's pen is
    // then left as it was).
    qint32 FocusPenColor() const { return focusPenColor_; }
    void SetFocusPenColor(qint32 colour);
    qint16 FocusPenWidth() const { return focusPenWidth_; }
    void SetFocusPenWidth(qint16 width);
    qint16 FocusPenStyle() const { return focusPenStyle_; }
    void SetFocusPenStyle(qint16 style);

    qint16 KeyForAbortEdit() const;
    void SetKeyForAbortEdit(qint16 key);
    qint16 KeyForBeginEdit() const;
    void SetKeyForBeginEdit(qint16 key);
    qint16 KeyForEndEdit() const;
    void SetKeyForEndEdit(qint16 key);

    bool EndEditTab() const;
    void SetEndEditTab(bool on) const;
    bool EndEditCtrlTab() const;
    void SetEndEditCtrlTab(bool on) const;
    bool EndEditLfRtArrows() const;
    void SetEndEditLfRtArrows(bool on) const;
    bool EndEditUpDnArrows() const;
    void SetEndEditUpDnArrows(bool on) const;
    bool EndEditClick() const;
    void SetEndEditClick(bool on) const;
    bool TabToNextCell() const;
    void SetTabToNextCell(bool on) const;
    bool MoveColMajor() const;
    void SetMoveColMajor(bool on) const;

    // Moving the current cell.
    qint32 Column() const;
    void SetColumn(qint32 column) const;
    qint32 Row() const;
    void SetRow(qint32 row) const;
    qint16 Pane() const;
    void SetPane(qint16 pane) const;

    FontDescription Font() const;
    void SetFont(const FontDescription& font);

    // The value in the open editor, converted by the current column's type.
    QVariant EditValue() const;
    CellStatus SetEditValue(const QVariant& value) const;
    // The current cell's stored value.
    QVariant Value() const;
    CellStatus SetValue(const QVariant& value) const;

    qint32 BackColor() const { return colour(0); }
    void SetBackColor(qint32 colour) const { setColour(0, colour); }
    qint32 ForeColor() const { return colour(1); }
    void SetForeColor(qint32 colour) const { setColour(1, colour); }
    qint32 SelBackColor() const { return colour(2); }
    void SetSelBackColor(qint32 colour) const { setColour(2, colour); }
    qint32 SelForeColor() const { return colour(3); }
    void SetSelForeColor(qint32 colour) const { setColour(3, colour); }

    bool AllowCellEdit() const;
    void SetAllowCellEdit(bool on) const;
    qint32 hWndListBox() const;
    qint32 hWndEditBox() const;
    // The editor's selection.
    qint32 SelStart() const;
    void SetSelStart(qint32 start) const;
    qint32 SelLength() const;
    void SetSelLength(qint32 length) const;

    void MoveToNext() const;
    void MoveToPrev() const;
    // Opens the editor on the current cell.
    void BeginEdit() const;
    // Closes the editor and stores its value as the operator's edit would.
    void EndEdit() const;
    // Closes the editor without storing.
    void AbortEdit() const;

    // Late-bound forms.
    void putEditValue(const QVariant& value);
    void putValue(const QVariant& value);
    void ignoreHandle(qint32) {}
    Q_INVOKABLE void moveToNext() const { MoveToNext(); }
    Q_INVOKABLE void moveToPrev() const { MoveToPrev(); }
    Q_INVOKABLE void beginEdit() const { BeginEdit(); }
    Q_INVOKABLE void endEdit() const { EndEdit(); }
    Q_INVOKABLE void abortEdit() const { AbortEdit(); }

private:
    void sendFocusPen() const;
    void sendEditKey(int which, qint16 key) const;
    qint32 colour(int entry) const;
    void setColour(int entry, qint32 colour) const;

    CTabulonCtrl* control_;
    qint32 focusPenColor_ = 0;
    qint16 focusPenWidth_ = 1;
    qint16 focusPenStyle_ = -1;
};

} // namespace tabulon
