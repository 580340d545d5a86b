// Runs the order-list parser against random and mutated replies for as long as asked:
//   tellaro-orderlist-soak [--seconds N] [--seed S]
// Exit status 0 when every reply kept the rules, 1 otherwise (each broken rule is printed).
#include "tools/orderlistsoak/OrderListSoak.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    qint64 seconds = 60;
    quint64 seed = 1;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        bool ok = false;
        if (args[i] == QLatin1String("--seconds"))
            seconds = args[i + 1].toLongLong(&ok);
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toULongLong(&ok);
        if (!ok || seconds <= 0) {
            std::fprintf(stderr, "usage: tellaro-orderlist-soak [--seconds N] [--seed S]\n");
            return 2;
        }
    }
    const soak::OrderListSoakResult result =
        soak::SoakOrderListParser(seed, std::numeric_limits<qint64>::max(), std::chrono::seconds(seconds));
    for (const QString& failure : result.failures)
        std::printf("%s\n", qPrintable(failure));
    std::printf("seed %llu: %lld replies, %lld taken as order lists, %lld rules broken\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(result.replies),
                static_cast<long long>(result.accepted), static_cast<long long>(result.failures.size()));
    return result.failures.isEmpty() ? 0 : 1;
}
