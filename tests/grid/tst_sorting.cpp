// Sort keys and sorting: the key levels and their flag bits, the order of every ordered type, stable sorts
// with ties, direction and case per level, rows placed in order when inserted or changed, the search of a
// sorted key, and what happens without an order.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/Sorting.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A grid of three columns: 0 a 4-byte integer (the order a row was written in), 1 and 2 of the given types.
struct Sorted {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    Sorted(std::uint16_t type1, std::uint16_t len1, std::uint16_t type2 = TBT_INT4, std::uint16_t len2 = 0,
           std::uint32_t style = 0)
    {
        grid = MakeGrid(owner.hwnd(), style);
        Send(grid, TBM_SETCOLCOUNT, 3);
        Send(grid, TBM_SETDATATYPE, 0, TBT_INT4);
        Send(grid, TBM_SETDATATYPE, 1, type1);
        if (len1) {
            Send(grid, TBM_SETDATALEN, 1, len1);
        }
        Send(grid, TBM_SETDATATYPE, 2, type2);
        if (len2) {
            Send(grid, TBM_SETDATALEN, 2, len2);
        }
    }
    void Set(std::int32_t row, std::uint16_t column, const void* value)
    {
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(value));
    }
    // Rows whose column 0 holds their number and column 1 the given raw values.
    void Fill(const QList<QByteArray>& values)
    {
        Send(grid, TBM_SETROWCOUNT, 0, values.size());
        for (int r = 0; r < values.size(); ++r) {
            Set(r, 0, &r);
            QByteArray v = values[r];
            v.resize(static_cast<int>(Send(grid, TBM_GETDATALEN, 1)), '\0');
            Set(r, 1, v.constData());
        }
    }
    QList<int> Order()
    {
        QList<int> order;
        for (std::int32_t r = 0; r < Send(grid, TBM_GETROWCOUNT); ++r) {
            std::int32_t v = 0;
            Send(grid, TBM_SETTARGET, 0, r);
            Send(grid, TBM_GETVALUE, 0, Ptr(&v));
            order << v;
        }
        return order;
    }
};

template <class T> QByteArray Raw(T v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

QByteArray Text(const char* s)
{
    return QByteArray(s);
}

QByteArray VarChar(const char* s)
{
    return QByteArray(1, static_cast<char>(std::strlen(s))) + QByteArray(s);
}

QByteArray SqlDate(std::int32_t day, std::uint32_t time)
{
    return Raw(day) + Raw(time);
}

QByteArray CDate(int year, int month, int day, int hour)
{
    const std::int32_t f[9] = {0, 0, hour, day, month - 1, year - 1900, 0, 0, 0};
    return QByteArray(reinterpret_cast<const char*>(f), sizeof f);
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT

private slots:
    void keyLevelsAndFlagBits();
    void orderOfEachType_data();
    void orderOfEachType();
    void tiesKeepTheirOrder();
    void sortAgreesWithTheValueComparison_data();
    void sortAgreesWithTheValueComparison();
    void directionAndCasePerLevel();
    void keysWithoutAnOrderLeaveTheRows();
    void insertedAndChangedRowsTakeTheirPlace();
    void findTextSearchesTheSortedKey_data();
    void findTextSearchesTheSortedKey();
    void virtualMemoryNeverSorts();
    void textKeysReadWithinTheirLength();
    void hostileInputOrder();
};

void TestSorting::keyLevelsAndFlagBits()
{
    Sorted t(TBT_INT4, 0);
    Send(t.grid, TBM_SETCOLCOUNT, 5);
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 4, 2), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 4, 3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTKEY, 2), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_GETSORTKEY, 3), LRESULT{4});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 4) & 0x5000, LRESULT{0x5000});
    QCOMPARE(Send(t.grid, TBM_GETPRIMARYSORTKEY), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETPRIMARYSORTKEY), LRESULT{1});
    // A new key of a level takes the key bits from the old one; an out-of-range column clears the level.
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 2, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 1) & 0x5000, LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 99, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTKEY, 1), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 2) & 0x5000, LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, static_cast<WPARAM>(-1), 3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTKEY, 3), TBERR_NONE);
    for (const LPARAM bad : {0, 4}) {
        QCOMPARE(Send(t.grid, TBM_GETSORTKEY, static_cast<WPARAM>(bad)), TBERR_FAIL);
        QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, bad), TBERR_FAIL);
        QCOMPARE(Send(t.grid, TBM_SETSORTCASEI, 1, bad), TBERR_FAIL);
    }
    // Direction and case of a level without a key, and a level 0 that reads as level 1.
    QCOMPARE(Send(t.grid, TBM_GETSORTASC, 0, 2), TBERR_FAIL);
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTASC, 0, 0), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_SETSORTASC, 0, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTASC, 0, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 1) & 0x8000, LRESULT{0x8000});
}

