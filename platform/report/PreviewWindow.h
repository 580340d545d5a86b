#pragma once

#include "platform/report/Printers.h"

#include <QDialog>

#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QScrollArea;

namespace report {

class Document;

// The preview of a rendered report: its pages one below the other, painted as on paper, zoomable, with
// the shown page and the page count ("Seite 12 von 303"), buttons and keys to the first, previous, next
// and last page (Page Up, Page Down, Home, End, also with Ctrl), and a print button. Zooming keeps the
// shown page in view. The preview itself never asks the print system; printing from it asks for the
// printer, copies and pages (preset with those the report was given) and prints them through the guarded
// print path, saying why when the print system does not take the job. The window closes once its job was
// taken, and stays open after a failure, so nothing is lost.
class PreviewWindow final : public QDialog {
    Q_OBJECT

public:
    // title names the print in the printer's queue and in messages; empty: the layout's name.
    PreviewWindow(std::shared_ptr<const Document> document, PrinterInfo printer, int copies,
                  QString title = {});

    int PageCount() const;
    const PrinterInfo& Printer() const { return m_printer; }
    int Copies() const { return m_copies; }

    // The page shown, from 1.
    int CurrentPage() const { return m_current + 1; }
    // Scrolls to the page (from 1, kept within the document).
    void ShowPage(int page);

    // The print button. True when the print system took the job.
    bool Print();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Zoom(double factor);
    bool PageKey(const QKeyEvent& event);
    // Follows the user's scrolling: the page at the top of the view is the shown one.
    void FollowScroll();
    void UpdatePageState();

    std::shared_ptr<const Document> m_document;
    PrinterInfo m_printer;
    int m_copies = 1;
    QString m_title;
    int m_current = 0;        // from 0
    bool m_scrolling = false; // the window itself moves the view
    QWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

} // namespace report
