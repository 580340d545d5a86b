// The property pages: each page shows the edited controls' values and writes back only what the user
// changed, in every edited control; differing values stay; refused and malformed values are shown on the
// page; the Sorting, Colors and Fonts pages follow their own rules; the Columns page fills its rows from a
// bound model, keeps a list too long for its cell, and ends a cell edit on Enter and Esc.
#include "support/FakePlatform.h"

#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/GridWindow.h"
#include "control/ModelSource.h"
#include "control/PageDataTypes.h"
#include "control/QtHosts.h"
#include "control/pages/ColorsPage.h"
#include "control/pages/ColumnsPage.h"
#include "control/pages/FontsPage.h"
#include "control/pages/PropertyPagesDialog.h"
#include "control/pages/SortingPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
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

QString FamilyWithBoldItalic(const CFontPropPage& page)
{
    for (int i = 0; i < page.familyBox()->count(); ++i) {
        const QString name = page.familyBox()->itemText(i);
        for (const QString& face : QFontDatabase::styles(name)) {
            if (QFontDatabase::italic(name, face) && QFontDatabase::weight(name, face) >= QFont::Bold) {
                return name;
            }
        }
    }
    return {};
}

void TypeInto(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// A model of one row whose columns are the given fields: name, QMetaType id, longest text (-1: not told),
// and whether the column can be written.
struct Field {
    QString name;
    int type;
    int size;
    bool editable;
};

class Fields : public QStandardItemModel {
public:
    explicit Fields(const QList<Field>& fields) : QStandardItemModel(1, static_cast<int>(fields.size()))
    {
        for (int c = 0; c < columnCount(); ++c) {
            const Field& f = fields[c];
            setHeaderData(c, Qt::Horizontal, f.name);
            setHeaderData(c, Qt::Horizontal, f.type, kFieldTypeRole);
            if (f.size >= 0) {
                setHeaderData(c, Qt::Horizontal, f.size, kFieldSizeRole);
            }
            auto* item = new QStandardItem;
            item->setData(QVariant(QMetaType(f.type)), Qt::EditRole);
            if (!f.editable) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            setItem(0, c, item);
        }
    }
};

const QList<Field> kArticleFields{{QStringLiteral("Nr"), QMetaType::Int, -1, true},
                                  {QStringLiteral("Bezeichnung"), QMetaType::QString, 40, true},
                                  {QStringLiteral("Beschreibung"), QMetaType::QString, 4000, true},
                                  {QStringLiteral("Preis"), QMetaType::Double, -1, true},
                                  {QStringLiteral("Angelegt"), QMetaType::QDateTime, -1, false},
                                  {QStringLiteral("Aktiv"), QMetaType::Bool, -1, true}};

// A list of the given number of items whose lines, joined with CR LF, take exactly the given bytes.
QString ListOfLines(int items, int bytes)
{
    QStringList lines;
    for (int i = 1; i < items; ++i) {
        lines << QStringLiteral("Stk");
    }
    const int rest = bytes - 3 * (items - 1) - 2 * (items - 1);
    lines << QString(rest, QLatin1Char('x'));
    return lines.join(QLatin1Char('\t'));
}

// Shows the dialog at its Columns page, ready to be typed into; null when the window did not show.
CColInfoPropPage* ShowColumnsPage(PropertyPagesDialog& dialog)
{
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    dialog.findChild<QTabWidget*>()->setCurrentWidget(page);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowExposed(&dialog) ? page : nullptr;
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
    void definitionsKeepTheirWidths_data();
    void definitionsKeepTheirWidths();
    void fontsPageWritesTheChangedAttributes_data();
    void fontsPageWritesTheChangedAttributes();
    void fontsOfSeveralControlsAndAMalformedSize();
    void autoConfigFillsTheRowsFromTheModel_data();
    void autoConfigFillsTheRowsFromTheModel();
    void autoConfigNeedsAModelAndAYes_data();
    void autoConfigNeedsAModelAndAYes();
    void symbolicNameAppliesTheField_data();
    void symbolicNameAppliesTheField();
    void lengthIsEditableOnlyForText_data();
    void lengthIsEditableOnlyForText();
    void textsBeyondTheControlsLimitAreRefused_data();
    void textsBeyondTheControlsLimitAreRefused();
    void listTooLongForItsCellIsKept_data();
    void listTooLongForItsCellIsKept();
    void enterAndEscEndTheCellEdit_data();
    void enterAndEscEndTheCellEdit();
    void attributeGridFollowsClicksAndFocus();

private:
    // The engine with the Qt cell editors and scroll bars, for a dialog that is shown and typed into.
    void useQtEditors();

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
    SetPlatformServices({});
    platform_.reset();
}

void TestPropertyPages::useQtEditors()
{
    StopGridEngine();
    PlatformServices services = platform_->Services();
    services.editors = &QtEditorHost();
    services.scrollBars = &QtScrollBarHost();
    QVERIFY(StartGridEngine(services));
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
    QCOMPARE(columns->cellText(5, 1), QStringLiteral("766"));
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

void TestPropertyPages::definitionsKeepTheirWidths_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("baseUnit"); // the horizontal dialog base unit: a width unit is a quarter of it
    for (const char* file : {"BestellungGrid", "BestellungDetailsGrid", "BestellungTotalGrid"}) {
        for (const int unit : {7, 8}) {
            QTest::addRow("%s, base unit %d", file, unit) << QString::fromLatin1(file) << unit;
        }
    }
}

// A shipped definition saved twice without a change keeps every width it had, the row labels (off) at 0; a
// width set on the Columns page reads back as set, also after a save.
void TestPropertyPages::definitionsKeepTheirWidths()
{
    QFETCH(QString, file);
    QFETCH(int, baseUnit);
    StopGridEngine();
    platform_->system.baseX = static_cast<std::uint16_t>(baseUnit);
    QVERIFY(StartGridEngine(platform_->Services()));
    QFile in(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../resources/grids/%1.tbl").arg(file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    const auto widths = [](const QString& definition) {
        static const QRegularExpression width(QStringLiteral("(\\bWidth |\nLabelWidth = )([-0-9.e]+)"));
        QStringList found;
        for (auto m = width.globalMatch(definition); m.hasNext();) {
            found << m.next().captured(2);
        }
        return found;
    };
    QVERIFY(widths(text).size() > 3);
    QVERIFY(widths(text).contains(QStringLiteral("0.0")));
    const auto definition = PropertyBag::fromText(text);
    QVERIFY(definition);
    PropertyBag saved = *definition;
    for (int save = 0; save < 2; ++save) {
        CTabulonCtrl ctrl(nullptr, &saved);
        ctrl.setAmbientUserMode(false);
        QCOMPARE(ctrl.ColumnSet().Item(-5).Width(), 0.0f);
        saved = ctrl.saveState();
        QCOMPARE(widths(saved.toText()), widths(text));
    }

    CTabulonCtrl ctrl(nullptr, &saved);
    ctrl.setAmbientUserMode(false);
    PropertyPagesDialog dialog({&ctrl});
    auto* columns = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    columns->editCell(1, 2, QStringLiteral("465"));
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.ColumnSet().Item(1).Width(), 465.0f);
    const PropertyBag edited = ctrl.saveState();
    CTabulonCtrl reloaded(nullptr, &edited);
    reloaded.setAmbientUserMode(false);
    PropertyPagesDialog again({&reloaded});
    QCOMPARE(static_cast<CColInfoPropPage*>(again.page(QStringLiteral("Columns")))->cellText(1, 2),
             QStringLiteral("465"));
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
    // The style case needs a first family that has a bold italic face (DejaVu Math TeX Gyre, first in the
    // list where fonts-dejavu-extra is installed, has only one face).
    const QString first =
        what == QLatin1String("style") ? FamilyWithBoldItalic(*fonts) : OtherFamily(*fonts, QString());
    QVERIFY(!first.isEmpty());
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

void TestPropertyPages::autoConfigFillsTheRowsFromTheModel_data()
{
    QTest::addColumn<int>("field"); // of kArticleFields
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("widthFactor");
    QTest::addColumn<QString>("editable");
    QTest::newRow("long integer") << 0 << "long integer" << 4 << 1 << "Default";
    // Up to four bytes a character in UTF-8.
    QTest::newRow("text of 40 characters") << 1 << "string" << 160 << 2 << "Default";
    // The control's longest text: 999 bytes and the end mark.
    QTest::newRow("text of 4000 characters") << 2 << "string" << 999 << 2 << "Default";
    QTest::newRow("double") << 3 << "double float" << 8 << 1 << "Default";
    QTest::newRow("read-only date and time") << 4 << "date & time" << 36 << 2 << "Protected";
    QTest::newRow("yes/no") << 5 << "std checkbox" << 4 << 1 << "Default";
}

// Auto Config to DB: every field of the bound model becomes a bound row named after it; applying makes the
// control's columns of them.
void TestPropertyPages::autoConfigFillsTheRowsFromTheModel()
{
    QFETCH(int, field);
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, widthFactor);
    QFETCH(QString, editable);
    Fields model(kArticleFields);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    ctrl.setDataSource(&model);
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    QVERIFY(page->autoConfigButton()->isEnabled());
    QCOMPARE(page->rowCount(), 2);
    platform_->messageBox.answer = IDYES;
    page->autoConfigButton()->click();
    QCOMPARE(platform_->messageBox.shown.size(), std::size_t{1});
    QCOMPARE(platform_->messageBox.shown[0].caption, std::string("Quillon Tabulon Control"));
    QCOMPARE(platform_->messageBox.shown[0].flags, std::uint32_t{MB_YESNO | MB_ICONWARNING});
    QVERIFY(page->isModified());
    QCOMPARE(page->rowCount(), static_cast<int>(kArticleFields.size()));
    const QString name = kArticleFields[field].name;
    QCOMPARE(page->cellText(field, 8), name);
    QCOMPARE(page->cellText(field, 3), name);
    QCOMPARE(page->cellText(field, 0), type);
    QCOMPARE(page->cellText(field, 1), QString::number(length));
    QCOMPARE(page->cellText(field, 7), QStringLiteral("1"));
    QCOMPARE(page->cellText(field, 9), editable);
    const int defaultWidth = static_cast<std::int16_t>(ctrl.ColumnSet().Item(-5).Width());
    QCOMPARE(page->cellText(field, 2), QString::number(widthFactor * defaultWidth));
    // Nothing reaches the control before the apply.
    QCOMPARE(ctrl.ColumnSet().Count(), 2);
    QVERIFY(dialog.applyAll());
    QVERIFY(page->errors().isEmpty());
    QCOMPARE(ctrl.ColumnSet().Count(), static_cast<int>(kArticleFields.size()));
    QObject* column = page->resolve(&ctrl, QStringLiteral("ColumnSet.Item(%1)").arg(field));
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("Name")).toString(), name);
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("DataType")).toInt(), int(DataTypeFromName(type)));
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("DataLen")).toInt(), length);
    QVERIFY(page->getPropertyOf(column, QStringLiteral("Bound")).toBool());
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("DataEdit")).toInt(),
             editable == "Protected" ? 2 : 0);
    // The page shows the control's new columns as it built them.
    QCOMPARE(page->cellText(field, 1), QString::number(length));
    QCOMPARE(page->cellText(field, 8), name);
}

