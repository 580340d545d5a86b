/*
 * Edits one colour property at a time, of either the control (empty path) or its current cell
 * ("CurCell"). The kind box lists none, palette and then each system colour, with its index as
 * item data, and the 16 checkable buttons mirror the palette entries. showCurrent reads the shared
 * value into the box and buttons; remember stores a changed value in chosen_ under the object and
 * property that were on show; applyOwn writes every stored value. Values use one encoding: -1 for
 * none, the sign bit plus an index for a system colour, anything else a packed palette colour.
 */
#include "control/pages/ColorsPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace tabulon {

namespace {

constexpr std::array<std::array<int, 3>, 16> kPalette{{{0, 0, 0},
                                                       {255, 255, 255},
                                                       {255, 0, 0},
                                                       {0, 255, 0},
                                                       {0, 0, 255},
                                                       {255, 255, 0},
                                                       {255, 0, 255},
                                                       {0, 255, 255},
                                                       {128, 128, 128},
                                                       {192, 192, 192},
                                                       {128, 0, 0},
                                                       {0, 128, 0},
                                                       {0, 0, 128},
                                                       {128, 128, 0},
                                                       {128, 0, 128},
                                                       {0, 128, 128}}};

// The palette entries in the 4 x 4 block, row by row.
constexpr std::array<int, 16> kBlock{0, 4, 7, 12, 15, 11, 14, 8, 10, 3, 13, 9, 6, 2, 1, 5};

struct SystemColour {
    const char* name;
    int index;
};
// The second member is the index stored as the kind box's item data and carried in the low byte of
// a system colour value.
constexpr SystemColour kSystemColours[] = {{"Desktop", 1},        {"Application Workspace", 12},
                                           {"Window", 5},         {"Window Text", 8},
                                           {"Menu", 4},           {"Menu Text", 7},
                                           {"Active Caption", 2}, {"Inactive Caption", 3},
                                           {"Caption Text", 9},   {"Inactive Caption Text", 19},
                                           {"Active Border", 10}, {"Inactive Border", 11},
                                           {"Window Frame", 6},   {"Scroll Bar", 0},
                                           {"Button Face", 15},   {"Button Shadow", 16},
                                           {"Button Text", 18},   {"Button Highlight", 20},
                                           {"Gray Text", 17},     {"Highlight", 13},
                                           {"Highlight Text", 14}};

// Kind box positions are 0 for none and 1 for palette, with system colours from position 2 on in
// kSystemColours order.
constexpr int kNoneKind = 0;
constexpr int kPaletteKind = 1;
// As a signed value this is the lowest int32, so adding an index of up to 20 keeps the result
// negative and apart from -1.
constexpr std::int32_t kSystemColourBit = static_cast<std::int32_t>(0x80000000u);

} // namespace

std::int32_t CColorPropPage::PaletteColour(int i)
{
    const auto& c = kPalette[static_cast<std::size_t>(i)];
    // Palette entry 2, {255, 0, 0}, packs to 255; entry 4, {0, 0, 255}, packs to 255 x 65536 =
    // 16711680.
    return c[0] + c[1] * 256 + c[2] * 65536;
}

CColorPropPage::CColorPropPage(QWidget* parent) : CTBPropPage(tr("Colors"), parent)
{
    auto* layout = new QHBoxLayout(body());
    auto* form = new QFormLayout;
    // Position 0 is the control and 1 the current cell; objectPath and applyOwn rely on that
    // order.
    object_ = MakeCombo({tr("Tabulon"), tr("Current Cell")});
    property_ = new QComboBox;
    kind_ = MakeCombo({tr("( None )"), tr("Palette Color")});
    for (const SystemColour& s : kSystemColours) {
        kind_->addItem(tr(s.name), s.index);
    }
    form->addRow(tr("&Object"), object_);
    form->addRow(tr("Property &Name:"), property_);
    form->addRow(tr("&Color:"), kind_);
    layout->addLayout(form);
    auto* block = new QGridLayout;
    for (std::size_t b = 0; b < kBlock.size(); ++b) {
        // Button position b sits at row b / 4, column b % 4 and shows palette entry kBlock[b], so
        // b = 1 puts entry 4 at row 0, column 1. buttons_ is indexed by entry, not by position.
        const int i = kBlock[b];
        auto* button = new QPushButton;
        button->setCheckable(true);
        button->setFixedSize(30, 22);
        const auto& c = kPalette[static_cast<std::size_t>(i)];
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: rgb(%1,%2,%3); border: 1px solid gray; }"
                           "QPushButton:checked { border: 3px inset black; }")
                .arg(c[0])
                .arg(c[1])
                .arg(c[2]));
        block->addWidget(button, static_cast<int>(b / 4), static_cast<int>(b % 4));
        buttons_[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Clicking a palette button also switches the kind box to the palette kind.
            selectButton(i);
            kind_->setCurrentIndex(kPaletteKind);
            markModified();
        });
    }
    layout->addLayout(block);
    object_->setCurrentIndex(0);
    // Qt emits activated only for user choices, so the setCurrentIndex calls in showCurrent never
    // reach these handlers and mark nothing modified.
    connect(object_, &QComboBox::activated, this, [this] {
        // remember runs before the new object is shown because it files the value under
        // shownObject_ and shownProperty_, which showCurrent then overwrites.
        remember();
        fillProperties();
    });
    connect(property_, &QComboBox::activated, this, [this] {
        remember();
        showCurrent();
    });
    connect(kind_, &QComboBox::activated, this, [this](int kind) {
        // Leaving the palette clears the buttons; choosing it with none picked selects entry 0, so
        // shownValue has a colour to return.
        if (kind != kPaletteKind) {
            selectButton(-1);
        } else if (selected_ < 0) {
            selectButton(0);
        }
        markModified();
    });
    fillProperties();
}

