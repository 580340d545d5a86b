// Data binding in the engine: columns bound to the fields of a data source by name, the rows loaded and
// fetched again by record number, the pending change of an edited or added row written to the record it
// came from, queue mode with its marker column, and the virtual-memory rows of a bound grid.
#include "support/GridTestKit.h"

#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/VirtualRows.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <optional>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Records of two fields, "Nr" (a number) and "Name" (a text, NULL allowed), each with its own key.
class MemorySource final : public DataSource {
public:
    // One record. The key stays with the record while others are added or erased; nr is field 0
    // and name is field 1, with an empty optional standing for NULL.
    struct Record {
        std::int32_t key = 0;
        std::int32_t nr = 0;
        std::optional<std::string> name;
    };
    // Kept in order, so record number n (counting from 1) is records[n - 1].
    std::vector<Record> records;
    std::int32_t failKey = -1;     // EndUpdate and DeleteRecord of this key fail, as a constraint would
    std::vector<std::string> log;  // what was written, in order
    std::function<void()> onWrite; // runs as a write is stored, before it is

    // Builds n records with keys from 100, nr 0, 10, 20 and so on, and names "Name 0", "Name 1",
    // and so on; record 3, for example, has key 102 and nr 20.
    explicit MemorySource(int n = 5)
    {
        for (int i = 0; i < n; ++i) {
            records.push_back({100 + i, i * 10, "Name " + std::to_string(i)});
        }
    }

    std::optional<std::int32_t> claimedCount; // what Count() answers instead of the true number

    // claimedCount changes only this answer. Position and the fetches still go by the real
    // records, so a test can hand the grid a wrong count.
    std::int32_t Count() override { return claimedCount.value_or(RecordCount()); }
    std::int32_t RecordCount() const { return static_cast<std::int32_t>(records.size()); }
    // Record numbers count from 1. Anything outside 1..RecordCount() answers kEndOfData, which is
    // where a load that reads until the end stops.
    LRESULT Position(std::int32_t record) override
    {
        if (record < 1 || record > RecordCount()) {
            return kEndOfData;
        }
        current_ = record - 1;
        return 0;
    }
    // Meaningful only after a successful Position or a stored write, which set current_.
    std::int32_t CurrentKey() override { return records[static_cast<std::size_t>(current_)].key; }
    // Gives the field numbers for the grid's column names: "Nr" is 0, "Name" 1, any other name -1,
    // so a column like "Note" stays unbound.
    LRESULT BindField(std::string_view name) override { return name == "Nr" ? 0 : name == "Name" ? 1 : -1; }
    // Copies a field of the current record. Nr goes as 4 bytes into an INT4 buffer; Name goes as a
    // NUL-terminated text cut to length - 1 bytes. A missing name answers kNull; any other field
    // or type answers -60.
    LRESULT FetchField(std::int32_t field, std::uint16_t type, std::uint8_t* value,
                       std::uint16_t length) override
    {
        const Record& r = records[static_cast<std::size_t>(current_)];
        if (field == 0 && type == TBT_INT4 && length >= 4) {
            std::memcpy(value, &r.nr, 4);
            return 0;
        }
        if (field == 1 && type == TBT_ZSTRING) {
            if (!r.name) {
                return kNull;
            }
            const std::size_t n = std::min<std::size_t>(r.name->size(), length - 1u);
            std::memcpy(value, r.name->data(), n);
            value[n] = 0;
            return 0;
        }
        return -60;
    }
    // Stages a copy of the record to change, found by its key; only when the grid passes kNoKey
    // does the record number pick it. With neither match nothing is staged and -61 answers, so a
    // key that was erased fails even with a valid record number.
    LRESULT BeginUpdate(std::int32_t record, std::int32_t key) override
    {
        staging_.reset();
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].key == key) {
                staging_ = records[i];
                target_ = static_cast<std::int32_t>(i);
            }
        }
        if (!staging_ && key == kNoKey && record >= 1 && record <= RecordCount()) {
            staging_ = records[static_cast<std::size_t>(record - 1)];
            target_ = record - 1;
        }
        return staging_ ? 0 : -61;
    }
    // Stages a new record with the next key from 900 on and no name; target -1 marks it as an add
    // for EndUpdate.
    LRESULT AddNew() override
    {
        staging_ = Record{nextKey_++, 0, std::nullopt};
        target_ = -1;
        return 0;
    }
    // Writes into the staged copy only; nothing reaches records until EndUpdate. Field 0 takes 4
    // bytes, any other field a NUL-terminated text.
    LRESULT WriteField(std::int32_t field, std::uint16_t, const std::uint8_t* value, std::uint16_t) override
    {
        if (field == 0) {
            std::memcpy(&staging_->nr, value, 4);
        } else {
            staging_->name = reinterpret_cast<const char*>(value);
        }
        return 0;
    }
    LRESULT SetFieldNull(std::int32_t field) override
    {
        if (field == 1) {
            staging_->name.reset();
        }
        return 0;
    }
    // onWrite runs before the staged record is stored, so a test can act inside a write. A key
    // equal to failKey drops the staging and answers -70, leaving records as they were. A success
    // logs "add" or "update" with the key and stores the copy.
    LRESULT EndUpdate() override
    {
        if (onWrite) {
            onWrite();
        }
        if (!staging_ || staging_->key == failKey) {
            staging_.reset();
            return -70;
        }
        log.push_back((target_ < 0 ? "add " : "update ") + std::to_string(staging_->key));
        if (target_ < 0) {
            records.push_back(*staging_);
            current_ = RecordCount() - 1;
        } else {
            records[static_cast<std::size_t>(target_)] = *staging_;
            current_ = target_;
        }
        staging_.reset();
        return 0;
    }
    void CancelUpdate() override { staging_.reset(); }
    // Finds the record by key, or by number when the key is kNoKey. failKey answers -71 without
    // removing anything. A success logs "delete" and erases, which moves every later record down
    // one index.
    LRESULT DeleteRecord(std::int32_t record, std::int32_t key) override
    {
        if (onWrite) {
            onWrite();
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].key == key || (key == kNoKey && static_cast<std::int32_t>(i) == record - 1)) {
                if (records[i].key == failKey) {
                    return -71;
                }
                log.push_back("delete " + std::to_string(records[i].key));
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
                return 0;
            }
        }
        return -61;
    }

