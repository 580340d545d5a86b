#pragma once

#include "platform/report/Printers.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace testsupport {

// A printer list of the test's own in place of the print system's: the given printers in their order,
// the first of them the default (none when the list is empty, as on a machine without printers). The
// printers named in refusing do not accept jobs, as a queue switched off with cupsreject.
//   report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{...}));
class FakePrinters final : public report::Printers {
public:
    explicit FakePrinters(QList<report::PrinterInfo> installed) : m_installed(std::move(installed)) {}

    QList<report::PrinterInfo> Installed() const override { return m_installed; }
    report::PrinterInfo Default() const override { return m_installed.value(0); }
    bool AcceptsJobs(const QString& name) const override { return !refusing.contains(name); }

    QStringList refusing;

private:
    QList<report::PrinterInfo> m_installed;
};

} // namespace testsupport
