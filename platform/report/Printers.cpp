#include "platform/report/Printers.h"

#include "platform/forms/Dialogs.h"
#include "platform/report/ReportJob.h"
#include "platform/util/FailureText.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace report {

namespace {

std::atomic<int> g_timeoutMs{kPrintSystemTimeoutMs};

// Thrown by the real print system when CUPS cannot be reached or does not answer in time.
struct PrintSystemSilent {};

// How many time-outs a worker handing over a job goes on waiting for each answer: a job the program gave
// up on is followed until the print system answers, so one it creates late is cancelled and one it takes
// whole is told to the user (a stopped cupsd that goes on again within minutes).
constexpr int kJobPatience = 60;

// Called each time a request has waited the time-out without an answer: 1 waits once more.
int KeepWaiting(http_t*, void* rounds)
{
    return rounds && --*static_cast<int*>(rounds) > 0 ? 1 : 0;
}

// A connection of its own to the CUPS server, so every request on it gives up after the time-out, or
// after patience time-outs (the library's shared connection waits for an answer without end).
class CupsConnection {
public:
    explicit CupsConnection(int patience = 1) : m_rounds(patience)
    {
        const int timeoutMs = g_timeoutMs.load();
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs,
                              nullptr);
        if (!m_http)
            throw PrintSystemSilent{};
        httpSetTimeout(m_http, timeoutMs / 1000.0, KeepWaiting, &m_rounds);
    }
    ~CupsConnection() { httpClose(m_http); }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* get() const { return m_http; }

private:
    http_t* m_http = nullptr;
    int m_rounds;
};

// The print system's destinations, freed with the list.
class CupsDestinations {
public:
    explicit CupsDestinations(http_t* http) : m_count(cupsGetDests2(http, &m_dests))
    {
        if (m_count == 0 && cupsLastError() != IPP_STATUS_OK && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            throw PrintSystemSilent{};
    }
    ~CupsDestinations() { cupsFreeDests(m_count, m_dests); }
    CupsDestinations(const CupsDestinations&) = delete;
    CupsDestinations& operator=(const CupsDestinations&) = delete;

    // Queues only: instances (name/instance) are the same printer with other defaults.
    QList<const cups_dest_t*> Queues() const
    {
        QList<const cups_dest_t*> queues;
        for (int i = 0; i < m_count; ++i) {
            if (!m_dests[i].instance)
                queues << &m_dests[i];
        }
        return queues;
    }
    const cups_dest_t* Find(const QString& name) const
    {
        const QByteArray queue = name.toUtf8();
        for (const cups_dest_t* dest : Queues()) {
            if (queue == dest->name)
                return dest;
        }
        return nullptr;
    }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

PrinterInfo FromCups(const cups_dest_t* dest)
{
    // CUPS names no port; the queue reaches its device by itself.
    return PrinterInfo{
        QString::fromUtf8(dest->name),
        QString::fromUtf8(cupsGetOption("printer-make-and-model", dest->num_options, dest->options)),
        QString()};
}

class SystemPrinters final : public Printers {
public:
    QList<PrinterInfo> Installed() const override
    {
        const CupsConnection http;
        const CupsDestinations dests(http.get());
        QList<PrinterInfo> printers;
        for (const cups_dest_t* dest : dests.Queues())
            printers << FromCups(dest);
        return printers;
    }
    PrinterInfo Default() const override
    {
        const CupsConnection http;
        const CupsDestinations dests(http.get());
        for (const cups_dest_t* dest : dests.Queues()) {
            if (dest->is_default)
                return FromCups(dest);
        }
        return {};
    }
    PrinterState State(const QString& name) const override
    {
        const CupsConnection http;
        const CupsDestinations dests(http.get());
        const cups_dest_t* dest = dests.Find(name);
        if (!dest)
            return PrinterState::Missing;
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        if (accepting && qstrcmp(accepting, "false") == 0)
            return PrinterState::Refusing;
        // A stopped queue still takes jobs and holds them until the printer is switched on again.
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        return state && qstrcmp(state, QByteArray::number(IPP_PSTATE_STOPPED)) == 0 ? PrinterState::Paused
                                                                                    : PrinterState::Accepting;
    }
    bool Submit(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                const GivenUp& givenUp, const Sending& sending, QString& error) const override
    {
        if (givenUp())
            return false;
        const CupsConnection http(kJobPatience);
        const QByteArray queue = name.toUtf8();
        const QByteArray jobTitle = title.toUtf8();
        cups_option_t* options = nullptr;
        const int count =
            cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), 0, &options);
        const int job = cupsCreateJob(http.get(), queue.constData(), jobTitle.constData(), count, options);
        cupsFreeOptions(count, options);
        if (job <= 0) {
            ThrowWhenUnreachable();
            error = QString::fromUtf8(cupsLastErrorString());
            return false;
        }
        // The document may be half sent: that request is broken off and the job cancelled on a
        // connection of its own.
        const auto cancel = [&] {
            httpShutdown(http.get());
            try {
                const CupsConnection other(kJobPatience);
                cupsCancelJob2(other.get(), queue.constData(), job, 0);
            } catch (const PrintSystemSilent&) {
                // Never finished, the job holds no document and prints nothing.
            }
            return false;
        };
        if (!sending())
            return cancel();
        bool sent = cupsStartDocument(http.get(), queue.constData(), job, jobTitle.constData(),
                                      CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
        constexpr qsizetype kPiece = 64 * 1024;
        for (qsizetype at = 0; sent && at < pdf.size(); at += kPiece) {
            if (givenUp())
                return cancel();
            sent = cupsWriteRequestData(http.get(), pdf.constData() + at,
                                        size_t(std::min(kPiece, pdf.size() - at))) == HTTP_STATUS_CONTINUE;
        }
        if (givenUp())
            return cancel();
        const ipp_status_t finished = cupsFinishDocument(http.get(), queue.constData());
        // A connection broken before the answer leaves the status of the answer before it: the print
        // system went away, it did not take the job.
        const bool broken = httpError(http.get()) != 0;
        if (sent && !broken && finished <= IPP_STATUS_OK_EVENTS_COMPLETE)
            return true;
        cupsCancelJob2(http.get(), queue.constData(), job, 0);
        if (broken)
            throw PrintSystemSilent{};
        ThrowWhenUnreachable();
        error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }

private:
    // A print system that went away during a job (killed, its socket gone) is one that cannot be
    // reached, not a queue that refused the job.
    static void ThrowWhenUnreachable()
    {
        const ipp_status_t status = cupsLastError();
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
            throw PrintSystemSilent{};
    }
};

std::shared_ptr<Printers>& Slot()
{
    static std::shared_ptr<Printers> printers;
    return printers;
}

std::shared_ptr<const Printers> Shared()
{
    if (!Slot())
        Slot() = std::make_shared<SystemPrinters>();
    return Slot();
}

// The printer the program set; unset, the print system's default printer is asked for each print.
std::optional<PrinterInfo>& Current()
{
    static std::optional<PrinterInfo> current;
    return current;
}

// The print system actions under way, and whether one of their questions went unanswered.
int g_actionDepth = 0;
bool g_actionSilent = false;

// What the waiting thread and the worker share: whichever comes second finds the other's mark.
struct Exchange {
    std::mutex mutex;
    bool finished = false;  // the worker has its answer
    bool answered = false;  // ... and it is one (not a print system that could not be reached)
    bool abandoned = false; // the waiting thread stopped waiting
};

} // namespace

