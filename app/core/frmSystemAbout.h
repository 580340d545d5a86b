#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmSystemAbout;
}

// "About Tellaro": the program's version; "System Info" shows what the program runs on.
class frmSystemAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmSystemAbout(QWidget* parent = nullptr);
    ~frmSystemAbout() override;

    // The text of the built-in information box: operating system, kernel, processor, Qt and SQLite
    // versions and the program folder.
    static QString SystemInformation();
    void StartSysInfo();

private:
    std::unique_ptr<Ui::frmSystemAbout> ui;
};
