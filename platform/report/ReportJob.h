#pragma once

#include "platform/report/Output.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace report {

class Document;
class ReportData;

// The rows a print stages for itself in the staging database. Two workstations share that file, so
// the rows are written, read back and laid out in one write transaction (BEGIN IMMEDIATE, held until the
// document is rendered): no other print's staging can come between, and the print system is asked only
// before or after that hold, never within it.
struct StagedRows {
    db::Connection* connection = nullptr;
    // Empties and fills the print's tables; a failure throws db::Error and nothing prints.
    std::function<void(db::Connection&)> write;
    // Whether the rows read back are those written; false with the reason, and nothing prints. May be
    // empty.
    std::function<bool(const ReportData&, QString& reason)> check;
    // The sentence said before the database's own text when the rows cannot be written.
    QString failure = QStringLiteral("Die Druckdaten konnten nicht vorbereitet werden.");
};

// One print of a layout from the staging database, set up property by property as the printing
// windows do:
//
//   report::ReportJob job;
//   job.ReportFileName = report::LayoutPath(QStringLiteral("rep_Buchungsjournal.rpt"));
//   job.DataFiles = {PrintDatabasePath};
//   job.PrinterDriver = choice.driver; job.PrinterName = choice.name; job.PrinterPort = choice.port;
//   job.CopiesToPrinter = choice.copies;
//   job.Destination = report::ReportDestination::Window;
//   job.WindowState = report::ReportWindowState::Maximized;
//   job.PrintReport();
//
// Without a printer name the report goes to the current printer (CurrentPrinter()).
class ReportJob {
public:
    QString ReportFileName; // full path of the layout file
    QStringList DataFiles;  // DataFiles[0]: the staging database file
    QString PrinterDriver;
    QString PrinterName;
    QString PrinterPort;
    int CopiesToPrinter = 1;
    ReportDestination Destination = ReportDestination::Window;
    ReportWindowState WindowState = ReportWindowState::Normal;
    QString PrintFileName;        // the PDF file when Destination is File
    QMap<QString, QString> Texts; // "{name}" in the layout's text items becomes Texts["name"]
    QString Title; // the print's name in the printer's queue and in messages; empty: the layout's name
    // Set (write not empty) for a print that stages its own rows; otherwise the rows are read from
    // DataFiles[0] as they stand.
    StagedRows Rows;
    // False: a failure is not shown but left in FailureText, for a caller that says in one message what
    // its print met (a printer's failure as its bare reason).
    bool ShowFailure = true;
    QString FailureText;
    // With ShowFailure false: the warning of a print that was handed over all the same (a paused printer,
    // one that stopped taking jobs since), left here instead of shown.
    QString NoticeText;

    // Reads the layout and the staged rows (with Rows: stages them first, in the same transaction), lays
    // the pages out and hands them to the destination. Every failure (a missing or broken layout file,
    // staging that fails, an unreadable staging database, a printer that refuses or is not installed, a
    // print system that does not answer within its time-out) is shown to the user and gives false; rows
    // it did not stage are never touched. A printer is asked before the job and
    // again once the job is handed over whether it accepts jobs: the print system may take a job for a
    // queue that then drops it. A preview or a file never waits for the print system.
    bool PrintReport();

    // The two halves of PrintReport, for a print that goes to several printers from one rendering:
    // Render stages (Rows) and lays out the document, null on failure; Deliver hands it to the
    // destination of the job as it is set then.
    std::shared_ptr<const Document> Render();
    bool Deliver(std::shared_ptr<const Document> document);

private:
    void Fail(const QString& title, const QString& text);
    // The printer of a print to the current printer; asked before anything is staged.
    bool ResolvePrinter();
    std::optional<PrinterInfo> m_printer;
};

// Reports/<layoutName> under the program folder.
QString LayoutPath(const QString& layoutName);

// The receipt layout of the setting lng_VorlageBestellung: 0 to 3 give "rep_report1.rpt" to
// "rep_report4.rpt"; any other value gives the empty text (the caller keeps the report file it had).
QString ReceiptLayoutName(int vorlage);

// The print of a list or report window, after its staging tables are filled: the printer dialog,
// preset with the current printer; on confirmation the layout opens maximised in the preview on the
// chosen printer with the chosen copies, from where the user prints. False when the user cancelled
// (nothing is printed and the staged rows stay) or the report failed (already shown to the user). With no
// printer set up, or a print system that does not answer, there is no choice to make: the user is told so
// and nothing is printed.
bool PrintWithPrinterChoice(const QString& layoutName, const QString& dataFile,
                            const QMap<QString, QString>& texts = {});
// The same for a print that stages its own rows: the printer is chosen first, then the rows are staged
// and read back in one hold of the staging file (StagedRows), so the preview shows what this print staged.
// A cancelled choice stages the rows and prints nothing.
bool PrintWithPrinterChoice(const QString& layoutName, const StagedRows& rows,
                            const QMap<QString, QString>& texts = {});

// The message of a printer that does not take a job: "Der Drucker "name" hat den Druck nicht angenommen."
QString PrinterRefusedText(const QString& name);

} // namespace report
