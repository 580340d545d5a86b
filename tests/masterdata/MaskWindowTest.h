#pragma once

// What the tests of the customer, phone-book, product and extras windows share: a program folder of the
// test's own with the three program databases open as at start-up and the settings loaded, entries put
// into the phone book, prints recorded as PDF files, and the modal windows a test answers.

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/db/Connection.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"

#include "support/FakePrinters.h"
#include "support/OpenProgram.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace mwtest {

inline const report::PrinterInfo kDrucker{QStringLiteral("Büro"), QStringLiteral("Generic PDF"),
                                          QStringLiteral("ipp://localhost/printers/buero")};

// The program folder with MainConnection, PhoneBookConnection and PrintConnection open, the settings
// row loaded, and every print written as a PDF file instead of reaching a preview.
class Program : public testsupport::OpenProgram {
public:
    explicit Program(
        testsupport::TestProgramFolder::Content content = testsupport::TestProgramFolder::Content::Empty)
        : OpenProgram(content)
    {
        report::Printers::install(
            std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{kDrucker}));
        m_output = new report::RecordingOutput(m_pdfs.path());
        report::Output::install(std::unique_ptr<report::Output>(m_output));
    }
    ~Program()
    {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    }

    const QList<report::RecordingOutput::Delivery>& Prints() const { return m_output->Deliveries(); }

    // Adds an entry to the phone book, which the program itself only reads.
    void AddPhoneBookEntry(const QStringList& values)
    {
        db::Connection phoneBook;
        phoneBook.Open(folder().databasePath(QStringLiteral("DBTellaroPhone")));
        phoneBook.Execute(QStringLiteral("INSERT INTO tbl_PhoneBook (txt_Name, txt_Vorname, txt_Strasse, "
                                         "txt_PLZ, txt_Ort, txt_Kanton, txt_Telefon, txt_Natel, txt_EMail) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          QVariantList(values.begin(), values.end()));
    }

    int StagedRows(const QString& table) const
    {
        return core::PrintConnection.Scalar(QStringLiteral("SELECT Count(*) FROM \"%1\"").arg(table)).toInt();
    }

private:
    QTemporaryDir m_pdfs;
    report::RecordingOutput* m_output = nullptr;
};

// The text of a PDF as pdftotext reads it, columns kept on their lines.
inline QString PdfText(const QString& pdfFile)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs answer on the modal window of type T as soon as the event loop shows it; whether one came is
// in the returned flag after the modal call.
template <class T> std::shared_ptr<bool> WhenModal(std::function<void(T*)> answer)
{
    auto seen = std::make_shared<bool>(false);
    QTimer::singleShot(0, [seen, answer] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            answer(window);
        }
    });
    return seen;
}

} // namespace mwtest