void TestPropertyPages::autoConfigNeedsAModelAndAYes_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no model") << false << 0 << int(IDYES) << false;
    QTest::newRow("a model without columns") << true << 0 << int(IDYES) << false;
    QTest::newRow("answered No") << true << 3 << int(IDNO) << true;
}

// Without fields there is nothing to offer; a No leaves the rows as they are.
void TestPropertyPages::autoConfigNeedsAModelAndAYes()
{
    QFETCH(bool, bound);
    QFETCH(int, fields);
    QFETCH(int, answer);
    QFETCH(bool, enabled);
    Fields model(kArticleFields.mid(0, fields));
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    if (bound) {
        ctrl.setDataSource(&model);
    }
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    QCOMPARE(page->autoConfigButton()->isEnabled(), enabled);
    char list[1000] = {};
    page->attributeGrid()->send(TBM_GETLIST, 8, reinterpret_cast<LPARAM>(list));
    QCOMPARE(QString::fromUtf8(list), enabled ? QStringLiteral("Nr\tBezeichnung\tBeschreibung") : QString());
    platform_->messageBox.answer = answer;
    page->OnAutoConfig();
    QCOMPARE(platform_->messageBox.shown.size(), std::size_t{enabled ? 1u : 0u});
    QCOMPARE(page->rowCount(), 2);
    QVERIFY(!page->isModified());
}

