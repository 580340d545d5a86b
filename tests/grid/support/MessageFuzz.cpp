/*
 * Fuzzes grid windows with seeded random message sequences. Generator draws every choice from one
 * 64-bit Mersenne Twister, so a seed replays the same choices as long as the engine answers the
 * same way. Session reuses one buffer, one set of window and drawing fakes, and record structures
 * across grids. Each RunGrid makes a grid with a random style, hooks its window procedure to
 * answer virtual-memory row requests, and sometimes binds a RandomSource and turns the grid into a
 * queued row cache. It then sends API, key and window messages with tailored arguments until the
 * count is reached or the grid is destroyed. Every step is noted in a rolling trail of the last 40
 * lines, which Trail prints with the seed and which a sanitizer death callback can print.
 */
#include "MessageFuzz.h"

#include "GridTestKit.h"

#include "engine/ColumnDefinition.h"
#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/Layout.h"
#include "engine/MessageTable.h"
#include "engine/Messages.h"
#include "engine/VirtualRows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tabulon::test {

namespace {

// Note drops the oldest line once this length is passed, so only the last 40 steps survive.
constexpr std::size_t kTrailLength = 40;
// 8 << 20 is 8,388,608 bytes.
constexpr std::size_t kBufferSize = 8u << 20; // more than any row, column or selection copy of a fuzzed table
// Bounded clamps TBM_SETROWCOUNT to this value and zeroes the arguments of row insertions once the
// grid holds this many rows.
constexpr int kMaxRows = 3000;                // keeps every whole-column copy inside the buffer

// Messages whose lParam is a pointer: a valid buffer (or null) is passed, never a number.
const std::set<UINT>& PointerMessages()
{
    // A std::set keeps each message once, so the repeated entries in the list collapse; SendOne
    // looks messages up here to replace lParam with the buffer or null.
    static const std::set<UINT> messages{
        TBM_GETFORMAT,
        TBM_SETFORMAT,
        TBM_GETHEADING,
        TBM_SETHEADING,
        TBM_GETCOLNAME,
        TBM_SETCOLNAME,
        TBM_GETCOLWITHNAME,
        TBM_GETROWDATA,
        TBM_SETROWDATA,
        TBM_INSERTROW,
        TBM_GETCOLDATA,
        TBM_SETCOLDATA,
        TBM_GETVALUE,
        TBM_SETVALUE,
        TBM_GETCELLRECT,
        TBM_GETSELROWS,
        TBM_GETSELCOLS,
        TBM_ADDCOL,
        TBM_GETTABLEDEF,
        TBM_SETTABLEDEF,
        TBM_GETCOLDEFSHORT,
        TBM_SETCOLDEFSHORT,
        TBM_SETTABLECOLORS,
        TBM_SETROWCOLORS,
        TBM_SETCOLCOLORS,
        TBM_SETCELLCOLORS,
        TBM_SETROWFONT,
        TBM_SETCOLFONT,
        TBM_SETCELLFONT,
        TBM_SETTABLEFONT,
        TBM_GETNULLSTRING,
        TBM_SETNULLSTRING,
        TBM_SETCURCELLCOLORS,
        TBM_SETCURCELLFONT,
        TBM_GETROWLABEL,
        TBM_SETROWLABEL,
        TBM_GETLIST,
        TBM_SETLIST,
        TBM_GETTABLECOLORS,
        TBM_GETROWCOLORS,
        TBM_GETCOLCOLORS,
        TBM_GETCELLCOLORS,
        TBM_GETCURCELLCOLORS,
        TBM_GETTOTAL,
        TBM_GETTYPEDVALUE,
        TBM_ADDMENUITEM,
        TBM_SETFOCUSPEN,
        TBM_GETSELBLOCK,
        TBM_SELECTBLOCK,
        TBM_GETEDITVALUE,
        TBM_GETNOTIFYBLOCK,
        TBM_FINDTEXT,
        TBM_SEARCH,
        TBM_SETDEFVAL,
        TBM_GETDEFVAL,
        TBM_SETEDITVALUE,
        TBM_GETCOLFONT,
        TBM_GETCELLFONT,
        TBM_GETROWFONT,
        TBM_GETROWCELLATTRS,
        TBM_SETROWCELLATTRS,
        TBM_GETCOLDEFSHORT,
        TBM_SETCOLDEFSHORT,
        TBM_GETTABLEDEF,
        TBM_SETTABLEDEF,
        TBM_GETCOLDEF,
        TBM_SETCOLDEF,
        TBM_GETTABLEDEFARRAYS,
        TBM_SETTABLEDEFARRAYS,
    };
    return messages;
}

// The standard window messages the grid answers, with the user's keys and mouse.
constexpr std::array<UINT, 27> kWindowMessages{
    WM_SIZE,       WM_SETFOCUS,    WM_KILLFOCUS,      WM_SETREDRAW, WM_PAINT,   WM_ERASEBKGND,
    WM_SHOWWINDOW, WM_CANCELMODE,  WM_SETCURSOR,      WM_SETFONT,   WM_GETFONT, WM_NCCALCSIZE,
    WM_NCPAINT,    WM_GETDLGCODE,  WM_KEYDOWN,        WM_KEYUP,     WM_CHAR,    WM_SYSKEYDOWN,
    WM_TIMER,      WM_HSCROLL,     WM_VSCROLL,        WM_CUT,       WM_COPY,    WM_PASTE,
    WM_MOUSEMOVE,  WM_LBUTTONDOWN, WM_SYSCOLORCHANGE,
};

// These lie inside the WM_MOUSEMOVE to WM_RBUTTONDBLCLK range, so WindowArguments gives them a
// point and a button-state wParam like the mouse messages in kWindowMessages.
constexpr std::array<UINT, 5> kMouseMessages{WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                             WM_RBUTTONDBLCLK};

constexpr std::array<std::uint32_t, 22> kKeys{
    VK_LEFT, VK_RIGHT, VK_UP,     VK_DOWN,   VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_F2, VK_RETURN, VK_ESCAPE,
    VK_TAB,  VK_SPACE, VK_INSERT, VK_DELETE, VK_F4,    VK_F6,   VK_BACK, 'A',    'C',   'V',       'X'};

// These type codes are used for TBM_SETDATATYPE, for long column definitions and for the columns
// of the queued row cache.
constexpr std::array<std::uint16_t, 14> kTypes{
    TBT_ZSTRING,     TBT_SQLVARCHAR, TBT_SQLCHAR, TBT_INT2, TBT_INT4,      TBT_REAL8,    TBT_SQLMONEY,
    TBT_SQLDATETIME, TBT_CHECKBOX,   TBT_SQLBIT,  TBT_CHAR, TBT_CDATETIME, TBT_FILEDATE, TBT_UINT4};

// Every random choice of the fuzzer comes from this one generator, so the seed and the order of
// calls decide the whole run.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // Below(0) returns 0 instead of dividing by zero; for example, Below(12) gives 0 to 11.
    std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(rng_() % n); }
    // Chance(30) is true for 30 of the 100 values Below(100) can give.
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }

    // A number as a caller may pass it: the markers and limits of the API, and ordinary small values.
    std::int64_t Number()
    {
        static constexpr std::array<std::int64_t, 26> extremes{0,          1,
                                                               2,          3,
                                                               4,          -1,
                                                               -2,         -3,
                                                               -4,         -5,
                                                               8,          0xFFFF,
                                                               0xFFFB,     0xFFFE,
                                                               0xFFFA,     0xFFF0,
                                                               32767,      32768,
                                                               -32768,     65536,
                                                               32000,      999,
                                                               0x7FFFFFFF, -0x7FFFFFFF - 1,
                                                               0xFFFFFFFF, 0x7FFFFFFFFFFFFFFF};
        // Of the eight cases, two pick a listed extreme, one a full 64-bit value, one a
        // sign-extended 32-bit value, one a pair of small words, one a value below 2000, and two a
        // value below 12.
        switch (Below(8)) {
        case 0:
        case 1:
            return extremes[Below(extremes.size())];
        case 2:
            return static_cast<std::int64_t>(rng_());
        case 3:
            // The cast to int32 and back sign-extends, so a draw with its top bit set becomes a
            // negative 64-bit number.
            return static_cast<std::int32_t>(rng_());
        case 4:
            // Both words are below 40; for example, low word 3 and high word 5 give 0x00050003.
            return MAKELONG(static_cast<std::uint16_t>(Below(40)), static_cast<std::uint16_t>(Below(40)));
        case 5:
            return Below(2000);
        default:
            return Below(12);
        }
    }

    // A text to hand in: plain letters, umlauts, tabs and line breaks, digits and separators.
    std::string Text()
    {
        static constexpr std::array<const char*, 16> pieces{"a", "Z", "ä", "ß", "€", "\t", "\r\n", "0",
                                                            "9", ".", ",", "-", "/", ":",  "#",    " "};
        std::string s;
        // One text in ten may hold up to 1199 pieces; the rest hold at most 23.
        const std::uint32_t n = Chance(10) ? Below(1200) : Below(24);
        for (std::uint32_t i = 0; i < n; ++i) {
            // A raw byte is 1 to 255 and never 0, so a text has no embedded NUL and c_str() ends
            // exactly at size().
            s += Chance(5) ? std::string(1, static_cast<char>(1 + Below(255))) : pieces[Below(pieces.size())];
        }
        return s;
    }

    std::mt19937_64& Engine() { return rng_; }

