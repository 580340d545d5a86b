/*
 * Sets up the Qt application, its name, font and standard texts, then starts the program; when
 * start-up fails, it returns that exit code without entering the event loop.
 */
#include "app/core/StartUp.h"
#include "platform/forms/FormRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellaro"));
    forms::UseDesignFont();
    forms::UseGermanStandardTexts();
    core::Program program;
    if (!program.Start()) {
        return program.ExitCode();
    }
    return QApplication::exec();
}