void TestPropertyPages::symbolicNameAppliesTheField_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("editable");
    // Row 0 starts as a short integer headed "Alt".
    QTest::newRow("a field in other letters") << true << "preis"
                                              << "double float" << 8 << "preis"
                                              << "Default";
    QTest::newRow("a long text field") << true << "Beschreibung"
                                       << "string" << 999 << "Beschreibung"
                                       << "Default";
    QTest::newRow("a field that cannot be written") << true << "Angelegt"
                                                    << "date & time" << 36 << "Angelegt"
                                                    << "Protected";
    QTest::newRow("not bound") << false << "Preis"
                               << "short integer" << 2 << "Alt"
                               << "Default";
    QTest::newRow("no such field") << true << "Rabatt"
                                   << "short integer" << 2 << "Alt"
                                   << "Default";
}

// A bound row whose symbolic name names a field takes the field's heading, type, length and protection.
void TestPropertyPages::symbolicNameAppliesTheField()
{
    QFETCH(bool, bound);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(QString, heading);
    QFETCH(QString, editable);
    Fields model(kArticleFields);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    ctrl.RowSet().SetHeadingType(1);
    ctrl.ColumnSet().Item(0).SetHeading(QStringLiteral("Alt"));
    ctrl.setDataSource(&model);
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    QCOMPARE(page->cellText(0, 0), QStringLiteral("short integer"));
    page->editCell(0, 7, bound ? QStringLiteral("1") : QStringLiteral("0"));
    page->editCell(0, 8, name);
    QCOMPARE(page->cellText(0, 0), type);
    QCOMPARE(page->cellText(0, 1), QString::number(length));
    QCOMPARE(page->cellText(0, 3), heading);
    QCOMPARE(page->cellText(0, 9), editable);
    QVERIFY(dialog.applyAll());
    QVERIFY(page->errors().isEmpty());
    QObject* column = page->resolve(&ctrl, QStringLiteral("ColumnSet.Item(0)"));
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("DataType")).toInt(), int(DataTypeFromName(type)));
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("DataLen")).toInt(), length);
    QCOMPARE(page->getPropertyOf(column, QStringLiteral("Heading")).toString(), heading);
}

