#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace report {

struct PrinterInfo {
    QString name; // the device name
    QString driver;
    QString port;

    bool isNull() const { return name.isEmpty(); }
    friend bool operator==(const PrinterInfo&, const PrinterInfo&) = default;
};

// The machine's printers. The real list asks the print system; tests install a list of their own.
class Printers {
public:
    virtual ~Printers() = default;

    // In the order the print system lists them.
    virtual QList<PrinterInfo> Installed() const = 0;
    // The system's default printer; a null one when the machine has none.
    virtual PrinterInfo Default() const = 0;
    // False when the print system says that the printer of this name refuses new jobs (a queue switched
    // to rejecting them); true when it accepts them or the print system cannot tell.
    virtual bool AcceptsJobs(const QString& name) const = 0;

    static Printers& instance();
    // Also makes the new list's default printer the current one.
    static void install(std::unique_ptr<Printers> printers);
};

// The program's current printer: the one a print without a printer of its own goes to, and the preset
// of the printer dialog. It is the default printer until the program sets another.
PrinterInfo CurrentPrinter();
void SetCurrentPrinter(const PrinterInfo& printer);
// The first installed printer with exactly this device name; a null one when there is none.
PrinterInfo FindPrinter(const QString& name);

} // namespace report