private:
    std::mt19937_64 rng_;
};

// Negative values print as two's complement: -1 gives ffffffffffffffff.
std::string Hex(std::int64_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return text;
}

// A data source of a few hundred records whose every field is a number and which binds any name; it
// refuses now and then what the engine asks of it.
class RandomSource final : public DataSource {
public:
    // The source starts with 0 to 299 records, so an empty source is possible.
    explicit RandomSource(Generator& gen) : gen_(gen), records_(gen.Below(300)) {}
    std::int32_t Count() override { return static_cast<std::int32_t>(records_.size()); }
    LRESULT Position(std::int32_t record) override
    {
        // Record numbers are 1-based; an out-of-range record answers kEndOfData and leaves the
        // current record as it was.
        if (record < 1 || record > Count()) {
            return kEndOfData;
        }
        current_ = record - 1;
        // Even a valid position is refused in 3 of 100 draws.
        return Refuse() ? -50 : 0;
    }
    // The key is the 0-based index times 7: positioning on record 3 sets current_ to 2 and the key
    // to 14.
    std::int32_t CurrentKey() override { return current_ * 7; }
    // An empty name fails with -1; any other name binds to its length mod 3, so "bb" gives 2 and
    // "ccc" gives 0.
    LRESULT BindField(std::string_view name) override { return name.empty() ? -1 : name.size() % 3; }
    LRESULT FetchField(std::int32_t, std::uint16_t, std::uint8_t* value, std::uint16_t length) override
    {
        // One fetch in ten reports a null field and writes nothing to value.
        if (gen_.Chance(10)) {
            return kNull;
        }
        // The field is filled with one random byte, and its last byte is made NUL when length is
        // above 0; a length of 0 writes nothing.
        std::memset(value, static_cast<int>(gen_.Below(256)), length);
        if (length > 0) {
            value[length - 1] = 0;
        }
        return Refuse() ? -51 : 0;
    }
    LRESULT BeginUpdate(std::int32_t record, std::int32_t) override
    {
        // Record numbers below 1 are always refused; any others are refused at random.
        return record < 1 || Refuse() ? -52 : 0;
    }
    LRESULT AddNew() override { return Refuse() ? -53 : 0; }
    LRESULT WriteField(std::int32_t, std::uint16_t, const std::uint8_t*, std::uint16_t) override
    {
        return Refuse() ? -54 : 0;
    }
    LRESULT SetFieldNull(std::int32_t) override { return 0; }
    LRESULT EndUpdate() override
    {
        // Meddle runs before the outcome is known, so owner actions happen while the engine is
        // inside its write.
        Meddle();
        if (Refuse()) {
            return -55;
        }
        // On success a record is appended and made current: with 5 records, current_ becomes 5,
        // the 0-based index of the new one.
        records_.push_back(0);
        current_ = Count() - 1;
        return 0;
    }
    void CancelUpdate() override {}
    LRESULT DeleteRecord(std::int32_t record, std::int32_t) override
    {
        // The owner may act first; only then is the record, possibly changed by that action,
        // checked against the current count.
        Meddle();
        if (record < 1 || record > Count() || Refuse()) {
            return -56;
        }
        // The 1-based record number is turned into the 0-based index of the vector.
        records_.erase(records_.begin() + (record - 1));
        return 0;
    }

