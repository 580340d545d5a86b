#pragma once

#include "platform/report/Printers.h"

#include <QDialog>

#include <memory>

class QScrollArea;

namespace report {

class Document;

// The preview of a rendered report: its pages one below the other, zoomable, with a print button. The
// preview itself never asks the print system; printing from it asks for the printer and copies (preset
// with those the report was given) and prints the same pages through the guarded print path, saying why
// when the print system does not take the job. The window closes once its job was taken, and stays open
// after a failure, so nothing is lost.
class PreviewWindow final : public QDialog {
    Q_OBJECT

public:
    PreviewWindow(std::shared_ptr<const Document> document, PrinterInfo printer, int copies);

    int PageCount() const;
    const PrinterInfo& Printer() const { return m_printer; }
    int Copies() const { return m_copies; }

    // The print button. True when the print system took the job.
    bool Print();

private:
    void Zoom(double factor);

    std::shared_ptr<const Document> m_document;
    PrinterInfo m_printer;
    int m_copies = 1;
    QWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace report
