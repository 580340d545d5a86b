/*
 * Carries out the engine's window-system style drawing calls (RECT, COLORREF, LOGFONT, DrawText
 * flags) on a QPainter, converting each argument with the To* helpers. The painter is held by
 * reference and must outlive the context. Pen, font and clip changes go straight to it, while text
 * colour, background colour and opaque mode are kept here and applied when text is drawn. DrawText
 * and GetTextExtent share a cached one-line layout of the last text, so a cell measured and then
 * drawn is laid out once. Other text goes through QFontMetrics and QPainter::drawText.
 * QFontMeasureContext answers the same measuring calls from a widget's font and ignores drawing.
 */
#include "control/QPainterDeviceContext.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QRegion>

namespace tabulon {

namespace {

QString Q(std::string_view s)
{
    // The view's length is used, so the text needs no terminating zero.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The text with its line breaks (CR LF, CR or LF) as Qt's line feeds.
QString LinesOf(std::string_view text)
{
    QString s = Q(text);
    // CR LF pairs must become one line feed before lone CRs are replaced, or each pair would count
    // as two breaks: "a\r\nb\rc" becomes "a\nb\nc".
    if (s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return s;
}

// A line that the single-line path lays out the same as Qt's text layout: no line breaks, tabs or other
// control characters, no right-to-left or complex script, and no characters that steer the text direction.
bool IsSingleLine(const QString& s)
{
    // Everything below U+0590 passes unless it is a control character; above it only the
    // punctuation range does. So "é" or an en dash passes, while a Hebrew letter or U+200F fails.
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            return false;
        }
        if (u < 0x0590) {
            continue;
        }
        // General punctuation, super- and subscripts and currency signs, without the zero-width and direction
        // marks, the line and paragraph separators and the embeddings and isolates.
        const bool punctuation =
            u >= 0x2010 && u < 0x20D0 && !(u >= 0x2028 && u <= 0x202E) && !(u >= 0x2060 && u <= 0x206F);
        if (!punctuation) {
            return false;
        }
    }
    return true;
}

} // namespace

QColor ToQColor(COLORREF c)
{
    // Red is the low byte, then green, then blue: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QRect ToQRect(const RECT& r)
{
    // RECT's right and bottom lie just outside the area, so size is the plain difference: {10, 20,
    // 30, 25} gives a 20 by 5 rectangle at (10, 20).
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QFont ToQFont(const LOGFONT& lf)
{
    // The face name is read up to its first zero byte, never past the array.
    QFont font(QString::fromUtf8(lf.lfFaceName,
                                 static_cast<qsizetype>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
    if (lf.lfHeight != 0) {
        // The sign is dropped and the magnitude used as pixels; 0 keeps Qt's default size.
        font.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    }
    // Only two weights come through: 700 and above is bold, anything lower is normal.
    font.setWeight(lf.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

int ToQtTextFlags(std::uint32_t flags)
{
    // Centre wins over right when both are set; with neither, text is left-aligned.
    int align = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (flags & DT_SINGLELINE) {
        align |= Qt::TextSingleLine;
        align |= (flags & DT_VCENTER)  ? Qt::AlignVCenter
                 : (flags & DT_BOTTOM) ? Qt::AlignBottom
                                       : Qt::AlignTop;
    } else {
        align |= Qt::AlignTop;
    }
    if (flags & DT_WORDBREAK) {
        align |= Qt::TextWordWrap;
    }
    if (flags & DT_EXPANDTABS) {
        align |= Qt::TextExpandTabs;
    }
    if (flags & DT_NOCLIP) {
        align |= Qt::TextDontClip;
    }
    // DT_CALCRECT has no Qt flag here; callers test it on the original flags.
    return align;
}

QPainterDeviceContext::QPainterDeviceContext(QPainter& painter) : painter_(painter)
{
}

void QPainterDeviceContext::FillRect(const RECT& rect, COLORREF colour)
{
    painter_.fillRect(ToQRect(rect), ToQColor(colour));
}

void QPainterDeviceContext::SetPen(int style, int width, COLORREF colour)
{
    // Any style other than dash, dot or null draws solid.
    Qt::PenStyle s = Qt::SolidLine;
    if (style == PS_DASH) {
        s = Qt::DashLine;
    } else if (style == PS_DOT) {
        s = Qt::DotLine;
    } else if (style == PS_NULL) {
        s = Qt::NoPen;
    }
    QPen pen(ToQColor(colour), width, s);
    // Width 0 gives a cosmetic pen, one device pixel wide whatever the painter's transform.
    pen.setCosmetic(width == 0);
    painter_.setPen(pen);
}

void QPainterDeviceContext::MoveTo(int x, int y)
{
    position_ = QPoint(x, y);
}

void QPainterDeviceContext::LineTo(int x, int y)
{
    painter_.drawLine(position_, QPoint(x, y));
    position_ = QPoint(x, y);
}

void QPainterDeviceContext::Rectangle(const RECT& rect, bool filled, COLORREF fill)
{
    // A stroked QRect covers one pixel more than its size, so shrinking by one keeps the outline
    // inside the RECT.
    const QRect r = ToQRect(rect).adjusted(0, 0, -1, -1);
    if (filled) {
        painter_.fillRect(r, ToQColor(fill));
    }
    painter_.drawRect(r);
}

void QPainterDeviceContext::InvertRect(const RECT& rect)
{
    painter_.save();
    // XOR with white flips every colour bit, so inverting the same rectangle twice restores it;
    // save and restore keep the raster operation from affecting later drawing.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(ToQRect(rect), Qt::white);
    painter_.restore();
}

void QPainterDeviceContext::DrawFocusRect(const RECT& rect)
{
    painter_.save();
    // Drawn with XOR, so drawing the same focus rectangle again erases it.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 0, Qt::DotLine);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
    painter_.restore();
}

void QPainterDeviceContext::SelectFont(const LOGFONT& lf)
{
    painter_.setFont(ToQFont(lf));
}

void QPainterDeviceContext::SetTextColor(COLORREF colour)
{
    const QColor text = ToQColor(colour);
    // The pen is rebuilt only when the colour differs from the last one.
    if (text != textColour_) {
        textColour_ = text;
        textPen_ = QPen(text);
    }
}

void QPainterDeviceContext::SetBkColor(COLORREF colour)
{
    backColour_ = ToQColor(colour);
}

void QPainterDeviceContext::SetBkMode(int mode)
{
    // Any mode other than OPAQUE counts as transparent.
    opaque_ = mode == OPAQUE;
}

const QPainterDeviceContext::FontInfo& QPainterDeviceContext::Font()
{
    const QFont& current = painter_.font();
    // Metrics are taken again only when the painter's font differs from the cached one.
    if (!font_.valid || !(font_.font == current)) {
        const QFontMetrics whole = painter_.fontMetrics();
        const QFontMetricsF metrics(whole);
        font_.font = current;
        // ascent and height stay unrounded for placing laid-out lines; pixelHeight and
        // averageCharWidth are the integer metrics the measuring calls return.
        font_.ascent = metrics.ascent();
        font_.height = metrics.height();
        font_.pixelHeight = whole.height();
        font_.averageCharWidth = whole.averageCharWidth();
        font_.decorated = current.underline() || current.strikeOut() || current.overline();
        font_.valid = true;
    }
    return font_;
}

const QPainterDeviceContext::MeasuredText& QPainterDeviceContext::Measure(std::string_view text)
{
    const FontInfo& font = Font();
    // A hit needs the same UTF-8 bytes in the same font.
    if (measured_.valid && measured_.source == text && measured_.font == font.font) {
        return measured_;
    }
    MeasuredText& m = measured_;
    m.valid = false;
    m.source.assign(text);
    m.text = LinesOf(text);
    m.font = font.font;
    // Decorated fonts always take the general path, even for plain text.
    m.singleLine = !font.decorated && IsSingleLine(m.text);
    m.width = 0;
    m.advance = 0;
    // Empty text counts as single-line, with width 0 and the font's height, so drawing it still
    // fills and reports one line's height.
    m.height = font.height;
    if (m.singleLine && !m.text.isEmpty()) {
        // One line as wide as it needs, trailing spaces included, as the painter lays out unwrapped text.
        QTextOption option;
        option.setTextDirection(painter_.layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m.layout.setText(m.text);
        m.layout.setFont(font.font);
        m.layout.setTextOption(option);
        m.layout.setCacheEnabled(true);
        m.layout.beginLayout();
        QTextLine line = m.layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m.layout.endLayout();
        // The natural width sizes the bounds and fill; the advance places the line and is
        // GetTextExtent's width.
        m.width = line.naturalTextWidth();
        m.advance = line.horizontalAdvance();
        m.height = line.ascent() + line.descent();
    }
    m.valid = true;
    return m;
}

// One line placed in the rectangle the way the painter places unwrapped text: moved right or down by the free
// room for the alignment, clipped to the rectangle only where it does not fit.
int QPainterDeviceContext::DrawSingleLine(const MeasuredText& measured, RECT& rect, std::uint32_t flags,
                                          int align)
{
    const QRectF r(ToQRect(rect));
    // Offsets turn negative when the text is larger than the rectangle, so right-aligned text
    // overflows to the left. Example: width 100 and text 40 give 30 when centred and 60 when
    // right-aligned.
    qreal yoff = 0;
    if (align & Qt::AlignBottom) {
        yoff = r.height() - measured.height;
    } else if (align & Qt::AlignVCenter) {
        yoff = (r.height() - measured.height) / 2;
    }
    qreal xoff = 0;
    if (align & Qt::AlignRight) {
        xoff = r.width() - measured.width;
    } else if (align & Qt::AlignHCenter) {
        xoff = (r.width() - measured.width) / 2;
    }
    const QRectF bounds(r.x() + xoff, r.y() + yoff, measured.width, measured.height);
    // The smallest whole-pixel rectangle around the fractional bounds is what is filled and
    // reported.
    const QRect covered = bounds.toAlignedRect();
    if (flags & DT_CALCRECT) {
        // The rectangle keeps its top-left corner and takes the covered size without the alignment
        // offset; nothing is drawn.
        rect.right = rect.left + covered.width();
        rect.bottom = rect.top + covered.height();
        return covered.height();
    }
    if (opaque_) {
        // Only the area under the text is filled, not the whole rectangle.
        painter_.fillRect(covered, backColour_);
    }
    if (!measured.text.isEmpty()) {
        painter_.setPen(textPen_);
        // The clip is set only when the text overflows, which spares a painter save and restore
        // for text that fits.
        const bool clip = !(align & Qt::TextDontClip) && !r.contains(bounds);
        if (clip) {
            painter_.save();
            painter_.setClipRect(r, Qt::IntersectClip);
        }
        // The line itself is placed by its advance.
        xoff = 0;
        if (align & Qt::AlignRight) {
            xoff = r.width() - measured.advance;
        } else if (align & Qt::AlignHCenter) {
            xoff = (r.width() - measured.advance) / 2;
        }
        measured.layout.lineAt(0).draw(&painter_, QPointF(r.x() + xoff, r.y() + yoff));
        if (clip) {
            painter_.restore();
        }
    }
    return covered.height();
}

int QPainterDeviceContext::DrawText(std::string_view text, RECT& rect, std::uint32_t flags)
{
    const int align = ToQtTextFlags(flags);
    // Wrapping or tab expansion always takes the general path; other text takes the cached path
    // when Measure finds it single-line.
    if (!(flags & (DT_WORDBREAK | DT_EXPANDTABS))) {
        const MeasuredText& measured = Measure(text);
        if (measured.singleLine) {
            return DrawSingleLine(measured, rect, flags, align);
        }
    }
    const QString s = LinesOf(text);
    if (flags & DT_CALCRECT) {
        // TextDontClip is dropped so only alignment and layout flags shape the measured box.
        const QRect r = painter_.fontMetrics().boundingRect(ToQRect(rect), align & ~Qt::TextDontClip, s);
        rect.right = rect.left + r.width();
        rect.bottom = rect.top + r.height();
        return r.height();
    }
    // drawText clips to the rectangle unless told not to.
    QRect bounds;
    if (opaque_) {
        // The fill area must be measured before drawing, because drawText reports its bounds only
        // afterwards; in transparent mode drawText alone sets bounds.
        bounds = painter_.fontMetrics().boundingRect(ToQRect(rect), align, s);
        painter_.fillRect(bounds, backColour_);
    }
    painter_.setPen(textPen_);
    painter_.drawText(ToQRect(rect), align, s, &bounds);
    return bounds.height();
}

void QPainterDeviceContext::TextOut(int x, int y, std::string_view text)
{
    const QString s = Q(text);
    const QFontMetrics fm = painter_.fontMetrics();
    if (opaque_) {
        // The fill spans the text's advance and one font height down from y.
        painter_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), backColour_);
    }
    painter_.save();
    painter_.setPen(textPen_);
    // y is the top of the text, while QPainter draws at the baseline, so the ascent is added; save
    // and restore keep the text pen from replacing the one SetPen chose.
    painter_.drawText(QPoint(x, y + fm.ascent()), s);
    painter_.restore();
}

POINT QPainterDeviceContext::GetTextExtent(std::string_view text)
{
    const MeasuredText& measured = Measure(text);
    if (measured.singleLine) {
        // As the font metrics round the advance of a text.
        return POINT{qRound(measured.advance), Font().pixelHeight};
    }
    // Here the height is always one line, even for text with line breaks.
    const QFontMetrics fm = painter_.fontMetrics();
    return POINT{fm.horizontalAdvance(Q(text)), fm.height()};
}

int QPainterDeviceContext::GetTextHeight()
{
    return Font().pixelHeight;
}

int QPainterDeviceContext::GetAverageCharWidth()
{
    return Font().averageCharWidth;
}

void QPainterDeviceContext::SaveState()
{
    painter_.save();
}

void QPainterDeviceContext::RestoreState()
{
    painter_.restore();
}

void QPainterDeviceContext::IntersectClipRect(const RECT& rect)
{
    painter_.setClipRect(ToQRect(rect), Qt::IntersectClip);
}

void QPainterDeviceContext::ExcludeClipRect(const RECT& rect)
{
    // Without a clip, the whole window area is the starting region, so excluding a rectangle
    // leaves everything else drawable.
    QRegion region = painter_.hasClipping() ? painter_.clipRegion() : QRegion(painter_.window());
    painter_.setClipRegion(region.subtracted(QRegion(ToQRect(rect))));
}

void QPainterDeviceContext::DrawPicture(HBITMAP, const RECT&, int, int)
{
    // The library's pictures come with the painting of the cells.
}

} // namespace tabulon

namespace tabulon {

// The widget must outlive the context; its font at construction is the starting font.
QFontMeasureContext::QFontMeasureContext(const QWidget* widget) : widget_(widget), font_(widget->font())
{
}

QFontMetrics QFontMeasureContext::metrics() const
{
    // The widget is the paint device so the metrics use its resolution; the const_cast only meets
    // the constructor's non-const parameter.
    return QFontMetrics(font_, const_cast<QWidget*>(widget_));
}

void QFontMeasureContext::SelectFont(const LOGFONT& font)
{
    font_ = ToQFont(font);
}

int QFontMeasureContext::DrawText(std::string_view text, RECT& rect, std::uint32_t flags)
{
    // Always measured through QFontMetrics, never a cached layout; the height is returned either
    // way, but only DT_CALCRECT changes the rectangle.
    const QRect r =
        metrics().boundingRect(ToQRect(rect), ToQtTextFlags(flags) & ~Qt::TextDontClip, LinesOf(text));
    if (flags & DT_CALCRECT) {
        rect.right = rect.left + r.width();
        rect.bottom = rect.top + r.height();
    }
    return r.height();
}

POINT QFontMeasureContext::GetTextExtent(std::string_view text)
{
    const QFontMetrics fm = metrics();
    // Line breaks are not converted here, unlike DrawText.
    return POINT{fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                 fm.height()};
}

int QFontMeasureContext::GetTextHeight()
{
    return metrics().height();
}

int QFontMeasureContext::GetAverageCharWidth()
{
    return metrics().averageCharWidth();
}

void QFontMeasureContext::SaveState()
{
    // Only the font is saved, the one state this context keeps.
    saved_.push_back(font_);
}

void QFontMeasureContext::RestoreState()
{
    // A restore with nothing saved is ignored.
    if (!saved_.empty()) {
        font_ = saved_.back();
        saved_.pop_back();
    }
}

} // namespace tabulon
