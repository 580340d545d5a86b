#pragma once

#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace soak {

struct OrderListSoakResult {
    qint64 replies = 0;   // replies parsed
    qint64 accepted = 0;  // of them taken as an order list
    QStringList failures; // each broken rule, with the seed and the number of the reply that broke it
};

// Parses replies of the shop's order page made from the seed: well-formed lists of random orders (tags
// in any order and case, values with umlauts, line breaks and blanks, duplicate ids, totals with "." or
// ","), and those lists mutated (cut, spliced, tags dropped, doubled or swapped, characters changed,
// numbers made huge). Stops after maxReplies or when the time is up, whichever comes first, and checks
// per reply:
// - a well-formed list gives exactly its orders, the first of each id;
// - whatever is taken has 13 values per order, distinct whole-number ids and finite totals;
// - what is taken, written out again as a list, reads back the same (when no value holds a '<').
// Running under the sanitizers also checks that no reply reads out of bounds or overflows.
OrderListSoakResult SoakOrderListParser(quint64 seed, qint64 maxReplies, std::chrono::milliseconds time);

// The command line of the soak tool: [--seconds N] [--seed S], N a whole number above 0. Empty when it is
// anything else (an option without its value, an unknown option, a value that is no number), so the tool
// refuses with its usage instead of running with its defaults.
struct SoakOptions {
    qint64 seconds = 60;
    quint64 seed = 1;
};
std::optional<SoakOptions> ParseSoakArguments(const QStringList& arguments);

} // namespace soak
