#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace report {

struct PrinterInfo {
    QString name; // the device name
    QString driver;
    QString port;

    bool isNull() const { return name.isEmpty(); }
    friend bool operator==(const PrinterInfo&, const PrinterInfo&) = default;
};

// What the print system says of one printer's queue.
enum class PrinterState {
    Accepting, // takes new jobs
    Paused,    // takes new jobs but holds them: the queue is stopped (by hand, or by the print system when
               // the printer fails)
    Refusing,  // installed, but switched to rejecting new jobs
    Missing,   // no installed printer has this name
};

// Whether the program has stopped waiting for the question a worker answers. A question given up never
// acts later: a print system checks it before each step that hands something over.
using GivenUp = std::function<bool()>;
// Asked by a print system just before the first part of a document leaves for the queue: false when the
// program has given up (nothing is sent then); once it said yes, the document counts as having left.
using Sending = std::function<bool()>;

// The machine's print system. The real one asks CUPS; tests install one of their own. Its functions are
// only ever called on a worker thread through AskPrintSystem, never on the user-interface thread, and
// must not touch widgets or the program's shared state.
class Printers {
public:
    virtual ~Printers() = default;

    // In the order the print system lists them.
    virtual QList<PrinterInfo> Installed() const = 0;
    // The system's default printer; a null one when the machine has none.
    virtual PrinterInfo Default() const = 0;
    virtual PrinterState State(const QString& name) const = 0;
    // Hands a PDF document to the printer's queue as one job of copies copies. False with the print
    // system's reason in error when the queue did not take it. givenUp is asked before creating the job,
    // before sending the document and before finishing it: once it says yes, nothing more is handed over
    // and a job that exists by then is cancelled, never finished. sending is asked once, just before the
    // document itself goes out.
    virtual bool Submit(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                        const GivenUp& givenUp, const Sending& sending, QString& error) const = 0;

    // The installed print system (the real one unless a test installed its own).
    static Printers& instance();
    // Also makes the new system's default printer the current one.
    static void install(std::unique_ptr<Printers> printers);
};

// How long a question to the print system may take before it counts as not answered.
constexpr int kPrintSystemTimeoutMs = 5000;
// Tests shorten the time-out; returns the one it replaces.
int SetPrintSystemTimeout(int milliseconds);

// Asks the print system one question: question runs on a worker thread while this thread waits in an
// event loop of its own (the windows paint and timers fire; user input is held back, so nothing is
// started twice meanwhile) for at most the time-out. False when no answer came in time; the question may
// still finish later: it is given a GivenUp that then says yes, whatever it gives is dropped, and
// lateAnswer (when given) runs on this thread once it has finished. question must hold what it uses by
// value. Within a PrintSystemAction that already met a silent print system it asks nothing and is false.
bool AskPrintSystem(const std::function<void(const Printers&, const GivenUp&)>& question,
                    const std::function<void()>& lateAnswer = {});
// A question that hands nothing over to the print system.
bool AskPrintSystem(const std::function<void(const Printers&)>& question);

// One action of the user that may ask the print system several times (a window that lists the printers,
// a receipt on two printers, a print from the choice of the printer to the job): once a question of it
// went unanswered, its further questions give up at once, so the user waits at most one time-out.
// Actions nest; the outermost one ends the silence. User-interface thread only.
class PrintSystemAction {
public:
    PrintSystemAction();
    ~PrintSystemAction();
    PrintSystemAction(const PrintSystemAction&) = delete;
    PrintSystemAction& operator=(const PrintSystemAction&) = delete;
};

// The print system did not answer within the time-out, or cannot be reached.
QString PrintSystemSilentText();
// The print system stopped answering once the document had left: the print may still come out, and the
// user is told once it is known (PrintedAfterAllText, NotPrintedAfterAllText).
QString PrintUndecidedText();
// The message of a configured printer that is not installed: "Der Drucker "name" ist nicht verfügbar."
QString PrinterMissingText(const QString& name);

// A job reported as not yet known that the print system took after all.
QString PrintedAfterAllText(const QString& title, const QString& printer);
// A job reported as not yet known that did not print.
QString NotPrintedAfterAllText(const QString& title, const QString& printer);

// The installed printers; nullopt when the print system does not answer.
std::optional<QList<PrinterInfo>> InstalledPrinters();

// One installed printer as the print system describes it, with the state of its queue.
struct PrinterAnswer {
    PrinterInfo printer; // null when it is missing
    PrinterState state = PrinterState::Missing;
};
// The installed printer with exactly this device name; nullopt when the print system does not answer.
std::optional<PrinterAnswer> AskPrinter(const QString& name);

// Hands a PDF document to the printer as one job; false with the reason in error (the printer did not
// take it, with the print system's own reason; PrintSystemSilentText() when nothing had left or the
// print system cannot be reached; PrintUndecidedText() when the document had left when the program
// stopped waiting). title names the print in the queue and in the messages. Once the program gave up
// on a job whose document had left, the user is told how it ended, when it ends: printed after all
// (PrintedAfterAllText) or not (NotPrintedAfterAllText).
bool SubmitPrintJob(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                    QString& error);

// The program's current printer: the one a print without a printer of its own goes to, and the preset
// of the printer dialog. It is the one the program set, else the print system's default printer, asked
// afresh each time (a printer may be deleted, or another made the default, while the program runs);
// nullopt when the print system does not answer.
std::optional<PrinterInfo> AskCurrentPrinter();
// As AskCurrentPrinter, with a null printer when the print system does not answer.
PrinterInfo CurrentPrinter();
void SetCurrentPrinter(const PrinterInfo& printer);
// The printer the program set, else a null one; never asks the print system.
PrinterInfo CurrentPrinterIfKnown();
// The first installed printer with exactly this device name; a null one when there is none or the print
// system does not answer.
PrinterInfo FindPrinter(const QString& name);

} // namespace report
