/*
 * Builds seeded random order lists, writes them as the shop's order page, mutates most of them and
 * feeds each reply to shop::ParseWebShopBestellungen, checking what it returns against the rules
 * declared in the header. One Generator holds the only random engine, and every draw (orders, tag
 * order, case, decimal comma, mutations, even the second writing in the round trip) comes from it.
 * The same seed therefore repeats the same replies only while the calls stay in the same order.
 * Adding or reordering a draw changes every later reply for a given seed.
 */
#include "tools/orderlistsoak/OrderListSoak.h"

#include "app/shop/modInternetBestellungen.h"

#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <random>

namespace soak {
namespace {

// Index i here is column i of an Order, so Record pairs Tags[column] with order[column]; TagCount
// must equal the array's size, with the id first and the total last.
const char* const Tags[] = {"ID",      "FIRMA", "NAME",       "VORNAME",     "STRASSE",   "ETAGE", "PLZORT",
                            "TELEFON", "EMAIL", "VERSANDART", "VERSANDZEIT", "ANMERKUNG", "TOTAL"};
constexpr int TagCount = 13;
constexpr int IdColumn = 0;
constexpr int TotalColumn = 12;

using Order = QVariantList;

class Generator {
public:
    explicit Generator(quint64 seed) : m_random(seed) {}

    // Both ends are included, and low must not exceed high; a fresh distribution per call keeps
    // every draw on the shared engine.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // True for percent of the 100 outcomes: Chance(10) holds when Between gives 1 to 10.
    bool Chance(int percent) { return Between(1, 100) <= percent; }

    QString Text()
    {
        // Holds markup, quotes, CR, LF and tab, so generated values can contain '<' and '>', which
        // BrokenRule tolerates but the round trip cannot.
        static const QString letters = QStringLiteral("abcXYZ äöüÄÖÜßéèçĆč 0123456789.,-/&;:\"'>\r\n\t");
        QString text;
        // One value in ten is long (100 to 400 characters); the rest are 0 to 20, so empty values
        // occur.
        const int length = Chance(10) ? Between(100, 400) : Between(0, 20);
        for (int i = 0; i < length; ++i)
            text += letters[Between(0, int(letters.size()) - 1)];
        return text;
    }

    // Column 0 is the int id, columns 1 to 11 are text, and the total is a double in cents steps
    // from 0 to 999.99, e.g. 12345 / 100.0 = 123.45.
    Order RandomOrder(int id)
    {
        Order order;
        order << id;
        for (int column = 1; column < TotalColumn; ++column)
            order << Text();
        order << Between(0, 99999) / 100.0;
        return order;
    }

    // The order as the shop writes it: tags in any order and case, the total with "." or ",".
    QString Record(const Order& order)
    {
        QList<int> columns;
        for (int column = 0; column < TagCount; ++column)
            columns << column;
        if (Chance(50))
            std::shuffle(columns.begin(), columns.end(), m_random);
        QString record = QStringLiteral("<RECORD>");
        for (int column : columns) {
            QString tag = QString::fromLatin1(Tags[column]);
            if (Chance(20))
                tag = tag.toLower();
            QString value = order[column].toString();
            // The total is always written with two decimals, e.g. 123.45 as "123.45", or in three
            // cases of ten as "123,45".
            if (column == TotalColumn) {
                value = QString::number(order[column].toDouble(), 'f', 2);
                if (Chance(30))
                    value.replace(QLatin1Char('.'), QLatin1Char(','));
            }
            record += QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag +
                      QLatin1Char('>');
        }
        return record + QStringLiteral("</RECORD>\r\n");
    }

