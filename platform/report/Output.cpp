#include "platform/report/Output.h"

#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/ReportJob.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

QPrinterInfo SystemPrinter(const PrinterInfo& printer)
{
    return printer.isNull() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printer.name);
}

// The preview is modeless and owns its printer and document, so several previews (one per receipt copy)
// can stand open at once; the user prints from its toolbar. The preview closes accepted once it has
// handed its job to the printer: then the printer is asked whether it took the job.
void ShowPreview(const PrintRequest& request, std::shared_ptr<const Document> document)
{
    auto printer = std::make_shared<QPrinter>(SystemPrinter(request.printer), QPrinter::HighResolution);
    printer->setCopyCount(std::max(1, request.copies));
    auto* dialog = new QPrintPreviewDialog(printer.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Druckvorschau - ") + document->layout().name);
    auto painted = std::make_shared<bool>(true);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [printer, document, painted](QPrinter* target) { *painted = document->Paint(*target); });
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, painted] {
        if (printer->outputFormat() != QPrinter::NativeFormat)
            return; // written to a file
        const QString name = printer->printerName();
        if (!*painted || !Printers::instance().AcceptsJobs(name)) {
            forms::Message(QStringLiteral("Druckfehler"),
                           QStringLiteral("Der Bericht konnte nicht gedruckt werden. ") +
                               PrinterRefusedText(name),
                           forms::Icon::Critical);
        }
    });
    switch (request.windowState) {
    case ReportWindowState::Maximized:
        dialog->showMaximized();
        break;
    case ReportWindowState::Minimized:
        dialog->showMinimized();
        break;
    case ReportWindowState::Normal:
        dialog->show();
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
        case ReportDestination::Printer: {
            const QPrinterInfo info = SystemPrinter(request.printer);
            if (info.isNull()) {
                error = QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar.").arg(request.printer.name);
                return false;
            }
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setCopyCount(std::max(1, request.copies));
            printer.setDocName(document->layout().name);
            if (!document->Paint(printer)) {
                error = PrinterRefusedText(info.printerName());
                return false;
            }
            return true;
        }
        case ReportDestination::File:
            if (request.fileName.isEmpty()) {
                error = QStringLiteral("Es wurde keine Datei für den Bericht angegeben.");
                return false;
            }
            return document->WritePdf(request.fileName, error);
        }
        return false;
    }
};

std::unique_ptr<Output>& Slot()
{
    static std::unique_ptr<Output> output;
    return output;
}

} // namespace

Output& Output::instance()
{
    if (!Slot())
        Slot() = std::make_unique<SystemOutput>();
    return *Slot();
}

void Output::install(std::unique_ptr<Output> output)
{
    Slot() = std::move(output);
}

} // namespace report
