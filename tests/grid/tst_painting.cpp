// Painting, rendered into images through the QPainter device context: grid lines, pressed headings, the
// locked-column divider, check boxes, the NULL text, cells left to the owner, and the border styles in the
// frame that the grid window reserves.
#include "support/GridTestKit.h"

#include "control/GridModule.h"
#include "control/GridWindow.h"
#include "control/QPainterDeviceContext.h"
#include "engine/AttributeStore.h"
#include "engine/DataTypes.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kInk = 0x000000;
constexpr QRgb kUntouched = 0xFFFF00FF; // the image's colour before the grid paints

LOGFONT DejaVu(int pixels)
{
    LOGFONT f;
    f.lfHeight = -pixels;
    f.lfWeight = 400;
    std::strcpy(f.lfFaceName, "DejaVu Sans");
    return f;
}

QRgb Rgb(COLORREF c)
{
    return ToQColor(c).rgb();
}

bool Dark(QRgb c)
{
    return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96;
}

// The box of the dark pixels inside an area; empty when there are none.
QRect DarkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Dark(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

int CountDark(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += Dark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

QRect ToQt(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

} // namespace

class TestPainting : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridLines_data();
    void gridLines();
    void pressedHeadingTextMovesRightAndDown();
    void lockedColumnDivider();
    void checkBoxes_data();
    void checkBoxes();
    void nullCellShowsTheNullText();
    void paintCellReplyLeavesTheCellToTheOwner();
    void borderStyles_data();
    void borderStyles();
    void textIsPlacedAsThePainterPlacesIt_data();
    void textIsPlacedAsThePainterPlacesIt();

private:
    void makeGrid(std::uint32_t style, std::initializer_list<int> widths, int rows);
    QImage render();
    QRect cell(std::int32_t row, std::uint16_t column);

    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<TestOwner> owner_;
    FakeWindowServices services_;
    QImage measureImage_{1, 1, QImage::Format_RGB32};
    std::unique_ptr<QPainter> measurePainter_;
    std::unique_ptr<QPainterDeviceContext> measure_;
    HWND grid_ = 0;
};

void TestPainting::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    owner_ = std::make_unique<TestOwner>();
    measurePainter_ = std::make_unique<QPainter>(&measureImage_);
    measure_ = std::make_unique<QPainterDeviceContext>(*measurePainter_);
    services_ = FakeWindowServices{};
    services_.measure = measure_.get();
}

void TestPainting::cleanup()
{
    if (grid_ != 0) {
        DestroyWindow(grid_);
        grid_ = 0;
    }
    owner_.reset();
    StopGridEngine();
    SetPlatformServices({});
    measure_.reset();
    measurePainter_.reset();
    platform_.reset();
}

// A 300 x 200 grid in DejaVu Sans 12 with white cells and black text; widths in pixels.
void TestPainting::makeGrid(std::uint32_t style, std::initializer_list<int> widths, int rows)
{
    grid_ = MakeGrid(owner_->hwnd(), style, "", 7, kGridClassName, &services_);
    const LOGFONT font = DejaVu(12);
    Send(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
    Send(grid_, WM_SIZE, 0, MAKELONG(300, 200));
    ColourRecord colours;
    colours.back = kWhite;
    colours.fore = kInk;
    Send(grid_, TBM_SETTABLECOLORS, 0, Ptr(&colours));
    Send(grid_, TBM_SETCOLCOUNT, widths.size());
    WPARAM column = 0;
    for (const int w : widths) {
        Send(grid_, TBM_SETCOLWIDTH, column++, w / 2);
    }
    Send(grid_, TBM_SETROWCOUNT, 0, rows);
}

QImage TestPainting::render()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(kUntouched);
    QPainter painter(&image);
    QPainterDeviceContext dc(painter);
    RECT all{0, 0, 300, 200};
    Send(grid_, TBM_DRAW, reinterpret_cast<WPARAM>(&dc), Ptr(&all));
    return image;
}

