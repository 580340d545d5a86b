// tabulon-gridedit FILE.tbl: shows the grid of a definition at design time with its property pages; OK
// writes the definition back in the readable text form, Cancel leaves the file as it was.
#include "control/CTabulonCtrl.h"
#include "control/PropertyBag.h"
#include "control/pages/PropertyPagesDialog.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace tabulon;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tabulon-gridedit FILE.tbl\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(in.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    // The comment lines at the top say what the grid is for; they stay.
    QString comment;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#'))) {
            break;
        }
        comment += line + QLatin1Char('\n');
    }
    QString error;
    const auto bag = PropertyBag::fromText(text, &error);
    if (!bag) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    CTabulonCtrl grid(nullptr, &*bag);
    grid.setAmbientUserMode(false);
    grid.setWindowTitle(args[1]);
    grid.resize(800, 300);
    grid.show();
    PropertyPagesDialog pages({&grid}, &grid);
    if (pages.exec() != QDialog::Accepted) {
        return 0;
    }
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write((comment + grid.saveState().toText()).toUtf8()) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
