#pragma once

#include "platform/report/Document.h"
#include "platform/report/Output.h"

#include <QDir>
#include <QList>
#include <QString>

#include <memory>

namespace report {

// The output tests install: it records every request in order and writes each rendered report as a
// PDF file "<n>.pdf" (n from 1) into a folder, whatever its destination, so a test can read what a
// preview or a printer would have shown. Nothing opens and nothing reaches a printer.
//   auto* output = new report::RecordingOutput(temp.path());
//   report::Output::install(std::unique_ptr<report::Output>(output));
class RecordingOutput final : public Output {
public:
    struct Delivery {
        PrintRequest request;
        QString pdfFile;
        int pageCount = 0;
    };

    explicit RecordingOutput(QString folder) : m_folder(std::move(folder)) {}

    bool Deliver(const PrintRequest& request, std::shared_ptr<const Document> document,
                 QString& error) override
    {
        Delivery delivery{request,
                          QDir(m_folder).filePath(QStringLiteral("%1.pdf").arg(m_deliveries.size() + 1)),
                          document->PageCount()};
        if (!document->WritePdf(delivery.pdfFile, error))
            return false;
        m_deliveries << delivery;
        return true;
    }

    const QList<Delivery>& Deliveries() const { return m_deliveries; }

private:
    QString m_folder;
    QList<Delivery> m_deliveries;
};

} // namespace report