// The inclusive rectangle of a cell, heading or label, away from the current cell.
QRect TestPainting::cell(std::int32_t row, std::uint16_t column)
{
    Send(grid_, TBM_SETTARGET, column, row);
    RECT r{};
    const LRESULT result = Send(grid_, TBM_GETCELLRECT, 0, Ptr(&r));
    return result == TBERR_OK ? ToQt(r) : QRect();
}

void TestPainting::gridLines_data()
{
    QTest::addColumn<std::uint32_t>("style");
    QTest::newRow("horizontal lines only") << std::uint32_t{TBS_HGRID};
    QTest::newRow("vertical lines only") << std::uint32_t{TBS_VGRID};
    QTest::newRow("both") << std::uint32_t{TBS_HGRID | TBS_VGRID};
    QTest::newRow("none") << std::uint32_t{0};
}

void TestPainting::gridLines()
{
    QFETCH(std::uint32_t, style);
    makeGrid(style, {80, 80}, 3);
    const QImage image = render();
    const QRgb line = Rgb(0xC0C0C0);
    const QRgb white = Rgb(kWhite);
    const QRect a = cell(1, 0);
    const QRect last = cell(2, 1);
    QVERIFY(a.isValid() && last.isValid());
    const bool h = style & TBS_HGRID;
    const bool v = style & TBS_VGRID;
    // Under each row, and between the columns.
    QCOMPARE(image.pixel(a.left() + 10, a.bottom()), h ? line : white);
    QCOMPARE(image.pixel(a.right(), a.top() + 3), v ? line : white);
    // Horizontal lines alone close the cell area with one vertical line right of it; vertical lines alone
    // close it with one horizontal line under the last row.
    QCOMPARE(image.pixel(last.right() + (v ? 0 : 1), a.top() + 3), h || v ? line : white);
    QCOMPARE(image.pixel(a.left() + 10, last.bottom() + (h ? 0 : 1)), h || v ? line : white);
    // Nothing of the image is left unpainted.
    QCOMPARE(image.pixel(299, 199) == kUntouched, false);
}

void TestPainting::pressedHeadingTextMovesRightAndDown()
{
    makeGrid(TBS_NUMBERS | TBS_COLSELECT, {80, 80}, 2);
    Send(grid_, TBM_SETHEADING, 0, Ptr("W"));
    Send(grid_, TBM_SETCOLFLAGS, 0, TBCS_HEADCENTER);
    const QRect heading = cell(kHeadingRow, 0);
    QVERIFY(heading.height() > 8);
    // Inside the 3-D edges of both states.
    const QRect inner = heading.adjusted(3, 2, -4, -3);
    // Single-column selection starts with the current column selected.
    Send(grid_, TBM_SELECTCOL, 0, 0);
    QCOMPARE(Send(grid_, TBM_GETCOLSELECTED, 0), LRESULT{0});
    const QRect released = DarkBox(render(), inner);
    QVERIFY(!released.isEmpty());
    QCOMPARE(Send(grid_, TBM_SELECTCOL, 0, 1), LRESULT{0});
    QCOMPARE(Send(grid_, TBM_GETCOLSELECTED, 0), LRESULT{1});
    const QImage pressedImage = render();
    const QRect pressed = DarkBox(pressedImage, inner);
    QCOMPARE(pressed.topLeft(), released.topLeft() + QPoint(1, 1));
    QCOMPARE(pressed.size(), released.size());
    // A pressed button has its shadow along the top.
    QCOMPARE(pressedImage.pixel(heading.left() + 10, heading.top()),
             Rgb(platform_->system.GetSysColor(COLOR_BTNSHADOW)));
}