    // The owner, told of the write, now and then throws the queue away or asks for another run meanwhile.
    std::function<void()> meddle;

private:
    bool Refuse() { return gen_.Chance(3); }
    void Meddle()
    {
        // Meddling happens only when a callback is set, and then in 4 of 100 draws.
        if (meddle && gen_.Chance(4)) {
            meddle();
        }
    }
    Generator& gen_;
    std::vector<int> records_;
    std::int32_t current_ = 0;
};

// Runs grid after grid on shared state: the buffer, the window and drawing fakes, and the records
// whose addresses are passed to the grid, which stay valid for the whole session.
class Session {
public:
    Session(Generator& gen, std::deque<std::string>& trail)
        : gen_(gen), trail_(trail), buffer_(std::make_unique<std::uint8_t[]>(kBufferSize))
    {
        // The buffer starts zeroed, so bytes no draw has written yet read as NUL.
        std::memset(buffer_.get(), 0, kBufferSize);
        for (const MessageEntry& e : MessageTable()) {
            apiMessages_.push_back(e.number);
        }
    }

    // One grid's life: made with a random style, fed messages, destroyed (sometimes by its owner while it
    // tells of a change).
    std::uint64_t RunGrid(std::uint32_t count)
    {
        // Each grid gets a fresh owner, whose replies, callbacks and record of notifications do
        // not carry over.
        owner_ = std::make_unique<TestOwner>();
        owner_->readArguments = gen_.Chance(50);
        // The style is a full random 32-bit word, so any mix of style bits can reach the engine.
        const std::uint32_t style = static_cast<std::uint32_t>(gen_.Engine()());
        // The grid uses the session's window_ fake, so its invalidations, scrolls and default
        // handling are recorded there.
        grid_ = MakeGrid(owner_->hwnd(), style, "", 7, kGridClassName, &window_);
        Note("grid " + std::to_string(++grids_) + ": create style " + Hex(style));
        // The hook is installed before any data source or queue set-up, so row requests made
        // during that set-up are answered too.
        AnswerRowRequests();
        queued_ = false;
        if (gen_.Chance(30)) {
            Note("data source");
            auto source = std::make_shared<RandomSource>(gen_);
            // The source calls back into the session from EndUpdate and DeleteRecord, which lets
            // the owner act in the middle of a write.
            source->meddle = [this] { MeddleInsideAWrite(); };
            SetGridDataSource(grid_, source);
            if (gen_.Chance(50)) {
                QueuedRowCache();
            }
        }
        // Asked for the range of a virtual-memory grid's bar, the owner names a range or, with its owner
        // value set, a row count.
        owner_->replies[TBN_VSCROLLRANGE] = static_cast<LRESULT>(static_cast<std::int32_t>(gen_.Number()));
        const bool meddles = gen_.Chance(20);
        owner_->onNotify = [this, meddles](const Notification& n) {
            // IsWindow is checked before each action because an earlier handler step may already
            // have destroyed the grid.
            if (n.code == TBN_VSCROLLRANGE && gen_.Chance(50) && IsWindow(n.grid)) {
                Note("owner value for the range");
                Send(n.grid, TBM_SETOWNERDATA, gen_.Below(2));
            }
            if (meddles) {
                if (gen_.Chance(3) && IsWindow(n.grid)) {
                    Note("owner writes the pending row");
                    WritePendingRow(n.grid);
                }
                if (gen_.Chance(1) && IsWindow(n.grid)) {
                    Note("owner destroys the grid");
                    DestroyWindow(n.grid);
                }
            }
        };
        std::uint64_t sent = 0;
        // The loop stops early once the grid is gone; sent counts each SendOne, and a whole
        // QueueStep counts as one.
        for (; sent < count && IsWindow(grid_); ++sent) {
            SendOne();
            // Drawing calls are trimmed past 10,000 so that long runs do not grow memory without
            // bound.
            if (dc_.calls.size() > 10000) {
                dc_.calls.clear();
            }
            // The per-message records are cleared after every message, because only the engine's
            // own behaviour under the messages matters here.
            window_.invalidated.clear();
            window_.scrolled.clear();
            window_.defaulted.clear();
            owner_->received.clear();
        }
        if (IsWindow(grid_)) {
            DestroyWindow(grid_);
        }
        // Snapshots not restored belong to the caller, which frees them (used-up ones are refused).
        for (const HBLOCK snapshot : snapshots_) {
            FreeInstance(snapshot);
        }
        snapshots_.clear();
        // The owner goes only after the grid is destroyed, so notifications sent during the
        // destruction still reach a live owner.
        owner_.reset();
        return sent;
    }

private:
    void Note(std::string line)
    {
        trail_.push_back(std::move(line));
        if (trail_.size() > kTrailLength) {
            trail_.pop_front();
        }
    }

