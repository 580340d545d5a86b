#pragma once

#include "platform/report/Printers.h"

#include <QString>

#include <memory>

namespace report {

class Document;

// Where a report goes. The numbers are the values the printing windows pass.
enum class ReportDestination { Window = 0, Printer = 1, File = 2 };
enum class ReportWindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// One rendered report on its way out, with everything the job was given.
struct PrintRequest {
    QString reportFile;
    QString dataFile;
    PrinterInfo printer;
    int copies = 1;
    ReportDestination destination = ReportDestination::Window;
    ReportWindowState windowState = ReportWindowState::Normal;
    QString fileName; // the PDF file of ReportDestination::File
};

// Delivers rendered reports: the real one opens the preview window, prints or writes the PDF file;
// tests install one that records each request and writes PDF files instead (RecordingOutput).
class Output {
public:
    virtual ~Output() = default;

    // False with the reason in error when the destination could not take the report.
    virtual bool Deliver(const PrintRequest& request, std::shared_ptr<const Document> document,
                         QString& error) = 0;

    static Output& instance();
    static void install(std::unique_ptr<Output> output);
};

} // namespace report
