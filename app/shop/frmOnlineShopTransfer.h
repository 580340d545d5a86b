#pragma once

#include "app/shop/ShopTransferView.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmOnlineShopTransfer;
}
namespace inet {
class Ftp;
}

namespace shop {
class ShopUpload;
}

// "Online Shop - Internet Daten Transfer": publishes the web shop. With the user's consent it rebuilds the
// shop export, connects by FTP, uploads the chosen pictures and the export, calls the shop's import page
// and disconnects, showing each step. The transfer runs in the background; the window stays live but
// cannot start a second transfer or close until the first has ended.
class frmOnlineShopTransfer : public QWidget, public shop::ShopTransferView {
    Q_OBJECT
public:
    explicit frmOnlineShopTransfer(QWidget* parent = nullptr);
    ~frmOnlineShopTransfer() override;

    bool TransferRunning() const { return m_running; }

    void SetStatus(const QString& text, int progress) override;
    void SetStatusText(const QString& text) override;
    void SetProgress(int value) override;
    void SetProgressMaximum(int maximum) override;
    void ShowProgress(bool visible) override;
    void SetFile(const QString& action, const QString& folder, const QString& name) override;
    void AddStatusLine(const QString& line) override;

signals:
    // The transfer has ended (complete: everything chosen arrived).
    void transferEnded(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdUpdate_Click();
    void OnConnected(bool ok, const QString& errorText, int errorCode);
    void OnUploadFinished(bool complete);
    void OnDisconnected();

    std::unique_ptr<Ui::frmOnlineShopTransfer> ui;
    inet::Ftp* m_ftp = nullptr;
    shop::ShopUpload* m_upload = nullptr;
    bool m_running = false;
    bool m_complete = false;
    bool m_loginFailed = false;
};