private:
    // Index, from 0, of the record the last Position or stored write reached.
    std::int32_t current_ = 0;
    // The record being written; empty when no write is open.
    std::optional<Record> staging_;
    // Index the staged record replaces, or -1 for a new one.
    std::int32_t target_ = -1;
    // Keys handed out by AddNew: 900, 901 and so on.
    std::int32_t nextKey_ = 900;
};

// A grid with the columns "Nr" (bound), "Name" (bound) and "Note" (its own), bound to a memory source.
struct BoundGrid {
    // Declared first, so it is built before and destroyed after the window services, owner and
    // grid that follow.
    EngineKit kit;
    FakeWindowServices window;
    TestOwner owner;
    HWND grid = 0;
    std::shared_ptr<MemorySource> source;

    // Three columns: Nr as INT4, Name as a zero-terminated text of 12 bytes, and Note. Only the
    // first two are bound and editable, and the size message gives the grid a 300 by 200 area.
    explicit BoundGrid(int records = 5, std::uint32_t flags = 0, std::uint32_t style = 0)
        : source(std::make_shared<MemorySource>(records))
    {
        grid = MakeGrid(owner.hwnd(), style | TBS_EDIT, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 3);
        Send(grid, TBM_SETDATATYPE, 0, TBT_INT4);
        Send(grid, TBM_SETDATATYPE, 1, TBT_ZSTRING);
        Send(grid, TBM_SETDATALEN, 1, 12);
        const char* names[] = {"Nr", "Name", "Note"};
        for (WPARAM c = 0; c < 3; ++c) {
            Send(grid, TBM_SETCOLNAME, c, Ptr(names[c]));
            if (c < 2) {
                Send(grid, TBM_SETCOLFLAGS, c, TBCS_BOUNDCOL | TBCS_EDIT);
            }
        }
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        SetGridDataSource(grid, source);
        // The flags choose queue mode and the marker column; the answer is kept for the tests that
        // check it.
        attachResult = Send(grid, TBM_DBATTACH, 0, static_cast<LPARAM>(flags));
        // Without a row cache this call reads every record into the grid's rows, so each such test
        // starts with all rows loaded. A cached grid waits for TBM_VMREADY instead.
        if (!(style & TBS_VIRTUALMEM)) {
            Send(grid, TBM_DBDETACH, kDetachWriteBack, 0);
        }
        // The setup's notifications are dropped, so the tests' counts cover only what they do.
        owner.received.clear();
    }
    // Assigned in the constructor body; it holds 0 until then.
    LRESULT attachResult = 0;

    std::int32_t Rows() const { return static_cast<std::int32_t>(Send(grid, TBM_GETROWCOUNT)); }
    // Reads the int of column 0 in the row through the target cell; -1 comes back if the grid
    // leaves the buffer untouched.
    std::int32_t Nr(std::int32_t row) const
    {
        std::int32_t v = -1;
        Send(grid, TBM_SETTARGET, 0, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&v));
        return v;
    }
    // The NULL flag, bit 0, is checked first, and a NULL cell answers "NULL" without its value
    // being read.
    QString Name(std::int32_t row) const
    {
        char text[16] = {};
        Send(grid, TBM_SETTARGET, 1, row);
        if (Send(grid, TBM_GETNULLFLAG, 0) & 1) {
            return QStringLiteral("NULL");
        }
        Send(grid, TBM_GETVALUE, 0, Ptr(text));
        return QString::fromUtf8(text);
    }
    // An edit of the Nr cell of the row, as the operator makes it.
    void EditNr(std::int32_t row, const char* text)
    {
        // Makes the Nr cell current, opens its editor with command 1, puts the text in and ends
        // the edit with command 2. The cell then holds the value, and in a bound grid its row
        // becomes the pending one.
        Send(grid, TBM_SETCURCELL, 0, row);
        Send(grid, TBM_EDITCOMMAND, 1, 0);
        window.keys.clear();
        const HWND editor = static_cast<HWND>(Send(grid, TBM_GETEDITHWND));
        Platform().editors->SetText(editor, text);
        Send(grid, TBM_EDITCOMMAND, 2, 0);
    }
    // Saved copies of queued rows the grid holds.
    std::size_t SavedCopies() const
    {
        // Reaches into the grid's instance block, whose handle sits at window word 0, to count the
        // saved row copies in use.
        return LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)))->binding.savedRows.InUse();
    }
    // A grid with a row cache: the first rows are read, every edit and deletion waits in the queue.
    void ReadyCachedQueue()
    {
        // Readies the row cache, which reads its first rows from the source; the notifications of
        // that read are dropped.
        Send(grid, TBM_VMREADY, 0, 0);
        owner.received.clear();
    }
    void Scroll(int how, int position = 0) const
    {
        // MAKELONG packs the scroll code into the low word and the thumb position into the high
        // word.
        Send(grid, WM_VSCROLL, static_cast<WPARAM>(MAKELONG(how, position)), 0);
    }
    void RemoveRow(std::int32_t row) const
    {
        // Goes through the target row; in queue mode a bound row is only marked.
        Send(grid, TBM_SETTARGET, 0, row);
        Send(grid, TBM_REMOVEROW, 0);
    }
    // Column 3 is the marker column that queue mode with kQueueMarkerShown adds. Its first
    // character is 'U', 'D' or 'A' for a changed, deleted or added row, and '\0' for a row not
    // queued.
    char Marker(std::int32_t row) const
    {
        char text[4] = {};
        Send(grid, TBM_SETTARGET, 3, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(text));
        return text[0];
    }
};

} // namespace

class TestDataBinding : public QObject {
    Q_OBJECT

private slots:
    void loadBindsByNameAndReadsEveryRecord();
    void loadTakesTheRecordsThereAreWhateverTheCount_data();
    void loadTakesTheRecordsThereAreWhateverTheCount();
    void editIsWrittenToTheRecordItCameFrom();
    void failingWriteStaysPendingAndDetachChooses_data();
    void failingWriteStaysPendingAndDetachChooses();
    void rowCellFlagsAreWrittenBack();
    void fetchByRecordNumber_data();
    void fetchByRecordNumber();
    void addFieldMapsTheFieldType_data();
    void addFieldMapsTheFieldType();
    void queueModeWritesOnRequest();
    void queueRunStopsAtAFailingWrite_data();
    void queueRunStopsAtAFailingWrite();
    void virtualRowsComeFromTheSource();
    void cachedQueueKeepsRowsThatScrollAway();
    void cachedQueueDeletesAndAdds();
    void cachedFetchByRecordNumber_data();
    void cachedFetchByRecordNumber();
    void cachedDetachWritesOrDrops_data();
    void cachedDetachWritesOrDrops();
    void ownerThrowsTheQueueAwayInsideARequest_data();
    void ownerThrowsTheQueueAwayInsideARequest();
    void ownerResetsInsideAWrite_data();
    void ownerResetsInsideAWrite();
    void rowWithoutValuesIsQueuedInACache();
};