QString CColorPropPage::objectPath() const
{
    return object_->currentIndex() == 1 ? QStringLiteral("CurCell") : QString();
}

// The colour properties of the chosen object, in name order; the grid-line colour is the control's alone.
void CColorPropPage::fillProperties()
{
    property_->clear();
    // After sorting, the control gets BackColor, ForeColor, GridLineColor, SelBackColor and
    // SelForeColor, and the current cell the same without GridLineColor; index 0 is BackColor
    // either way.
    QStringList names{QStringLiteral("BackColor"), QStringLiteral("ForeColor"),
                      QStringLiteral("SelBackColor"), QStringLiteral("SelForeColor")};
    if (object_->currentIndex() == 0) {
        names << QStringLiteral("GridLineColor");
    }
    names.sort();
    property_->addItems(names);
    property_->setCurrentIndex(0);
    showCurrent();
}

void CColorPropPage::selectButton(int i)
{
    selected_ = i;
    for (std::size_t b = 0; b < buttons_.size(); ++b) {
        buttons_[b]->setChecked(static_cast<int>(b) == i);
    }
}

void CColorPropPage::showCurrent()
{
    shownObject_ = object_->currentIndex();
    shownProperty_ = property_->currentText();
    // A value stored in chosen_ wins over the one read, but read_ still holds the read value so
    // that remember can tell a real change.
    read_ = sharedValue(objectPath(), shownProperty_, {});
    const auto it = chosen_.find({shownObject_, shownProperty_});
    const QVariant value = it != chosen_.end() ? QVariant(it->second) : read_;
    selectButton(-1);
    // An invalid read, as when objects differ, blanks the kind box and leaves no button checked.
    if (!value.isValid()) {
        kind_->setCurrentIndex(-1);
        return;
    }
    const std::int32_t v = value.toInt();
    if (v == -1) {
        kind_->setCurrentIndex(kNoneKind);
    } else if (v < 0) {
        // The low byte gives back the system index: 0x80000005 yields 5 and shows "Window".
        kind_->setCurrentIndex(std::max(kind_->findData(v & 0xFF), -1));
    } else {
        kind_->setCurrentIndex(kPaletteKind);
        // A colour not among the 16, such as 0x123456, shows the palette kind with no button;
        // shownValue then stays invalid until one is picked.
        for (int i = 0; i < 16; ++i) {
            if (PaletteColour(i) == v) {
                selectButton(i);
            }
        }
    }
}

QVariant CColorPropPage::shownValue() const
{
    const int kind = kind_->currentIndex();
    if (kind < 0) {
        return {};
    }
    if (kind == kNoneKind) {
        return -1;
    }
    if (kind == kPaletteKind) {
        return selected_ >= 0 ? QVariant(PaletteColour(selected_)) : QVariant();
    }
    // A system colour is its item data added to the sign bit.
    return kSystemColourBit + kind_->currentData().toInt();
}

// Keeps the value shown for the object and property on show when the user changed it.
void CColorPropPage::remember()
{
    const QVariant now = shownValue();
    // A blank box, or the palette kind with no button, gives an invalid value and stores nothing.
    if (now.isValid() && now != read_) {
        chosen_[{shownObject_, shownProperty_}] = now.toInt();
    }
}

void CColorPropPage::afterLoad()
{
    // Freshly loaded values replace any choices kept from before.
    chosen_.clear();
    showCurrent();
}

bool CColorPropPage::applyOwn()
{
    remember();
    bool ok = true;
    for (const auto& [key, value] : chosen_) {
        // setProperty comes first in the expression, so every stored value is written even after
        // one fails; key 1 is the current cell.
        ok = setProperty(key.first == 1 ? QStringLiteral("CurCell") : QString(), key.second, value) && ok;
    }
    // chosen_ is cleared after writing, so a later apply writes only values changed since.
    chosen_.clear();
    return ok;
}

} // namespace tabulon
