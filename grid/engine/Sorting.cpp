#include "engine/Sorting.h"

#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace tabulon {

namespace {

struct Key {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    std::uint16_t type = 0;
    bool descending = false;
    bool ignoreCase = false;
};

struct Keys {
    std::array<Key, 3> key{};
    int count = 0;
};

// The keys of the levels in order, up to the first level without one.
Keys CurrentKeys()
{
    Keys k;
    const ColumnState& cs = Inst().cols;
    for (const std::uint16_t level : cs.sortLevels) {
        if (level == 0 || level > cs.columns.size()) {
            break;
        }
        const ColumnDescriptor& c = cs.columns[level - 1U];
        k.key[static_cast<std::size_t>(k.count++)] =
            Key{c.valueOffset, c.dataLen, c.dataType, (c.flags & TBCS_SORTDES) != 0,
                (c.flags & TBCS_SORTCASEI) != 0};
    }
    return k;
}

template <class T> T Read(const std::uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> int Order(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int OrderFloating(double a, double b)
{
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    if (aNaN || bNaN) {
        return static_cast<int>(aNaN) - static_cast<int>(bNaN);
    }
    return Order(a, b); // -0.0 and 0.0 compare equal
}

std::uint8_t Fold(std::uint8_t c, bool ignoreCase)
{
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}

int OrderText(const std::uint8_t* a, std::size_t na, const std::uint8_t* b, std::size_t nb, bool ignoreCase)
{
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t x = Fold(a[i], ignoreCase);
        const std::uint8_t y = Fold(b[i], ignoreCase);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return Order(na, nb);
}

// The characters of a NUL-ended text within its stored length.
std::size_t TextLength(const std::uint8_t* p, std::uint16_t length)
{
    const void* nul = std::memchr(p, 0, length);
    return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : length;
}

// Seconds of a C date-time's fields taken as a calendar time, normalised as mktime would (months beyond 11,
// days beyond the month's end), in 64 bits; the time zone is the same for both sides and drops out.
std::int64_t CalendarSeconds(const std::uint8_t* p)
{
    std::int64_t f[6];
    for (std::size_t i = 0; i < 6; ++i) {
        f[i] = Read<std::int32_t>(p + 4 * i); // sec, min, hour, mday, mon, year - 1900
    }
    std::int64_t year = f[5] + 1900 + (f[4] >= 0 ? f[4] / 12 : (f[4] - 11) / 12);
    const std::int64_t month = ((f[4] % 12) + 12) % 12 + 1;
    // Days from 1 March of year 0 (civil calendar), so leap days fall at the end of a year.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + f[3] - 1;
    return ((days * 24 + f[2]) * 60 + f[1]) * 60 + f[0];
}

int CompareKeyed(const std::uint8_t* a, const std::uint8_t* b, const Keys& keys)
{
    for (int i = 0; i < keys.count; ++i) {
        const Key& k = keys.key[static_cast<std::size_t>(i)];
        const int r = k.descending
                          ? CompareValues(b + k.offset, a + k.offset, k.type, k.length, k.ignoreCase)
                          : CompareValues(a + k.offset, b + k.offset, k.type, k.length, k.ignoreCase);
        if (r != 0) {
            return r;
        }
    }
    return 0;
}

// The first row among rows 0..count-1 (the row skipped left out) that sorts after the record.
std::int32_t UpperBound(const std::uint8_t* record, const Keys& keys, std::int32_t skipped)
{
    const std::int32_t others = Inst().rows.rowCount - (skipped >= 0 ? 1 : 0);
    std::int32_t low = 0;
    std::int32_t high = others;
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        const std::int32_t row = skipped >= 0 && mid >= skipped ? mid + 1 : mid;
        if (CompareKeyed(record, RowRecord(row), keys) < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// Sorting all rows compares projections of the keys taken out of the records once: a number for every
// ordered type that is not text, a view of the characters for text. The primary key of each row goes into
// one 64-bit word whose unsigned order is the sort order (for text, its first eight bytes), so most
// comparisons touch neither the records nor the further levels.
enum class KeyKind { Number, Text, None };

KeyKind KindOf(const Key& k)
{
    if (k.length < TypeValueSize(k.type)) {
        return KeyKind::None;
    }
    switch (k.type) {
    case TBT_SQLVARCHAR:
        return k.length == 0 ? KeyKind::None : KeyKind::Text;
    case TBT_SQLCHAR:
    case TBT_ZSTRING:
        return KeyKind::Text;
    case TBT_SQLINT1:
    case TBT_INT1:
    case TBT_CHAR:
    case TBT_SQLBIT:
    case TBT_SQLINT2:
    case TBT_INT2:
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX:
    case TBT_SQLMONEY:
    case TBT_SQLDATETIME:
    case TBT_SQLFLT8:
    case TBT_REAL8:
    case TBT_REAL4:
    case TBT_FILEDATE:
    case TBT_FILETIME:
    case TBT_UINT2:
    case TBT_CDATETIME:
    case TBT_UINT1:
    case TBT_UINT4:
        return KeyKind::Number;
    default:
        return KeyKind::None;
    }
}

// A floating value as a signed 64-bit number in the same order: NaN after every number, -0.0 as 0.0.
std::int64_t FloatingNumber(double d)
{
    if (std::isnan(d)) {
        return INT64_MAX;
    }
    if (d == 0.0) {
        d = 0.0;
    }
    std::int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits >= 0 ? bits : bits ^ INT64_MAX;
}

// A value of a Number kind as a signed 64-bit number that orders as CompareValues does.
std::int64_t NumberOf(const std::uint8_t* p, std::uint16_t type)
{
    switch (type) {
    case TBT_SQLINT1:
    case TBT_INT1:
    case TBT_CHAR:
        return Read<std::int8_t>(p);
    case TBT_SQLBIT:
        return p[0] & 1;
    case TBT_SQLINT2:
    case TBT_INT2:
        return Read<std::int16_t>(p);
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX:
        return Read<std::int32_t>(p);
    case TBT_SQLMONEY:
        return Read<std::int64_t>(p);
    case TBT_SQLDATETIME: // the day, then the time of day
        return std::int64_t{Read<std::int32_t>(p)} * 0x100000000LL + Read<std::uint32_t>(p + 4);
    case TBT_SQLFLT8:
    case TBT_REAL8:
        return FloatingNumber(Read<double>(p));
    case TBT_REAL4:
        return FloatingNumber(Read<float>(p));
    case TBT_FILEDATE:
    case TBT_FILETIME:
    case TBT_UINT2:
        return Read<std::uint16_t>(p);
    case TBT_CDATETIME:
        return CalendarSeconds(p);
    case TBT_UINT1:
        return p[0];
    default:
        return Read<std::uint32_t>(p);
    }
}

struct TextView {
    const std::uint8_t* chars = nullptr;
    std::uint32_t length = 0;
};

TextView TextOf(const std::uint8_t* p, const Key& k)
{
    if (k.type == TBT_SQLVARCHAR) {
        return {p + 1, std::min<std::uint32_t>(p[0], k.length - 1u)};
    }
    return {p, static_cast<std::uint32_t>(TextLength(p, k.length))};
}

// One level's keys of all rows, in row order.
struct ProjectedLevel {
    KeyKind kind = KeyKind::None;
    bool descending = false;
    bool ignoreCase = false;
    std::vector<std::int64_t> numbers;
    std::vector<TextView> texts;

    int Compare(std::int32_t a, std::int32_t b) const
    {
        const auto x = static_cast<std::size_t>(descending ? b : a);
        const auto y = static_cast<std::size_t>(descending ? a : b);
        switch (kind) {
        case KeyKind::Number:
            return Order(numbers[x], numbers[y]);
        case KeyKind::Text:
            return OrderText(texts[x].chars, texts[x].length, texts[y].chars, texts[y].length, ignoreCase);
        case KeyKind::None:
            break;
        }
        return 0;
    }
};

// The primary key word: unsigned order is the sort order, equal words leave the decision to the levels.
std::uint64_t PrimaryWord(const ProjectedLevel& level, std::size_t row)
{
    std::uint64_t word = 0;
    if (level.kind == KeyKind::Number) {
        word = static_cast<std::uint64_t>(level.numbers[row]) ^ (std::uint64_t{1} << 63);
    } else if (level.kind == KeyKind::Text) {
        // The first eight characters, high byte first; a shorter text is padded with the lowest byte.
        const TextView& t = level.texts[row];
        for (std::uint32_t i = 0; i < 8; ++i) {
            word = (word << 8) | (i < t.length ? Fold(t.chars[i], level.ignoreCase) : 0u);
        }
    }
    return level.descending ? ~word : word;
}

struct SortItem {
    std::uint64_t word;
    std::int32_t row;
};

// A stable radix sort on the words, lowest byte first; a byte that is the same in every word is skipped, so
// keys of a narrow range take few passes.
void RadixSortByWord(std::vector<SortItem>& items)
{
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const SortItem& item : items) {
        for (std::size_t b = 0; b < 8; ++b) {
            ++counts[b][(item.word >> (8 * b)) & 0xFF];
        }
    }
    std::vector<SortItem> moved(items.size());
    for (std::size_t b = 0; b < 8; ++b) {
        std::array<std::size_t, 256>& at = counts[b];
        if (at[(items.front().word >> (8 * b)) & 0xFF] == items.size()) {
            continue;
        }
        std::size_t sum = 0;
        for (std::size_t& n : at) {
            const std::size_t here = n;
            n = sum;
            sum += here;
        }
        for (const SortItem& item : items) {
            moved[at[(item.word >> (8 * b)) & 0xFF]++] = item;
        }
        items.swap(moved);
    }
}

// The row indices in sort order; equal rows keep their order.
std::vector<std::int32_t> SortedOrder(const std::uint8_t* base, std::size_t size, std::int32_t count,
                                      const Keys& keys)
{
    const auto rows = static_cast<std::size_t>(count);
    std::array<ProjectedLevel, 3> levels;
    for (int l = 0; l < keys.count; ++l) {
        const Key& k = keys.key[static_cast<std::size_t>(l)];
        ProjectedLevel& level = levels[static_cast<std::size_t>(l)];
        level.kind = KindOf(k);
        level.descending = k.descending;
        level.ignoreCase = k.ignoreCase;
        if (level.kind == KeyKind::Number) {
            level.numbers.resize(rows);
            for (std::size_t r = 0; r < rows; ++r) {
                level.numbers[r] = NumberOf(base + r * size + k.offset, k.type);
            }
        } else if (level.kind == KeyKind::Text) {
            level.texts.resize(rows);
            for (std::size_t r = 0; r < rows; ++r) {
                level.texts[r] = TextOf(base + r * size + k.offset, k);
            }
        }
    }
    std::vector<SortItem> items(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        items[r] = SortItem{PrimaryWord(levels[0], r), static_cast<std::int32_t>(r)};
    }
    RadixSortByWord(items);
    // Equal words still differ where the primary key is text longer than its word, or at a further level:
    // each run of them is put in order by the levels, stably.
    const int first = levels[0].kind == KeyKind::Text ? 0 : 1;
    if (first < keys.count) {
        const auto byLevels = [&](const SortItem& a, const SortItem& b) {
            for (int l = first; l < keys.count; ++l) {
                if (const int r = levels[static_cast<std::size_t>(l)].Compare(a.row, b.row); r != 0) {
                    return r < 0;
                }
            }
            return false;
        };
        for (std::size_t i = 0; i < rows;) {
            std::size_t end = i + 1;
            while (end < rows && items[end].word == items[i].word) {
                ++end;
            }
            if (end - i > 1) {
                std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                                 items.begin() + static_cast<std::ptrdiff_t>(end), byLevels);
            }
            i = end;
        }
    }
    std::vector<std::int32_t> order(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        order[i] = items[i].row;
    }
    return order;
}

// Puts the records into the order (new position i takes the record at order[i]) where they lie, each record
// moved once, cycle by cycle, through one spare record; the order is used up.
void PermuteRecords(std::uint8_t* base, std::size_t size, std::vector<std::int32_t>& order)
{
    std::vector<std::uint8_t> spare(size);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (static_cast<std::size_t>(order[start]) == start) {
            continue;
        }
        std::memcpy(spare.data(), base + start * size, size);
        std::size_t to = start;
        for (;;) {
            const auto from = static_cast<std::size_t>(order[to]);
            order[to] = static_cast<std::int32_t>(to);
            if (from == start) {
                std::memcpy(base + to * size, spare.data(), size);
                break;
            }
            std::memcpy(base + to * size, base + from * size, size);
            to = from;
        }
    }
}

} // namespace

bool IsTableSorted()
{
    const ColumnState& cs = Inst().cols;
    return cs.sortingEnabled && cs.sortLevels[0] != 0 && !(Ctx().style & TBS_VIRTUALMEM);
}

bool IsSortKeyColumn(std::uint16_t column)
{
    for (auto level : Inst().cols.sortLevels) {
        if (level == column + 1) {
            return true;
        }
    }
    return false;
}

int CompareValues(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t type, std::uint16_t length,
                  bool ignoreCase)
{
    if (length < TypeValueSize(type)) {
        return 0;
    }
    switch (type) {
    case TBT_SQLVARCHAR: {
        if (length == 0) {
            return 0;
        }
        const std::size_t room = length - 1u;
        return OrderText(a + 1, std::min<std::size_t>(a[0], room), b + 1, std::min<std::size_t>(b[0], room),
                         ignoreCase);
    }
    case TBT_SQLCHAR:
    case TBT_ZSTRING:
        return OrderText(a, TextLength(a, length), b, TextLength(b, length), ignoreCase);
    case TBT_SQLINT1:
    case TBT_INT1:
    case TBT_CHAR:
        return Order(Read<std::int8_t>(a), Read<std::int8_t>(b));
    case TBT_SQLBIT:
        return Order(a[0] & 1, b[0] & 1);
    case TBT_SQLINT2:
    case TBT_INT2:
        return Order(Read<std::int16_t>(a), Read<std::int16_t>(b));
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX:
        return Order(Read<std::int32_t>(a), Read<std::int32_t>(b));
    case TBT_SQLMONEY:
        return Order(Read<std::int64_t>(a), Read<std::int64_t>(b));
    case TBT_SQLDATETIME: {
        const int days = Order(Read<std::int32_t>(a), Read<std::int32_t>(b));
        return days != 0 ? days : Order(Read<std::uint32_t>(a + 4), Read<std::uint32_t>(b + 4));
    }
    case TBT_SQLFLT8:
    case TBT_REAL8:
        return OrderFloating(Read<double>(a), Read<double>(b));
    case TBT_REAL4:
        return OrderFloating(Read<float>(a), Read<float>(b));
    case TBT_FILEDATE: // year, month and day bits from the top down
    case TBT_FILETIME: // hour, minute and second bits from the top down
    case TBT_UINT2:
        return Order(Read<std::uint16_t>(a), Read<std::uint16_t>(b));
    case TBT_CDATETIME:
        return Order(CalendarSeconds(a), CalendarSeconds(b));
    case TBT_UINT1:
        return Order(a[0], b[0]);
    case TBT_UINT4:
        return Order(Read<std::uint32_t>(a), Read<std::uint32_t>(b));
    default:
        return 0; // pictures and memos have no order
    }
}

int CompareRows(const std::uint8_t* a, const std::uint8_t* b)
{
    return CompareKeyed(a, b, CurrentKeys());
}

LRESULT SortRows()
{
    GridInstance& g = Inst();
    const std::int32_t count = g.rows.rowCount;
    const Keys keys = CurrentKeys();
    if (count < 2 || keys.count == 0) {
        return TBERR_OK;
    }
    const std::size_t size = g.cols.recordSize;
    try {
        std::uint8_t* base = g.rows.block.data();
        std::vector<std::int32_t> order = SortedOrder(base, size, count, keys);
        PermuteRecords(base, size, order);
    } catch (const std::bad_alloc&) {
        return TBERR_NOMEM;
    }
    InvalidateGridArea();
    return TBERR_OK;
}

std::int32_t FindRowPlace(const std::uint8_t* values)
{
    const Keys keys = CurrentKeys();
    if (!values || keys.count == 0) {
        return Inst().rows.rowCount;
    }
    std::vector<std::uint8_t> record(Inst().cols.recordSize, 0);
    std::memcpy(record.data() + kRowHeaderSize, values, record.size() - kRowHeaderSize);
    return UpperBound(record.data(), keys, -1);
}

LRESULT ResortChangedRow(std::int32_t row)
{
    GridInstance& g = Inst();
    const std::int32_t count = g.rows.rowCount;
    const Keys keys = CurrentKeys();
    std::uint8_t* record = RowRecord(row);
    if (!record || keys.count == 0 || !IsTableSorted()) {
        return row;
    }
    const bool afterPrevious = row == 0 || CompareKeyed(RowRecord(row - 1), record, keys) <= 0;
    const bool beforeNext = row + 1 >= count || CompareKeyed(record, RowRecord(row + 1), keys) <= 0;
    if (afterPrevious && beforeNext) {
        tabulon::InvalidateRow(row);
        return row;
    }
    const std::size_t size = g.cols.recordSize;
    const std::vector<std::uint8_t> aside(record, record + size);
    const std::int32_t place = UpperBound(aside.data(), keys, row);
    std::uint8_t* base = g.rows.block.data();
    if (place > row) {
        std::memmove(base + row * size, base + (row + 1) * size,
                     static_cast<std::size_t>(place - row) * size);
    } else {
        std::memmove(base + (place + 1) * size, base + place * size,
                     static_cast<std::size_t>(row - place) * size);
    }
    std::memcpy(base + place * size, aside.data(), size);
    std::int32_t& current = g.view.currentRow;
    if (current == row) {
        current = place;
    } else if (row < current && current <= place) {
        --current;
    } else if (place <= current && current < row) {
        ++current;
    }
    UpdateAllScrollBars();
    InvalidateGridArea();
    return place;
}

LRESULT FindKeyValue(const std::uint8_t* value)
{
    const Keys keys = CurrentKeys();
    const std::int32_t count = Inst().rows.rowCount;
    if (!value || keys.count == 0) {
        return TBERR_BADROW;
    }
    const Key& k = keys.key[0];
    const auto compare = [&](std::int32_t row, bool ignoreCase) {
        const std::uint8_t* cell = RowRecord(row) + k.offset;
        return k.descending ? CompareValues(value, cell, k.type, k.length, ignoreCase)
                            : CompareValues(cell, value, k.type, k.length, ignoreCase);
    };
    std::int32_t low = 0;
    std::int32_t high = count;
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (compare(mid, k.ignoreCase) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Among the rows the sort holds equal (with case ignored, "abc" and "ABC"), the first exact one.
    for (std::int32_t row = low; row < count && compare(row, k.ignoreCase) == 0; ++row) {
        if (compare(row, false) == 0) {
            return row;
        }
    }
    return TBERR_BADROW;
}

namespace msg {
LRESULT Sort(WPARAM wParam, LPARAM)
{
    Inst().cols.sortingEnabled = wParam != 0;
    if (wParam == 0 || (Ctx().style & TBS_VIRTUALMEM)) {
        return TBERR_OK;
    }
    return SortRows();
}

} // namespace msg

} // namespace tabulon
