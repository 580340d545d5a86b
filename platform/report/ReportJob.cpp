/*
 * Runs one print of a layout. ReadLayout loads and parses the layout file, and FillTexts fills its
 * "{name}" placeholders. Render then loads the rows into a Document; when Rows.write is set, it
 * stages them first inside one transaction. Deliver resolves the printer and hands the document to
 * Output. PrintReport chains ResolvePrinter, Render and Deliver under one PrintSystemAction. Every
 * failure goes through Fail, which shows a message or leaves the text in FailureText, as
 * ShowFailure decides; m_printer is reset for each PrintReport and reused by Deliver once it is
 * resolved.
 */
#include "platform/report/ReportJob.h"

#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"
#include "platform/report/PrinterDialog.h"
#include "platform/report/ReportData.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace report {

namespace {

const QString kPrintErrorTitle = QStringLiteral("Druckfehler");

// The layout, or nullopt with the title and text of what went wrong.
std::optional<Layout> ReadLayout(const QString& fileName, QString& title, QString& failure)
{
    QFile file(fileName);
    // The empty name is tested before anything touches the file system. A missing path and a
    // directory both give the "missing layout" title, not a parse error.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        title = QStringLiteral("Fehlende Berichtsvorlage");
        failure = QStringLiteral("Die Berichtsvorlage \"%1\" wurde nicht gefunden.").arg(fileName);
        return std::nullopt;
    }
    QString error;
    std::optional<Layout> layout = ParseLayout(file.readAll(), error);
    // ParseLayout's own error text is set in brackets into the message; the nullopt goes back to
    // the caller either way.
    if (!layout) {
        title = QStringLiteral("Fehlerhafte Berichtsvorlage");
        failure = QStringLiteral("Die Berichtsvorlage \"%1\" ist fehlerhaft (%2).").arg(fileName, error);
    }
    return layout;
}