void TestPropertyPages::lengthIsEditableOnlyForText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("editable");
    QTest::newRow("short integer") << "short integer" << false;
    QTest::newRow("date & time") << "date & time" << false;
    QTest::newRow("string") << "string" << true;
}

// The Len cell opens for editing only in a text column's row; the other types have their own length.
void TestPropertyPages::lengthIsEditableOnlyForText()
{
    QFETCH(QString, type);
    QFETCH(bool, editable);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 1);
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    page->editCell(0, 0, type);
    GridWindow* grid = page->attributeGrid();
    grid->send(TBM_SETCURCELL, 1, 0);
    grid->send(TBM_EDITCOMMAND, 1);
    QCOMPARE(grid->send(TBM_EDITCOMMAND, 0) != 0, editable);
}

void TestPropertyPages::textsBeyondTheControlsLimitAreRefused_data()
{
    QTest::addColumn<int>("column"); // of the attribute grid
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("heading of 199 bytes") << 3 << "Heading" << 199 << true;
    QTest::newRow("heading of 200 bytes") << 3 << "Heading" << 200 << false;
    QTest::newRow("heading filling the page's cell") << 3 << "Heading" << 999 << false;
    QTest::newRow("format of 119 bytes") << 4 << "Format" << 119 << true;
    QTest::newRow("format of 120 bytes") << 4 << "Format" << 120 << false;
    QTest::newRow("name of 99 bytes") << 8 << "Name" << 99 << true;
    QTest::newRow("name of 100 bytes") << 8 << "Name" << 100 << false;
    QTest::newRow("default value filling the page's cell") << 6 << "DefVal" << 999 << true;
    QTest::newRow("list filling the page's cell") << 5 << "List" << 999 << true;
}

