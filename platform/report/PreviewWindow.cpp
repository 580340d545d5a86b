#include "platform/report/PreviewWindow.h"

#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/Output.h"

#include <QAction>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kGap = 12; // pixels around and between the pages

// The pages one below the other on a grey ground, each as the document paints it.
class Pages final : public QWidget {
public:
    explicit Pages(std::shared_ptr<const Document> document) : m_document(std::move(document))
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
        Resize();
    }

    void SetZoom(double zoom)
    {
        m_zoom = std::clamp(zoom, 0.25, 4.0);
        Resize();
        update();
    }
    double ZoomFactor() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QSize page = PagePixels();
        for (int i = 0; i < m_document->PageCount(); ++i) {
            const QRect area(kGap, kGap + i * (page.height() + kGap), page.width(), page.height());
            if (!area.intersects(event->rect()))
                continue;
            painter.fillRect(area, Qt::white);
            painter.setPen(Qt::gray);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.topLeft());
            painter.scale(m_zoom, m_zoom);
            m_document->PaintPage(painter, i, logicalDpiX() / kMillimetresPerInch);
            painter.restore();
        }
    }

private:
    QSize PagePixels() const
    {
        const double pixelsPerMm = logicalDpiX() / kMillimetresPerInch * m_zoom;
        return QSize(qRound(m_document->PageSize().width() * pixelsPerMm),
                     qRound(m_document->PageSize().height() * pixelsPerMm));
    }
    void Resize()
    {
        const QSize page = PagePixels();
        const int pages = std::max(1, m_document->PageCount());
        setFixedSize(page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap);
    }

    std::shared_ptr<const Document> m_document;
    double m_zoom = 1.0;
};

} // namespace

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> document, PrinterInfo printer, int copies)
    : m_document(std::move(document)), m_printer(std::move(printer)), m_copies(std::max(1, copies))
{
    setWindowTitle(QStringLiteral("Druckvorschau - ") + m_document->layout().name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* tools = new QToolBar(this);
    QAction* print = tools->addAction(QStringLiteral("Drucken..."));
    print->setObjectName(QStringLiteral("Drucken"));
    connect(print, &QAction::triggered, this, [this] { Print(); });
    tools->addSeparator();
    QAction* larger = tools->addAction(QStringLiteral("Vergrössern"));
    larger->setShortcut(QKeySequence::ZoomIn);
    connect(larger, &QAction::triggered, this, [this] { Zoom(1.25); });
    QAction* smaller = tools->addAction(QStringLiteral("Verkleinern"));
    smaller->setShortcut(QKeySequence::ZoomOut);
    connect(smaller, &QAction::triggered, this, [this] { Zoom(1 / 1.25); });
    tools->addSeparator();
    const int pages = m_document->PageCount();
    tools->addWidget(
        new QLabel(pages == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(pages)));
    layout->addWidget(tools);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pages = new Pages(m_document);
    m_scroll->setWidget(m_pages);
    layout->addWidget(m_scroll);
    resize(std::min(m_pages->width() + 40, 1000), 700);
}

int PreviewWindow::PageCount() const
{
    return m_document->PageCount();
}

void PreviewWindow::Zoom(double factor)
{
    auto* pages = static_cast<Pages*>(m_pages);
    pages->SetZoom(pages->ZoomFactor() * factor);
}

bool PreviewWindow::Print()
{
    const QString failed = QStringLiteral("Der Bericht konnte nicht gedruckt werden. ");
    const std::optional<QList<PrinterInfo>> installed = InstalledPrinters();
    if (!installed) {
        forms::Message(QStringLiteral("Druckfehler"), failed + PrintSystemSilentText(),
                       forms::Icon::Critical);
        return false;
    }
    if (installed->isEmpty()) {
        forms::Message(QStringLiteral("Druckfehler"), QStringLiteral("Es ist kein Drucker eingerichtet."),
                       forms::Icon::Critical);
        return false;
    }
    const PrinterInfo preset = m_printer.isNull() ? CurrentPrinter() : m_printer;
    QList<forms::PrinterChoice> offered;
    for (const PrinterInfo& printer : *installed)
        offered << forms::PrinterChoice{printer.driver, printer.name, printer.port, 1};
    const std::optional<forms::PrinterChoice> choice = forms::Dialogs::instance().ChoosePrinter(
        forms::PrinterChoice{preset.driver, preset.name, preset.port, m_copies}, offered);
    if (!choice)
        return false;
    QString error;
    const bool printed = PrintOnPrinter(
        choice->name,
        [&](QString& reason) { return PrintDocument(m_document, choice->name, choice->copies, reason); },
        error);
    if (!printed) {
        forms::Message(QStringLiteral("Druckfehler"), failed + error, forms::Icon::Critical);
        return false;
    }
    accept();
    return true;
}

} // namespace report