void TestPainting::lockedColumnDivider()
{
    makeGrid(TBS_HGRID | TBS_VGRID, {60, 80, 80}, 4);
    Send(grid_, TBM_SETCOLFLAGS, 0, TBCS_LOCKED);
    const QImage image = render();
    Send(grid_, TBM_SETRECTKIND, 1);
    const QRect locked = cell(1, 0);
    Send(grid_, TBM_SETRECTKIND, 2);
    const int edge = locked.right() + 1;
    const QRgb line = Rgb(0xC0C0C0);
    // Three pixels of the grid-line colour with the background along the middle, over the full height.
    for (const int y : {2, 100, 190}) {
        QCOMPARE(image.pixel(edge - 1, y), line);
        QCOMPARE(image.pixel(edge, y), Rgb(kWhite));
        QCOMPARE(image.pixel(edge + 1, y), line);
    }
    QCOMPARE(cell(1, 1).left(), edge + 1 + 1);
}

void TestPainting::checkBoxes_data()
{
    QTest::addColumn<std::uint16_t>("type");
    QTest::newRow("grid check box") << std::uint16_t{TBT_CHECKBOX};
    QTest::newRow("standard check box") << std::uint16_t{TBT_STDCHECKBOX};
}

void TestPainting::checkBoxes()
{
    QFETCH(std::uint16_t, type);
    makeGrid(0, {60}, 0);
    Send(grid_, TBM_SETDATATYPE, 0, type);
    Send(grid_, TBM_SETDEFROWHEIGHT, 20);
    Send(grid_, TBM_SETROWCOUNT, 0, 3);
    for (const std::int32_t value : {0, 1}) {
        Send(grid_, TBM_SETTARGET, 0, value + 1);
        std::int32_t v = value;
        QVERIFY(Send(grid_, TBM_SETVALUE, 0, Ptr(&v)) >= 0);
    }
    QCOMPARE(Send(grid_, TBM_GETDATATYPE, 0), LRESULT{type});
    const QImage image = render();
    const QRect unchecked = cell(1, 0);
    const QRect checked = cell(2, 0);
    // The box is centred in the cell; the tick adds ink inside it.
    const QRect middle(unchecked.center() - QPoint(2, 2), QSize(5, 5));
    QCOMPARE(CountDark(image, middle), 0);
    QVERIFY(CountDark(image, middle.translated(0, checked.top() - unchecked.top())) >= 4);
    // Check-box cells are painted in the button face around the box.
    QCOMPARE(image.pixel(unchecked.left() + 1, unchecked.top() + 1),
             Rgb(platform_->system.GetSysColor(COLOR_BTNFACE)));
}

void TestPainting::nullCellShowsTheNullText()
{
    makeGrid(0, {90, 90}, 2);
    Send(grid_, TBM_SETDATATYPE, 1, TBT_ZSTRING);
    Send(grid_, TBM_SETDATALEN, 1, 20);
    Send(grid_, TBM_SETTARGET, 1, 1);
    char stored[20] = "[NULL]";
    Send(grid_, TBM_SETVALUE, 0, Ptr(stored));
    Send(grid_, TBM_SETTARGET, 0, 1);
    std::int16_t seven = 7;
    Send(grid_, TBM_SETVALUE, 0, Ptr(&seven));
    Send(grid_, TBM_SETNULLFLAG, 0, 1);
    const QRect nullCell = cell(1, 0);
    const QRect text = cell(1, 1);
    QImage image = render();
    // The NULL cell looks exactly like a text cell holding "[NULL]".
    QCOMPARE(image.copy(nullCell), image.copy(QRect(text.topLeft(), nullCell.size())));
    QVERIFY(CountDark(image, nullCell) > 0);
    // With an empty NULL text the stored value shows.
    Send(grid_, TBM_SETNULLSTRING, 0, 0);
    image = render();
    QVERIFY(image.copy(nullCell) != image.copy(QRect(text.topLeft(), nullCell.size())));
    QVERIFY(CountDark(image, nullCell) > 0);
}