// A text the control cannot keep whole is refused and the page says which; the column keeps its text.
void TestPropertyPages::textsBeyondTheControlsLimitAreRefused()
{
    QFETCH(int, column);
    QFETCH(QString, property);
    QFETCH(int, bytes);
    QFETCH(bool, taken);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 1);
    ctrl.RowSet().SetHeadingType(1);
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    QObject* item = page->resolve(&ctrl, QStringLiteral("ColumnSet.Item(0)"));
    const QString before = page->getPropertyOf(item, property).toString();
    const QString text(bytes, QLatin1Char('x'));
    page->editCell(0, column, text);
    QCOMPARE(page->cellText(0, column), text);
    QCOMPARE(dialog.applyAll(), taken);
    item = page->resolve(&ctrl, QStringLiteral("ColumnSet.Item(0)")); // the one column object, re-targeted
    QCOMPARE(page->getPropertyOf(item, property).toString(), taken ? text : before);
    QCOMPARE(page->errors().size(), taken ? 0 : 1);
    if (!taken) {
        QVERIFY(page->errors().first().startsWith(property + QStringLiteral(" was not set to")));
        QVERIFY(page->errors().first().contains(QStringLiteral("(%1 bytes)").arg(bytes)));
    }
}

void TestPropertyPages::listTooLongForItsCellIsKept_data()
{
    QTest::addColumn<int>("bytes");   // column 1's list with one item a line (50 items)
    QTest::addColumn<int>("removed"); // the row removed on the page, or -1
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("lists"); // the control's lists after the apply; "L" is column 1's
    QTest::newRow("999 bytes: shown whole") << 999 << -1 << true << QStringList{"", "L", "Stk\tkg"};
    QTest::newRow("1000 bytes: kept") << 1000 << -1 << false << QStringList{"", "L", "Stk\tkg"};
    QTest::newRow("kept list goes up with its column") << 1000 << 0 << false << QStringList{"L", "Stk\tkg"};
    QTest::newRow("the next column's list takes its place")
        << 1000 << 1 << false << QStringList{"", "Stk\tkg"};
}

// A list whose lines no longer fit the page's cell once TAB becomes CR LF is not shown cut: the page says
// so, refuses to edit it and keeps it whole in its column, also when rows around it are removed.
void TestPropertyPages::listTooLongForItsCellIsKept()
{
    QFETCH(int, bytes);
    QFETCH(int, removed);
    QFETCH(bool, shown);
    QFETCH(QStringList, lists);
    const QString list = ListOfLines(50, bytes);
    QCOMPARE(QString(list).replace(QLatin1Char('\t'), QStringLiteral("\r\n")).toUtf8().size(), bytes);
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 3);
    ctrl.ColumnSet().Item(1).SetList(list);
    ctrl.ColumnSet().Item(2).SetList(QStringLiteral("Stk\tkg"));
    QCOMPARE(ctrl.ColumnSet().Item(1).List(), list);
    PropertyPagesDialog dialog({&ctrl});
    auto* page = static_cast<CColInfoPropPage*>(dialog.page(QStringLiteral("Columns")));
    GridWindow* grid = page->attributeGrid();
    QCOMPARE(page->cellText(1, 5),
             shown ? QString(list).replace(QLatin1Char('\t'), QStringLiteral("\r\n")) : QString());
    QCOMPARE(page->errors().size(), shown ? 0 : 1);
    if (!shown) {
        QVERIFY(page->errors().first().startsWith(QStringLiteral("col 1: the list takes 1000 bytes")));
    }
    grid->send(TBM_SETCURCELL, 5, 1);
    grid->send(TBM_EDITCOMMAND, 1);
    QCOMPARE(grid->send(TBM_EDITCOMMAND, 0) != 0, shown);
    grid->send(TBM_EDITCOMMAND, 3);
    if (removed >= 0) {
        page->removeRow(removed);
    }
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.ColumnSet().Count(), static_cast<int>(lists.size()));
    for (int c = 0; c < lists.size(); ++c) {
        QCOMPARE(ctrl.ColumnSet().Item(c).List(), lists[c] == QLatin1String("L") ? list : lists[c]);
    }
}

