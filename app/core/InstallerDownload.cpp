/*
 * A dialog base that fetches an installer and its .sig file from the service server into
 * Internet/, checks the signature, closes the databases and starts the installer as the program
 * ends. Attach must run before anything else, because SetDownloading uses all five widgets. m_http
 * is set only while the download runs, which lets the cancel button and closing the window stop
 * it. Every failure deletes both files and leaves the window ready for another try.
 */
#include "app/core/InstallerDownload.h"

#include "app/core/InstallerSignature.h"
#include "app/core/OrderEntrySearch.h"
#include "app/core/ProgramEnd.h"
#include "app/core/ServiceServer.h"
#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/inet/Http.h"
#include "platform/util/ProgramFolder.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace core {

namespace {

const QString kTitle = QStringLiteral("Aktualisierung");

// Both files go together, before a download and after every failure, so an old signature can never
// pair with a new installer.
void RemoveDownload(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".sig"));
}

} // namespace

InstallerDownloadDialog::InstallerDownloadDialog(QString page, QString startMessage, QWidget* parent)
    : QDialog(parent), m_page(std::move(page)), m_startMessage(std::move(startMessage))
{
    // The window frees itself when closed. This is why reject must not close it while
    // cmdUpdate_Click still uses its members.
    setAttribute(Qt::WA_DeleteOnClose);
}

void InstallerDownloadDialog::Attach(QPushButton* update, QPushButton* cancel, QPushButton* close,
                                     QLabel* downloading, QProgressBar* progress)
{
    m_update = update;
    m_cancel = cancel;
    m_close = close;
    m_downloading = downloading;
    m_progress = progress;
    // Starts in the idle state, with cancel hidden and update and close enabled.
    SetDownloading(false);
    connect(m_update, &QPushButton::clicked, this, &InstallerDownloadDialog::cmdUpdate_Click);
    connect(m_cancel, &QPushButton::clicked, this, &InstallerDownloadDialog::cmdCancel_Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void InstallerDownloadDialog::cmdCancel_Click()
{
    // Outside a download m_http is null and the click does nothing.
    if (m_http)
        m_http->CancelDownload();
}

void InstallerDownloadDialog::reject()
{
    // The download's own event loop runs inside cmdUpdate_Click; the window must outlive it.
    if (m_http) {
        // The window stays open; the cancelled download makes cmdUpdate_Click take its failure
        // path, which deletes the files and re-enables the buttons.
        m_http->CancelDownload();
        return;
    }
    QDialog::reject();
}

QString InstallerDownloadDialog::InstallerPath() const
{
    return util::ProgramPath(QStringLiteral("Internet/") + m_page);
}

void InstallerDownloadDialog::SetDownloading(bool downloading)
{
    m_update->setEnabled(!downloading);
    m_cancel->setVisible(downloading);
    m_close->setEnabled(!downloading);
    m_downloading->setVisible(downloading);
    m_progress->setVisible(downloading);
}

void InstallerDownloadDialog::cmdUpdate_Click()
{
    const QString address = ServicePageAddress(m_page);
    // An empty address means no service server is set up; nothing is downloaded or removed.
    if (address.isEmpty()) {
        forms::Message(kTitle, kKeinServiceServer, forms::Icon::Warning);
        return;
    }
    // The program ends to run the installer: an order being taken goes only when the operator lets it go.
    if (!OrderEntryMayDiscard()) {
        return;
    }
    SetDownloading(true);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    // Paints the changed buttons and the bar at once, before the download starts.
    repaint();

    const QString path = InstallerPath();
    RemoveDownload(path);
    inet::Http http;
    QString error;
    // The share is computed in 64 bits, so large files do not overflow. For example, 512 of 2048
    // bytes gives 25. An unknown total of 0 or less shows a busy bar.
    auto progress = [this](qint64 received, qint64 total) {
        if (total > 0) {
            m_progress->setRange(0, 100);
            m_progress->setValue(int(received * 100 / total));
        } else {
            m_progress->setRange(0, 0); // a busy bar: without the size there is no share to show
        }
    };
    // m_http points at this stack client and is reset before the client goes out of scope, so
    // cancel never reaches a destroyed object.
    m_http = &http;
    // The signature is fetched only after the installer arrived, and without progress, so the bar
    // stays where the first download left it. error holds the reason of whichever step failed.
    const bool downloaded =
        http.CopyURLToFile(address, path, error, progress) &&
        http.CopyURLToFile(address + QStringLiteral(".sig"), path + QStringLiteral(".sig"), error);
    m_http = nullptr;
    if (!downloaded) {
        RemoveDownload(path);
        SetDownloading(false);
        forms::Message(kTitle,
                       QStringLiteral("Die Aktualisierung konnte nicht heruntergeladen werden. Es wurde "
                                      "nichts installiert; das Programm bleibt unverändert.\n\n") +
                           error,
                       forms::Icon::Warning);
        return;
    }
    QString reason;
    if (!VerifyInstallerSignature(path, reason)) {
        RemoveDownload(path);
        SetDownloading(false);
        forms::Message(
            kTitle,
            QStringLiteral("Die heruntergeladene Datei ist nicht gültig signiert und wurde gelöscht. "
                           "Es wurde nichts installiert.\n\n") +
                reason,
            forms::Icon::Critical);
        return;
    }
    // Only the owner may read, write and run the checked installer.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The databases close before the notice and the start, so the installer never runs against
    // open databases.
    CloseForProgramEnd(QString());
    forms::Message(QStringLiteral("Aktualisierung starten"), m_startMessage);
    if (!StartInstaller(path)) {
        // Nothing was installed: the program goes on as before, without the file it could not start.
        RemoveDownload(path);
        // If the databases cannot open again, the program ends with code 1.
        if (!OpenDatabases()) {
            EndProgram(1); // OpenDatabases has said why
            accept();
            return;
        }
        RestartTimersAndPolls();
        SetDownloading(false);
        forms::Message(kTitle,
                       QStringLiteral("Die Installation konnte nicht gestartet werden. Die heruntergeladene "
                                      "Datei wurde gelöscht; das Programm läuft weiter."),
                       forms::Icon::Critical);
        return;
    }
    // The installer is running, so the program ends with code 0 and the window closes.
    EndProgram(0);
    accept();
}

} // namespace core