Printers& Printers::instance()
{
    Shared();
    return *Slot();
}

void Printers::install(std::unique_ptr<Printers> printers)
{
    Slot() = std::move(printers);
    Current().reset();
}

int SetPrintSystemTimeout(int milliseconds)
{
    return g_timeoutMs.exchange(milliseconds);
}

PrintSystemAction::PrintSystemAction()
{
    ++g_actionDepth;
}

PrintSystemAction::~PrintSystemAction()
{
    if (--g_actionDepth == 0)
        g_actionSilent = false;
}

bool AskPrintSystem(const std::function<void(const Printers&, const GivenUp&)>& question,
                    const std::function<void()>& lateAnswer)
{
    if (g_actionDepth > 0 && g_actionSilent)
        return false;
    std::shared_ptr<const Printers> printers = Shared();
    auto exchange = std::make_shared<Exchange>();
    QEventLoop loop;
    QTimer::singleShot(g_timeoutMs.load(), &loop, &QEventLoop::quit);
    // A worker of its own: one that CUPS keeps waiting must neither hold up the next question nor the
    // program's end.
    std::thread([printers, exchange, question, lateAnswer, waiting = &loop] {
        const GivenUp givenUp = [exchange] {
            const std::lock_guard lock(exchange->mutex);
            return exchange->abandoned;
        };
        bool answered = true;
        try {
            question(*printers, givenUp);
        } catch (const PrintSystemSilent&) {
            answered = false;
        }
        const std::lock_guard lock(exchange->mutex);
        if (exchange->abandoned) {
            if (lateAnswer && QCoreApplication::instance())
                QMetaObject::invokeMethod(QCoreApplication::instance(), lateAnswer, Qt::QueuedConnection);
            return;
        }
        exchange->finished = true;
        exchange->answered = answered;
        QMetaObject::invokeMethod(waiting, "quit", Qt::QueuedConnection);
    }).detach();
    const bool windows = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (windows)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (windows)
        QGuiApplication::restoreOverrideCursor();
    const std::lock_guard lock(exchange->mutex);
    exchange->abandoned = true;
    const bool answered = exchange->finished && exchange->answered;
    if (!answered && g_actionDepth > 0)
        g_actionSilent = true;
    return answered;
}

bool AskPrintSystem(const std::function<void(const Printers&)>& question)
{
    return AskPrintSystem([question](const Printers& printers, const GivenUp&) { question(printers); });
}

