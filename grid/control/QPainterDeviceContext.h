// The engine's device context over a QPainter: used for the paint pass of a grid window and for painting
// into an image.
#pragma once

#include "engine/Platform.h"

#include <QColor>
#include <QPainter>

namespace tabulon {

QColor ToQColor(COLORREF colour);
QRect ToQRect(const RECT& rect);

class QPainterDeviceContext final : public DeviceContext {
public:
    explicit QPainterDeviceContext(QPainter& painter);

    void FillRect(const RECT& rect, COLORREF colour) override;
    void SetPen(int style, int width, COLORREF colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const RECT& rect, bool filled, COLORREF fill) override;
    void InvertRect(const RECT& rect) override;
    void DrawFocusRect(const RECT& rect) override;
    void SelectFont(const LOGFONT& font) override;
    void SetTextColor(COLORREF colour) override;
    void SetBkColor(COLORREF colour) override;
    void SetBkMode(int mode) override;
    int DrawText(std::string_view text, RECT& rect, std::uint32_t flags) override;
    void TextOut(int x, int y, std::string_view text) override;
    POINT GetTextExtent(std::string_view text) override;
    int GetTextHeight() override;
    int GetAverageCharWidth() override;
    void SaveState() override;
    void RestoreState() override;
    void IntersectClipRect(const RECT& rect) override;
    void ExcludeClipRect(const RECT& rect) override;
    void DrawPicture(HBITMAP picture, const RECT& source, int x, int y) override;

private:
    QPainter& painter_;
    QPoint position_;
    QColor textColour_ = Qt::black;
    QColor backColour_ = Qt::white;
    bool opaque_ = true;
};

} // namespace tabulon
