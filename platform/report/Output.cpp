/*
 * Sends a rendered report to its destination and guards printing. Output::instance hands out one
 * Output for the whole process, a SystemOutput by default, and install replaces it. SystemOutput's
 * Deliver opens a preview, prints through PrintDocument or writes a PDF, depending on the request.
 * PrintOnPrinter wraps any delivery between two questions to the print system. PrintDocument is
 * such a delivery: it writes the document to a temporary PDF and submits its bytes.
 */
#include "platform/report/Output.h"

#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportJob.h"

#include <QFile>
#include <QTemporaryDir>

namespace report {

namespace {

// The preview is modeless and owns its document, so several previews (one per receipt copy) can stand
// open at once; the user prints from its toolbar.
void ShowPreview(const PrintRequest& request, std::shared_ptr<const Document> document)
{
    // The window has no parent. It shares the document through the shared_ptr and is freed by
    // WA_DeleteOnClose when it closes.
    auto* window = new PreviewWindow(std::move(document), request.printer, request.copies, request.title);
    window->setAttribute(Qt::WA_DeleteOnClose);
    switch (request.windowState) {
    case ReportWindowState::Maximized:
        window->showMaximized();
        break;
    case ReportWindowState::Minimized:
        window->showMinimized();
        break;
    case ReportWindowState::Normal:
        window->show();
        break;
    }
}

class SystemOutput final : public Output {
public:
    bool Deliver(const PrintRequest& request, std::shared_ptr<const Document> document,
                 QString& error) override
    {
        switch (request.destination) {
        case ReportDestination::Window:
            ShowPreview(request, std::move(document));
            return true;
        case ReportDestination::Printer:
            // The request's printer name is passed straight on; PrintDocument does not ask the
            // queue first.
            return PrintDocument(std::move(document), request.printer.name, request.copies, request.title,
                                 error);
        case ReportDestination::File:
            if (request.fileName.isEmpty()) {
                error = QStringLiteral("Es wurde keine Datei für den Bericht angegeben.");
                return false;
            }
            // Only the File destination checks its input here; WritePdf fills error when it fails.
            return document->WritePdf(request.fileName, error);
        }
        // Reached only for a destination value outside the enum.
        return false;
    }
};

std::unique_ptr<Output>& Slot()
{
    // A function-local static made on first call, so instance and install share one holder.
    static std::unique_ptr<Output> output;
    return output;
}

} // namespace

Output& Output::instance()
{
    // Created lazily, so an Output installed before first use replaces the default before it is
    // ever built.
    if (!Slot())
        Slot() = std::make_unique<SystemOutput>();
    return *Slot();
}

void Output::install(std::unique_ptr<Output> output)
{
    // Replaces and destroys the previous output, so references taken earlier from instance point
    // to the destroyed object.
    Slot() = std::move(output);
}

bool PrintOnPrinter(const QString& printerName, const std::function<bool(QString& error)>& deliver,
                    QString& error, QString* notice)
{
    if (printerName.isEmpty()) {
        error = QStringLiteral("Es ist kein Drucker eingerichtet.");
        return false;
    }
    // Made before the first question and kept until return, so the question after delivery falls
    // under the same action.
    const PrintSystemAction action;
    const std::optional<PrinterAnswer> before = AskPrinter(printerName);
    if (!before) {
        error = PrintSystemSilentText();
        return false;
    }
    switch (before->state) {
    // A paused queue still takes the job, which then waits there.
    case PrinterState::Accepting:
    case PrinterState::Paused:
        break;
    case PrinterState::Refusing:
        error = PrinterRefusedText(printerName);
        return false;
    case PrinterState::Missing:
        error = PrinterMissingText(printerName);
        return false;
    }
    if (!deliver(error))
        return false;
    // The job is the print system's now; a queue that holds it or has stopped taking jobs since is said.
    const std::optional<PrinterAnswer> after = AskPrinter(printerName);
    // Without an answer now, the queue is as it was asked before: taking jobs, or paused.
    const PrinterState now = after ? after->state : before->state;
    // If the second question gets no answer, the state from before stands: a queue that was Paused
    // draws the paused warning, and one that was Accepting returns true quietly.
    if (now == PrinterState::Accepting)
        return true;
    // Any state other than Accepting or Paused, that is Refusing or Missing, counts as having
    // stopped since. The call still returns true, because the job was handed over.
    const QString warning =
        now == PrinterState::Paused ? PrinterPausedText(printerName) : PrinterStoppedText(printerName);
    // With notice, the caller shows the warning inside its own message; without it, a message box
    // shows it here.
    if (notice)
        *notice = warning;
    else
        forms::Message(QStringLiteral("Drucken"), warning, forms::Icon::Warning);
    return true;
}

QString NotPrintedText(const QString& failed, const QString& error)
{
    // The undecided text goes out alone, so it is never called not printed. Any other reason
    // follows failed, which must therefore end in its own space, as in "...nicht gedruckt werden.
    // " followed by the reason.
    return error == PrintUndecidedText() ? error : failed + error;
}

QString PrinterStoppedText(const QString& name)
{
    return QStringLiteral("Der Druck wurde dem Drucker \"%1\" übergeben. Der Drucker nimmt seither keine "
                          "Aufträge mehr an; bitte prüfen Sie ihn.")
        .arg(name);
}

QString PrinterPausedText(const QString& name)
{
    return QStringLiteral("Der Drucker \"%1\" ist angehalten. Der Druck wartet dort, bis der Drucker wieder "
                          "eingeschaltet wird.")
        .arg(name);
}

bool PrintDocument(std::shared_ptr<const Document> document, const QString& printerName, int copies,
                   const QString& title, QString& error)
{
    // QTemporaryDir removes the folder and the PDF when folder goes out of scope, which is after
    // the bytes have been read and submitted.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("Druck.pdf"));
    QFile file(fileName);
    // Short-circuit order: nothing is written when the folder could not be made, and the file is
    // opened only after WritePdf wrote it. The general message is set only when no step gave a
    // reason.
    if (!folder.isValid() || !document->WritePdf(fileName, error) || !file.open(QIODevice::ReadOnly)) {
        if (error.isEmpty())
            error = QStringLiteral("Die Druckdatei konnte nicht angelegt werden.");
        return false;
    }
    // The whole PDF is read into memory and submitted as bytes.
    return SubmitPrintJob(printerName, file.readAll(), title.isEmpty() ? document->layout().name : title,
                          copies, error);
}

} // namespace report
