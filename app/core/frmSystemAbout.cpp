/*
 * Builds the "About" window: the version label comes from core::SoftwareVersion, and the "System
 * Info" button shows the text that SystemInformation puts together from the running system in a
 * message box.
 */
#include "app/core/frmSystemAbout.h"

#include "app/core/SoftwareVersion.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/ProgramFolder.h"

#include "ui_frmSystemAbout.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QSysInfo>

#include <sqlite3.h>

frmSystemAbout::frmSystemAbout(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmSystemAbout>())
{
    ui->setupUi(this);
    // The window deletes itself when it is closed, so whoever opens it need not keep or free it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::TwipsToPixels(6600, 3900));
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    ui->txt_VersionNumber->setText(core::SoftwareVersion());
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmSystemAbout::StartSysInfo);
}

frmSystemAbout::~frmSystemAbout() = default;

QString frmSystemAbout::SystemInformation()
{
    // The single multi-argument arg call fills %1 to %8 in the order of its arguments in one pass,
    // so a "%" inside a value such as the program folder is left as it is.
    return QStringLiteral(
               "Tellaro %1\n\nBetriebssystem: %2\nKernel: %3 %4\nProzessor: %5\nQt: %6\nSQLite: %7\n"
               "Programmordner: %8")
        .arg(core::SoftwareVersion(), QSysInfo::prettyProductName(), QSysInfo::kernelType(),
             QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(), QString::fromLatin1(qVersion()),
             QString::fromLatin1(sqlite3_libversion()), QDir::toNativeSeparators(util::ProgramFolder()));
}

void frmSystemAbout::StartSysInfo()
{
    forms::Message(QStringLiteral("System Info"), SystemInformation());
}
