/*
 * Builds the printer dialog from a single question to the print system, which gathers the
 * installed printers, each queue's state and, only when nothing is preset or set, the default
 * printer. The answers become one dialog entry per queue, and the preselected printer is appended
 * as missing when it is no longer installed. The dialog then shows the entries with that printer
 * selected.
 */
#include "platform/report/PrinterDialog.h"

#include <QList>

#include <algorithm>

#include <memory>

namespace report {

namespace {

// Only refusing and missing queues are marked; every other state falls through to Ready.
forms::PrinterStatus StatusOf(PrinterState state)
{
    switch (state) {
    case PrinterState::Refusing:
        return forms::PrinterStatus::Refusing;
    case PrinterState::Missing:
        return forms::PrinterStatus::Missing;
    case PrinterState::Accepting:
    case PrinterState::Paused: // takes the job, which waits there; the print says so
        break;
    }
    return forms::PrinterStatus::Ready;
}

} // namespace

std::optional<forms::PrinterChoice> AskPrinterChoice(const PrinterInfo& preset, int copies, int pageCount,
                                                     const QString& failed)
{
    // Shared with the worker by value, so a worker that answers after the time-out still writes
    // into live memory.
    struct Answer {
        QList<PrinterInfo> installed;
        QList<PrinterState> states;
        PrinterInfo fallback;
    };
    auto answer = std::make_shared<Answer>();
    const PrinterInfo known = preset.isNull() ? CurrentPrinterIfKnown() : preset;
    // The default is fetched inside the same question, so the dialog costs at most one time-out.
    const bool askDefault = known.isNull();
    if (!AskPrintSystem([answer, askDefault](const Printers& printers) {
            answer->installed = printers.Installed();
            // states stays parallel to installed: index i of one belongs to index i of the other.
            for (const PrinterInfo& printer : answer->installed)
                answer->states << printers.State(printer.name);
            if (askDefault)
                answer->fallback = printers.Default();
        })) {
        forms::Message(QStringLiteral("Druckfehler"), failed + PrintSystemSilentText(),
                       forms::Icon::Critical);
        return std::nullopt;
    }
    if (answer->installed.isEmpty()) {
        forms::Message(QStringLiteral("Druckfehler"), QStringLiteral("Es ist kein Drucker eingerichtet."),
                       forms::Icon::Critical);
        return std::nullopt;
    }
    // The default printer is the preset only for this choice: the next print asks for it afresh.
    const PrinterInfo selected = askDefault ? answer->fallback : known;

    QList<forms::PrinterChoice> offered;
    bool presetListed = false;
    for (int i = 0; i < answer->installed.size(); ++i) {
        const PrinterInfo& printer = answer->installed.at(i);
        // Each listed entry carries one copy; only the selected one carries the caller's count.
        offered << forms::PrinterChoice{printer.driver, printer.name, printer.port, 1,
                                        StatusOf(answer->states.value(i, PrinterState::Missing))};
        // Printers are matched by name only.
        presetListed = presetListed || printer.name == selected.name;
    }
    // A copies of 0 or -3 becomes 1.
    forms::PrinterChoice shown{selected.driver, selected.name, selected.port, std::max(1, copies)};
    shown.pageCount = pageCount;
    // Preset "Lager" no longer installed: it is appended as Missing and stays selected. A null
    // selection, with no default printer, adds nothing.
    if (!selected.isNull() && !presetListed) {
        forms::PrinterChoice gone = shown;
        gone.status = forms::PrinterStatus::Missing;
        offered << gone;
        shown.status = gone.status;
    }
    return forms::Dialogs::instance().ChoosePrinter(shown, offered);
}

} // namespace report
