#pragma once

#include "platform/forms/Dialogs.h"
#include "platform/report/Printers.h"

#include <QString>

#include <optional>

namespace report {

// The printer dialog of a print from a window or the preview. The installed printers and the state of
// each queue are asked of the print system in one question (with its time-out, the window kept painting),
// so the dialog marks a printer that refuses jobs or is missing before the user prints. preset is the
// printer to select (the current printer where it is null); one that is gone stays selected, marked as
// missing, and is not replaced by another printer. pageCount > 0 lets the user choose a page range.
// nullopt when the user cancels, and when the print system does not answer or no printer is set up:
// then the user is told so, a silent print system with failed before the reason.
std::optional<forms::PrinterChoice> AskPrinterChoice(const PrinterInfo& preset, int copies, int pageCount,
                                                     const QString& failed);

} // namespace report