void TestPainting::paintCellReplyLeavesTheCellToTheOwner()
{
    makeGrid(TBS_HGRID | TBS_VGRID, {80, 80}, 3);
    Send(grid_, TBM_SETOPTIONS, 0, static_cast<LPARAM>(TBO_PAINTCELL));
    int offered = 0;
    owner_->onNotify = [&](const Notification& n) {
        if (n.code != TBN_PAINTCELL) {
            return;
        }
        ++offered;
        // The owner paints the cell of row 1, column 0 itself.
        if (n.row == 1 && n.column == 0) {
            owner_->replies[TBN_PAINTCELL] = 1;
        } else {
            owner_->replies.erase(TBN_PAINTCELL);
        }
    };
    const QImage image = render();
    const QRect left = cell(1, 0);
    const QRect right = cell(1, 1);
    QCOMPARE(image.pixel(left.center()), kUntouched);
    QCOMPARE(image.pixel(left.left() + 1, left.top() + 1), kUntouched);
    QCOMPARE(image.pixel(right.center()), Rgb(kWhite));
    QVERIFY(offered >= 4);
}

void TestPainting::borderStyles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("margin");
    // The colour of the first ring outside the client area on its top and on its bottom edge, and of the
    // second ring (-1: no second ring).
    QTest::addColumn<QList<int>>("rings"); // top1, bottom1, top2, bottom2 as 0 shadow, 1 white, 2 black
    QTest::newRow("none") << 0 << 0 << QList<int>{};
    QTest::newRow("sunken twice") << 1 << 2 << QList<int>{0, 1, 0, 1};
    QTest::newRow("black frame with shadow") << 2 << 5 << QList<int>{2, 2, -1, 0};
    QTest::newRow("raised twice") << 3 << 2 << QList<int>{1, 0, 1, 0};
    QTest::newRow("etched") << 4 << 2 << QList<int>{1, 0, 0, 1};
    QTest::newRow("sunken once") << 5 << 1 << QList<int>{0, 1};
}

