#include "platform/report/ReportJob.h"

#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace report {

namespace {

const QString kPrintErrorTitle = QStringLiteral("Druckfehler");

std::optional<Layout> ReadLayout(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        forms::Message(QStringLiteral("Fehlende Berichtsvorlage"),
                       QStringLiteral("Die Berichtsvorlage \"%1\" wurde nicht gefunden.").arg(fileName),
                       forms::Icon::Critical);
        return std::nullopt;
    }
    QString error;
    std::optional<Layout> layout = ParseLayout(file.readAll(), error);
    if (!layout) {
        forms::Message(QStringLiteral("Fehlerhafte Berichtsvorlage"),
                       QStringLiteral("Die Berichtsvorlage \"%1\" ist fehlerhaft (%2).").arg(fileName, error),
                       forms::Icon::Critical);
    }
    return layout;
}

void FillTexts(Layout& layout, const QMap<QString, QString>& texts)
{
    for (Band& band : layout.bands) {
        for (Item& item : band.items) {
            if (item.type != ItemType::Text)
                continue;
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
                item.text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        }
    }
}

} // namespace

QString PrinterRefusedText(const QString& name)
{
    return QStringLiteral("Der Drucker \"%1\" hat den Druck nicht angenommen.").arg(name);
}

bool ReportJob::PrintReport()
{
    const PrintSystemAction action;
    FailureText.clear();
    std::optional<Layout> layout = ReadLayout(ReportFileName);
    if (!layout)
        return false;
    FillTexts(*layout, Texts);
    const QString dataFile = DataFiles.value(0);
    std::shared_ptr<const Document> document;
    try {
        ReportData data = ReportData::Load(*layout, dataFile);
        document = std::make_shared<const Document>(std::move(*layout), std::move(data));
    } catch (const db::Error& error) {
        forms::Message(kPrintErrorTitle,
                       QStringLiteral("Die Druckdaten konnten nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return false;
    }

    PrintRequest request;
    request.reportFile = ReportFileName;
    request.dataFile = dataFile;
    request.copies = CopiesToPrinter;
    request.destination = Destination;
    request.windowState = WindowState;
    request.fileName = PrintFileName;
    const bool toPrinter = Destination == ReportDestination::Printer;
    QString error;
    bool delivered = false;
    if (!PrinterName.isEmpty()) {
        request.printer = PrinterInfo{PrinterName, PrinterDriver, PrinterPort};
    } else if (toPrinter) {
        const std::optional<PrinterInfo> current = AskCurrentPrinter();
        if (current)
            request.printer = *current;
        else
            error = PrintSystemSilentText();
    } else {
        // A preview or a file needs no printer: the print system is asked only when something prints.
        request.printer = CurrentPrinterIfKnown();
    }
    if (!toPrinter) {
        delivered = Output::instance().Deliver(request, std::move(document), error);
    } else if (error.isEmpty()) {
        delivered = PrintOnPrinter(
            request.printer.name,
            [&](QString& reason) { return Output::instance().Deliver(request, document, reason); }, error);
    }
    if (delivered)
        return true;
    if (toPrinter && !ShowPrinterFailure) {
        FailureText = error;
        return false;
    }
    forms::Message(kPrintErrorTitle,
                   QStringLiteral("Der Bericht konnte nicht gedruckt werden. %1").arg(error),
                   forms::Icon::Critical);
    return false;
}

QString LayoutPath(const QString& layoutName)
{
    return util::ProgramPath(QStringLiteral("Reports/") + layoutName);
}

QString ReceiptLayoutName(int vorlage)
{
    if (vorlage < 0 || vorlage > 3)
        return QString();
    return QStringLiteral("rep_report%1.rpt").arg(vorlage + 1);
}

bool PrintWithPrinterChoice(const QString& layoutName, const QString& dataFile,
                            const QMap<QString, QString>& texts)
{
    const PrintSystemAction action;
    const std::optional<QList<PrinterInfo>> installed = InstalledPrinters();
    if (!installed) {
        forms::Message(kPrintErrorTitle,
                       QStringLiteral("Der Bericht konnte nicht gedruckt werden. ") + PrintSystemSilentText(),
                       forms::Icon::Critical);
        return false;
    }
    if (installed->isEmpty()) {
        forms::Message(kPrintErrorTitle, QStringLiteral("Es ist kein Drucker eingerichtet."),
                       forms::Icon::Critical);
        return false;
    }
    const PrinterInfo current = CurrentPrinter();
    QList<forms::PrinterChoice> offered;
    for (const PrinterInfo& printer : *installed)
        offered << forms::PrinterChoice{printer.driver, printer.name, printer.port, 1};
    const std::optional<forms::PrinterChoice> choice = forms::Dialogs::instance().ChoosePrinter(
        forms::PrinterChoice{current.driver, current.name, current.port, 1}, offered);
    if (!choice)
        return false;
    ReportJob job;
    job.ReportFileName = LayoutPath(layoutName);
    job.DataFiles = {dataFile};
    job.PrinterDriver = choice->driver;
    job.PrinterName = choice->name;
    job.PrinterPort = choice->port;
    job.CopiesToPrinter = choice->copies;
    job.Destination = ReportDestination::Window;
    job.WindowState = ReportWindowState::Maximized;
    job.Texts = texts;
    return job.PrintReport();
}

} // namespace report
