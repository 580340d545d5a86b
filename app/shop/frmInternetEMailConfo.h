#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmInternetEMailConfo;
}

// "Kundenbestätigung": the confirmation e-mail of a web order. Subject and body start from the shop's
// texts, the address from the order chosen in the web-order window; the service server sends the mail.
// Shown modally; each opening is a window of its own.
class frmInternetEMailConfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInternetEMailConfo(QWidget* parent = nullptr);
    ~frmInternetEMailConfo() override;

    // Subject and body from the shop's texts (row 1 of tbl_OnlineShop_Dokumente), the address from the
    // web-order window's strKundenEMail.
    void LoadDefaultMessage();

private:
    void cmdSend_Click();

    std::unique_ptr<Ui::frmInternetEMailConfo> ui;
};
