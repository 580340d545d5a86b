/*
 * Lays out a report once in millimetres and paints the resulting pages on any device. The
 * constructor resolves every field the layout reads and builds one font per item, then Paginate
 * places the bands from the top down: report headers on the first page, page headers on every
 * page, detail bands for each row, then summaries, and finally page footers at a fixed bottom
 * position on each page. Painting walks a page's Placed records and draws each band's items, with
 * millimetres multiplied by the device units per millimetre. Paint, PageImage and WritePdf all go
 * through PaintPage, so every output keeps the same breaks. WithPages copies the document and
 * changes only the print range.
 */
#include "platform/report/Document.h"

#include "platform/report/ValueFormat.h"
#include "platform/util/Clock.h"
#include "platform/util/GermanDate.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace report {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Both the PDF resolution and the resolution text is measured at, so measured line breaks match
// the PDF.
constexpr int kMeasuringDpi = 1200;

// Text is measured for the page layout on an image of the PDF's resolution, with hinting off, so the
// measured lines match what any device later paints.
const QPaintDevice* MeasuringDevice()
{
    // Built once, on first use, and shared by every later measurement.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 1200 / 25.4 * 1000 = 47244.09, stored as 47244 dots per metre.
        const int dotsPerMetre = qRound(kMeasuringDpi / kMillimetresPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

QFont MakeFont(const FontSettings& style)
{
    QFont font(style.family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // With hinting off, glyph widths do not depend on the device, so the measuring image and the
    // printer agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Qt::Alignment AlignmentOf(Align align)
{
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString PrintedText(const QDateTime& time)
{
    return util::FormatGermanDate(time.date(), u"dd/MM/yyyy") + QLatin1Char(' ') +
           time.time().toString(QStringLiteral("HH:mm"));
}

double LineHeight(const QFont& font)
{
    // Metrics come in pixels at 1200 dpi and are turned into millimetres; a height of 60 pixels
    // gives 60 * 25.4 / 1200 = 1.27 mm.
    return QFontMetricsF(font, MeasuringDevice()).height() * kMillimetresPerInch / kMeasuringDpi;
}

} // namespace

Document::Document(Layout layout, ReportData data) : m_layout(std::move(layout)), m_data(std::move(data))
{
    // The per-item vectors run parallel to band.items, indexed by band and then item. Items that
    // read no field get an empty FieldRef, so field names are resolved only here and painting does
    // plain lookups.
    for (const Band& band : m_layout.bands) {
        QVector<ReportData::FieldRef> fields;
        QVector<ReportData::FieldRef> hideIf;
        QVector<QFont> fonts;
        for (const Item& item : band.items) {
            const bool readsField = item.type == ItemType::Field || item.type == ItemType::Sum;
            fields << (readsField ? m_data.Resolve(item.field) : ReportData::FieldRef{});
            hideIf << (item.hideIfZero.isEmpty() ? ReportData::FieldRef{} : m_data.Resolve(item.hideIfZero));
            fonts << MakeFont(item.font);
        }
        m_fields << fields;
        m_itemHideIf << hideIf;
        m_fonts << fonts;
        m_hideIf << (band.hideIfZero.isEmpty() ? ReportData::FieldRef{} : m_data.Resolve(band.hideIfZero));
    }
    // Fixed at construction for PaintPage and PageImage; Paint takes a fresh time instead.
    m_printed = PrintedText(util::Now());
    // Must come last, because measuring band heights needs the fonts and field references built
    // above.
    Paginate();
}

bool Document::EmptyOrZero(const ReportData::FieldRef& field, int row) const
{
    const QVariant value = m_data.Value(field, row);
    // A null value or blank text counts as zero; a text that NumberOf yields no number for is not
    // hidden.
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return true;
    const std::optional<double> number = NumberOf(value);
    return number && *number == 0;
}

bool Document::Hidden(int band, int row) const
{
    // A band without a hideIfZero field is never hidden; row is -1 for bands outside the detail
    // rows.
    return !m_layout.bands.at(band).hideIfZero.isEmpty() && EmptyOrZero(m_hideIf.at(band), row);
}

// Only grow items can make a band taller than its layout height. Each is measured word-wrapped in
// its width, using page 0, so {pages} counts only the pages made so far.
double Document::BandHeight(int band, int row) const
{
    const Band& layoutBand = m_layout.bands.at(band);
    double height = layoutBand.height;
    for (int i = 0; i < layoutBand.items.size(); ++i) {
        const Item& item = layoutBand.items.at(i);
        if (!item.grow)
            continue;
        const QString text = ItemText(band, i, row, 0, m_printed);
        if (text.isEmpty())
            continue;
        // About 47.24 pixels per millimetre at 1200 dpi; an item at y = 5 mm whose text measures
        // 236 pixels ends at 5 + 236 / 47.24 ≈ 10 mm.
        const double scale = kMeasuringDpi / kMillimetresPerInch;
        const QFontMetricsF metrics(m_fonts.at(band).at(i), MeasuringDevice());
        // A height of 1e7 pixels puts no practical limit on the text, so the bounding box gives
        // its full wrapped height.
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, item.width * scale, 1e7),
                                 int(AlignmentOf(item.align) | Qt::AlignTop | Qt::TextWordWrap), text);
        height = std::max(height, item.y + bounds.height() / scale);
    }
    return height;
}

void Document::Paginate()
{
    // Grouping by kind keeps each kind's bands in layout order, which is the order they are placed
    // in.
    QVector<int> headers, pageHeaders, details, summaries, footers;
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        switch (m_layout.bands.at(b).kind) {
        case BandKind::ReportHeader:
            headers << b;
            break;
        case BandKind::PageHeader:
            pageHeaders << b;
            break;
        case BandKind::Detail:
            details << b;
            break;
        case BandKind::Summary:
            summaries << b;
            break;
        case BandKind::PageFooter:
            footers << b;
            break;
        }
    }
    // Footer height is found first so that the body limit leaves room for the footers on every
    // page.
    double footerHeight = 0;
    for (int b : footers) {
        if (!Hidden(b, -1))
            footerHeight += BandHeight(b, -1);
    }
    // With heightFromContent there is no limit, so everything goes onto one page as long as its
    // content.
    const double limit = m_layout.heightFromContent
                             ? std::numeric_limits<double>::max()
                             : m_layout.pageHeight - m_layout.marginBottom - footerHeight;
    double y = 0;
    bool pageHasBody = false;
    auto place = [&](int band, int row, double height) {
        m_pages.last().append(Placed{band, row, y, height});
        y += height;
    };
    auto startPage = [&](bool first) {
        m_pages.append(QVector<Placed>());
        y = m_layout.marginTop;
        pageHasBody = false;
        if (first) {
            for (int b : headers) {
                if (!Hidden(b, -1))
                    place(b, -1, BandHeight(b, -1));
            }
        }
        for (int b : pageHeaders) {
            if (!Hidden(b, -1))
                place(b, -1, BandHeight(b, -1));
        }
    };
    // A band that does not fit goes to a new page, unless the page holds nothing but its headers:
    // then it is printed where it is, so an oversized band cannot start page after page.
    auto placeBody = [&](int band, int row) {
        const double height = BandHeight(band, row);
        // The 1e-9 tolerance keeps a band that fits exactly, apart from rounding, on the current
        // page.
        if (y + height > limit + 1e-9 && pageHasBody)
            startPage(false);
        place(band, row, height);
        pageHasBody = true;
    };

    // Only the first page gets the report headers; later pages start with the page headers alone.
    startPage(true);
    for (int row = 0; row < m_data.RowCount(); ++row) {
        for (int b : details) {
            if (!Hidden(b, row))
                placeBody(b, row);
        }
    }
    // Summaries come after all rows and follow the same break rule as detail bands.
    for (int b : summaries) {
        if (!Hidden(b, -1))
            placeBody(b, -1);
    }

    // On a content-height page the footers sit right under the body; otherwise they sit at the
    // bottom margin.
    double footerTop = 0;
    if (m_layout.heightFromContent) {
        footerTop = y;
        m_pageHeight = y + footerHeight + m_layout.marginBottom;
    } else {
        footerTop = m_layout.pageHeight - m_layout.marginBottom - footerHeight;
        m_pageHeight = m_layout.pageHeight;
    }
    // Every page gets the same footers at the same y, appended after its body so they are painted
    // last.
    for (QVector<Placed>& page : m_pages) {
        double footerY = footerTop;
        for (int b : footers) {
            if (Hidden(b, -1))
                continue;
            const double height = BandHeight(b, -1);
            page.append(Placed{b, -1, footerY, height});
            footerY += height;
        }
    }
}

QString Document::ItemText(int band, int item, int row, int page, const QString& printed) const
{
    const Item& layoutItem = m_layout.bands.at(band).items.at(item);
    // A hidden item yields empty text, which also keeps it out of band growth and painting.
    if (!layoutItem.hideIfZero.isEmpty() && EmptyOrZero(m_itemHideIf.at(band).at(item), row))
        return QString();
    QString text;
    switch (layoutItem.type) {
    case ItemType::Text:
        text = layoutItem.text;
        // page counts from 0 and prints from 1. Text items return here, so they never get a prefix
        // or suffix.
        text.replace(QLatin1String("{page}"), QString::number(page + 1));
        text.replace(QLatin1String("{pages}"), QString::number(m_pages.size()));
        text.replace(QLatin1String("{printed}"), printed);
        return text;
    case ItemType::Field:
        text = FormatValue(m_data.Value(m_fields.at(band).at(item), row), layoutItem.format);
        break;
    case ItemType::Sum:
        text = FormatValue(m_data.Sum(m_fields.at(band).at(item)), layoutItem.format);
        break;
    case ItemType::Count:
        text = QString::number(m_data.RowCount());
        break;
    case ItemType::Line:
        return QString();
    }
    // An empty value drops its prefix and suffix as well, so no lone unit or label is printed.
    if (text.isEmpty())
        return text;
    return layoutItem.prefix + text + layoutItem.suffix;
}

void Document::PaintBand(QPainter& painter, double scale, const Placed& placed, int page,
                         const QString& printed) const
{
    const Band& band = m_layout.bands.at(placed.band);
    for (int i = 0; i < band.items.size(); ++i) {
        const Item& item = band.items.at(i);
        // x adds the left margin here; placed.y already includes the top margin from Paginate.
        const double x = (m_layout.marginLeft + item.x) * scale;
        const double y = (placed.y + item.y) * scale;
        if (item.type == ItemType::Line) {
            // A width of 0 or less makes the line run to the right edge of the content area.
            const double width = item.width > 0 ? item.width : m_layout.ContentWidth() - item.x;
            painter.setPen(QPen(Qt::black, item.thickness * scale));
            painter.drawLine(QPointF(x, y), QPointF(x + width * scale, y));
            continue;
        }
        QString text = ItemText(placed.band, i, placed.row, page, printed);
        if (text.isEmpty())
            continue;
        const QFont& font = m_fonts.at(placed.band).at(i);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double width = item.width * scale;
        const Qt::Alignment align = AlignmentOf(item.align) | Qt::AlignTop;
        if (item.grow) {
            // A grow item gets the band's height below its own y, the height BandHeight measured
            // for it.
            const double height = (placed.height - item.y) * scale;
            painter.drawText(QRectF(x, y, width, height), int(align | Qt::TextWordWrap), text);
            continue;
        }
        // Other items stay on one line: newlines become spaces and text that is too wide is cut
        // with an ellipsis, measured on the painter's device.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QFontMetricsF metrics(font, painter.device());
        if (metrics.horizontalAdvance(text) > width)
            text = metrics.elidedText(text, Qt::ElideRight, width);
        // A height of 0 means one line of the item's font.
        const double height = (item.height > 0 ? item.height : LineHeight(font)) * scale;
        painter.drawText(QRectF(x, y, width, height), int(align | Qt::TextSingleLine), text);
    }
}

bool Document::Paint(QPagedPaintDevice& device) const
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    const QPageSize size =
        m_layout.a4 ? QPageSize(QPageSize::A4)
                    : QPageSize(PageSize(), QPageSize::Millimeter, m_layout.name, QPageSize::ExactMatch);
    const QPageLayout::Orientation orientation =
        m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1200 dpi device gives 1200 / 25.4 ≈ 47.24 units per millimetre.
    const double scale = device.logicalDpiX() / kMillimetresPerInch;
    const QString printed = PrintedText(util::Now());
    const int last = m_lastPrinted < 0 ? int(m_pages.size()) - 1 : m_lastPrinted;
    for (int page = m_firstPrinted; page <= last; ++page) {
        // Each page after the first needs newPage; if that fails, painting ends with false.
        if (page > m_firstPrinted && !device.newPage()) {
            painter.end();
            return false;
        }
        PaintPage(painter, page, scale, printed);
    }
    return painter.end();
}

