/*
 * Shows a rendered document in a dialog and lets the user move through it, zoom and print. Pages
 * is a fixed-size widget inside a scroll area. It paints each page at the zoom's pixel scale, one
 * below the other, with kGap pixels around them. PreviewWindow maps scroll positions to page
 * numbers through PageTop and PageStep. m_current is the one shared page state: buttons, keys and
 * Zoom set it and move the scroll bar while m_scrolling is raised. FollowScroll derives m_current
 * from the bar only when the user scrolls, and UpdatePageState then refreshes the label and
 * buttons.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/Output.h"
#include "platform/report/PrinterDialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kGap = 12; // pixels around and between the pages

// The pages one below the other on a grey ground, each as the document paints it on paper.
class Pages final : public QWidget {
public:
    explicit Pages(std::shared_ptr<const Document> document) : m_document(std::move(document))
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
        // Sized at once so the scroll area knows its full extent before the first paint.
        Resize();
    }

    void SetZoom(double zoom)
    {
        // Six zoom-ins from 1 give 1.25^6, about 3.81; a seventh would give 4.77 and is held at 4.
        m_zoom = std::clamp(zoom, 0.25, 4.0);
        Resize();
        update();
    }
    double ZoomFactor() const { return m_zoom; }

    // The top edge of a page (from 0) and the height of a page with the gap below it, in pixels.
    int PageTop(int page) const { return kGap + page * PageStep(); }
    int PageStep() const { return PagePixels().height() + kGap; }

protected:
    // Only the part of each page that lies inside the repaint rectangle is drawn, so a long
    // preview renders just the visible pages.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QSize page = PagePixels();
        for (int i = 0; i < m_document->PageCount(); ++i) {
            const QRect area(QPoint(kGap, PageTop(i)), page);
            const QRect exposed = area.intersected(event->rect());
            if (exposed.isEmpty())
                continue;
            // The exposed rectangle is moved into the page's own pixel coordinates before the
            // document is asked for that piece, and the piece is drawn back at the exposed spot.
            painter.drawImage(exposed.topLeft(),
                              m_document->PageImage(i, PixelsPerMm(), exposed.translated(-area.topLeft())));
            painter.setPen(Qt::gray);
            // The outline is drawn one pixel inside the area, so its right and bottom edges stay
            // on the page.
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
    }

private:
    // At 96 logical dpi and zoom 1 this gives 96 / 25.4, about 3.78 pixels per millimetre, so a
    // 210 mm wide page is about 794 pixels wide.
    double PixelsPerMm() const { return logicalDpiX() / kMillimetresPerInch * m_zoom; }
    QSize PagePixels() const
    {
        return QSize(qRound(m_document->PageSize().width() * PixelsPerMm()),
                     qRound(m_document->PageSize().height() * PixelsPerMm()));
    }
    void Resize()
    {
        const QSize page = PagePixels();
        const int pages = std::max(1, m_document->PageCount());
        // The height counts each page with the gap below it, plus the top gap; a document with no
        // pages is still one page tall.
        setFixedSize(page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap);
    }

    std::shared_ptr<const Document> m_document;
    double m_zoom = 1.0;
};

} // namespace

// copies is raised to at least 1.
PreviewWindow::PreviewWindow(std::shared_ptr<const Document> document, PrinterInfo printer, int copies,
                             QString title)
    : m_document(std::move(document)), m_printer(std::move(printer)), m_copies(std::max(1, copies)),
      m_title(std::move(title))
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
    // Captures tools by reference, so it is called only while the constructor runs. Each action it
    // makes also gets an object name.
    const auto pageAction = [&](const QString& text, const char* name, auto&& go) {
        QAction* action = tools->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, go);
        return action;
    };
    m_first = pageAction(QStringLiteral("Erste Seite"), "ErsteSeite", [this] { ShowPage(1); });
    m_previous = pageAction(QStringLiteral("Vorherige Seite"), "VorherigeSeite",
                            [this] { ShowPage(CurrentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("Seite"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(m_pageLabel);
    m_next =
        pageAction(QStringLiteral("Nächste Seite"), "NaechsteSeite", [this] { ShowPage(CurrentPage() + 1); });
    m_last = pageAction(QStringLiteral("Letzte Seite"), "LetzteSeite", [this] { ShowPage(PageCount()); });
    tools->addSeparator();
    QAction* larger = tools->addAction(QStringLiteral("Vergrössern"));
    larger->setObjectName(QStringLiteral("Vergroessern"));
    larger->setShortcut(QKeySequence::ZoomIn);
    connect(larger, &QAction::triggered, this, [this] { Zoom(1.25); });
    QAction* smaller = tools->addAction(QStringLiteral("Verkleinern"));
    smaller->setObjectName(QStringLiteral("Verkleinern"));
    smaller->setShortcut(QKeySequence::ZoomOut);
    connect(smaller, &QAction::triggered, this, [this] { Zoom(1 / 1.25); });
    layout->addWidget(tools);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pages = new Pages(m_document);
    m_scroll->setWidget(m_pages);
    // The page keys turn pages wherever the focus is in the view, instead of scrolling by a screen.
    m_scroll->installEventFilter(this);
    // Both the area and its viewport are filtered, so a page key reaches PageKey before the scroll
    // area scrolls, whichever of them has focus.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll);
    // User scrolling updates the shown page; ShowPage and Zoom block this through m_scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowScroll(); });
    resize(std::min(m_pages->width() + 40, 1000), 700);
    m_scroll->setFocus();
    UpdatePageState();
}

int PreviewWindow::PageCount() const
{
    return m_document->PageCount();
}

void PreviewWindow::ShowPage(int page)
{
    // Pages out of range are held in range: page 0 gives page 1, and a document with no pages
    // counts as one, so m_current is 0.
    m_current = std::clamp(page, 1, std::max(1, PageCount())) - 1;
    const auto* pages = static_cast<const Pages*>(m_pages);
    m_scrolling = true;
    // PageTop minus kGap equals m_current times PageStep, so the page's top gap sits at the view's
    // top edge; a step of 1134 and page 3 give 2268. Near the end the bar may hold a smaller
    // value, which is why m_scrolling keeps FollowScroll from recomputing the page from it.
    m_scroll->verticalScrollBar()->setValue(pages->PageTop(m_current) - kGap);
    m_scrolling = false;
    UpdatePageState();
}

void PreviewWindow::FollowScroll()
{
    if (m_scrolling)
        return;
    const auto* pages = static_cast<const Pages*>(m_pages);
    const int top = m_scroll->verticalScrollBar()->value();
    // Picks the page whose step holds the top of the view: a value of 2500 with a step of 1134
    // gives index 2, which is page 3. The result is held to the last page.
    m_current = std::clamp(top / std::max(1, pages->PageStep()), 0, std::max(0, PageCount() - 1));
    UpdatePageState();
}

void PreviewWindow::UpdatePageState()
{
    const int count = std::max(1, PageCount());
    m_pageLabel->setText(QStringLiteral("Seite %1 von %2").arg(CurrentPage()).arg(count));
    // The first and previous buttons are off on the first page, next and last are off on the last,
    // and all four are off for a single page.
    m_first->setEnabled(m_current > 0);
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current < count - 1);
    m_last->setEnabled(m_current < count - 1);
}

bool PreviewWindow::PageKey(const QKeyEvent& event)
{
    // Keypad and Ctrl are masked out, so Ctrl+PageDown turns the page as well; with Shift or Alt
    // held, the key goes on to the widget.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_PageUp:
        ShowPage(CurrentPage() - 1);
        return true;
    case Qt::Key_PageDown:
        ShowPage(CurrentPage() + 1);
        return true;
    case Qt::Key_Home:
        ShowPage(1);
        return true;
    case Qt::Key_End:
        ShowPage(PageCount());
        return true;
    default:
        return false;
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (PageKey(*event))
        return;
    // Keys that are not page keys get QDialog's own handling.
    QDialog::keyPressEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes a page key, so the scroll area does not also scroll by a screen.
    if (event->type() == QEvent::KeyPress && PageKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::Zoom(double factor)
{
    auto* pages = static_cast<Pages*>(m_pages);
    // A value of 2835, current index 2 and a step of 1134 give (2835 - 2268) / 1134 = 0.5, halfway
    // down the page.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Where in the shown page the view stands, as a share of the page, so the same spot stays on top.
    const double within =
        double(bar->value() - (pages->PageTop(m_current) - kGap)) / std::max(1, pages->PageStep());
    // The view's range changes with the size; the shown page stays the same meanwhile.
    m_scrolling = true;
    // SetZoom resizes the widget, which changes the bar's range and value; m_scrolling keeps
    // m_current fixed meanwhile.
    pages->SetZoom(pages->ZoomFactor() * factor);
    // Puts the view at the same share of the new step: with a step of 1417 after zooming in, 2 *
    // 1417 + 708 = 3542. Clamping puts a view that stood in the gap onto the page.
    bar->setValue(pages->PageTop(m_current) - kGap +
                  qRound(std::clamp(within, 0.0, 1.0) * pages->PageStep()));
    m_scrolling = false;
    UpdatePageState();
}

bool PreviewWindow::Print()
{
    const QString failed = QStringLiteral("Der Bericht konnte nicht gedruckt werden. ");
    // The choice is preset with the window's printer and copies. No choice means nothing is
    // printed and the window stays open.
    const std::optional<forms::PrinterChoice> choice =
        AskPrinterChoice(m_printer, m_copies, PageCount(), failed);
    if (!choice)
        return false;
    std::shared_ptr<const Document> pages = m_document;
    // A fromPage of 0 prints every page; a toPage of 0 prints up to the last page.
    if (choice->fromPage > 0)
        pages = m_document->WithPages(choice->fromPage, choice->toPage > 0 ? choice->toPage : PageCount());
    QString error;
    // No notice is passed, so PrintOnPrinter itself shows a message box for a paused or stopped
    // queue.
    const bool printed = PrintOnPrinter(
        choice->name,
        [&](QString& reason) { return PrintDocument(pages, choice->name, choice->copies, m_title, reason); },
        error);
    if (!printed) {
        // After a failure the window stays open, so the user can try again.
        forms::Message(QStringLiteral("Druckfehler"), NotPrintedText(failed, error), forms::Icon::Critical);
        return false;
    }
    // The dialog closes only after the print system has taken the job.
    accept();
    return true;
}

} // namespace report
