#include "app/core/StartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellaro"));
    core::Program program;
    if (!program.Start()) {
        return program.ExitCode();
    }
    return QApplication::exec();
}