void TestDataBinding::loadBindsByNameAndReadsEveryRecord()
{
    // Row r holds record index r, so Nr(r) is r * 10.
    BoundGrid t;
    // Record index 2's name becomes NULL before the rows are read again.
    t.source->records[2].name.reset();
    Send(t.grid, TBM_DBDETACH, kDetachWriteBack, 0);
    QCOMPARE(t.Rows(), 5);
    QCOMPARE(t.owner.Count(TBN_ROWFETCHED), 5);
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(t.Nr(r), r * 10);
    }
    QCOMPARE(t.Name(1), QStringLiteral("Name 1"));
    QCOMPARE(t.Name(2), QStringLiteral("NULL"));
    // Fetched again, a NULL that got a value loses its flag, and a value that became NULL gets it.
    t.source->records[2].name = "Wieder";
    t.source->records[1].name.reset();
    // Record numbers count from 1: record 3 is row 2, record 2 is row 1.
    QCOMPARE(Send(t.grid, TBM_DBFETCHROW, 0, 3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_DBFETCHROW, 0, 2), LRESULT{0});
    QCOMPARE(t.Name(2), QStringLiteral("Wieder"));
    QCOMPARE(t.Name(1), QStringLiteral("NULL"));
    // The column named after no field stays the grid's own: its values never go to the source.
    Send(t.grid, TBM_SETTARGET, 2, 3);
    QCOMPARE(Send(t.grid, TBM_SETVALUE, 0, Ptr("x")), LRESULT{3});
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    QVERIFY(t.source->log.empty());
    // No source: attaching fails.
    BoundGrid none(0);
    // With no data source, attach and the queue run both answer -1.
    SetGridDataSource(none.grid, nullptr);
    QCOMPARE(Send(none.grid, TBM_DBATTACH, 0, 0), LRESULT{-1});
    QCOMPARE(Send(none.grid, TBM_VMQUEUEOP), LRESULT{-1});
}

void TestDataBinding::loadTakesTheRecordsThereAreWhateverTheCount_data()
{
    QTest::addColumn<int>("claimed");
    QTest::newRow("the true count") << 4;
    QTest::newRow("fewer") << 1;
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -7;
    // Even a claim of 0x7FFFFFFF records loads just the four there are.
    QTest::newRow("more than memory holds") << 0x7FFFFFFF;
}

void TestDataBinding::loadTakesTheRecordsThereAreWhateverTheCount()
{
    // The count a source gives only prepares room for the rows: the load reads until the records end.
    QFETCH(int, claimed);
    BoundGrid t(4);
    t.source->claimedCount = claimed;
    QCOMPARE(Send(t.grid, TBM_DBDETACH, kDetachWriteBack, 0), LRESULT{0});
    // Whatever the claim, the rows match the four records, one fetch notification each.
    QCOMPARE(t.Rows(), 4);
    QCOMPARE(t.owner.Count(TBN_ROWFETCHED), 4);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(t.Nr(r), r * 10);
        QCOMPARE(t.Name(r), QStringLiteral("Name %1").arg(r));
    }
}

void TestDataBinding::editIsWrittenToTheRecordItCameFrom()
{
    BoundGrid t;
    // Row 3 holds key 103. The edit changes the grid at once but stays pending in the binding.
    t.EditNr(3, "77");
    QCOMPARE(t.Nr(3), 77);
    QVERIFY(t.source->log.empty()); // pending until the row is left
    // The source lost a record before the row meanwhile: the key finds the right one.
    t.source->records.erase(t.source->records.begin());
    // Editing another row writes the first edit first.
    t.EditNr(1, "55");
    // Moving to row 1 wrote row 3's pending edit to key 103, now at index 2.
    QCOMPARE(t.source->log, (std::vector<std::string>{"update 103"}));
    QCOMPARE(t.source->records[2].nr, 77);
    // Row 1's edit stayed pending until this write, which sends it to key 101, now records[0].
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    QCOMPARE(t.source->log.back(), std::string("update 101"));
    QCOMPARE(t.source->records[0].nr, 55);
    // An added row becomes a new record; its key comes back to the row.
    Send(t.grid, TBM_SETTARGET, 0, -2);
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), LRESULT{5});
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    // AddNew handed out key 900.
    QCOMPARE(t.source->log.back(), std::string("add 900"));
    // The new row's empty Name is written as an empty text, not as NULL.
    QCOMPARE(t.source->records.back().name, std::optional<std::string>(""));
}

void TestDataBinding::failingWriteStaysPendingAndDetachChooses_data()
{
    QTest::addColumn<WPARAM>("detach");
    QTest::addColumn<LRESULT>("answer");
    QTest::addColumn<int>("nrAfter"); // the grid's Nr of row 2 after the detach
    QTest::newRow("write back: the failure answers, the edit stays") << kDetachWriteBack << LRESULT{-70} << 5;
    QTest::newRow("dropped at the owner's word") << kDetachDropChanges << LRESULT{0} << 20;
}

void TestDataBinding::failingWriteStaysPendingAndDetachChooses()
{
    QFETCH(WPARAM, detach);
    QFETCH(LRESULT, answer);
    QFETCH(int, nrAfter);
    BoundGrid t;
    t.source->failKey = 102;
    // Row 2 holds key 102, so failKey makes every write of it fail with -70.
    t.EditNr(2, "5");
    QCOMPARE(WritePendingRow(t.grid), LRESULT{-70});
    // A failed write keeps the edit pending, so the second attempt fails the same way.
    QCOMPARE(WritePendingRow(t.grid), LRESULT{-70}); // still pending
    QCOMPARE(t.source->records[2].nr, 20);           // the source unchanged
    // Writing back on detach fails like the direct write and answers its error, and the edit
    // stays. Dropping answers 0, and the rows are read again, so row 2 shows the source's 20.
    QCOMPARE(Send(t.grid, TBM_DBDETACH, detach, 0), answer);
    QCOMPARE(t.Nr(2), nrAfter);
    QCOMPARE(t.Rows(), 5);
    t.source->failKey = -1;
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    // Once writes can succeed, the source ends with what the grid shows: 5 after a kept edit, 20
    // after a dropped one.
    QCOMPARE(t.source->records[2].nr, nrAfter);
}

