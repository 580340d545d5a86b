// The property pages: each page shows the edited controls' values and writes back only what the user
// changed, in every edited control; differing values stay; refused and malformed values are shown on the
// page; the Sorting, Colors and Fonts pages follow their own rules.
#include "support/FakePlatform.h"

#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/pages/ColorsPage.h"
#include "control/pages/ColumnsPage.h"
#include "control/pages/FontsPage.h"
#include "control/pages/PropertyPagesDialog.h"
#include "control/pages/SortingPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

namespace {

QVariant Read(QObject* control, CTBPropPage& page, const QString& path, const QString& name,
              const QVariantList& index = {})
{
    return page.getPropertyOf(page.resolve(static_cast<CTabulonCtrl*>(control), path), name, index);
}

// Puts a value into a page field as the user would: a list entry, a box state or typed text.
void Edit(QWidget* field, const QVariant& value)
{
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        box->setCurrentIndex(value.toInt());
    } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
        if (check->isChecked() != value.toBool()) {
            check->click();
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
        QTest::keyClicks(edit, value.toString());
    }
}

QString Describe(const FontDescription& f)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(f.name)
        .arg(f.size)
        .arg(f.weight)
        .arg(f.italic)
        .arg(f.underline)
        .arg(f.strikethrough);
}

FontDescription FontOf(QObject* control, CTBPropPage& page, const QString& path)
{
    return Read(control, page, path, QStringLiteral("Font")).value<FontDescription>();
}

// A family the page offers other than the given one.
QString OtherFamily(const CFontPropPage& page, const QString& than)
{
    for (int i = 0; i < page.familyBox()->count(); ++i) {
        const QString name = page.familyBox()->itemText(i);
        if (name.compare(than, Qt::CaseInsensitive) != 0 && name != QStringLiteral("( None )")) {
            return name;
        }
    }
    return {};
}

void TypeInto(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

} // namespace

class TestPropertyPages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void untouchedApplyChangesNothing();
    void pageWritesWhatTheUserChanged_data();
    void pageWritesWhatTheUserChanged();
    void severalControlsKeepTheirDifferences();
    void refusedAndMalformedValuesAreShown();
    void sortingLevelsFollowTheKeys();
    void colorsOfControlAndCurrentCell();
    void columnsPageEditsTheColumns();
    void fontsPageWritesTheChangedAttributes_data();
    void fontsPageWritesTheChangedAttributes();
    void fontsOfSeveralControlsAndAMalformedSize();

private:
    std::unique_ptr<FakePlatform> platform_;
};

void TestPropertyPages::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
}

void TestPropertyPages::cleanup()
{
    StopGridEngine();
    platform_.reset();
}

void TestPropertyPages::untouchedApplyChangesNothing()
{
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 3);
    const PropertyBag before = ctrl.saveState();
    ctrl.setModified(false);
    PropertyPagesDialog dialog({&ctrl});
    QCOMPARE(dialog.pages().size(), std::size_t{9});
    QVERIFY(dialog.applyAll());
    QVERIFY(!ctrl.isModified());
    QCOMPARE(ctrl.saveState(), before);
}

void TestPropertyPages::pageWritesWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariantList>("index");
    QTest::addColumn<QVariant>("edit");     // what the user puts into the field
    QTest::addColumn<QVariant>("expected"); // the property afterwards
    const QVariantList none;
    QTest::newRow("General: border") << "General"
                                     << ""
                                     << "BorderStyle" << none << QVariant(0) << QVariant(0);
    QTest::newRow("General: 3-D look") << "General"
                                       << ""
                                       << "Appearance" << none << QVariant(3) << QVariant(3);
    QTest::newRow("General: grid lines") << "General"
                                         << ""
                                         << "VertGridLines" << none << QVariant(false) << QVariant(false);
    QTest::newRow("Rows: count 0") << "Rows"
                                   << "RowSet"
                                   << "Count" << none << QVariant("0") << QVariant(0);
    QTest::newRow("Rows: height in twips") << "Rows"
                                           << "RowSet"
                                           << "Height" << none << QVariant("300") << QVariant(300.0f);
    QTest::newRow("Rows: resizing") << "Rows"
                                    << "RowSet"
                                    << "AllowResize" << none << QVariant(false) << QVariant(false);
    // The alignment list's second and third items are the grid's centre and bottom flags.
    QTest::newRow("Rows: centred") << "Rows"
                                   << "RowSet"
                                   << "VertAlign" << none << QVariant(1) << QVariant(4);
    QTest::newRow("Rows: at the bottom") << "Rows"
                                         << "RowSet"
                                         << "VertAlign" << none << QVariant(2) << QVariant(8);
    QTest::newRow("Headings: custom") << "Headings\\Labels"
                                      << "RowSet"
                                      << "HeadingType" << none << QVariant(3) << QVariant(3);
    QTest::newRow("Labels: alignment") << "Headings\\Labels"
                                       << "ColumnSet.Item(-5)"
                                       << "DataAlign" << none << QVariant(2) << QVariant(2);
    QTest::newRow("Current cell: end edit with Tab")
        << "Current Cell"
        << "CurCell"
        << "EndEditTab" << none << QVariant(true) << QVariant(true);
    QTest::newRow("Selection: multiple rows") << "Selection"
                                              << "RowSet"
                                              << "SelectType" << none << QVariant(2) << QVariant(2);
}

