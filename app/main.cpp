#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tellaro"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tellaro*Net"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