    // The raw prefix is 0 to 95 bytes, and Number() values are cut to their low byte. The text
    // goes either at offset 0, overwriting the prefix, or right after it, with its terminating
    // NUL.
    LPARAM Buffer()
    {
        // Random bytes at the start, then a text: an input record or text reads well-formed memory, an
        // output lands in the buffer. The buffer always ends with NUL bytes.
        const std::uint32_t raw = gen_.Below(96);
        for (std::uint32_t i = 0; i < raw; ++i) {
            buffer_[i] = static_cast<std::uint8_t>(gen_.Chance(50) ? gen_.Number() : gen_.Below(256));
        }
        const std::string text = gen_.Text();
        const std::size_t at = gen_.Chance(50) ? 0 : raw;
        std::memcpy(buffer_.get() + at, text.c_str(), text.size() + 1);
        std::memset(buffer_.get() + kBufferSize - 8, 0, 8);
        return reinterpret_cast<LPARAM>(buffer_.get());
    }

    // One pointer argument in eight is null.
    LPARAM PointerOrNull() { return gen_.Chance(8) ? 0 : Buffer(); }

    // The grid window answers the row requests of virtual-memory mode as the control layer would: mostly a
    // row with a key near the one asked with and a value in one of its cells, sometimes none, the same key
    // again, or a key set through TBM_SETVMDATAKEY; now and then the owner resets the rows or the table,
    // leaves the mode, declares the data ready again or destroys the grid inside the request.
    void AnswerRowRequests()
    {
        // engineProc_ keeps the engine's procedure; everything the hook does not answer goes
        // through to it unchanged.
        engineProc_ = SetWindowProc(grid_, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Messages outside the request range, requests the session sends itself, and requests
            // without a record pass straight to the engine.
            if (m < TBM_VMGETROWDATA || m > TBM_VMGETPERCENT || sendingRequest_ || l == 0) {
                return CallWindowProc(engineProc_, h, m, w, l);
            }
            auto& rq = *reinterpret_cast<RowRequest*>(l);
            // Picks 0 to 2 (3%) disturb the grid, 3 to 14 (12%) give no row, 15 to 19 (5%) repeat
            // the key, and 20 to 99 (80%) answer a row.
            const std::uint32_t pick = gen_.Below(100);
            Note("answer " + std::to_string(m) + " key " + Hex(rq.key) + " pick " + std::to_string(pick));
            if (pick < 3) {
                switch (gen_.Below(6)) {
                case 0:
                    Send(h, TBM_RESETROWS);
                    break;
                case 1:
                    Send(h, TBM_RESETTABLE);
                    break;
                case 2:
                    Send(h, TBM_SETSTYLE, 0, static_cast<LPARAM>(gen_.Number()));
                    break;
                case 3:
                    Send(h, TBM_VMREADY, gen_.Below(2), static_cast<LPARAM>(gen_.Number()));
                    break;
                case 4:
                    Send(h, TBM_REMOVEROW, 0);
                    break;
                default:
                    DestroyWindow(h);
                    break;
                }
                return 0; // a cache that may be gone takes no answer
            }
            if (pick < 15) {
                return 0; // no row
            }
            // From here on the request counts as answered.
            rq.result = 0;
            if (pick < 20) {
                return 0; // the same key again: the end of the data answered as a row
            }
            // One answer in twenty gets a random key. Otherwise the key moves by one, and for
            // TBM_VMGETPREV adding 0xFFFFFFFF as unsigned wraps to key minus one, so key 0 becomes
            // -1.
            rq.key = gen_.Chance(5) ? static_cast<std::int32_t>(gen_.Number())
                                    : static_cast<std::int32_t>(static_cast<std::uint32_t>(rq.key) +
                                                                (m == TBM_VMGETPREV ? 0xFFFFFFFFu : 1u));
            if (gen_.Chance(10)) {
                Send(h, TBM_SETVMDATAKEY, 0, static_cast<LPARAM>(gen_.Number()));
            }
            // The target row is read back from the grid and set again with a random wParam below
            // 8, before the value is written into the row.
            Send(h, TBM_SETTARGET, gen_.Below(8), static_cast<LPARAM>(Send(h, TBM_GETTARGETROW)));
            // The value comes from the shared buffer: random bytes then a text, or a text alone.
            Send(h, TBM_SETVALUE, 0, Buffer());
            return 0;
        });
    }

    // Arguments that keep row and column counts within what a run can walk through in a few seconds.
    void Bounded(UINT message, WPARAM& wParam, LPARAM& lParam)
    {
        if (message == TBM_SETROWCOUNT) {
            // Nine counts in ten are below 60; the others may be any extreme.
            const auto count = static_cast<std::int32_t>(gen_.Chance(10) ? gen_.Number() : gen_.Below(60));
            // std::min caps large counts at kMaxRows but lets negative counts through: 0x7FFFFFFF
            // becomes 3000, while -1 stays -1.
            lParam = std::min(count, kMaxRows);
        } else if (message == TBM_SETCOLCOUNT) {
            // Three column counts in a hundred may be extreme; the rest are below 30.
            wParam = gen_.Chance(3) ? static_cast<WPARAM>(gen_.Number()) : gen_.Below(30);
        } else if (message == TBM_SETDATATYPE) {
            lParam = gen_.Chance(80) ? kTypes[gen_.Below(kTypes.size())] : static_cast<LPARAM>(gen_.Number());
        } else if (message == TBM_SETDATALEN) {
            lParam = gen_.Chance(80) ? gen_.Below(60) : static_cast<LPARAM>(gen_.Number());
        }
        // Once the grid holds kMaxRows rows, the row-adding messages are still sent, but with both
        // arguments zeroed.
        if ((message == TBM_INSERTROW || message == TBM_COPYROW || message == TBM_INSERTATCURROW) &&
            Send(grid_, TBM_GETROWCOUNT) >= kMaxRows) {
            wParam = 0;
            lParam = 0;
        }
    }

    // A grid with a row cache bound to the source in queue mode: a few bound columns (some of them not),
    // the marker column as a letter or a picture, the first rows read.
    void QueuedRowCache()
    {
        static constexpr std::array<const char*, 4> kNames{"a", "bb", "ccc", "dddd"};
        Note("queued row cache");
        // TBS_VIRTUALMEM and TBS_EDIT are added to whatever random style the grid already has.
        Send(grid_, TBM_SETSTYLE, 0, Send(grid_, TBM_GETSTYLE) | TBS_VIRTUALMEM | TBS_EDIT);
        // The cache gets 1 to 4 columns, and several columns may share a name.
        const std::uint32_t columns = 1 + gen_.Below(4);
        Send(grid_, TBM_SETCOLCOUNT, columns);
        for (std::uint32_t c = 0; c < columns; ++c) {
            Send(grid_, TBM_SETDATATYPE, c, kTypes[gen_.Below(kTypes.size())]);
            Send(grid_, TBM_SETCOLNAME, c, reinterpret_cast<LPARAM>(kNames[gen_.Below(kNames.size())]));
            // Four columns in five are bound and editable; the rest are editable only.
            Send(grid_, TBM_SETCOLFLAGS, c, gen_.Chance(80) ? TBCS_BOUNDCOL | TBCS_EDIT : TBCS_EDIT);
        }
        const LPARAM flags = kQueueMode | (gen_.Chance(80) ? kQueueMarkerShown : 0) |
                             (gen_.Chance(30) ? kQueueBitmapMarkers : 0);
        Send(grid_, TBM_DBATTACH, 0, flags);
        // The data is declared ready with wParam 0 or 1, so the first rows get read.
        Send(grid_, TBM_VMREADY, gen_.Below(2), 0);
        queued_ = true;
    }

    // What an owner may do inside a write of the queue: reset the rows or the table, attach again, detach,
    // ask for another run, change a row, or destroy the grid.
    void MeddleInsideAWrite()
    {
        // The grid may already be gone when the source calls back, for example after an earlier
        // meddle destroyed it.
        if (!IsWindow(grid_)) {
            return;
        }
        const std::uint32_t pick = gen_.Below(7);
        Note("owner inside a write " + std::to_string(pick));
        switch (pick) {
        case 0:
            Send(grid_, TBM_RESETROWS);
            break;
        case 1:
            Send(grid_, TBM_RESETTABLE);
            break;
        case 2:
            Send(grid_, TBM_DBATTACH, 0, kQueueMode | kQueueMarkerShown);
            break;
        case 3:
            Send(grid_, TBM_DBDETACH, gen_.Below(2));
            break;
        case 4:
            Send(grid_, TBM_VMQUEUEOP);
            break;
        case 5:
            // QueueStep may itself write to the source, which can call back here, so meddling can
            // nest.
            QueueStep();
            break;
        default:
            DestroyWindow(grid_);
            break;
        }
    }

    // One step of what a user and an owner do with a queued row cache: edits, deletions, insertions and
    // cell flags of cached rows, scrolling, refetches by record number (also 0, negative and far beyond the
    // cache), queue runs and detaching.
    void QueueStep()
    {
        // The row count is at least 1, and the row is drawn from 0 to the count inclusive, one
        // past the last: with 5 rows, row is 0 to 5.
        const auto rows = static_cast<std::int32_t>(std::max<LRESULT>(Send(grid_, TBM_GETROWCOUNT), 1));
        const std::int32_t row = static_cast<std::int32_t>(gen_.Below(static_cast<std::uint32_t>(rows) + 1));
        const std::uint32_t pick = gen_.Below(10);
        Note("queue step " + std::to_string(pick) + " row " + std::to_string(row));
        switch (pick) {
        case 0:
            Send(grid_, TBM_VMQUEUEOP);
            break;
        case 1: {
            // These record numbers include 0, -1, the largest int32 and 250, which a source of at
            // most 299 records may or may not hold.
            static constexpr std::array<LPARAM, 6> kRecords{-1, 0, 1, 2, 250, 0x7FFFFFFF};
            const LPARAM record = gen_.Chance(50) ? kRecords[gen_.Below(kRecords.size())]
                                                  : static_cast<LPARAM>(gen_.Below(400));
            // Sends TBM_DBFETCHROW or one of the two message numbers that follow it.
            Send(grid_, TBM_DBFETCHROW + gen_.Below(3), 0, record);
            break;
        }
        case 2:
            Send(grid_, TBM_DBDETACH, gen_.Below(2));
            break;
        case 3: {
            static constexpr std::array<std::uint16_t, 7> kCodes{
                SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM, SB_THUMBTRACK};
            // The scroll code goes in the low word, and a position from 0 to 100 in the high word.
            Send(grid_, WM_VSCROLL,
                 static_cast<WPARAM>(MAKELONG(kCodes[gen_.Below(kCodes.size())], gen_.Below(101))));
            break;
        }
        case 4: {
            // One cell flag word per column, as the message reads them; flags only in the first columns, so
            // that a grid of thousands of columns keeps a short cell chain.
            const auto columns = static_cast<std::size_t>(std::max<LRESULT>(Send(grid_, TBM_GETCOLCOUNT), 0));
            // The words start at offset 0 of the shared buffer, overwriting whatever the last
            // Buffer call left there.
            auto* words = reinterpret_cast<std::uint16_t*>(buffer_.get());
            for (std::size_t c = 0; c < columns; ++c) {
                words[c] = c < 16 ? static_cast<std::uint16_t>(gen_.Below(4)) : 0;
            }
            Send(grid_, TBM_SETTARGET, 0, row);
            Send(grid_, TBM_SETROWCELLATTRS, 0, reinterpret_cast<LPARAM>(words));
            break;
        }
        case 5:
            Send(grid_, TBM_SETTARGET, 0, row);
            Send(grid_, TBM_REMOVEROW);
            break;
        case 6:
            // In half of the insertions the target is -2 instead of a row.
            Send(grid_, TBM_SETTARGET, 0, gen_.Chance(50) ? -2 : row);
            Send(grid_, TBM_INSERTROW, 0, 0);
            break;
        case 7:
            WritePendingRow(grid_);
            break;
        default: {
            // An edit of a cell, as the operator makes it.
            Send(grid_, TBM_SETCURCELL, gen_.Below(4), row);
            Send(grid_, TBM_EDITCOMMAND, 1);
            const HWND editor = static_cast<HWND>(Send(grid_, TBM_GETEDITHWND));
            // Opening the editor may notify the owner, and the owner may destroy the grid, so both
            // the editor and the grid are checked.
            if (editor != 0 && IsWindow(grid_)) {
                // The edit's text is changed through the fake editor host, between the two
                // TBM_EDITCOMMAND calls.
                Platform().editors->SetText(editor, gen_.Text());
                Send(grid_, TBM_EDITCOMMAND, 2);
            }
            break;
        }
        }
    }

    void SendOne()
    {
        // With a queued row cache, a quarter of the steps go to QueueStep instead of a single
        // message.
        if (queued_ && gen_.Chance(25)) {
            QueueStep();
            return;
        }
        UINT message = 0;
        // Both arguments start as random numbers; each branch below replaces only what its message
        // needs.
        WPARAM wParam = static_cast<WPARAM>(gen_.Number());
        LPARAM lParam = static_cast<LPARAM>(gen_.Number());
        HWND target = grid_;
        const std::uint32_t pick = gen_.Below(100);
        // Picks 0 to 69 send an API message, 70 to 79 a key, and 80 to 99 a window or mouse
        // message.
        if (pick < 70) {
            message = apiMessages_[gen_.Below(apiMessages_.size())];
            if (PointerMessages().count(message)) {
                lParam = PointerOrNull();
            }
            // These messages get a ColumnDefinitionLong even though some are also in
            // PointerMessages; this later assignment wins.
            if (message == TBM_INSERTCOL || message == TBM_GETCOLDEF || message == TBM_SETCOLDEF) {
                lParam = LongDefinition();
            } else if (message == TBM_SETTABLEDEF) {
                TableDefinition(wParam, lParam);
            } else if (message == TBM_GETTABLEDEFARRAYS || message == TBM_SETTABLEDEFARRAYS) {
                lParam = Arrays(message == TBM_SETTABLEDEFARRAYS);
            } else if (message == TBM_RESTORELAYOUT || message == TBM_FREELAYOUT) {
                // In 70 of 100 cases a handle from an earlier snapshot is reused, possibly one
                // already restored or freed; otherwise lParam keeps its random number.
                if (!snapshots_.empty() && gen_.Chance(70)) {
                    lParam = static_cast<LPARAM>(snapshots_[gen_.Below(snapshots_.size())]);
                }
            } else if (message == TBM_DBADDFIELD) {
                lParam = FieldRecord();
            } else if (message == TBM_GETCELLATPOINT) {
                lParam = CellAtPoint();
            } else if (message == TBM_DRAW) {
                wParam = gen_.Chance(90) ? reinterpret_cast<WPARAM>(&dc_) : 0;
                lParam = gen_.Chance(50) ? 0 : Rect();
            } else if (message == TBM_DRAWPANEPART) {
                lParam = gen_.Chance(90) ? reinterpret_cast<LPARAM>(&dc_) : 0;
            }
            // Bounded runs last, so its caps override whatever the branches above chose.
            Bounded(message, wParam, lParam);
        } else if (pick < 80) {
            message = WM_KEYDOWN;
            wParam = kKeys[gen_.Below(kKeys.size())];
            lParam = 1;
            // A set high bit (0x8000) reports the key as down through GetKeyState; both keys are
            // reset on every key step.
            window_.keys[VK_SHIFT] = gen_.Chance(20) ? static_cast<std::int16_t>(0x8000) : 0;
            window_.keys[VK_CONTROL] = gen_.Chance(10) ? static_cast<std::int16_t>(0x8000) : 0;
            // When an editor is open, half of the key messages go to the editor instead of the
            // grid.
            const HWND editor = static_cast<HWND>(Send(grid_, TBM_GETEDITHWND));
            if (editor != 0 && gen_.Chance(50)) {
                target = editor;
            }
            if (gen_.Chance(40)) {
                message = WM_CHAR;
                // Eight characters in ten are lowercase letters, one is 0xE4, and one is any code
                // point below 0x110000.
                wParam = gen_.Chance(80)   ? 'a' + gen_.Below(26)
                         : gen_.Chance(50) ? 0xE4
                                           : gen_.Below(0x110000);
            }
        } else {
            message = gen_.Chance(80) ? kWindowMessages[gen_.Below(kWindowMessages.size())]
                                      : kMouseMessages[gen_.Below(kMouseMessages.size())];
            WindowArguments(message, wParam, lParam);
        }
        Note(std::to_string(message) + " " + Hex(static_cast<std::int64_t>(wParam)) + " " + Hex(lParam) +
             (target != grid_ ? " (editor)" : ""));
        // The flag is set only around request messages the session sends itself, so the hook
        // passes those to the engine instead of answering them.
        sendingRequest_ = message >= TBM_VMGETROWDATA && message <= TBM_VMGETPERCENT;
        const LRESULT result = Send(target, message, wParam, lParam);
        sendingRequest_ = false;
        // Only a positive result is kept as a snapshot handle; RunGrid frees the kept handles
        // after the grid is destroyed.
        if (message == TBM_SNAPSHOTLAYOUT && result > 0) {
            snapshots_.push_back(static_cast<HBLOCK>(result));
        }
    }

    void WindowArguments(UINT message, WPARAM& wParam, LPARAM& lParam)
    {
        // One point in ten uses extreme numbers, cut to 16 bits each, so it may lie far outside
        // the 300 by 200 client area.
        const auto point = [this] {
            const bool extreme = gen_.Chance(10);
            const auto x = static_cast<std::uint16_t>(extreme ? gen_.Number() : gen_.Below(320));
            const auto y = static_cast<std::uint16_t>(extreme ? gen_.Number() : gen_.Below(220));
            return static_cast<LPARAM>(MAKELONG(x, y));
        };
        switch (message) {
        case WM_SIZE:
            lParam = gen_.Chance(20) ? static_cast<LPARAM>(gen_.Number()) : point();
            break;
        case WM_SETFONT:
            font_.lfHeight = static_cast<std::int32_t>(gen_.Chance(20) ? gen_.Number() : gen_.Below(40));
            font_.lfWeight = static_cast<std::int32_t>(gen_.Below(1000));
            // One WM_SETFONT in five passes a null font; font_ stays alive for the whole session.
            wParam = gen_.Chance(80) ? reinterpret_cast<WPARAM>(&font_) : 0;
            break;
        case WM_ERASEBKGND:
        case WM_NCPAINT:
            wParam = reinterpret_cast<WPARAM>(&dc_);
            break;
        case WM_NCCALCSIZE:
            lParam = gen_.Chance(90) ? Rect() : 0;
            break;
        case WM_TIMER:
            // Four timer messages in five carry id 1; the rest keep their random wParam.
            wParam = gen_.Chance(80) ? 1 : wParam;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The low word is a scroll code from 0 to 8, and the high word a position, usually
            // below 400.
            wParam = MAKELONG(static_cast<std::uint16_t>(gen_.Below(9)),
                              static_cast<std::uint16_t>(gen_.Chance(20) ? gen_.Number() : gen_.Below(400)));
            lParam = static_cast<LPARAM>(gen_.Chance(50) ? 0 : gen_.Number());
            break;
        default:
            // The range covers every message from WM_MOUSEMOVE to WM_RBUTTONDBLCLK, including
            // WM_LBUTTONDOWN and all of kMouseMessages.
            if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) {
                wParam = gen_.Below(16);
                lParam = point();
                // The pointer is moved to the same point, so GetCursorPos agrees with the message:
                // lParam 0x00140032 gives x 50 and y 20.
                window_.pointer = {LOWORD(static_cast<std::uintptr_t>(lParam)),
                                   HIWORD(static_cast<std::uintptr_t>(lParam))};
            }
            break;
        }
    }

    LPARAM Rect()
    {
        // The rectangle sits 4096 bytes into the buffer, away from the words and prefix written at
        // its start.
        auto* r = reinterpret_cast<RECT*>(buffer_.get() + 4096);
        // One draw decides for all four coordinates, so a rectangle is either wholly small or
        // wholly extreme, and may be inverted.
        const bool extreme = gen_.Chance(20);
        const auto coordinate = [&] {
            return static_cast<std::int32_t>(extreme ? gen_.Number() : gen_.Below(400));
        };
        *r = RECT{coordinate(), coordinate(), coordinate(), coordinate()};
        return reinterpret_cast<LPARAM>(r);
    }

    // A field of TBM_DBADDFIELD: a text name (or none), a field type of the mapping or any, any size.
    LPARAM FieldRecord()
    {
        // One field record in twenty is null.
        if (gen_.Chance(5)) {
            return 0;
        }
        texts_[0] = gen_.Text();
        // The name points into texts_[0], which stays valid until the next FieldRecord or
        // LongDefinition overwrites it.
        field_.name = gen_.Chance(10) ? nullptr : texts_[0].c_str();
        field_.type = static_cast<std::uint16_t>(gen_.Chance(70) ? gen_.Below(30) : gen_.Number());
        field_.size = static_cast<std::uint16_t>(gen_.Chance(70) ? gen_.Below(300) : gen_.Number());
        return reinterpret_cast<LPARAM>(&field_);
    }

    LPARAM LongDefinition()
    {
        if (gen_.Chance(5)) {
            return 0;
        }
        auto& d = definition_;
        d = ColumnDefinitionLong{};
        // Four versions in five are 25 to 31; the rest are any number.
        d.version = static_cast<std::int16_t>(gen_.Chance(80) ? 25 + gen_.Below(7) : gen_.Number());
        d.flags = static_cast<std::uint16_t>(gen_.Number());
        d.dataType =
            static_cast<std::int16_t>(gen_.Chance(80) ? kTypes[gen_.Below(kTypes.size())] : gen_.Number());
        d.dataLen = static_cast<std::uint16_t>(gen_.Chance(80) ? gen_.Below(60) : gen_.Number());
        d.width = static_cast<std::int16_t>(gen_.Number());
        d.editFlags = static_cast<std::uint32_t>(gen_.Number());
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            // A getter writes up to a text buffer's size into each text it is given.
            texts_[i] = gen_.Text();
            // resize pads shorter texts with NUL bytes up to kTextBufferSize, so a 10-byte text
            // grows to that size and longer texts keep their length.
            texts_[i].resize(std::max(texts_[i].size(), kTextBufferSize));
        }
        // Each of the five text pointers is null in one case out of five.
        char** fields[5] = {&d.format, &d.heading, &d.name, &d.list, &d.defVal};
        for (std::size_t i = 0; i < 5; ++i) {
            *fields[i] = gen_.Chance(20) ? nullptr : texts_[i].data();
        }
        return reinterpret_cast<LPARAM>(&d);
    }

    // A table definition: the grid's own record, now and then with a few bytes changed, or random bytes;
    // its size given or not.
    void TableDefinition(WPARAM& wParam, LPARAM& lParam)
    {
        lParam = Buffer();
        if (gen_.Chance(60)) {
            // In 60 of 100 cases the buffer first holds the grid's own definition, then up to
            // three of its bytes, within the reported size, are changed.
            Send(grid_, TBM_GETTABLEDEF, 0, lParam);
            const auto size =
                static_cast<std::uint32_t>(std::max<LRESULT>(Send(grid_, TBM_GETTABLEDEFSIZE), 1));
            for (std::uint32_t i = gen_.Below(4); i > 0; --i) {
                buffer_[gen_.Below(size)] = static_cast<std::uint8_t>(gen_.Below(256));
            }
        }
        // The size is either 0 or any value below the buffer's size.
        wParam = gen_.Chance(50) ? 0 : gen_.Below(kBufferSize);
    }

    LPARAM Arrays(bool set)
    {
        if (gen_.Chance(5)) {
            return 0;
        }
        arrays_ = TableDefinitionArrays{};
        arrays_.version = static_cast<std::int16_t>(gen_.Chance(80) ? 25 + gen_.Below(7) : gen_.Number());
        arrays_.columnCount = static_cast<std::int16_t>(gen_.Chance(80) ? gen_.Below(12) : gen_.Number());
        // TBS_VIRTUALMEM is always cleared from the style.
        arrays_.style = static_cast<std::uint16_t>(gen_.Number()) & ~TBS_VIRTUALMEM;
        arrays_.rowLabelWidth = static_cast<std::int32_t>(gen_.Chance(80) ? gen_.Below(200) : gen_.Number());
        arrays_.options = static_cast<std::uint32_t>(gen_.Number());
        arrays_.rowLabelFlags = static_cast<std::uint16_t>(gen_.Number());
        arrays_.rowResize = static_cast<std::uint16_t>(gen_.Below(4));
        if (gen_.Chance(50)) {
            // Room for every column a getter may write, or a setter may read.
            const auto wanted = static_cast<std::size_t>(
                std::max<LRESULT>(set ? arrays_.columnCount : 0, Send(grid_, TBM_GETCOLCOUNT)));
            columns_.assign(wanted, ColumnDefinitionLong{});
            for (ColumnDefinitionLong& d : columns_) {
                d.dataType = static_cast<std::int16_t>(kTypes[gen_.Below(kTypes.size())]);
                d.dataLen = static_cast<std::uint16_t>(gen_.Below(60));
                d.width = static_cast<std::int16_t>(gen_.Below(100));
                d.flags = static_cast<std::uint16_t>(gen_.Number());
            }
            // Without this branch, columns stays null, as the fresh record left it.
            arrays_.columns = columns_.data();
        }
        return reinterpret_cast<LPARAM>(&arrays_);
    }

    LPARAM CellAtPoint()
    {
        point_ = CellAtPointRecord{};
        point_.x = static_cast<std::int16_t>(gen_.Chance(20) ? gen_.Number() : gen_.Below(320));
        point_.y = static_cast<std::int16_t>(gen_.Chance(20) ? gen_.Number() : gen_.Below(220));
        // Each output pointer is null in one case out of five.
        point_.pane = gen_.Chance(80) ? &pane_ : nullptr;
        point_.row = gen_.Chance(80) ? &row_ : nullptr;
        point_.column = gen_.Chance(80) ? &column_ : nullptr;
        // One record in twenty is replaced by a null lParam.
        return gen_.Chance(5) ? 0 : reinterpret_cast<LPARAM>(&point_);
    }

    Generator& gen_;
    std::deque<std::string>& trail_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::vector<UINT> apiMessages_;
    FakeWindowServices window_;
    FakeDeviceContext dc_;
    std::unique_ptr<TestOwner> owner_;
    HWND grid_ = 0;
    WindowProc engineProc_;
    // Only SendOne sets this, and only around its own request messages.
    bool sendingRequest_ = false; // the run itself sends a row request: the engine answers it
    LOGFONT font_{};
    ColumnDefinitionLong definition_{};
    TableDefinitionArrays arrays_{};
    std::vector<ColumnDefinitionLong> columns_;
    std::vector<HBLOCK> snapshots_;
    std::array<std::string, 5> texts_;
    FieldDescription field_;
    CellAtPointRecord point_{};
    std::uint16_t pane_ = 0;
    std::int32_t row_ = 0;
    std::uint16_t column_ = 0;
    // This is reset for each grid; it makes SendOne mix QueueStep into the message stream.
    bool queued_ = false; // the grid was made a queued row cache
    std::uint32_t grids_ = 0;
};

} // namespace