    QString Mutate(QString reply)
    {
        static const QString pieces[] = {QStringLiteral("<RECORD>"),
                                         QStringLiteral("</RECORD>"),
                                         QStringLiteral("<ID>"),
                                         QStringLiteral("</ID>"),
                                         QStringLiteral("<TOTAL>"),
                                         QStringLiteral("</TOTAL>"),
                                         QStringLiteral("<BESTELLUNGEN>"),
                                         QStringLiteral("99999999999999999999"),
                                         QStringLiteral("1e308"),
                                         QStringLiteral("-2147483648"),
                                         QStringLiteral("nan"),
                                         QStringLiteral("inf"),
                                         QStringLiteral(","),
                                         QString(QChar(0)),
                                         QString(QChar(0xD800)),
                                         QStringLiteral("<"),
                                         QStringLiteral(">")};
        // The loop stops once the reply is empty, since Between(0, -1) below would be an empty
        // range.
        const int rounds = Between(1, 4);
        for (int round = 0; round < rounds && !reply.isEmpty(); ++round) {
            const int at = Between(0, int(reply.size()) - 1);
            // At is at most size - 1, so at least one character is left and length is 1 to 40.
            const int length = Between(1, std::min<int>(40, int(reply.size()) - at));
            switch (Between(0, 5)) {
            case 0: // cut off
                reply.truncate(at);
                break;
            case 1: // a piece dropped
                reply.remove(at, length);
                break;
            case 2: // a piece doubled
                reply.insert(at, reply.mid(at, length));
                break;
            case 3: // a tag or a number put in
                reply.insert(at, pieces[Between(0, int(std::size(pieces)) - 1)]);
                break;
            case 4: // a character changed
                // The new character is 1 to 0x7f, never NUL; a NUL only comes in through pieces.
                reply[at] = QChar(char16_t(Between(1, 0x7f)));
                break;
            default: // two pieces swapped
            {
                // Other is drawn before the piece is removed, so it may lie beyond the shortened
                // reply; the min clamps it to an append.
                const int other = Between(0, int(reply.size()) - 1);
                const QString piece = reply.mid(at, length);
                reply.remove(at, length);
                reply.insert(std::min<int>(other, int(reply.size())), piece);
            }
            }
        }
        return reply;
    }

private:
    std::mt19937_64 m_random;
};

// Each Record call draws again, so the same orders written twice can differ in tag order, case and
// decimal comma.
QString ListOf(const QList<Order>& orders, Generator& generator)
{
    QString reply = QStringLiteral("<HTML><BESTELLUNGEN>\r\n");
    for (const Order& order : orders)
        reply += generator.Record(order);
    return reply + QStringLiteral("</HTML>");
}

// The rules every taken list keeps; empty when it keeps them.
QString BrokenRule(const QList<Order>& orders)
{
    // The size is checked first so the indexing below stays in range; ids are compared as ints
    // after the type check.
    QSet<int> ids;
    for (const Order& order : orders) {
        if (order.size() != TagCount)
            return QStringLiteral("an order with %1 values").arg(order.size());
        if (order[IdColumn].typeId() != QMetaType::Int)
            return QStringLiteral("an id that is no whole number");
        if (order[TotalColumn].typeId() != QMetaType::Double || !std::isfinite(order[TotalColumn].toDouble()))
            return QStringLiteral("a total that is no finite number");
        if (ids.contains(order[IdColumn].toInt()))
            return QStringLiteral("the id %1 twice").arg(order[IdColumn].toInt());
        ids.insert(order[IdColumn].toInt());
    }
    return QString();
}

// Record writes values unescaped, so a value holding '<' would turn into markup when written out
// again; such lists skip the round trip.
bool HoldsTagStart(const QList<Order>& orders)
{
    for (const Order& order : orders)
        for (const QVariant& value : order)
            if (value.toString().contains(QLatin1Char('<')))
                return true;
    return false;
}

} // namespace

OrderListSoakResult SoakOrderListParser(quint64 seed, qint64 maxReplies, std::chrono::milliseconds time)
{
    OrderListSoakResult result;
    Generator generator(seed);
    const auto end = std::chrono::steady_clock::now() + time;
    // Called after ++result.replies, so reply numbers start at 1 and name the reply that broke the
    // rule.
    auto fail = [&](const QString& rule) {
        result.failures << QStringLiteral("seed %1, reply %2: %3").arg(seed).arg(result.replies).arg(rule);
    };
    // A run also stops after 20 failures, so a parser that breaks every reply does not fill the
    // output.
    while (result.replies < maxReplies && std::chrono::steady_clock::now() < end &&
           result.failures.size() < 20) {
        QList<Order> orders;
        QList<Order> expected; // the first of each id
        QSet<int> ids;
        // One list in twenty is large (50 to 300 orders); the rest have 0 to 6, so empty lists are
        // tested too.
        const int count = generator.Chance(5) ? generator.Between(50, 300) : generator.Between(0, 6);
        for (int i = 0; i < count; ++i) {
            // About 15 in 100 orders reuse an earlier id; expected keeps only the first order with
            // each id, in list order.
            const int id = generator.Chance(15) && !orders.isEmpty()
                               ? orders[generator.Between(0, int(orders.size()) - 1)][0].toInt()
                               : generator.Between(1, 1000000);
            orders << generator.RandomOrder(id);
            if (!ids.contains(id)) {
                ids.insert(id);
                expected << orders.last();
            }
        }
        const QString wellFormed = ListOf(orders, generator);
        // Eight replies in ten are mutated; only the other two can be compared against expected
        // exactly.
        const bool mutate = generator.Chance(80);
        const QString reply = mutate ? generator.Mutate(wellFormed) : wellFormed;

        ++result.replies;
        const std::optional<QList<Order>> parsed = shop::ParseWebShopBestellungen(reply);
        if (!mutate) {
            if (!parsed) {
                fail(QStringLiteral("a well-formed list was refused"));
                continue;
            }
            // The totals were written with two decimals.
            for (Order& order : expected)
                order[TotalColumn] = QString::number(order[TotalColumn].toDouble(), 'f', 2).toDouble();
            // The comparison covers order, count and every value, so a reordered, dropped or
            // duplicated order fails.
            if (*parsed != expected)
                fail(QStringLiteral("a well-formed list came back changed"));
        }
        // A mutated reply may be refused; only lists the parser takes are held to the rules.
        if (!parsed)
            continue;
        ++result.accepted;
        if (const QString rule = BrokenRule(*parsed); !rule.isEmpty()) {
            fail(rule);
            continue;
        }
        if (!HoldsTagStart(*parsed)) {
            // The list is written with fresh draws, so the second reading sees other tag orders,
            // cases and commas for the same values.
            const std::optional<QList<Order>> again =
                shop::ParseWebShopBestellungen(ListOf(*parsed, generator));
            QList<Order> rounded = *parsed;
            for (Order& order : rounded)
                order[TotalColumn] = QString::number(order[TotalColumn].toDouble(), 'f', 2).toDouble();
            if (!again || *again != rounded)
                fail(QStringLiteral("a taken list, written out again, read back differently"));
        }
    }
    return result;
}

std::optional<SoakOptions> ParseSoakArguments(const QStringList& arguments)
{
    SoakOptions options;
    // Arguments come in pairs; an odd count returns nullopt at the missing value, and a repeated
    // option keeps its last value.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString& value = arguments[i + 1];
        bool ok = false;
        if (arguments[i] == QLatin1String("--seconds")) {
            // A negative or zero number parses but is refused by the next line, e.g. "--seconds
            // -5".
            options.seconds = value.toLongLong(&ok);
            ok = ok && options.seconds > 0;
        } else if (arguments[i] == QLatin1String("--seed")) {
            // An unknown option leaves ok false and so returns nullopt below.
            options.seed = value.toULongLong(&ok);
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}

} // namespace soak