void TestDataBinding::rowCellFlagsAreWrittenBack()
{
    // Setting a row's cell flags writes the row at once; in queue mode it is queued as changed.
    BoundGrid t;
    // One word per column; the 1 in Name's word sets its NULL flag.
    const std::uint16_t words[3] = {0, 1, 0}; // Name NULL
    Send(t.grid, TBM_SETTARGET, 0, 2);
    // Without queue mode the row is written at once, with Name NULL for key 102.
    QCOMPARE(Send(t.grid, TBM_SETROWCELLATTRS, 0, Ptr(words)), LRESULT{0});
    QCOMPARE(t.source->log, (std::vector<std::string>{"update 102"}));
    QVERIFY(!t.source->records[2].name.has_value());
    BoundGrid queued(5, kQueueMode | kQueueMarkerShown);
    // Four words, since queue mode added the marker column.
    const std::uint16_t four[4] = {0, 1, 0, 0};
    Send(queued.grid, TBM_SETTARGET, 0, 1);
    Send(queued.grid, TBM_SETROWCELLATTRS, 0, Ptr(four));
    // In queue mode nothing reaches the source until the queue is run.
    QVERIFY(queued.source->log.empty());
    QCOMPARE(queued.Marker(1), 'U');
    QCOMPARE(Send(queued.grid, TBM_VMQUEUEOP), LRESULT{0});
    QVERIFY(!queued.source->records[1].name.has_value());
}

void TestDataBinding::fetchByRecordNumber_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<LPARAM>("record");
    QTest::addColumn<LRESULT>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("nrOfRow1");
    // Record 2 is row 1, and the source now holds 999 for it. DBFETCHROW reads it again into row
    // 1; DBFETCHROW2 inserts it as a new row 1; DBFETCHROW3 removes its row, so row 1 then holds
    // record 3 with 20.
    QTest::newRow("refetch record 2") << int(TBM_DBFETCHROW) << LPARAM{2} << LRESULT{0} << 5 << 999;
    QTest::newRow("insert record 2 as row 1") << int(TBM_DBFETCHROW2) << LPARAM{2} << LRESULT{0} << 6 << 999;
    QTest::newRow("remove row of record 2") << int(TBM_DBFETCHROW3) << LPARAM{2} << LRESULT{0} << 4 << 20;
    // Record numbers outside 1..5 answer -5 and leave the rows alone.
    QTest::newRow("record 0") << int(TBM_DBFETCHROW) << LPARAM{0} << LRESULT{-5} << 5 << 10;
    QTest::newRow("record -1") << int(TBM_DBFETCHROW2) << LPARAM{-1} << LRESULT{-5} << 5 << 10;
    QTest::newRow("record 0x7FFFFFFF") << int(TBM_DBFETCHROW) << LPARAM{0x7FFFFFFF} << LRESULT{-5} << 5 << 10;
    // Cut to 32 bits, 0x100000002 would be record 2, so refusing it shows the whole value is
    // checked.
    QTest::newRow("record beyond 32 bits")
        << int(TBM_DBFETCHROW3) << LPARAM{0x100000002} << LRESULT{-5} << 5 << 10;
    QTest::newRow("record past the source") << int(TBM_DBFETCHROW2) << LPARAM{7} << LRESULT{-5} << 5 << 10;
}

void TestDataBinding::fetchByRecordNumber()
{
    QFETCH(int, message);
    QFETCH(LPARAM, record);
    QFETCH(LRESULT, answer);
    QFETCH(int, rows);
    QFETCH(int, nrOfRow1);
    BoundGrid t;
    t.source->records[1].nr = 999;
    QCOMPARE(Send(t.grid, static_cast<UINT>(message), 0, record), answer);
    QCOMPARE(t.Rows(), rows);
    QCOMPARE(t.Nr(1), nrOfRow1);
    // Only a read sends TBN_ROWFETCHED; a removal or a refused number sends none.
    QCOMPARE(t.owner.Count(TBN_ROWFETCHED), answer == 0 && message != int(TBM_DBFETCHROW3) ? 1 : 0);
}

void TestDataBinding::addFieldMapsTheFieldType_data()
{
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<int>("size");
    QTest::addColumn<LRESULT>("answer");
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("dataLen");
    QTest::newRow("1 short") << 1 << 0 << LRESULT{0} << int(TBT_INT2) << 2;
    QTest::newRow("147 long") << 147 << 0 << LRESULT{0} << int(TBT_INT4) << 4;
    QTest::newRow("3 double") << 3 << 0 << LRESULT{0} << int(TBT_REAL8) << 8;
    QTest::newRow("10 text 30") << 10 << 30 << LRESULT{0} << int(TBT_ZSTRING) << 30;
    QTest::newRow("21 date") << 21 << 0 << LRESULT{0} << int(TBT_CDATETIME) << 36;
    QTest::newRow("9 single") << 9 << 0 << LRESULT{0} << int(TBT_REAL4) << 4;
    // A dataLen of -1 means the memo's length is not checked.
    QTest::newRow("22 memo") << 22 << 0 << LRESULT{0} << int(TBT_DBMEMO) << -1;
    // A text of length 0 and one of 40000 are both refused with -24.
    QTest::newRow("text of length 0") << 4 << 0 << LRESULT{-24} << 0 << 0;
    QTest::newRow("text beyond a row") << 4 << 40000 << LRESULT{-24} << 0 << 0;
    QTest::newRow("unknown type") << 77 << 4 << LRESULT{-1} << 0 << 0;
}

