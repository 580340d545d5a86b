#pragma once

#include "platform/report/Printers.h"

#include <QString>

#include <functional>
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
    QString title;    // the print's name in the printer's queue and in messages; empty: the layout's name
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

// A print on a printer that is asked first: whether it is installed and its queue takes jobs (a
// missing or refusing printer is said, never replaced by another one; no answer from the print system
// is a failure), then deliver runs. A job delivered is the print system's: printed, or waiting in a
// paused queue (PrinterPausedText); the queue is asked again only to warn where it has been paused or
// stopped taking jobs since (PrinterStoppedText). The warning is shown, or, with notice, left there for a
// caller that says in one message what its print met. False with the reason in error. One
// PrintSystemAction: after a silent answer nothing more is asked.
bool PrintOnPrinter(const QString& printerName, const std::function<bool(QString& error)>& deliver,
                    QString& error, QString* notice = nullptr);

// The message of a print that did not go out: failed (the sentence that says so) before the reason;
// the reason alone for a print that may still come out (PrintUndecidedText), which is not said to be
// not printed.
QString NotPrintedText(const QString& failed, const QString& error);

// The warning after a job was handed over to a queue that no longer takes jobs.
QString PrinterStoppedText(const QString& name);
// The warning after a job was handed over to a paused queue, where it waits.
QString PrinterPausedText(const QString& name);

// Prints the document on the named printer as one job of copies copies: written as a PDF file and
// handed to the print system, which must take it within the time-out. title names the job (the layout's
// name when empty). False with the reason in error.
bool PrintDocument(std::shared_ptr<const Document> document, const QString& printerName, int copies,
                   const QString& title, QString& error);

} // namespace report