void TestSorting::orderOfEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<QByteArray>>("values"); // written in this order
    QTest::addColumn<QList<int>>("expected");      // rows in sorted order
    using L = QList<int>;
    using V = QList<QByteArray>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("text, bytes unsigned")
        << int(TBT_ZSTRING) << 8 << V{Text("b"), Text("ä"), Text("B"), Text("ab")} << L{2, 3, 0, 1};
    QTest::newRow("VarChar counted") << int(TBT_SQLVARCHAR) << 8
                                     << V{VarChar("bb"), VarChar("b"), VarChar("a")} << L{2, 1, 0};
    QTest::newRow("signed byte") << int(TBT_INT1) << 0 << V{Raw<std::int8_t>(5), Raw<std::int8_t>(-5)}
                                 << L{1, 0};
    QTest::newRow("unsigned byte") << int(TBT_UINT1) << 0 << V{Raw<std::uint8_t>(200), Raw<std::uint8_t>(5)}
                                   << L{1, 0};
    QTest::newRow("bit") << int(TBT_SQLBIT) << 0 << V{Raw<std::uint8_t>(1), Raw<std::uint8_t>(2)} << L{1, 0};
    QTest::newRow("16-bit") << int(TBT_INT2) << 0 << V{Raw<std::int16_t>(1), Raw<std::int16_t>(-300)}
                            << L{1, 0};
    QTest::newRow("unsigned 16-bit") << int(TBT_UINT2) << 0
                                     << V{Raw<std::uint16_t>(65000), Raw<std::uint16_t>(1)} << L{1, 0};
    QTest::newRow("32-bit") << int(TBT_INT4) << 0 << V{Raw(7), Raw(-7), Raw(0)} << L{1, 2, 0};
    QTest::newRow("unsigned 32-bit") << int(TBT_UINT4) << 0 << V{Raw(0xFFFFFFF0u), Raw(3u)} << L{1, 0};
    QTest::newRow("money, negative first")
        << int(TBT_SQLMONEY) << 0
        << V{Raw<std::int64_t>(1), Raw<std::int64_t>(-50000000000), Raw<std::int64_t>(0)} << L{1, 2, 0};
    QTest::newRow("SQL date by day first")
        << int(TBT_SQLDATETIME) << 0 << V{SqlDate(2, 10), SqlDate(1, 25919999), SqlDate(-1, 0)} << L{2, 1, 0};
    QTest::newRow("double with NaN") << int(TBT_REAL8) << 0 << V{Raw(nan), Raw(1.5), Raw(-2.0), Raw(0.25)}
                                     << L{2, 3, 1, 0};
    QTest::newRow("single") << int(TBT_REAL4) << 0 << V{Raw(2.5f), Raw(-1.0f)} << L{1, 0};
    QTest::newRow("DOS date") << int(TBT_FILEDATE) << 0
                              << V{Raw<std::uint16_t>((40 << 9) | (1 << 5) | 1),
                                   Raw<std::uint16_t>((20 << 9) | (12 << 5) | 31)}
                              << L{1, 0};
    QTest::newRow("DOS time") << int(TBT_FILETIME) << 0
                              << V{Raw<std::uint16_t>(13 << 11), Raw<std::uint16_t>((9 << 11) | (59 << 5))}
                              << L{1, 0};
    QTest::newRow("C date, month beyond the year")
        << int(TBT_CDATETIME) << 0 << V{CDate(2024, 13, 1, 0), CDate(2024, 12, 31, 23), CDate(2025, 1, 1, 1)}
        << L{1, 0, 2};
}

void TestSorting::orderOfEachType()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(QList<QByteArray>, values);
    QFETCH(QList<int>, expected);
    Sorted t(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(length));
    t.Fill(values);
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(t.Order(), expected);
    // Descending is the exact reverse where no values tie.
    QCOMPARE(Send(t.grid, TBM_SETSORTASC, 0, 1), LRESULT{0});
    QList<int> reversed(expected.rbegin(), expected.rend());
    QCOMPARE(t.Order(), reversed);
}

