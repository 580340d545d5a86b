#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace inet {
class Http;
}

namespace core {

// What the software and the phone-book download windows share: the download of an installer from the
// service server into Internet/, its signature check, and the start of the installer as the program ends.
class InstallerDownloadDialog : public QDialog {
    Q_OBJECT
public:
    // page: the installer's page on the service server ("Update.exe"), which is also its file name in
    // Internet/; startMessage: the notice before the installer starts.
    InstallerDownloadDialog(QString page, QString startMessage, QWidget* parent);

    // Downloads the installer and its signature; a failed, cancelled or oversized download ([Update]
    // DownloadLimitMB) or a failed check deletes what arrived, says so and leaves the window ready again. A
    // checked installer is made executable, the databases close, the installer starts without a shell, and
    // the program ends. An installer that cannot be started is deleted with its signature, the databases
    // open again, the timers and polls restart and the program goes on.
    void cmdUpdate_Click();

    // The installer's path in the program folder.
    QString InstallerPath() const;

    // While a download runs, closing the window stops it as the cancel button does.
    void reject() override;

protected:
    // Called by the window after its layout is set up; cancel shows only while a download runs.
    void Attach(QPushButton* update, QPushButton* cancel, QPushButton* close, QLabel* downloading,
                QProgressBar* progress);

private:
    void SetDownloading(bool downloading);
    void cmdCancel_Click();

    QString m_page;
    QString m_startMessage;
    QPushButton* m_update = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_downloading = nullptr;
    QProgressBar* m_progress = nullptr;
    inet::Http* m_http = nullptr; // the running download's client
};

} // namespace core