void TestPropertyPages::enterAndEscEndTheCellEdit_data()
{
    QTest::addColumn<int>("column"); // of the attribute grid
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed"); // '^' is Ctrl+Enter, '>' Ctrl+End
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("list"); // the control's after applying
    const QString unchanged = QStringLiteral("Stk\tkg");
    QTest::newRow("Enter stores a default value") << 6 << int(Qt::Key_Return) << "Stk"
                                                  << "Stk" << unchanged;
    QTest::newRow("keypad Enter") << 6 << int(Qt::Key_Enter) << "kg"
                                  << "kg" << unchanged;
    QTest::newRow("Esc drops it") << 6 << int(Qt::Key_Escape) << "Stk"
                                  << "" << unchanged;
    // The caret starts before the list's first line; the lines stay.
    QTest::newRow("Enter in the list's editor") << 5 << int(Qt::Key_Return) << "Sack"
                                                << "SackStk\r\nkg"
                                                << "SackStk\tkg";
    // Ctrl+Enter starts a new line of the list, one more entry.
    QTest::newRow("a new list line at the end") << 5 << int(Qt::Key_Return) << ">^l"
                                                << "Stk\r\nkg\r\nl"
                                                << "Stk\tkg\tl";
    QTest::newRow("a new first list line") << 5 << int(Qt::Key_Return) << "Sack^"
                                           << "Sack\r\nStk\r\nkg"
                                           << "Sack\tStk\tkg";
    QTest::newRow("Esc drops the new list line") << 5 << int(Qt::Key_Escape) << ">^l"
                                                 << "Stk\r\nkg" << unchanged;
    // The Editable column takes only its list's entries: a key chooses the entry it begins.
    QTest::newRow("Enter in a cell with a drop-down list") << 9 << int(Qt::Key_Return) << "P"
                                                           << "Protected" << unchanged;
    QTest::newRow("Esc in a cell with a drop-down list") << 9 << int(Qt::Key_Escape) << "P"
                                                         << "Default" << unchanged;
    // No key: OK is clicked while the edit is open.
    QTest::newRow("OK while editing stores first") << 6 << 0 << "Stk"
                                                   << "Stk" << unchanged;
}

// In the shown dialog Enter and Esc end or abort the attribute grid's cell edit and leave the dialog open.
void TestPropertyPages::enterAndEscEndTheCellEdit()
{
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, list);
    useQtEditors();
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    ctrl.ColumnSet().Item(0).SetList(QStringLiteral("Stk\tkg"));
    PropertyPagesDialog dialog({&ctrl});
    CColInfoPropPage* page = ShowColumnsPage(dialog);
    QVERIFY(page);
    GridWindow* grid = page->attributeGrid();
    grid->setFocus();
    grid->send(TBM_SETCURCELL, static_cast<WPARAM>(column), 0);
    QCOMPARE(grid->send(TBM_EDITCOMMAND, 1), LRESULT{0});
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), grid);
    for (const QChar c : typed) {
        if (c == QLatin1Char('^')) {
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        } else if (c == QLatin1Char('>')) {
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, QString(c));
        }
        QCOMPARE(QApplication::focusWidget(), editor);
    }
    if (key == 0) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ctrl.ColumnSet().Item(0).DefVal(), expected);
        QCOMPARE(ctrl.ColumnSet().Item(0).List(), list);
        return;
    }
    QTest::keyClick(editor, Qt::Key(key));
    QVERIFY(dialog.isVisible());
    QCOMPARE(grid->send(TBM_EDITCOMMAND, 0), LRESULT{0});
    QCOMPARE(page->cellText(0, column), expected);
    QCOMPARE(page->isModified(), key != Qt::Key_Escape);
    QVERIFY(dialog.applyAll());
    QCOMPARE(ctrl.ColumnSet().Item(0).List(), list);
}

