// A small order form: one grid with typed columns (text, whole numbers, prices, dates, a check box) that a
// person can edit, and the sum of the line totals below it, kept up to date from the grid's Change event.
#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "engine/DataTypes.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWidget>

using namespace tabulon;

namespace {

// The enumerators are column indices into both the grid and kColumns; kColumnCount sizes the table
// and must stay last.
enum Column { kCode, kName, kQuantity, kPrice, kDate, kPaid, kColumnCount };

struct ColumnSetup {
    const char* name;
    const char* heading;
    std::uint16_t type;
    // Setup applies length only when it is above zero, so zero keeps the grid's default.
    qint16 length; // strings only
    float width;   // twips
    qint16 align;  // 0 left, 1 centre, 2 right
    const char* format;
};

// Entries must follow the Column enum order. name and format pass through fromLatin1 and heading
// through fromUtf8.
constexpr ColumnSetup kColumns[kColumnCount] = {
    {"Kurzzeichen", "Code", TBT_ZSTRING, 8, 900, 0, ""},
    {"Bezeichnung", "Bezeichnung", TBT_ZSTRING, 40, 3000, 0, ""},
    {"Anzahl", "Anzahl", TBT_INT4, 0, 900, 2, ""},
    {"Preis", "Preis", TBT_REAL8, 0, 1200, 2, "#,##0.00"},
    {"Lieferdatum", "Lieferdatum", TBT_FILEDATE, 0, 1500, 1, "DD.MM.YYYY"},
    {"Bezahlt", "Bezahlt", TBT_STDCHECKBOX, 0, 900, 1, ""},
};

// Field order matches the column order, because Setup passes the fields positionally to Rows.Add.
struct Line {
    const char* code;
    const char* name;
    int quantity;
    double price;
    QDate date;
    bool paid;
};

const Line kLines[] = {
    {"P01", "Pizza Margherita", 2, 14.50, QDate(2026, 12, 12), true},
    {"P07", "Pizza Diavola", 1, 17.00, QDate(2026, 12, 12), false},
    {"S02", "Ćevapčići mit Ajvar", 3, 18.50, QDate(2026, 12, 13), false},
    {"D11", "Crème brûlée", 2, 8.00, QDate(2026, 12, 13), true},
    {"G03", "Mineralwasser 5 dl", 4, 4.20, QDate(2026, 12, 14), false},
};

void Setup(CTabulonCtrl& grid)
{
    CColumns& columns = grid.ColumnSet();
    // The column count is set first so that Item(c) exists for every index in the loop.
    columns.SetCount(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSetup& s = kColumns[c];
        const tabulon::Column column = columns.Item(c);
        column.SetDataType(static_cast<qint16>(s.type));
        if (s.length > 0) {
            column.SetDataLen(s.length);
        }
        column.SetName(QString::fromLatin1(s.name));
        column.SetHeading(QString::fromUtf8(s.heading));
        column.SetWidth(s.width);
        column.SetDataAlign(s.align);
        // Headings use the same alignment as their data.
        column.SetHeadAlign(s.align);
        column.SetFormat(QString::fromLatin1(s.format));
    }
    columns.Item(kPrice).SetBackColor(0xFFF8F0); // COLORREF: blue, green, red

    CRows& rows = grid.RowSet();
    // Clearing first leaves the grid with exactly the kLines rows plus the extra blank ones.
    rows.SetCount(0);
    for (const Line& line : kLines) { // -2: append after the last row
        rows.Add(-2, {QString::fromUtf8(line.code), QString::fromUtf8(line.name), line.quantity, line.price,
                      QDateTime(line.date, QTime(0, 0), QTimeZone::utc()), line.paid});
    }
    // The three blank rows convert to 0 in TotalText, so they add nothing until they are filled
    // in.
    rows.SetCount(rows.Count() + 3); // room for new lines
}

// Rescans every row on each call rather than adjusting a running sum. For kLines: 29 + 17 + 55.5 +
// 16 + 16.8 = 134.3, shown with two decimals in Swiss German formatting.
QString TotalText(CTabulonCtrl& grid)
{
    double total = 0;
    const qint32 count = grid.RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        total += grid.CellSet().Item(row, kQuantity).Value().toDouble() *
                 grid.CellSet().Item(row, kPrice).Value().toDouble();
    }
    return QStringLiteral("Total: %1 CHF")
        .arg(QLocale(QLocale::German, QLocale::Switzerland).toString(total, 'f', 2));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tabulon – Bestellung"));
    // The layout, grid and label are parented to window and are deleted with it; stretch 1 gives
    // the grid all extra height.
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CTabulonCtrl(&window);
    layout->addWidget(grid, 1);
    auto* total = new QLabel(&window);
    total->setAlignment(Qt::AlignRight);
    layout->addWidget(total);

    Setup(*grid);
    // Sets the first total before any Change signal arrives.
    total->setText(TotalText(*grid));
    // The lambda ignores the row and column it is given and recomputes everything. total as the
    // context object ends the connection when the label is destroyed.
    QObject::connect(grid, &CTabulonCtrl::Change, total,
                     [grid, total](qint32, qint32) { total->setText(TotalText(*grid)); });
    // Starts the cursor on the first row's name cell.
    grid->CurCell().SetRow(0);
    grid->CurCell().SetColumn(kName);

    window.resize(760, 360);
    window.show();
    grid->setFocus();
    return app.exec();
}