void TestPropertyPages::pageWritesWhatTheUserChanged()
{
    QFETCH(QString, page);
    QFETCH(QString, path);
    QFETCH(QString, property);
    QFETCH(QVariantList, index);
    QFETCH(QVariant, edit);
    QFETCH(QVariant, expected);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    ctrl.grid().send(TBM_SETROWCOUNT, 0, 5);
    ctrl.setModified(false);
    PropertyPagesDialog dialog({&ctrl});
    CTBPropPage* p = dialog.page(page);
    QVERIFY(p);
    QWidget* field = p->field(path, property, index);
    QVERIFY(field);
    QVERIFY(Read(&ctrl, *p, path, property, index).toString() != expected.toString()); // the edit is a change
    Edit(field, edit);
    QVERIFY(p->isModified());
    QVERIFY(dialog.applyAll());
    QVERIFY(p->errors().isEmpty());
    // Heights and widths go through pixels: a twip or so may differ.
    const auto same = [&](const QVariant& v) {
        return expected.typeId() == QMetaType::Float ? qAbs(v.toFloat() - expected.toFloat()) < 1.0f
                                                     : v.toInt() == expected.toInt();
    };
    QVERIFY(same(Read(&ctrl, *p, path, property, index)));
    // The page shows the written value again, unmodified; the saved state holds it.
    QVERIFY(!p->isModified());
    const PropertyBag saved = ctrl.saveState();
    CTabulonCtrl reloaded(nullptr, &saved);
    QVERIFY(same(Read(&reloaded, *p, path, property, index)));
}

void TestPropertyPages::severalControlsKeepTheirDifferences()
{
    CTabulonCtrl first;
    CTabulonCtrl second;
    first.setAppearance(1);
    second.setAppearance(4);
    first.setBorderStyle(1);
    second.setBorderStyle(1);
    PropertyPagesDialog dialog({&first, &second});
    CTBPropPage* general = dialog.page(QStringLiteral("General"));
    auto* appearance = qobject_cast<QComboBox*>(general->field(QString(), QStringLiteral("Appearance")));
    auto* border = qobject_cast<QComboBox*>(general->field(QString(), QStringLiteral("BorderStyle")));
    QCOMPARE(appearance->currentIndex(), -1); // differing values show nothing
    QCOMPARE(border->currentIndex(), 1);
    border->setCurrentIndex(0);
    QVERIFY(dialog.applyAll());
    QCOMPARE(first.borderStyle(), qint16{0});
    QCOMPARE(second.borderStyle(), qint16{0});
    QCOMPARE(first.appearance(), qint16{1});
    QCOMPARE(second.appearance(), qint16{4});
}

void TestPropertyPages::refusedAndMalformedValuesAreShown()
{
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    PropertyPagesDialog dialog({&ctrl});
    CTBPropPage* rows = dialog.page(QStringLiteral("Rows"));
    const float height = ctrl.RowSet().Height();
    Edit(rows->field(QStringLiteral("RowSet"), QStringLiteral("Height")), QStringLiteral("zwanzig"));
    QVERIFY(!dialog.applyAll());
    QCOMPARE(rows->errors().size(), 1);
    QVERIFY(rows->errors().first().contains(QStringLiteral("zwanzig")));
    QCOMPARE(ctrl.RowSet().Height(), height);
    // A run-time property written at design time: the control refuses, the page says so and goes on.
    QVERIFY(!rows->setPropertyOf(&ctrl, QStringLiteral("DroppedState"), true));
    QVERIFY(rows->errors().last().contains(QStringLiteral("DroppedState")));
    QVERIFY(!rows->setPropertyOf(&ctrl, QStringLiteral("NoSuchProperty"), 1));
    QCOMPARE(rows->errors().size(), 3);
}