void FillTexts(Layout& layout, const QMap<QString, QString>& texts)
{
    for (Band& band : layout.bands) {
        for (Item& item : band.items) {
            if (item.type != ItemType::Text)
                continue;
            // Each key replaces every "{key}" in the text item, for example Texts {"Firma": "X"}
            // turns "Kunde {Firma}" into "Kunde X". Items other than text keep their text.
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

void ReportJob::Fail(const QString& title, const QString& text)
{
    // With ShowFailure false only the text is kept; the title is dropped.
    if (ShowFailure)
        forms::Message(title, text, forms::Icon::Critical);
    else
        FailureText = text;
}

bool ReportJob::ResolvePrinter()
{
    // An explicit PrinterName always takes precedence and overwrites a printer resolved earlier,
    // so no print system query is made for it.
    if (!PrinterName.isEmpty()) {
        m_printer = PrinterInfo{PrinterName, PrinterDriver, PrinterPort};
    } else if (m_printer) {
        return true;
    } else if (Destination == ReportDestination::Printer) {
        m_printer = AskCurrentPrinter();
        if (!m_printer) {
            // With ShowFailure false the bare reason is stored, without the leading sentence the
            // shown message carries.
            const QString error = PrintSystemSilentText();
            if (ShowFailure)
                Fail(kPrintErrorTitle,
                     QStringLiteral("Der Bericht konnte nicht gedruckt werden. %1").arg(error));
            else
                FailureText = error;
            return false;
        }
    } else {
        // A preview or a file needs no printer: the print system is asked only when something prints.
        m_printer = CurrentPrinterIfKnown();
    }
    return true;
}

std::shared_ptr<const Document> ReportJob::Render()
{
    // Cleared so the text of an earlier failed Render does not outlive a later one.
    FailureText.clear();
    QString title;
    QString failure;
    std::optional<Layout> layout = ReadLayout(ReportFileName, title, failure);
    if (!layout) {
        Fail(title, failure);
        return nullptr;
    }
    FillTexts(*layout, Texts);
    // Without a write function the rows are read as they stand; value(0) gives an empty path when
    // DataFiles is empty.
    if (!Rows.write) {
        try {
            ReportData data = ReportData::Load(*layout, DataFiles.value(0));
            return std::make_shared<const Document>(std::move(*layout), std::move(data));
        } catch (const db::Error& error) {
            Fail(kPrintErrorTitle,
                 QStringLiteral("Die Druckdaten konnten nicht gelesen werden.\n\n") + error.text());
            return nullptr;
        }
    }
    // Rows.connection is dereferenced unchecked: it must be set whenever Rows.write is.
    db::Connection& staging = *Rows.connection;
    // Held in an optional so the transaction is opened inside the first try yet still lives
    // through the second, where the rows are read back under the same hold.
    std::optional<db::Transaction> transaction;
    try {
        transaction.emplace(staging);
        Rows.write(staging);
    } catch (const db::Error& error) {
        // Staging failures lead with Rows.failure; returning here leaves the transaction
        // uncommitted.
        Fail(kPrintErrorTitle, Rows.failure + QStringLiteral("\n\n") + error.text());
        return nullptr;
    }
    try {
        ReportData data = ReportData::Load(*layout, staging);
        QString reason;
        // check is optional; a rejection returns before Commit, so this attempt's staging is not
        // committed.
        if (Rows.check && !Rows.check(data, reason)) {
            Fail(kPrintErrorTitle, reason);
            return nullptr;
        }
        // The document is built before Commit. A db::Error thrown by Commit lands in the catch
        // below and the document is dropped, so nothing is delivered from an uncommitted staging.
        auto document = std::make_shared<const Document>(std::move(*layout), std::move(data));
        transaction->Commit();
        return document;
    } catch (const db::Error& error) {
        Fail(kPrintErrorTitle,
             QStringLiteral("Die Druckdaten konnten nicht gelesen werden.\n\n") + error.text());
        return nullptr;
    }
}

bool ReportJob::Deliver(std::shared_ptr<const Document> document)
{
    FailureText.clear();
    NoticeText.clear();
    if (!ResolvePrinter())
        return false;
    PrintRequest request;
    request.reportFile = ReportFileName;
    // A staging print records the connection's file as its data file; otherwise DataFiles[0].
    request.dataFile = Rows.write ? Rows.connection->FilePath() : DataFiles.value(0);
    request.printer = *m_printer;
    request.copies = CopiesToPrinter;
    request.destination = Destination;
    request.windowState = WindowState;
    request.fileName = PrintFileName;
    request.title = Title;
    QString error;
    const bool toPrinter = Destination == ReportDestination::Printer;
    // Only a printer destination goes through PrintOnPrinter, which checks the printer around the
    // handover. With ShowFailure false its warning lands in NoticeText. The lambda captures
    // document by reference, so the pointer is not moved there.
    const bool delivered =
        toPrinter
            ? PrintOnPrinter(
                  request.printer.name,
                  [&](QString& reason) { return Output::instance().Deliver(request, document, reason); },
                  error, ShowFailure ? nullptr : &NoticeText)
            : Output::instance().Deliver(request, std::move(document), error);
    if (delivered)
        return true;
    // A printer failure with ShowFailure false keeps the bare reason, without the sentence Fail
    // would put before it.
    if (toPrinter && !ShowFailure) {
        FailureText = error;
        return false;
    }
    Fail(kPrintErrorTitle,
         NotPrintedText(QStringLiteral("Der Bericht konnte nicht gedruckt werden. "), error));
    return false;
}

bool ReportJob::PrintReport()
{
    // After one silent answer the print system is not asked again: the user waits once.
    const PrintSystemAction action;
    // Reset so a job run again resolves its printer anew instead of keeping the last one.
    m_printer.reset();
    // A print that stages its rows asks the print system before it holds the staging file.
    if (Rows.write && !ResolvePrinter())
        return false;
    // Without staging, the printer is first resolved in Deliver, after the document is rendered.
    std::shared_ptr<const Document> document = Render();
    return document && Deliver(std::move(document));
}

QString LayoutPath(const QString& layoutName)
{
    return util::ProgramPath(QStringLiteral("Reports/") + layoutName);
}

QString ReceiptLayoutName(int vorlage)
{
    // Example: vorlage 0 gives "rep_report1.rpt", 3 gives "rep_report4.rpt", and -1 or 4 give the
    // empty text.
    if (vorlage < 0 || vorlage > 3)
        return QString();
    return QStringLiteral("rep_report%1.rpt").arg(vorlage + 1);
}

namespace {

// A print that ends before its layout is read still stages its rows, as every print does; nothing
// reads them back, so no hold is needed beyond the write.
void StageOnly(const StagedRows* rows)
{
    // Null rows come from the data-file overload: there is nothing to stage.
    if (!rows)
        return;
    try {
        // Committed only after write returns. A db::Error skips Commit and shows Rows.failure
        // followed by the database's text.
        db::Transaction transaction(*rows->connection);
        rows->write(*rows->connection);
        transaction.Commit();
    } catch (const db::Error& error) {
        forms::Message(kPrintErrorTitle, rows->failure + QStringLiteral("\n\n") + error.text(),
                       forms::Icon::Critical);
    }
}

bool PrintWithPrinterChoice(const QString& layoutName, const QString& dataFile, const StagedRows* rows,
                            const QMap<QString, QString>& texts)
{
    const PrintSystemAction action;
    const std::optional<forms::PrinterChoice> choice =
        AskPrinterChoice(PrinterInfo{}, 1, 0, QStringLiteral("Der Bericht konnte nicht gedruckt werden. "));
    // A cancelled dialog, or one that could not offer a choice, still stages the rows and prints
    // nothing.
    if (!choice) {
        StageOnly(rows);
        return false;
    }
    ReportJob job;
    job.ReportFileName = LayoutPath(layoutName);
    job.DataFiles = {dataFile};
    // The job keeps its own copy of the StagedRows, functions and connection pointer included.
    if (rows)
        job.Rows = *rows;
    job.PrinterDriver = choice->driver;
    job.PrinterName = choice->name;
    job.PrinterPort = choice->port;
    job.CopiesToPrinter = choice->copies;
    // Always the maximised preview; the user prints from there with the chosen printer and copies.
    job.Destination = ReportDestination::Window;
    job.WindowState = ReportWindowState::Maximized;
    job.Texts = texts;
    return job.PrintReport();
}

} // namespace

bool PrintWithPrinterChoice(const QString& layoutName, const QString& dataFile,
                            const QMap<QString, QString>& texts)
{
    return PrintWithPrinterChoice(layoutName, dataFile, nullptr, texts);
}

bool PrintWithPrinterChoice(const QString& layoutName, const StagedRows& rows,
                            const QMap<QString, QString>& texts)
{
    // The staging file is passed as the data file. Because Rows.write is set, the job still reads
    // through the connection.
    return PrintWithPrinterChoice(layoutName, rows.connection->FilePath(), &rows, texts);
}

} // namespace report