void TestSorting::tiesKeepTheirOrder()
{
    {
        // 0.0 and -0.0 are equal: they keep their order both ways.
        Sorted t(TBT_REAL8, 0);
        t.Fill({Raw(0.0), Raw(1.0), Raw(-0.0)});
        QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
        QCOMPARE(t.Order(), (QList<int>{0, 2, 1}));
        QCOMPARE(Send(t.grid, TBM_SETSORTASC, 0, 1), LRESULT{0});
        QCOMPARE(t.Order(), (QList<int>{1, 0, 2}));
    }
    // 20 rows over 3 key values, and 300 rows of one value (the quadratic case of a plain quicksort).
    for (const int count : {5, 20, 300}) {
        Sorted t(TBT_INT4, 0);
        QList<QByteArray> values;
        for (int i = 0; i < count; ++i) {
            values << Raw(count == 300 ? 4 : (i * 7) % 3);
        }
        t.Fill(values);
        QCOMPARE(Send(t.grid, TBM_SORT, 1), LRESULT{0}); // no key yet: nothing moves
        QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
        QList<int> expected;
        for (const int key : {0, 1, 2, 4}) {
            for (int i = 0; i < count; ++i) {
                if (values[i] == Raw(key)) {
                    expected << i;
                }
            }
        }
        QCOMPARE(t.Order(), expected);
    }
}

// A few hundred rows drawn from a pool with ties and extreme values, sorted: every neighbouring pair is in
// order by the value comparison (in the key's direction and case rule), and equal ones in written order.
void TestSorting::sortAgreesWithTheValueComparison_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<QByteArray>>("pool");
    using V = QList<QByteArray>;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const V texts{Text("Bestellung A"), Text("Bestellung a"), Text("bestellung"),
                  Text("Bestellungen"), Text("Bestell"),      Text(""),
                  Text("BESTELLUNG B"), Text("\xc3\xa4pfel"), Text("Bestellung")};
    QTest::newRow("text, long common prefixes") << int(TBT_ZSTRING) << 16 << texts;
    QTest::newRow("VarChar with a NUL inside")
        << int(TBT_SQLVARCHAR) << 12
        << V{VarChar("Zwiebel"),      QByteArray(1, 3) + "ab" + QByteArray(1, 0),
             VarChar("ab"),           VarChar("zwiebeln"),
             VarChar("Zwiebelringe"), QByteArray(1, 11) + "ab"}; // the last counts past its length
    QTest::newRow("double, signs, zeros, infinities, NaN")
        << int(TBT_REAL8) << 0 << V{Raw(-0.0),    Raw(0.0),    Raw(-inf), Raw(inf), Raw(nan),
                                    Raw(-1e-310), Raw(1e-310), Raw(-2.5), Raw(2.5), Raw(-1e300)};
    QTest::newRow("single") << int(TBT_REAL4) << 0
                            << V{Raw(-0.0f), Raw(0.5f), Raw(-0.5f), Raw(std::numeric_limits<float>::max())};
    QTest::newRow("32-bit extremes") << int(TBT_INT4) << 0
                                     << V{Raw(INT32_MIN), Raw(INT32_MAX), Raw(0), Raw(-1), Raw(1)};
    QTest::newRow("money extremes") << int(TBT_SQLMONEY) << 0
                                    << V{Raw(INT64_MIN), Raw(INT64_MAX), Raw<std::int64_t>(-1),
                                         Raw<std::int64_t>(0x100000000LL), Raw<std::int64_t>(0xFFFFFFFFLL)};
    QTest::newRow("SQL date, late times")
        << int(TBT_SQLDATETIME) << 0
        << V{SqlDate(5, 0x80000000u), SqlDate(5, 1), SqlDate(-5, 0xFFFFFFFFu), SqlDate(6, 0),
             SqlDate(INT32_MIN, 0)};
    QTest::newRow("unsigned 32-bit") << int(TBT_UINT4) << 0 << V{Raw(0xFFFFFFFFu), Raw(0u), Raw(0x80000000u)};
}

