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
    const std::optional<soak::SoakOptions> options = soak::ParseSoakArguments(application.arguments().mid(1));
    if (!options) {
        std::fprintf(stderr, "usage: tellaro-orderlist-soak [--seconds N] [--seed S]\n");
        return 2;
    }
    const qint64 seconds = options->seconds;
    const quint64 seed = options->seed;
    const soak::OrderListSoakResult result =
        soak::SoakOrderListParser(seed, std::numeric_limits<qint64>::max(), std::chrono::seconds(seconds));
    for (const QString& failure : result.failures)
        std::printf("%s\n", qPrintable(failure));
    std::printf("seed %llu: %lld replies, %lld taken as order lists, %lld rules broken\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(result.replies),
                static_cast<long long>(result.accepted), static_cast<long long>(result.failures.size()));
    return result.failures.isEmpty() ? 0 : 1;
}
