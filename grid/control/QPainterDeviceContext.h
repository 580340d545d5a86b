// The engine's device context over a QPainter: used for the paint pass of a grid window and for painting
// into an image.
#pragma once

#include "engine/Platform.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QWidget>

#include <string>
#include <vector>

namespace tabulon {

QColor ToQColor(COLORREF colour);
QRect ToQRect(const RECT& rect);
QFont ToQFont(const LOGFONT& font);
// Qt alignment and text flags of DrawText flags. As with the window system's DrawText, vertical centring and
// bottom alignment apply to single-line text only.
int ToQtTextFlags(std::uint32_t flags);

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
    // The metrics of the painter's font, taken again when the font changes.
    struct FontInfo {
        QFont font;
        qreal ascent = 0;
        qreal height = 0;
        int pixelHeight = 0;
        int averageCharWidth = 0;
        bool decorated = false; // underlined, struck out or overlined: drawn through the full text layout
        bool valid = false;
    };
    // The last text measured or drawn, laid out as one line in the font it was measured in: a cell's text is
    // measured to fit it to the width and then drawn, and is laid out once for both.
    struct MeasuredText {
        std::string source;
        QString text;
        QFont font;
        QTextLayout layout;
        qreal width = 0;   // the line's natural width, which the bounds take
        qreal advance = 0; // the line's advance: the measure of the text, and what places the line
        qreal height = 0;
        bool singleLine = false; // no line breaks, tabs, control or right-to-left characters
        bool valid = false;
    };

    const FontInfo& Font();
    const MeasuredText& Measure(std::string_view text);
    int DrawSingleLine(const MeasuredText& measured, RECT& rect, std::uint32_t flags, int align);

    QPainter& painter_;
    QPoint position_;
    QColor textColour_ = Qt::black;
    QPen textPen_{QColor(Qt::black)};
    QColor backColour_ = Qt::white;
    bool opaque_ = true;
    FontInfo font_;
    MeasuredText measured_;
};

} // namespace tabulon

namespace tabulon {

// Measures text with a widget's fonts at any time, also outside a paint pass; drawing into it does nothing.
class QFontMeasureContext final : public DeviceContext {
public:
    explicit QFontMeasureContext(const QWidget* widget);

    void FillRect(const RECT&, COLORREF) override {}
    void SetPen(int, int, COLORREF) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const RECT&, bool, COLORREF) override {}
    void InvertRect(const RECT&) override {}
    void DrawFocusRect(const RECT&) override {}
    void SelectFont(const LOGFONT& font) override;
    void SetTextColor(COLORREF) override {}
    void SetBkColor(COLORREF) override {}
    void SetBkMode(int) override {}
    int DrawText(std::string_view text, RECT& rect, std::uint32_t flags) override;
    void TextOut(int, int, std::string_view) override {}
    POINT GetTextExtent(std::string_view text) override;
    int GetTextHeight() override;
    int GetAverageCharWidth() override;
    void SaveState() override;
    void RestoreState() override;
    void IntersectClipRect(const RECT&) override {}
    void ExcludeClipRect(const RECT&) override {}
    void DrawPicture(HBITMAP, const RECT&, int, int) override {}

private:
    QFontMetrics metrics() const;
    const QWidget* widget_;
    QFont font_;
    std::vector<QFont> saved_;
};

} // namespace tabulon