// A click on a heading locks that column of the attribute grid or frees it; the list's editor shows three
// lines with the caret at the start; the focus coming back after the heading type changed reloads an
// unchanged page.
void TestPropertyPages::attributeGridFollowsClicksAndFocus()
{
    useQtEditors();
    CTabulonCtrl ctrl;
    ctrl.setAmbientUserMode(false);
    ctrl.grid().send(TBM_SETCOLCOUNT, 2);
    ctrl.ColumnSet().Item(0).SetList(QStringLiteral("Stk\tkg\tl"));
    ctrl.ColumnSet().Item(0).SetHeading(QStringLiteral("Menge"));
    ctrl.RowSet().SetHeadingType(2);
    PropertyPagesDialog dialog({&ctrl});
    CColInfoPropPage* page = ShowColumnsPage(dialog);
    QVERIFY(page);
    GridWindow* grid = page->attributeGrid();
    const auto click = [grid](WPARAM column, std::int32_t row) {
        RECT r{};
        grid->send(TBM_SETTARGET, column, row);
        // A locked column is in a pane of its own.
        for (WPARAM pane = 0; pane < 3; ++pane) {
            grid->send(TBM_SETRECTKIND, pane);
            if (grid->send(TBM_GETCELLRECT, 0, reinterpret_cast<LPARAM>(&r)) == TBERR_OK) {
                break;
            }
        }
        grid->send(TBM_SETRECTKIND, 0);
        const auto at = static_cast<LPARAM>(MAKELONG(static_cast<std::uint16_t>((r.left + r.right) / 2),
                                                     static_cast<std::uint16_t>((r.top + r.bottom) / 2)));
        grid->send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        grid->send(WM_LBUTTONUP, 0, at);
    };
    const auto locked = [grid](WPARAM column) {
        return (grid->send(TBM_GETCOLFLAGS, column) & TBCS_LOCKED) != 0;
    };
    click(6, -4);
    QVERIFY(locked(6));
    QVERIFY(!locked(5));
    click(6, 1); // a cell, not the heading
    QVERIFY(locked(6));
    click(6, -4);
    QVERIFY(!locked(6));

    // The list's editor is three rows high; another column's keeps the row's height.
    for (const WPARAM column : {WPARAM{5}, WPARAM{6}}) {
        RECT cell{};
        grid->send(TBM_SETCURCELL, column, 0);
        grid->send(TBM_SETTARGET, column, 0);
        grid->send(TBM_GETCELLRECT, 0, reinterpret_cast<LPARAM>(&cell));
        QCOMPARE(grid->send(TBM_EDITCOMMAND, 1), LRESULT{0});
        const auto editor = static_cast<HWND>(grid->send(TBM_GETEDITHWND));
        QVERIFY(editor != 0);
        const RECT area = Services(editor).GetClientRect(editor);
        const int rowHeight = cell.bottom - cell.top;
        QWidget* field = QApplication::focusWidget();
        QVERIFY(field);
        // The list takes several lines, shown from the top of its editor; the default value one.
        const auto* lines = qobject_cast<QPlainTextEdit*>(field);
        QCOMPARE(lines != nullptr, column == 5);
        QCOMPARE(qobject_cast<QLineEdit*>(field) != nullptr, column == 6);
        if (column == 5) {
            QVERIFY(lines->cursorRect().top() < rowHeight);
            QCOMPARE(area.bottom - area.top, 3 * rowHeight + 2);
            QCOMPARE(QtEditorHost().GetSel(editor).x, 0);
            QCOMPARE(QtEditorHost().GetSel(editor).y, 0);
        } else {
            QVERIFY(area.bottom - area.top < 2 * rowHeight);
        }
        grid->send(TBM_EDITCOMMAND, 3);
    }

    // The heading type changed elsewhere: the Heading column shows once the grid has the focus again.
    QVERIFY(grid->send(TBM_GETCOLFLAGS, 3) & TBCS_HIDDEN);
    ctrl.RowSet().SetHeadingType(1);
    grid->send(WM_SETFOCUS, 0, 0);
    QTRY_VERIFY(!(grid->send(TBM_GETCOLFLAGS, 3) & TBCS_HIDDEN));
    QCOMPARE(page->cellText(0, 3), QStringLiteral("Menge"));
    // With a change of the user's on the page nothing is reloaded.
    page->editCell(1, 6, QStringLiteral("0"));
    ctrl.RowSet().SetHeadingType(2);
    grid->send(WM_SETFOCUS, 0, 0);
    QTest::qWait(20);
    QVERIFY(!(grid->send(TBM_GETCOLFLAGS, 3) & TBCS_HIDDEN));
    QCOMPARE(page->cellText(1, 6), QStringLiteral("0"));
}

QTEST_MAIN(TestPropertyPages)
#include "tst_propertypages.moc"