void TestDataBinding::addFieldMapsTheFieldType()
{
    QFETCH(int, fieldType);
    QFETCH(int, size);
    QFETCH(LRESULT, answer);
    QFETCH(int, gridType);
    QFETCH(int, dataLen);
    EngineKit kit;
    TestOwner owner;
    HWND grid = MakeGrid(owner.hwnd());
    FieldDescription field{"Feld", static_cast<std::uint16_t>(fieldType), static_cast<std::uint16_t>(size)};
    QCOMPARE(Send(grid, TBM_DBADDFIELD, 0, Ptr(&field)), answer);
    // A refused field adds no column.
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{answer == 0 ? 1 : 0});
    if (answer != 0) {
        return;
    }
    QCOMPARE(Send(grid, TBM_GETDATATYPE, 0), LRESULT{gridType});
    if (dataLen >= 0) {
        QCOMPARE(Send(grid, TBM_GETDATALEN, 0), LRESULT{dataLen});
    }
    // The new column is bound and named after the field, and the owner hears TBN_COLADDED once.
    QCOMPARE(Send(grid, TBM_GETCOLFLAGS, 0) & TBCS_BOUNDCOL, LRESULT{TBCS_BOUNDCOL});
    QCOMPARE(owner.Count(TBN_COLADDED), 1);
    char name[1000] = {};
    QCOMPARE(Send(grid, TBM_GETCOLNAME, 0, Ptr(name)), LRESULT{0});
    QCOMPARE(QByteArray(name), QByteArray("Feld"));
    // A null field description answers -12.
    QCOMPARE(Send(grid, TBM_DBADDFIELD, 0, 0), LRESULT{-12});
}

void TestDataBinding::queueModeWritesOnRequest()
{
    BoundGrid t(5, kQueueMode | kQueueMarkerShown);
    QCOMPARE(t.attachResult, LRESULT{0});
    // Queue mode with kQueueMarkerShown added a fourth column, for the markers.
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{4}); // the marker column came
    t.EditNr(1, "11");
    t.EditNr(3, "33");
    Send(t.grid, TBM_SETTARGET, 0, 4);
    Send(t.grid, TBM_REMOVEROW, 0); // marked, not removed
    QCOMPARE(t.Rows(), 5);
    Send(t.grid, TBM_SETTARGET, 0, -2);
    Send(t.grid, TBM_INSERTROW, 0, 0);
    // Writing the added row queues it as 'A' instead of sending it.
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    QCOMPARE(t.Marker(1), 'U');
    QCOMPARE(t.Marker(3), 'U');
    QCOMPARE(t.Marker(4), 'D');
    QCOMPARE(t.Marker(5), 'A');
    QVERIFY(t.source->log.empty());
    // One run writes every entry and clears the markers. The deleted row leaves and the added one
    // stays, so there are 5 - 1 + 1 = 5 rows.
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{0});
    // The add is written first, then the deletion, then the changes from row 3 down to row 1.
    QCOMPARE(t.source->log, (std::vector<std::string>{"add 900", "delete 104", "update 103", "update 101"}));
    QCOMPARE(t.Rows(), 5);
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(t.Marker(r), '\0');
    }
    QCOMPARE(t.source->records[1].nr, 11);
    QCOMPARE(t.source->records[3].nr, 33);
    // An added row deleted again never reaches the source.
    Send(t.grid, TBM_SETTARGET, 0, -2);
    Send(t.grid, TBM_INSERTROW, 0, 0);
    WritePendingRow(t.grid);
    Send(t.grid, TBM_SETTARGET, 0, 5);
    Send(t.grid, TBM_REMOVEROW, 0);
    // Removing a queued added row takes it out at once, so the count stays 5 and the run finds
    // nothing new to write.
    QCOMPARE(t.Rows(), 5);
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{0});
    // The log still holds only the four entries of the first run.
    QCOMPARE(t.source->log.size(), std::size_t{4});
    // Added rows before it do not carry the largest record number past the largest row number.
    for (int added = 0; added < 2; ++added) {
        Send(t.grid, TBM_SETTARGET, 0, -2);
        Send(t.grid, TBM_INSERTROW, 0, 0);
        WritePendingRow(t.grid);
    }
    // With 5 rows and two queued additions, 0x7FFFFFFF is still no valid record number and answers
    // -5.
    QCOMPARE(Send(t.grid, TBM_DBFETCHROW, 0, 0x7FFFFFFF), LRESULT{-5});
}

void TestDataBinding::queueRunStopsAtAFailingWrite_data()
{
    QTest::addColumn<std::uint32_t>("style");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("scrollAway"); // the queue is written while its rows are out of the cache
    QTest::newRow("all rows loaded") << 0u << 5 << false;
    QTest::newRow("row cache, rows in view") << std::uint32_t{TBS_VIRTUALMEM} << 5 << false;
    // With 500 records, scrolling to the bottom takes the queued rows out of the cache before the
    // run.
    QTest::newRow("row cache, rows scrolled out") << std::uint32_t{TBS_VIRTUALMEM} << 500 << true;
}

void TestDataBinding::queueRunStopsAtAFailingWrite()
{
    QFETCH(std::uint32_t, style);
    QFETCH(int, records);
    QFETCH(bool, scrollAway);
    BoundGrid t(records, kQueueMode | kQueueMarkerShown, style);
    QCOMPARE(t.attachResult, LRESULT{0});
    if (style & TBS_VIRTUALMEM) {
        t.ReadyCachedQueue();
    }
    // Rows 0, 2 and 4 hold keys 100, 102 and 104.
    t.EditNr(0, "1");
    t.EditNr(2, "2");
    t.EditNr(4, "4");
    // Row 4's edit is still pending after the last EditNr; this write queues it with the others.
    WritePendingRow(t.grid);
    if (scrollAway) {
        t.Scroll(SB_BOTTOM);
        // After scrolling to the bottom, the top row holds record index records - Rows(), whose nr
        // is ten times that.
        QCOMPARE(t.Nr(0), (records - t.Rows()) * 10);
    }
    t.source->failKey = 102; // the middle entry fails
    // The run writes key 104 first and stops at 102's failure with -70; key 100 is never reached.
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{-70});
    QCOMPARE(t.source->log, (std::vector<std::string>{"update 104"}));
    QCOMPARE(t.source->records[2].nr, 20); // untouched, not half written
    if (scrollAway) {
        t.Scroll(SB_TOP);
    }
    // Only the written entry leaves the queue; the failed one and the one after it keep their 'U'.
    QCOMPARE(t.Marker(4), '\0');
    QCOMPARE(t.Marker(2), 'U');
    QCOMPARE(t.Marker(0), 'U');
    QCOMPARE(t.Nr(2), 2); // the grid still shows what waits
    t.source->failKey = -1;
    // The second run writes the two entries left, so the log ends with three updates.
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{0});
    QCOMPARE(t.source->records[2].nr, 2);
    QCOMPARE(t.source->records[0].nr, 1);
    QCOMPARE(t.source->records[4].nr, 4);
    QCOMPARE(t.source->log.size(), std::size_t{3});
}

