#pragma once

#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace report {

// A layout filled with its staged rows and broken into pages. The pages are laid out once, in
// millimetres, when the document is made; painting puts the same pages on a PDF file, a printer or a
// preview, so all three show the same page breaks.
class Document {
public:
    // Throws db::Error when the layout reads a field the data does not have.
    Document(Layout layout, ReportData data);

    const Layout& layout() const { return m_layout; }
    int PageCount() const { return int(m_pages.size()); }
    // The paper size in millimetres as printed (a roll-paper receipt is as long as its content).
    QSizeF PageSize() const { return {m_layout.pageWidth, m_pageHeight}; }

    // Paints every page of the print range on the device (a QPrinter is switched to full-page mode), with
    // the time of this print as {printed}. False when the device cannot be painted on.
    bool Paint(QPagedPaintDevice& device) const;
    // Paints one page (from 0) with its top left corner at the painter's origin, at scale device units
    // per millimetre, with the time the document was made as {printed}.
    void PaintPage(QPainter& painter, int page, double scale) const;
    // The part of one page (from 0) the preview shows at pixelsPerMm, part in those pixels from the
    // page's top left corner. The page is painted at the resolution of the PDF file and only then scaled,
    // so the screen shows the same line breaks and cut texts as the paper.
    QImage PageImage(int page, double pixelsPerMm, const QRect& part) const;
    // The same document printing only the pages from first to last (counted from 1, kept within the
    // document); page numbers and {pages} stay those of the whole document.
    std::shared_ptr<const Document> WithPages(int first, int last) const;
    // Writes the document as a PDF file with its fonts embedded; false with the reason in error.
    bool WritePdf(const QString& fileName, QString& error) const;

private:
    struct Placed {
        int band = 0;
        int row = -1; // the detail row, -1 for other bands
        double y = 0; // top, from the page's top edge
        double height = 0;
    };

    void Paginate();
    double BandHeight(int band, int row) const;
    bool Hidden(int band, int row) const;
    bool EmptyOrZero(const ReportData::FieldRef& field, int row) const;
    QString ItemText(int band, int item, int row, int page, const QString& printed) const;
    void PaintBand(QPainter& painter, double scale, const Placed& placed, int page,
                   const QString& printed) const;
    void PaintPage(QPainter& painter, int page, double scale, const QString& printed) const;

    Layout m_layout;
    ReportData m_data;
    QVector<QVector<ReportData::FieldRef>> m_fields;     // per band, per item (unused for non-field items)
    QVector<ReportData::FieldRef> m_hideIf;              // per band
    QVector<QVector<ReportData::FieldRef>> m_itemHideIf; // per band, per item
    QVector<QVector<QFont>> m_fonts;                     // per band, per item
    QString m_printed;                                   // the time the document was made
    double m_pageHeight = 0;
    QVector<QVector<Placed>> m_pages;
    int m_firstPrinted = 0; // the print range, from 0
    int m_lastPrinted = -1; // -1: to the last page
};

} // namespace report
