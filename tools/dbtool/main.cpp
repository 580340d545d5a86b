// tellaro-dbtool [--demo | --missing] <programFolder>
// Creates the databases of a program folder from the embedded schemas; --demo adds the demo restaurant,
// --missing creates only the databases that are missing and leaves the others as they are.

#include "tools/dbtool/DbCreate.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const bool onlyMissing = args.removeAll(QStringLiteral("--missing")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')) || (demo && onlyMissing)) {
        std::fprintf(stderr, "usage: tellaro-dbtool [--demo | --missing] <programFolder>\n");
        return 2;
    }
    const QString folder = args.first();

    QString error;
    if (!dbcreate::CreateDatabases(folder, &error, onlyMissing)) {
        std::fprintf(stderr, "tellaro-dbtool: %s\n", qPrintable(error));
        return 1;
    }
    if (demo && !dbcreate::AddDemoRestaurant(folder, &error)) {
        std::fprintf(stderr, "tellaro-dbtool: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("tellaro-dbtool: %s created in %s/Data%s\n", onlyMissing ? "missing databases" : "databases",
                qPrintable(folder), demo ? " with the demo restaurant" : "");
    return 0;
}