void TestDataBinding::virtualRowsComeFromTheSource()
{
    BoundGrid t(500, 0, TBS_VIRTUALMEM);
    // The cache is filled from record 1, with more rows than five.
    QCOMPARE(Send(t.grid, TBM_VMREADY, 0, 0), LRESULT{0});
    QVERIFY(t.Rows() > 5);
    QCOMPARE(t.Nr(0), 0);
    QCOMPARE(t.Nr(t.Rows() - 1), (t.Rows() - 1) * 10);
    // After the thumb is dragged to 50, the first row holds record index 250, nr 2500.
    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 50), 0);
    QCOMPARE(t.Nr(0), 2500);
    // At the bottom, the last row holds the last record, nr 4990.
    Send(t.grid, WM_VSCROLL, SB_BOTTOM, 0);
    QCOMPARE(t.Nr(t.Rows() - 1), 4990);
    // An edit is written to its record before the cache moves on.
    const auto edited = static_cast<std::size_t>(500 - t.Rows());
    t.EditNr(0, "12345");
    // The edit is still pending: the source keeps that record's old nr, 10 * (500 - Rows()).
    QCOMPARE(t.source->records[edited].nr, 4990 - 10 * (t.Rows() - 1));
    Send(t.grid, WM_VSCROLL, SB_TOP, 0);
    // Scrolling away wrote the edit before its row left the cache.
    QCOMPARE(t.source->records[edited].nr, 12345);
    QCOMPARE(t.Nr(0), 0);
}

void TestDataBinding::cachedQueueKeepsRowsThatScrollAway()
{
    BoundGrid t(500, kQueueMode | kQueueMarkerShown, TBS_VIRTUALMEM);
    QCOMPARE(t.attachResult, LRESULT{0});
    t.ReadyCachedQueue();
    // The row count in view, used to see that the removal marks the row instead of dropping it.
    const std::int32_t shown = t.Rows();
    QVERIFY(shown > 5);
    t.EditNr(1, "11");
    t.EditNr(3, "33");
    t.RemoveRow(2); // marked, it stays
    QCOMPARE(t.Rows(), shown);
    t.Scroll(SB_BOTTOM);
    QCOMPARE(t.Nr(0), (500 - t.Rows()) * 10);
    // No row in view at the bottom is queued, so no marker shows there, and scrolling wrote
    // nothing.
    for (std::int32_t r = 0; r < t.Rows(); ++r) {
        QCOMPARE(t.Marker(r), '\0');
    }
    QVERIFY(t.source->log.empty());
    // Back in view, the queued rows show their changes and their markers.
    t.Scroll(SB_TOP);
    QCOMPARE(t.Nr(1), 11);
    QCOMPARE(t.Marker(1), 'U');
    QCOMPARE(t.Nr(3), 33);
    QCOMPARE(t.Marker(3), 'U');
    QCOMPARE(t.Nr(2), 20);
    QCOMPARE(t.Marker(2), 'D');
    QCOMPARE(t.Marker(0), '\0');
    QCOMPARE(t.Nr(0), 0);
    // A further change of a queued row goes with it; scrolling keeps no more copies than rows are queued.
    t.EditNr(1, "12");
    for (int page = 0; page < 40; ++page) {
        t.Scroll(SB_PAGEDOWN);
    }
    t.Scroll(SB_TOP);
    QCOMPARE(t.Nr(1), 12);
    QCOMPARE(t.SavedCopies(), std::size_t{2}); // the two changed rows; a deletion needs none
    // Written while the rows are out of view: last entry first, each to its record.
    t.Scroll(SB_THUMBTRACK, 50);
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{0});
    QCOMPARE(t.source->log, (std::vector<std::string>{"update 103", "delete 102", "update 101"}));
    // Deleting key 102 left 499 records and moved key 103 down to index 2.
    QCOMPARE(t.source->Count(), 499);
    QCOMPARE(t.source->records[1].nr, 12);
    QCOMPARE(t.source->records[2].key, 103);
    QCOMPARE(t.source->records[2].nr, 33);
    // The run empties the queue and frees every saved copy.
    QCOMPARE(t.SavedCopies(), std::size_t{0});
    t.Scroll(SB_TOP);
    QCOMPARE(t.Nr(1), 12);
    QCOMPARE(t.Nr(2), 33);
    // Row 3 now holds key 104, nr 40, moved up by the deletion.
    QCOMPARE(t.Nr(3), 40);
    for (std::int32_t r = 0; r < t.Rows(); ++r) {
        QCOMPARE(t.Marker(r), '\0');
    }
}

void TestDataBinding::cachedQueueDeletesAndAdds()
{
    BoundGrid t(500, kQueueMode | kQueueMarkerShown, TBS_VIRTUALMEM);
    t.ReadyCachedQueue();
    // A changed row that is deleted shows the record as the source holds it, in view and after scrolling.
    t.EditNr(1, "77");
    WritePendingRow(t.grid);
    t.RemoveRow(1);
    QCOMPARE(t.Marker(1), 'D');
    // The deleted row shows the source's 10 instead of its queued 77, both in view and after its
    // row left the cache and came back.
    QCOMPARE(t.Nr(1), 10);
    t.Scroll(SB_BOTTOM);
    t.Scroll(SB_TOP);
    QCOMPARE(t.Marker(1), 'D');
    QCOMPARE(t.Nr(1), 10);
    // A row added to the cache is queued as a new record with its values; one added and deleted again never
    // reaches the source.
    Send(t.grid, TBM_SETTARGET, 0, 3);
    // Inserting at target row 3 answers the new row's number, 3.
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), LRESULT{3});
    t.EditNr(3, "5");
    QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
    QCOMPARE(t.Marker(3), 'A');
    Send(t.grid, TBM_SETTARGET, 0, 4);
    Send(t.grid, TBM_INSERTROW, 0, 0);
    WritePendingRow(t.grid);
    const std::int32_t rows = t.Rows();
    t.RemoveRow(4);
    // The second added row, removed before any run, leaves the grid at once and is not queued.
    QCOMPARE(t.Rows(), rows - 1);
    QCOMPARE(Send(t.grid, TBM_VMQUEUEOP), LRESULT{0});
    // Deleting key 101 and adding key 900 keeps the count at 500, with the new record last and
    // holding nr 5.
    QCOMPARE(t.source->log, (std::vector<std::string>{"delete 101", "add 900"}));
    QCOMPARE(t.source->Count(), 500);
    QCOMPARE(t.source->records.back().nr, 5);
    QCOMPARE(t.SavedCopies(), std::size_t{0});
    // With key 101 gone, row 1 now holds key 102, nr 20.
    QCOMPARE(t.Nr(1), 20);
}