MessageFuzzer::MessageFuzzer(std::uint64_t seed) : seed_(seed)
{
}

// The do-while runs at least one grid even when the duration is zero or already over; each grid
// gets 50 to 2049 messages.
FuzzResult MessageFuzzer::Run(std::chrono::milliseconds duration)
{
    Generator gen(seed_);
    Session session(gen, trail_);
    FuzzResult result;
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        result.messages += session.RunGrid(50 + gen.Below(2000));
        ++result.grids;
    } while (std::chrono::steady_clock::now() < end);
    return result;
}

// Exactly the given number of grids run, none for 0, so the run does not depend on time.
FuzzResult MessageFuzzer::RunGrids(std::uint32_t grids)
{
    Generator gen(seed_);
    Session session(gen, trail_);
    FuzzResult result;
    for (; result.grids < grids; ++result.grids) {
        result.messages += session.RunGrid(50 + gen.Below(2000));
    }
    return result;
}

namespace {

// This is the fuzzer whose trail PrintTrail writes; while it is null, nothing is printed.
const MessageFuzzer* printed = nullptr;

void PrintTrail()
{
    if (printed) {
        std::fprintf(stderr, "Seed and last messages (number wParam lParam, hex):\n%s",
                     printed->Trail().c_str());
    }
}

} // namespace

// The declaration is weak, so its address is null when no sanitizer runtime provides it, and that
// is checked before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

// Prints the installed fuzzer's trail on demand, and nothing when no fuzzer is installed.
void PrintLastTrail()
{
    PrintTrail();
}

void InstallTrailPrinter(const MessageFuzzer* fuzzer)
{
    // Passing null clears the fuzzer and, when the sanitizer is present, unregisters the callback
    // as well.
    printed = fuzzer;
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(fuzzer ? PrintTrail : nullptr);
    }
}

std::string MessageFuzzer::Trail() const
{
    // The seed comes first, then each trail line ends with a newline, oldest first.
    std::string text = "seed " + std::to_string(seed_) + "\n";
    for (const std::string& line : trail_) {
        text += line + "\n";
    }
    return text;
}

} // namespace tabulon::test