QString PrintSystemSilentText()
{
    return QStringLiteral("Das Drucksystem antwortet nicht.");
}

QString PrintUndecidedText()
{
    return PrintSystemSilentText() +
           QStringLiteral(
               " Ob der Druck noch herauskommt, ist noch nicht bekannt; Sie erhalten eine Meldung, "
               "sobald es feststeht.");
}

QString PrintedAfterAllText(const QString& title, const QString& printer)
{
    return QStringLiteral("Der Druck \"%1\" wurde vom Drucker \"%2\" doch noch angenommen und wird gedruckt. "
                          "Bitte drucken Sie ihn nicht noch einmal.")
        .arg(title, printer);
}

QString NotPrintedAfterAllText(const QString& title, const QString& printer)
{
    return QStringLiteral("Der Druck \"%1\" wurde vom Drucker \"%2\" nicht angenommen. Bitte drucken Sie ihn "
                          "noch einmal.")
        .arg(title, printer);
}

QString PrinterMissingText(const QString& name)
{
    return QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar.").arg(name);
}

std::optional<QList<PrinterInfo>> InstalledPrinters()
{
    auto answer = std::make_shared<QList<PrinterInfo>>();
    if (!AskPrintSystem([answer](const Printers& printers) { *answer = printers.Installed(); }))
        return std::nullopt;
    return *answer;
}

std::optional<PrinterAnswer> AskPrinter(const QString& name)
{
    auto answer = std::make_shared<PrinterAnswer>();
    if (!AskPrintSystem([answer, name](const Printers& printers) {
            for (const PrinterInfo& printer : printers.Installed()) {
                if (printer.name == name) {
                    answer->printer = printer;
                    answer->state = printers.State(name);
                    return;
                }
            }
        }))
        return std::nullopt;
    if (answer->state == PrinterState::Missing)
        answer->printer = {};
    return *answer;
}

bool SubmitPrintJob(const QString& name, const QByteArray& pdf, const QString& title, int copies,
                    QString& error)
{
    // What the worker and this thread share about the job. Once this thread has stopped waiting (the
    // worker's givenUp says so), no document leaves any more; one that left before is followed to its end.
    struct Result {
        std::mutex mutex;
        bool left = false;        // the document has begun to leave for the queue
        bool unreachable = false; // the print system went away during the job
        bool taken = false;
        QString reason;
    };
    auto result = std::make_shared<Result>();
    const auto late = [result, name, title] {
        bool left = false;
        bool taken = false;
        {
            const std::lock_guard lock(result->mutex);
            left = result->left;
            taken = result->taken;
        }
        if (left) {
            forms::Message(QStringLiteral("Drucken"),
                           taken ? PrintedAfterAllText(title, name) : NotPrintedAfterAllText(title, name),
                           taken ? forms::Icon::Information : forms::Icon::Warning);
        }
    };
    const bool answered = AskPrintSystem(
        [result, name, pdf, title, copies](const Printers& printers, const GivenUp& givenUp) {
            const Sending sending = [result, givenUp] {
                const std::lock_guard lock(result->mutex);
                result->left = !givenUp();
                return result->left;
            };
            QString reason;
            bool taken = false;
            try {
                taken = printers.Submit(name, pdf, title, copies, givenUp, sending, reason);
            } catch (const PrintSystemSilent&) {
                const std::lock_guard lock(result->mutex);
                result->unreachable = true;
                throw;
            }
            const std::lock_guard lock(result->mutex);
            result->taken = taken;
            result->reason = reason;
        },
        late);
    const std::lock_guard lock(result->mutex);
    if (!answered) {
        // A document that left before the program stopped waiting may yet print: that is not known yet,
        // and the worker still under way tells it. One whose print system went away is not printed.
        error = result->left && !result->unreachable ? PrintUndecidedText() : PrintSystemSilentText();
        return false;
    }
    if (!result->taken) {
        error = result->reason.isEmpty() ? PrinterRefusedText(name)
                                         : util::WithTechnicalText(PrinterRefusedText(name), result->reason);
    }
    return result->taken;
}

std::optional<PrinterInfo> AskCurrentPrinter()
{
    if (Current())
        return *Current();
    auto answer = std::make_shared<PrinterInfo>();
    if (!AskPrintSystem([answer](const Printers& printers) { *answer = printers.Default(); }))
        return std::nullopt;
    return *answer;
}

PrinterInfo CurrentPrinter()
{
    return AskCurrentPrinter().value_or(PrinterInfo{});
}

PrinterInfo CurrentPrinterIfKnown()
{
    return Current().value_or(PrinterInfo{});
}

void SetCurrentPrinter(const PrinterInfo& printer)
{
    Current() = printer;
}

PrinterInfo FindPrinter(const QString& name)
{
    const std::optional<PrinterAnswer> answer = AskPrinter(name);
    return answer ? answer->printer : PrinterInfo{};
}

} // namespace report