void TestPropertyPages::sortingLevelsFollowTheKeys()
{
    CTabulonCtrl ctrl;
    ctrl.grid().send(TBM_SETCOLCOUNT, 3);
    PropertyPagesDialog dialog({&ctrl});
    auto* sorting = static_cast<CSortInfoPPG*>(dialog.page(QStringLiteral("Sorting")));
    const auto boxes = sorting->findChildren<QComboBox*>();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[0]->count(), 4);
    QCOMPARE(boxes[0]->itemText(3), QStringLiteral("column 2"));
    QCOMPARE(boxes[0]->currentIndex(), 0);
    QVERIFY(!boxes[1]->isEnabled()); // no primary key: nothing below it
    boxes[0]->setCurrentIndex(3);
    emit boxes[0]->activated(3);
    QVERIFY(boxes[1]->isEnabled());
    const auto radios = sorting->findChildren<QRadioButton*>();
    radios[1]->click(); // descending
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.grid().send(TBM_GETSORTKEY, 1), LRESULT{2});
    QCOMPARE(ctrl.grid().send(TBM_GETSORTASC, 0, 1), LRESULT{0});
    QCOMPARE(ctrl.grid().send(TBM_GETSORTKEY, 2), TBERR_NONE);
    // "None" as the primary key clears it.
    boxes[0]->setCurrentIndex(0);
    emit boxes[0]->activated(0);
    QVERIFY(!boxes[1]->isEnabled());
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.grid().send(TBM_GETSORTKEY, 1), TBERR_NONE);
}

void TestPropertyPages::colorsOfControlAndCurrentCell()
{
    CTabulonCtrl ctrl;
    ctrl.setBackColor(static_cast<qint32>(0x80000005u)); // the system window colour
    ctrl.setForeColor(CColorPropPage::PaletteColour(12));
    PropertyPagesDialog dialog({&ctrl});
    auto* colors = static_cast<CColorPropPage*>(dialog.page(QStringLiteral("Colors")));
    QCOMPARE(colors->propertyBox()->count(), 5);
    QCOMPARE(colors->propertyBox()->currentText(), QStringLiteral("BackColor"));
    QCOMPARE(colors->kindBox()->currentText(), QStringLiteral("Window"));
    for (int i = 0; i < 16; ++i) {
        QVERIFY(!colors->paletteButton(i)->isChecked());
    }
    // ForeColor shows its palette button; choosing another one and "( None )" for BackColor is written.
    colors->propertyBox()->setCurrentIndex(colors->propertyBox()->findText(QStringLiteral("ForeColor")));
    emit colors->propertyBox()->activated(colors->propertyBox()->currentIndex());
    QVERIFY(colors->paletteButton(12)->isChecked());
    colors->paletteButton(2)->click();
    colors->propertyBox()->setCurrentIndex(colors->propertyBox()->findText(QStringLiteral("BackColor")));
    emit colors->propertyBox()->activated(colors->propertyBox()->currentIndex());
    colors->kindBox()->setCurrentIndex(0);
    emit colors->kindBox()->activated(0);
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.foreColor(), CColorPropPage::PaletteColour(2));
    QCOMPARE(ctrl.backColor(), -1);
    // The current cell has no grid-line colour.
    colors->objectBox()->setCurrentIndex(1);
    emit colors->objectBox()->activated(1);
    QCOMPARE(colors->propertyBox()->count(), 4);
    QCOMPARE(colors->propertyBox()->findText(QStringLiteral("GridLineColor")), -1);
}

