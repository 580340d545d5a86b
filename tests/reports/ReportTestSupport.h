#pragma once

// Shared by the report-layer tests: a program folder with its staging database, rows staged with bound
// values, the layouts of the source tree, and the text pdftotext reads from a PDF.

#include "platform/db/Connection.h"
#include "tests/support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace reporttest {

// The layout file as the source tree holds it (the build copies the same file into Reports/).
inline QString SourceLayout(const QString& name)
{
    return qEnvironmentVariable("TELLARO_SOURCE_DIR") + QStringLiteral("/resources/reports/") + name;
}

// A test's own program folder; its staging database is open for staging rows.
class StagingFolder {
public:
    StagingFolder() : m_folder(testsupport::TestProgramFolder::Content::Empty)
    {
        if (m_folder.isValid())
            m_connection.Open(StagingFile());
    }

    bool isValid() const { return m_folder.isValid() && m_connection.IsOpen(); }
    QString error() const { return m_folder.error(); }
    QString path() const { return m_folder.path(); }
    QString StagingFile() const { return m_folder.databasePath(QStringLiteral("DB_PRINT_Tlro")); }
    db::Connection& Staging() { return m_connection; }

    // Appends one row; the names are the test's own constants, the values are bound.
    void Stage(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        QStringList quoted, marks;
        for (const QString& column : columns) {
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        m_connection.Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                 .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             values);
    }

    // Copies a layout of the source tree into the folder's Reports/.
    bool InstallLayout(const QString& name)
    {
        const QString target = QDir(path()).filePath(QStringLiteral("Reports/") + name);
        QFile::remove(target);
        return QFile::copy(SourceLayout(name), target);
    }

private:
    testsupport::TestProgramFolder m_folder;
    db::Connection m_connection;
};

// The text of a PDF as pdftotext reads it, in reading order with columns kept on their lines.
inline QString PdfText(const QString& pdfFile)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// True when each part stands in text after the one before it; otherwise false, with the first part
// that was not found in missing.
inline bool InOrder(const QString& text, const QStringList& parts, QString* missing = nullptr)
{
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            if (missing)
                *missing = part;
            return false;
        }
        from = at + part.size();
    }
    return true;
}

} // namespace reporttest