void TestSorting::sortAgreesWithTheValueComparison()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(QList<QByteArray>, pool);
    const auto t16 = static_cast<std::uint16_t>(type);
    for (const bool descending : {false, true}) {
        for (const bool ignoreCase : {false, true}) {
            Sorted t(t16, static_cast<std::uint16_t>(length));
            QList<QByteArray> values;
            for (int i = 0; i < 300; ++i) {
                values << pool[(i * 7919 + i / 13) % pool.size()];
            }
            t.Fill(values);
            // Key, direction and case in one step, so that one sort starts from the written order.
            Send(t.grid, TBM_SETCOLFLAGS, 1,
                 TBCS_SORTKEY1 | (descending ? TBCS_SORTDES : 0) | (ignoreCase ? TBCS_SORTCASEI : 0));
            const QList<int> order = t.Order();
            const auto len = static_cast<std::uint16_t>(Send(t.grid, TBM_GETDATALEN, 1));
            QList<QByteArray> stored;
            for (int r = 0; r < order.size(); ++r) {
                QByteArray v(len, '\0');
                Send(t.grid, TBM_SETTARGET, 1, r);
                Send(t.grid, TBM_GETVALUE, 0, Ptr(v.data()));
                stored << v;
            }
            for (int r = 1; r < order.size(); ++r) {
                const auto* a = reinterpret_cast<const std::uint8_t*>(stored[r - 1].constData());
                const auto* b = reinterpret_cast<const std::uint8_t*>(stored[r].constData());
                const int c = descending ? CompareValues(b, a, t16, len, ignoreCase)
                                         : CompareValues(a, b, t16, len, ignoreCase);
                QVERIFY2(c < 0 || (c == 0 && order[r - 1] < order[r]),
                         qPrintable(QString("rows %1 and %2 (written %3 and %4), descending %5, case %6")
                                        .arg(r - 1)
                                        .arg(r)
                                        .arg(order[r - 1])
                                        .arg(order[r])
                                        .arg(descending)
                                        .arg(ignoreCase)));
            }
        }
    }
}

void TestSorting::directionAndCasePerLevel()
{
    Sorted t(TBT_ZSTRING, 8, TBT_INT4);
    t.Fill({Text("abc"), Text("ABC"), Text("b"), Text("abc")});
    const std::int32_t second[] = {2, 1, 5, 0};
    for (std::int32_t r = 0; r < 4; ++r) {
        t.Set(r, 2, &second[r]);
    }
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 2, 2), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{1, 3, 0, 2})); // "ABC" < "abc" byte by byte; ties by column 2
    // Ignoring case, "abc" and "ABC" tie and the second level decides.
    QCOMPARE(Send(t.grid, TBM_SETSORTCASEI, 1, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETSORTCASEI, 0, 1), LRESULT{1});
    QCOMPARE(t.Order(), (QList<int>{3, 1, 0, 2}));
    // A descending first key with an ascending second: ties of the first stay ascending by the second.
    QCOMPARE(Send(t.grid, TBM_SETSORTASC, 0, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{2, 3, 1, 0}));
    // Sorting off: a change of the keys leaves the rows; on again sorts them.
    QCOMPARE(Send(t.grid, TBM_SORT, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETSORTASC, 1, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{2, 3, 1, 0}));
    QCOMPARE(Send(t.grid, TBM_SORT, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{3, 1, 0, 2}));
}

void TestSorting::keysWithoutAnOrderLeaveTheRows()
{
    Sorted t(TBT_BITMAP, 0);
    t.Fill({Raw(9), Raw(3), Raw(5)});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{0, 1, 2}));
}

void TestSorting::insertedAndChangedRowsTakeTheirPlace()
{
    Sorted t(TBT_INT4, 0);
    t.Fill({Raw(10), Raw(30), Raw(20)});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{0, 2, 1}));
    // A new row with values goes after the rows that sort before or equal to it.
    std::int32_t record[3] = {7, 20, 0};
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, Ptr(record)), LRESULT{2}); // its row
    QCOMPARE(t.Order(), (QList<int>{0, 2, 7, 1}));
    // A changed key moves its row; the current row follows it.
    Send(t.grid, TBM_SETCURCELL, 1, 0);
    const std::int32_t high = 99;
    Send(t.grid, TBM_SETTARGET, 1, 0);
    QCOMPARE(Send(t.grid, TBM_SETVALUE, 0, Ptr(&high)), LRESULT{3});
    QCOMPARE(t.Order(), (QList<int>{2, 7, 1, 0}));
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{3});
    // A change that keeps the order leaves the row where it is.
    const std::int32_t same = 25;
    Send(t.grid, TBM_SETTARGET, 1, 1);
    QCOMPARE(Send(t.grid, TBM_SETVALUE, 0, Ptr(&same)), LRESULT{1});
    QCOMPARE(t.Order(), (QList<int>{2, 7, 1, 0}));
}

void TestSorting::findTextSearchesTheSortedKey_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("ignoreCase");
    QTest::newRow("ascending") << false << false;
    QTest::newRow("descending") << true << false;
    QTest::newRow("ignoring case") << false << true;
}