void TestDataBinding::cachedFetchByRecordNumber_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<LPARAM>("record");
    QTest::addColumn<LRESULT>("answer");
    QTest::addColumn<int>("nrOfRow1"); // record 2, queued with 77 (the source holds 999)
    QTest::addColumn<int>("nrOfRow2"); // record 3 (the source holds 888)
    QTest::newRow("queued record keeps its change")
        << int(TBM_DBFETCHROW) << LPARAM{2} << LRESULT{0} << 77 << 20;
    QTest::newRow("record read again") << int(TBM_DBFETCHROW) << LPARAM{3} << LRESULT{0} << 77 << 888;
    // -27 answers a valid record number whose row is not in the cache; -5 answers a number that is
    // not valid.
    QTest::newRow("record not in the cache")
        << int(TBM_DBFETCHROW) << LPARAM{400} << LRESULT{-27} << 77 << 20;
    QTest::newRow("record 0x7FFFFFFF")
        << int(TBM_DBFETCHROW) << LPARAM{0x7FFFFFFF} << LRESULT{-27} << 77 << 20;
    QTest::newRow("record 0") << int(TBM_DBFETCHROW) << LPARAM{0} << LRESULT{-5} << 77 << 20;
    QTest::newRow("record -1") << int(TBM_DBFETCHROW) << LPARAM{-1} << LRESULT{-5} << 77 << 20;
    QTest::newRow("record beyond 32 bits")
        << int(TBM_DBFETCHROW) << LPARAM{0x100000003} << LRESULT{-5} << 77 << 20;
    // Inserting or removing rows by record number is refused in a cache, with -5.
    QTest::newRow("no row inserted in a cache")
        << int(TBM_DBFETCHROW2) << LPARAM{3} << LRESULT{-5} << 77 << 20;
    QTest::newRow("no row removed from a cache")
        << int(TBM_DBFETCHROW3) << LPARAM{3} << LRESULT{-5} << 77 << 20;
}

void TestDataBinding::cachedFetchByRecordNumber()
{
    QFETCH(int, message);
    QFETCH(LPARAM, record);
    QFETCH(LRESULT, answer);
    QFETCH(int, nrOfRow1);
    QFETCH(int, nrOfRow2);
    BoundGrid t(500, kQueueMode | kQueueMarkerShown, TBS_VIRTUALMEM);
    t.ReadyCachedQueue();
    const std::int32_t rows = t.Rows();
    t.EditNr(1, "77");
    WritePendingRow(t.grid);
    // The source changes behind the grid: record 2 to 999, record 3 to 888. Only a fetch brings
    // the 888 in.
    t.source->records[1].nr = 999;
    t.source->records[2].nr = 888;
    QCOMPARE(Send(t.grid, static_cast<UINT>(message), 0, record), answer);
    // No case changes the number of rows in the cache.
    QCOMPARE(t.Rows(), rows);
    QCOMPARE(t.Nr(1), nrOfRow1);
    QCOMPARE(t.Marker(1), 'U');
    QCOMPARE(t.Nr(2), nrOfRow2);
}

void TestDataBinding::cachedDetachWritesOrDrops_data()
{
    QTest::addColumn<WPARAM>("detach");
    QTest::addColumn<int>("failKey");
    QTest::addColumn<LRESULT>("answer");
    QTest::addColumn<int>("inSource"); // Nr of record 2 afterwards
    QTest::addColumn<int>("shown");    // and in the grid, back at the top
    QTest::addColumn<char>("marker");
    QTest::newRow("written back") << kDetachWriteBack << -1 << LRESULT{0} << 77 << 77 << '\0';
    QTest::newRow("dropped at the owner's word")
        << kDetachDropChanges << -1 << LRESULT{0} << 10 << 10 << '\0';
    QTest::newRow("a failing write answers, the queue stays")
        << kDetachWriteBack << 101 << LRESULT{-70} << 10 << 77 << 'U';
}

void TestDataBinding::cachedDetachWritesOrDrops()
{
    QFETCH(WPARAM, detach);
    QFETCH(int, failKey);
    QFETCH(LRESULT, answer);
    QFETCH(int, inSource);
    QFETCH(int, shown);
    QFETCH(char, marker);
    BoundGrid t(500, kQueueMode | kQueueMarkerShown, TBS_VIRTUALMEM);
    t.ReadyCachedQueue();
    t.EditNr(1, "77");
    // The queued row is scrolled out of the cache before the detach.
    t.Scroll(SB_BOTTOM);
    t.source->failKey = failKey;
    // Writing back runs the queue. Dropping discards it, so the row reads the source's 10 again. A
    // failing write answers -70 and keeps the entry and its marker.
    QCOMPARE(Send(t.grid, TBM_DBDETACH, detach, 0), answer);
    QCOMPARE(t.source->records[1].nr, inSource);
    t.Scroll(SB_TOP);
    QCOMPARE(t.Nr(1), shown);
    QCOMPARE(t.Marker(1), marker);
}

void TestDataBinding::ownerThrowsTheQueueAwayInsideARequest_data()
{
    QTest::addColumn<bool>("duringWrite"); // else while a row is read back into the cache
    QTest::addColumn<int>("message");      // 0: the grid is destroyed
    for (bool write : {false, true}) {
        const char* when = write ? "writing" : "reading";
        QTest::addRow("%s: table reset", when) << write << int(TBM_RESETTABLE);
        QTest::addRow("%s: rows reset", when) << write << int(TBM_RESETROWS);
        QTest::addRow("%s: attached again", when) << write << int(TBM_DBATTACH);
        QTest::addRow("%s: grid destroyed", when) << write << 0;
    }
}

