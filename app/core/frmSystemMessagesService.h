#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmSystemMessagesService;
}

// "System: Nachrichtendienst": shows the operators' message, confirms it as read, and sends a message
// to the operators once the user has typed the code shown beside the field.
class frmSystemMessagesService : public QWidget {
    Q_OBJECT
public:
    explicit frmSystemMessagesService(QWidget* parent = nullptr);
    ~frmSystemMessagesService() override;

    void cmdReadMessage_Click();
    void cmdSend_Click();

private:
    std::unique_ptr<Ui::frmSystemMessagesService> ui;
};
