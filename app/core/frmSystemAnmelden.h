#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmSystemAnmelden;
}

// The login window "Anmelden": three attempts to give a user name and password. Success closes every
// working window, loads the user's rights and applies them; the third failure ends the program.
class frmSystemAnmelden : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemAnmelden(QWidget* parent = nullptr);
    ~frmSystemAnmelden() override;

    // Shows the window modally, centred on the screen; returns when the login succeeded or the program
    // is ending.
    static void ShowModal();

    int Versuche() const { return m_versuche; }

public slots:
    void reject() override; // Esc and the title bar: the same question as "Software Beenden"

private:
    void cmdAnmelden_Click();
    void cmdEnd_Click();
    void CloseChildWindows();

    std::unique_ptr<Ui::frmSystemAnmelden> ui;
    qint16 m_versuche = 3;
};