void Document::PaintPage(QPainter& painter, int page, double scale) const
{
    PaintPage(painter, page, scale, m_printed);
}

void Document::PaintPage(QPainter& painter, int page, double scale, const QString& printed) const
{
    // A page number out of range paints nothing.
    if (page < 0 || page >= m_pages.size())
        return;
    for (const Placed& placed : m_pages.at(page))
        PaintBand(painter, scale, placed, page, printed);
}

QImage Document::PageImage(int page, double pixelsPerMm, const QRect& part) const
{
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    // The image can be null, for example when part is too large to allocate; it is then returned
    // unpainted.
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    // The image claims the PDF's resolution, so fonts and text measures are those of the PDF file.
    const int dotsPerMetre = qRound(kMeasuringDpi / kMillimetresPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const double pdfScale = kMeasuringDpi / kMillimetresPerInch;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-part.topLeft());
    // The translation is applied in pixels and the scale maps PDF units to pixels: at pixelsPerMm
    // 4, one millimetre drawn as 47.24 units becomes 47.24 * 4 / 47.24 = 4 pixels.
    painter.scale(pixelsPerMm / pdfScale, pixelsPerMm / pdfScale);
    PaintPage(painter, page, pdfScale);
    painter.end();
    // Shown on the screen at its pixel size, not at the resolution it was painted with.
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    return image;
}

std::shared_ptr<const Document> Document::WithPages(int first, int last) const
{
    // A full copy, so the range is set without touching this document or its pages.
    auto pages = std::make_shared<Document>(*this);
    const int count = int(m_pages.size());
    // With 5 pages, first 0 gives index 0 and last 9 gives clamp(9, 1, 5) - 1 = 4. The lower bound
    // of last is first's page number, so the range never ends before it starts.
    pages->m_firstPrinted = std::clamp(first, 1, count) - 1;
    pages->m_lastPrinted = std::clamp(last, pages->m_firstPrinted + 1, count) - 1;
    return pages;
}

bool Document::WritePdf(const QString& fileName, QString& error) const
{
    QPdfWriter writer(fileName);
    // Writing at the measuring resolution makes the PDF use the same units the pages were laid out
    // with.
    writer.setResolution(kMeasuringDpi);
    writer.setCreator(QStringLiteral("Tellaro"));
    writer.setTitle(m_layout.name);
    if (!Paint(writer)) {
        error = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace report