// The order lines grid of the order-entry window, from its definition: a column's heading, width, type and
// format, a list of three lines and a colour changed on the pages are in the saved text and come back.
void TestPropertyPages::columnsPageEditsTheColumns()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../resources/grids/BestellungGrid.tbl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto definition = PropertyBag::fromText(QString::fromUtf8(file.readAll()));
    QVERIFY(definition);
    CTabulonCtrl ctrl(nullptr, &*definition);
    ctrl.setAmbientUserMode(false);
    PropertyPagesDialog dialog({&ctrl});
    auto* columns = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    QVERIFY(columns);
    QCOMPARE(columns->rowCount(), 14);
    QCOMPARE(columns->cellText(5, 0), QStringLiteral("string"));
    QCOMPARE(columns->cellText(5, 1), QStringLiteral("50"));
    QCOMPARE(columns->cellText(5, 3), QStringLiteral("Bezeichnung"));
    QCOMPARE(columns->cellText(5, 8), QStringLiteral("Bezeichnung"));
    QCOMPARE(columns->cellText(7, 4), QStringLiteral("b0.00"));
    // A type sets its length; the user's heading, width, format and a list of three lines.
    columns->editCell(3, 0, QStringLiteral("date & time"));
    QCOMPARE(columns->cellText(3, 1), QStringLiteral("36"));
    columns->editCell(5, 3, QStringLiteral("Artikel"));
    columns->editCell(5, 2, QStringLiteral("3600"));
    columns->editCell(7, 4, QStringLiteral("(none)"));
    columns->editCell(1, 4, QStringLiteral("#,##0.00"));
    columns->editCell(3, 5, QStringLiteral("Stk\r\nkg\r\nl"));
    columns->removeRow(13);
    auto* colors = static_cast<CColorPropPage*>(dialog.page(QStringLiteral("Colors")));
    colors->paletteButton(9)->click(); // BackColor, the first property: light grey
    QVERIFY(dialog.applyAll());
    QVERIFY(columns->errors().isEmpty());
    QCOMPARE(ctrl.ColumnSet().Count(), 13);
    QCOMPARE(ctrl.grid().send(TBM_GETDATATYPE, 3), LRESULT{138});
    QCOMPARE(ctrl.backColor(), CColorPropPage::PaletteColour(9));
    const PropertyBag saved = ctrl.saveState();
    QVERIFY(saved.toText().contains(QStringLiteral("Heading \"Artikel\"")));
    // Loaded again, the control has the same columns and the page shows them.
    CTabulonCtrl reloaded(nullptr, &saved);
    reloaded.setAmbientUserMode(false);
    PropertyPagesDialog again({&reloaded});
    auto* page = static_cast<CColInfoPropPage*>(again.page(QStringLiteral("Columns")));
    QCOMPARE(page->rowCount(), 13);
    QCOMPARE(page->cellText(3, 0), QStringLiteral("date & time"));
    QCOMPARE(page->cellText(5, 3), QStringLiteral("Artikel"));
    QCOMPARE(page->cellText(5, 2), QStringLiteral("3600"));
    QCOMPARE(page->cellText(7, 4), QString());
    QCOMPARE(page->cellText(1, 4), QStringLiteral("#,##0.00"));
    QCOMPARE(page->cellText(3, 5), QStringLiteral("Stk\r\nkg\r\nl"));
    QCOMPARE(reloaded.backColor(), CColorPropPage::PaletteColour(9));
    // Applying it untouched changes nothing.
    reloaded.setModified(false);
    QVERIFY(again.applyAll());
    QVERIFY(!reloaded.isModified());
}

void TestPropertyPages::fontsPageWritesTheChangedAttributes_data()
{
    QTest::addColumn<int>("object");    // 0 the control, 1 its current cell
    QTest::addColumn<bool>("cellFont"); // whether the current cell has a font of its own at first
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value"); // "other": a family other than the first font's
    QTest::newRow("control: face") << 0 << false << "family"
                                   << "other";
    QTest::newRow("control: size") << 0 << false << "size"
                                   << "14";
    QTest::newRow("control: bold italic") << 0 << false << "style"
                                          << "33";
    QTest::newRow("control: underline") << 0 << false << "underline"
                                        << "";
    QTest::newRow("current cell: a font of its own") << 1 << false << "family"
                                                     << "other";
    QTest::newRow("current cell: its font removed") << 1 << true << "family"
                                                    << "( None )";
}