void TestDataBinding::ownerThrowsTheQueueAwayInsideARequest()
{
    QFETCH(bool, duringWrite);
    QFETCH(int, message);
    BoundGrid t(500, kQueueMode | kQueueMarkerShown, TBS_VIRTUALMEM);
    t.ReadyCachedQueue();
    t.EditNr(1, "11");
    t.EditNr(3, "33");
    // Three queued entries, two changes and a deletion, all scrolled out of the cache below.
    t.RemoveRow(0);
    t.Scroll(SB_BOTTOM);
    bool done = false;
    // done lets the owner act only once, even if this callback is reached again.
    auto throwAway = [&] {
        if (done) {
            return;
        }
        done = true;
        if (message == 0) {
            DestroyWindow(t.grid);
        } else {
            Send(t.grid, static_cast<UINT>(message), 0,
                 message == int(TBM_DBATTACH) ? LPARAM{kQueueMode} : 0);
        }
    };
    if (duringWrite) {
        // onWrite runs inside EndUpdate or DeleteRecord, before the record is stored.
        t.source->onWrite = throwAway;
        Send(t.grid, TBM_VMQUEUEOP);
    } else {
        // The action runs at the first TBN_ROWFETCHED while scrolling back to the top.
        t.owner.onNotify = [&](const Notification& n) {
            if (n.code == TBN_ROWFETCHED) {
                throwAway();
            }
        };
        t.Scroll(SB_TOP);
    }
    QVERIFY(done);
    // At most the write under way when the queue went reached the source; nothing of the rest follows.
    const std::size_t written = t.source->log.size();
    // MemorySource stores the write under way after onWrite returns, so that one write may still
    // be logged.
    QVERIFY(written <= (duringWrite ? 1u : 0u));
    t.source->onWrite = nullptr;
    t.owner.onNotify = nullptr;
    if (message == 0) {
        // A destroyed grid leaves nothing more to check.
        QVERIFY(!IsWindow(t.grid));
        return;
    }
    // Whatever the owner did, no saved copies remain. A new run finds either an empty queue or no
    // binding (-1) and writes nothing more, and the count stays 500, so no deletion reached the
    // source.
    QCOMPARE(t.SavedCopies(), std::size_t{0});
    const LRESULT again = Send(t.grid, TBM_VMQUEUEOP);
    QVERIFY(again == 0 || again == -1);
    QCOMPARE(t.source->log.size(), written);
    QCOMPARE(t.source->Count(), 500);
}

void TestDataBinding::ownerResetsInsideAWrite_data()
{
    QTest::addColumn<std::uint32_t>("style");
    QTest::addColumn<int>("reset");
    QTest::newRow("a new row written, the rows reset") << 0u << int(TBM_RESETROWS);
    QTest::newRow("the cache moves to the cell edited, the table reset")
        << std::uint32_t{TBS_VIRTUALMEM} << int(TBM_RESETTABLE);
}

void TestDataBinding::ownerResetsInsideAWrite()
{
    QFETCH(std::uint32_t, style);
    QFETCH(int, reset);
    BoundGrid t(500, 0, style);
    if (style & TBS_VIRTUALMEM) {
        t.ReadyCachedQueue();
        t.EditNr(0, "9");
    } else {
        Send(t.grid, TBM_SETTARGET, 0, -2);
        Send(t.grid, TBM_INSERTROW, 0, 0);
    }
    // The reset runs inside the write, before MemorySource stores the record.
    t.source->onWrite = [&t, reset] { Send(t.grid, static_cast<UINT>(reset)); };
    if (style & TBS_VIRTUALMEM) {
        // Editing the last, partly shown row scrolls the cache, which writes the pending edit first.
        Send(t.grid, TBM_SETCURCELL, 1, t.Rows() - 1);
        Send(t.grid, TBM_EDITCOMMAND, 1, 0);
        // The pending edit of record index 0 was stored although the table was reset inside its
        // write; afterwards the grid has no columns.
        QCOMPARE(t.source->records[0].nr, 9);
        QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{0});
    } else {
        QCOMPARE(WritePendingRow(t.grid), LRESULT{0});
        // The added row reached the source once, and the rows are gone afterwards.
        QCOMPARE(t.source->log, (std::vector<std::string>{"add 900"}));
    }
    // Either way the grid is left empty but still a window.
    QCOMPARE(t.Rows(), 0);
    QVERIFY(IsWindow(t.grid));
}

void TestDataBinding::rowWithoutValuesIsQueuedInACache()
{
    // A grid whose only column has no length yet: its queued rows have copies without values.
    EngineKit kit;
    TestOwner owner;
    auto source = std::make_shared<MemorySource>(300);
    const HWND grid = MakeGrid(owner.hwnd(), TBS_VIRTUALMEM | TBS_EDIT);
    Send(grid, TBM_SETCOLCOUNT, 1);
    Send(grid, TBM_SETDATATYPE, 0, TBT_ZSTRING); // a text column before its length is set
    QCOMPARE(Send(grid, TBM_GETDATALEN, 0), LRESULT{0});
    Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
    SetGridDataSource(grid, source);
    QCOMPARE(Send(grid, TBM_DBATTACH, 0, static_cast<LPARAM>(kQueueMode)), LRESULT{0});
    QCOMPARE(Send(grid, TBM_VMREADY, 0, 0), LRESULT{0});
    // One column, so one word. The 1 sets row 1's NULL flag, which queue mode queues as a change
    // of key 101.
    const std::uint16_t words[1] = {1};
    Send(grid, TBM_SETTARGET, 0, 1);
    QCOMPARE(Send(grid, TBM_SETROWCELLATTRS, 0, Ptr(words)), LRESULT{0});
    // Scrolling to the bottom and back takes row 1 out of the cache and brings it back from its
    // saved copy.
    Send(grid, WM_VSCROLL, SB_BOTTOM, 0);
    Send(grid, WM_VSCROLL, SB_TOP, 0);
    Send(grid, TBM_SETTARGET, 0, 1);
    QCOMPARE(Send(grid, TBM_GETNULLFLAG, 0) & 1, LRESULT{1}); // the cell flag came back with the copy
    QCOMPARE(Send(grid, TBM_VMQUEUEOP), LRESULT{0});
    // The run writes that one change, to key 101.
    QCOMPARE(source->log, (std::vector<std::string>{"update 101"}));
}

QTEST_GUILESS_MAIN(TestDataBinding)
#include "tst_databinding.moc"