void TestSorting::findTextSearchesTheSortedKey()
{
    QFETCH(bool, descending);
    QFETCH(bool, ignoreCase);
    Sorted t(TBT_ZSTRING, 8);
    Send(t.grid, TBM_SETTARGET, 1, 0); // TBM_FINDTEXT searches the target column
    t.Fill({Text("Kaese"), Text("brot"), Text("Brot"), Text("wein"), Text("brot"), Text("Apfel")});
    Send(t.grid, TBM_SETSORTKEY, 1, 1);
    Send(t.grid, TBM_SETSORTASC, descending ? 0 : 1, 1);
    Send(t.grid, TBM_SETSORTCASEI, ignoreCase ? 1 : 0, 1);
    // Every key is found at the first row that holds it exactly; a missing one is not found.
    for (const char* key : {"Apfel", "brot", "Brot", "Kaese", "wein"}) {
        char value[8] = {};
        std::strncpy(value, key, sizeof value - 1);
        Send(t.grid, TBM_SETTARGET, 1, 0);
        const LRESULT row = Send(t.grid, TBM_FINDTEXT, 0, Ptr(value));
        QVERIFY2(row >= 0, key);
        char found[8] = {};
        Send(t.grid, TBM_SETTARGET, 1, row);
        Send(t.grid, TBM_GETVALUE, 0, Ptr(found));
        QCOMPARE(QByteArray(found), QByteArray(key));
        if (row > 0) {
            Send(t.grid, TBM_SETTARGET, 1, row - 1);
            Send(t.grid, TBM_GETVALUE, 0, Ptr(found));
            QVERIFY(QByteArray(found) != QByteArray(key));
        }
    }
    char missing[8] = "brote";
    Send(t.grid, TBM_SETTARGET, 1, 0);
    QCOMPARE(Send(t.grid, TBM_FINDTEXT, 0, Ptr(missing)), TBERR_BADROW);
}

void TestSorting::virtualMemoryNeverSorts()
{
    Sorted t(TBT_INT4, 0, TBT_INT4, 0, TBS_VIRTUALMEM);
    QCOMPARE(Send(t.grid, TBM_SORT, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SORT, 0), LRESULT{0});
}

void TestSorting::textKeysReadWithinTheirLength()
{
    // Texts without their NUL and a VarChar whose length byte claims more than the column holds.
    Sorted t(TBT_ZSTRING, 4, TBT_SQLVARCHAR, 4);
    t.Fill({Text("zzzz"), Text("zzzy"), Text("a")});
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    QCOMPARE(t.Order(), (QList<int>{2, 1, 0}));
    const char counted[3][4] = {{char(200), 'b', 'b', 'b'}, {char(255), 'b', 'b', 'a'}, {3, 'a', 'a', 'a'}};
    for (std::int32_t r = 0; r < 3; ++r) {
        t.Set(r, 2, counted[r]);
    }
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 2, 1), LRESULT{0});
    // Compared as their three stored characters: "aaa" < "bba" < "bbb".
    QList<QByteArray> byKey;
    for (std::int32_t r = 0; r < 3; ++r) {
        char v[4];
        Send(t.grid, TBM_SETTARGET, 2, r);
        Send(t.grid, TBM_GETVALUE, 0, Ptr(v));
        byKey << QByteArray(v + 1, 3);
    }
    QCOMPARE(byKey, (QList<QByteArray>{"aaa", "bba", "bbb"}));
}

void TestSorting::hostileInputOrder()
{
    // An organ pipe of 5,000 rows (up then down) sorts in order without deep recursion.
    Sorted t(TBT_INT4, 0);
    const int n = 5000;
    Send(t.grid, TBM_SETROWCOUNT, 0, n);
    for (std::int32_t r = 0; r < n; ++r) {
        const std::int32_t v = r < n / 2 ? r : n - r;
        t.Set(r, 1, &v);
    }
    QCOMPARE(Send(t.grid, TBM_SETSORTKEY, 1, 1), LRESULT{0});
    std::int32_t previous = std::numeric_limits<std::int32_t>::min();
    for (std::int32_t r = 0; r < n; ++r) {
        std::int32_t v = 0;
        Send(t.grid, TBM_SETTARGET, 1, r);
        Send(t.grid, TBM_GETVALUE, 0, Ptr(&v));
        QVERIFY(v >= previous);
        previous = v;
    }
}

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"
