#include "platform/report/Printers.h"

#include <QPrinterInfo>

#include <cups/cups.h>

#include <optional>

namespace report {

namespace {

PrinterInfo FromSystem(const QPrinterInfo& info)
{
    if (info.isNull())
        return {};
    // The print system (CUPS) names no port; the queue reaches its device by itself.
    return PrinterInfo{info.printerName(), info.makeAndModel(), QString()};
}

class SystemPrinters final : public Printers {
public:
    QList<PrinterInfo> Installed() const override
    {
        QList<PrinterInfo> printers;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            printers << FromSystem(info);
        return printers;
    }
    PrinterInfo Default() const override { return FromSystem(QPrinterInfo::defaultPrinter()); }
    bool AcceptsJobs(const QString& name) const override
    {
        if (name.isEmpty())
            return true;
        const QByteArray queue = name.toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
        if (!dest)
            return true; // no answer: the print itself reports a printer that is gone
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const bool accepts = !accepting || qstrcmp(accepting, "false") != 0;
        cupsFreeDests(1, dest);
        return accepts;
    }
};

std::unique_ptr<Printers>& Slot()
{
    static std::unique_ptr<Printers> printers;
    return printers;
}

// Unset until first asked, so the print system is only queried when something prints.
std::optional<PrinterInfo>& Current()
{
    static std::optional<PrinterInfo> current;
    return current;
}

} // namespace

Printers& Printers::instance()
{
    if (!Slot())
        Slot() = std::make_unique<SystemPrinters>();
    return *Slot();
}

void Printers::install(std::unique_ptr<Printers> printers)
{
    Slot() = std::move(printers);
    Current().reset();
}

PrinterInfo CurrentPrinter()
{
    if (!Current())
        Current() = Printers::instance().Default();
    return *Current();
}

void SetCurrentPrinter(const PrinterInfo& printer)
{
    Current() = printer;
}

PrinterInfo FindPrinter(const QString& name)
{
    for (const PrinterInfo& printer : Printers::instance().Installed()) {
        if (printer.name == name)
            return printer;
    }
    return {};
}

} // namespace report