void TestPainting::borderStyles()
{
    QFETCH(int, type);
    QFETCH(int, margin);
    QFETCH(QList<int>, rings);
    GridWindow window(nullptr, owner_->hwnd(), 0);
    window.resize(120, 80);
    QCOMPARE(window.send(TBM_SETBORDERSTYLE, static_cast<WPARAM>(type)), LRESULT{0});
    QCOMPARE(window.send(TBM_GETBORDERSTYLE), LRESULT{type});
    const RECT client = window.GetClientRect(window.hwnd());
    QCOMPARE(client.right, 120 - 2 * margin);
    QCOMPARE(client.bottom, 80 - 2 * margin);
    QCOMPARE(window.send(TBM_SETBORDERSTYLE, 6), LRESULT{-1});
    if (rings.isEmpty()) {
        return;
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    const QRgb colours[] = {Rgb(platform_->system.GetSysColor(COLOR_BTNSHADOW)), Rgb(kWhite), Rgb(kInk)};
    const int midX = 60;
    // Ring d lies d pixels outside the client area, which starts at the margin.
    for (int i = 0; i + 1 < rings.size(); i += 2) {
        const int d = i / 2 + 1;
        if (rings[i] >= 0) {
            QCOMPARE(image.pixelColor(midX, margin - d).rgb(), colours[rings[i]]);
        }
        if (type != 2) {
            QCOMPARE(image.pixelColor(midX, 80 - margin - 1 + d).rgb(), colours[rings[i + 1]]);
        }
    }
    if (type == 2) {
        // The black frame, then the shadow band beyond its bottom and right.
        QCOMPARE(image.pixelColor(midX, 80 - margin).rgb(), colours[2]);
        QCOMPARE(image.pixelColor(midX, 80 - margin + 2).rgb(), colours[0]);
        QVERIFY(image.pixelColor(midX, margin - 3).rgb() != colours[0]);
        QCOMPARE(image.pixelColor(120 - margin + 2, 40).rgb(), colours[0]);
    }
}

void TestPainting::textIsPlacedAsThePainterPlacesIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::uint32_t>("flags");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("underline");
    const std::uint32_t line = DT_SINGLELINE;
    QTest::newRow("left") << QByteArray("R10C5") << std::uint32_t{DT_LEFT} << 80 << false;
    QTest::newRow("centre") << QByteArray("R10C5") << std::uint32_t{DT_CENTER} << 81 << false;
    QTest::newRow("right") << QByteArray("4711") << std::uint32_t{DT_RIGHT} << 80 << false;
    QTest::newRow("centred vertically")
        << QByteArray("Spalte 1") << (line | DT_CENTER | DT_VCENTER) << 80 << false;
    QTest::newRow("at the bottom") << QByteArray("Spalte 1") << (line | DT_RIGHT | DT_BOTTOM) << 80 << false;
    QTest::newRow("umlauts, euro and quotes")
        << QByteArray("\xe2\x80\x9e\x4b\xc3\xa4se\xe2\x80\x9c 12,50 \xe2\x82\xac") << std::uint32_t{DT_CENTER}
        << 120 << false;
    QTest::newRow("trailing spaces") << QByteArray("ab   ") << std::uint32_t{DT_RIGHT} << 80 << false;
    QTest::newRow("overhanging last letter") << QByteArray("xyf") << std::uint32_t{DT_RIGHT} << 80 << false;
    QTest::newRow("wider than the cell")
        << QByteArray("Zwiebelrostbraten mit Beilage") << std::uint32_t{DT_LEFT} << 60 << false;
    QTest::newRow("wider, centred") << QByteArray("Zwiebelrostbraten mit Beilage")
                                    << (line | DT_CENTER | DT_VCENTER) << 60 << false;
    QTest::newRow("not clipped") << QByteArray("Zwiebelrostbraten") << std::uint32_t{DT_LEFT | DT_NOCLIP}
                                 << 40 << false;
    QTest::newRow("two lines") << QByteArray("eins\r\nzwei") << std::uint32_t{DT_LEFT} << 80 << false;
    QTest::newRow("underlined") << QByteArray("Summe") << std::uint32_t{DT_CENTER} << 80 << true;
    QTest::newRow("empty") << QByteArray() << std::uint32_t{DT_LEFT} << 80 << false;
}

// Text drawn through the device context lands on the same pixels as the painter's own text drawing, and
// measures as the font metrics measure it.
void TestPainting::textIsPlacedAsThePainterPlacesIt()
{
    QFETCH(QByteArray, text);
    QFETCH(std::uint32_t, flags);
    QFETCH(int, width);
    QFETCH(bool, underline);
    LOGFONT font = DejaVu(13);
    font.lfUnderline = underline ? 1 : 0;
    const QRect box(10, 10, width, 30);
    const QString s = QString::fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));

    QImage expected(200, 60, QImage::Format_RGB32);
    expected.fill(kWhite);
    QPainter qt(&expected);
    qt.setFont(ToQFont(font));
    qt.setPen(Qt::black);
    qt.drawText(box, ToQtTextFlags(flags), s);
    const int advance = qt.fontMetrics().horizontalAdvance(s);
    const QRect bounds = qt.fontMetrics().boundingRect(box, ToQtTextFlags(flags) & ~Qt::TextDontClip, s);
    qt.end();

    QImage actual(200, 60, QImage::Format_RGB32);
    actual.fill(kWhite);
    QPainter painter(&actual);
    QPainterDeviceContext dc(painter);
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kInk);
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(dc.GetTextExtent(view).x, advance);
    RECT measure{box.left(), box.top(), box.left() + box.width(), box.top()};
    dc.DrawText(view, measure, flags | DT_CALCRECT);
    QCOMPARE(measure.right - measure.left, bounds.width());
    QCOMPARE(measure.bottom - measure.top, bounds.height());
    RECT r{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    dc.DrawText(view, r, flags);
    painter.end();
    QCOMPARE(actual, expected);
}

QTEST_MAIN(TestPainting)
#include "tst_painting.moc"