void TestPropertyPages::fontsPageWritesTheChangedAttributes()
{
    QFETCH(int, object);
    QFETCH(bool, cellFont);
    QFETCH(QString, what);
    QFETCH(QString, value);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    PropertyPagesDialog dialog({&ctrl});
    auto* fonts = static_cast<CFontPropPage*>(dialog.page(QStringLiteral("Fonts")));
    QVERIFY(fonts);
    const QString first = OtherFamily(*fonts, QString());
    const QString other = OtherFamily(*fonts, first);
    QVERIFY(!other.isEmpty());
    const FontDescription font{first, 100000, 400, 0, false, false, false};
    ctrl.setStockFont(font);
    if (cellFont) {
        ctrl.CurCell().SetFont(font);
    }
    fonts->load();
    const QString path = object == 1 ? QStringLiteral("CurCell") : QString();
    if (object == 1) {
        fonts->objectBox()->setCurrentIndex(1);
        emit fonts->objectBox()->activated(1);
        QCOMPARE(fonts->familyBox()->itemText(0), QStringLiteral("( None )"));
        QCOMPARE(fonts->styleBox()->isEnabled(), cellFont);
    }
    FontDescription expected =
        object == 0 || cellFont ? font : FontDescription{{}, 0, 400, 0, false, false, false};
    if (what == QLatin1String("family")) {
        const QString family = value == QLatin1String("other") ? other : value;
        fonts->familyBox()->setCurrentIndex(fonts->familyBox()->findText(family));
        expected = value == QLatin1String("other") ? expected : FontDescription{};
        expected.name = value == QLatin1String("other") ? other : QString();
    } else if (what == QLatin1String("size")) {
        TypeInto(fonts->sizeBox(), value);
        expected.size = value.toInt() * 10000;
    } else if (what == QLatin1String("style")) {
        fonts->styleBox()->setCurrentIndex(fonts->styleBox()->findData(value.toInt()));
        expected.weight = 700;
        expected.italic = true;
    } else {
        fonts->underlineBox()->click();
        expected.underline = true;
    }
    QVERIFY(fonts->isModified());
    QVERIFY(dialog.applyAll());
    QVERIFY(fonts->errors().isEmpty());
    QVERIFY2(FontOf(&ctrl, *fonts, path) == expected, qPrintable(Describe(FontOf(&ctrl, *fonts, path))));
    // The other object's font is untouched; the saved text holds the font and gives it back.
    QVERIFY(FontOf(&ctrl, *fonts, object == 1 ? QString() : QStringLiteral("CurCell")) ==
            (object == 1 || cellFont ? font : FontDescription{}));
    const auto bag = PropertyBag::fromText(ctrl.saveState().toText());
    QVERIFY(bag);
    CTabulonCtrl reloaded(nullptr, &*bag);
    QVERIFY2(FontOf(&reloaded, *fonts, path) == expected,
             qPrintable(Describe(FontOf(&reloaded, *fonts, path))));
}

// Two controls whose sizes differ: the size box is empty, a new family keeps each size; an untouched apply
// changes nothing; a size that is no number is refused on the page and nothing of the font is written.
void TestPropertyPages::fontsOfSeveralControlsAndAMalformedSize()
{
    CTabulonCtrl first;
    CTabulonCtrl second;
    PropertyPagesDialog dialog({&first, &second});
    auto* fonts = static_cast<CFontPropPage*>(dialog.page(QStringLiteral("Fonts")));
    const QString family = OtherFamily(*fonts, QString());
    const QString other = OtherFamily(*fonts, family);
    first.setStockFont({family, 100000, 400, 0, false, false, false});
    second.setStockFont({family, 120000, 700, 0, false, true, false});
    fonts->load();
    QCOMPARE(fonts->familyBox()->currentText(), family);
    QCOMPARE(fonts->sizeBox()->currentText(), QString());
    QCOMPARE(fonts->styleBox()->currentIndex(), -1);
    QCOMPARE(fonts->underlineBox()->checkState(), Qt::PartiallyChecked);
    const PropertyBag before = second.saveState();
    QVERIFY(dialog.applyAll());
    QCOMPARE(second.saveState(), before);

    fonts->familyBox()->setCurrentIndex(fonts->familyBox()->findText(other));
    QVERIFY(dialog.applyAll());
    QVERIFY(first.stockFont() == (FontDescription{other, 100000, 400, 0, false, false, false}));
    QVERIFY(second.stockFont() == (FontDescription{other, 120000, 700, 0, false, true, false}));

    TypeInto(fonts->sizeBox(), QStringLiteral("zwanzig"));
    fonts->underlineBox()->click();
    QVERIFY(!dialog.applyAll());
    QCOMPARE(fonts->errors().size(), 1);
    QVERIFY(fonts->errors().first().contains(QStringLiteral("zwanzig")));
    QCOMPARE(first.stockFont().size, 100000);
    QVERIFY(!first.stockFont().underline);
}

QTEST_MAIN(TestPropertyPages)
#include "tst_propertypages.moc"
