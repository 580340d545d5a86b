/*
 * The Fonts page edits the Font property of two objects: the control itself (index 0) and its
 * current cell (index 1). afterLoad reads each object's font across all edited controls into
 * loaded_, where attributes the controls disagree on are blanked, and copies it into chosen_.
 * chosen_ keeps the user's choices per object, and the widgets are saved to it and refilled from
 * it when the Object combo switches. While show, fillFamilies or familyChosen fill the widgets,
 * showing_ is set so their signals don't count as user edits. applyOwn writes each object whose
 * choices differ from what was loaded, changing only the attributes the user settled.
 */
#include "control/pages/FontsPage.h"

#include "control/CTabulonCtrl.h"
#include "control/PropertyBag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace tabulon {

namespace {

// Offered in the size list only for scalable families or for families that list no faces.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};
// The largest point size a font can be given.
constexpr double kLargestSize = 1638.0;
// Reading counts any weight of 700 or more as bold; writing sets exactly one of these two weights.
constexpr std::int16_t kBoldWeight = 700;
constexpr std::int16_t kNormalWeight = 400;

// The family entry for a current cell without a font of its own. It is listed only while the
// current cell is shown, and applying it writes an empty FontDescription.
QString NoneEntry()
{
    return CFontPropPage::tr("( None )");
}

// Weight 700 with italic gives kBoldItalic, and weight 600 upright gives kRegular.
int StyleOf(const FontDescription& font)
{
    const bool bold = font.weight >= kBoldWeight;
    if (bold && font.italic) {
        return CFontPropPage::kBoldItalic;
    }
    if (bold) {
        return CFontPropPage::kBold;
    }
    return font.italic ? CFontPropPage::kItalic : CFontPropPage::kRegular;
}

// Sizes are kept in ten-thousandths of a point: 120000 shows as "12" and 105000 as "10.5".
QString SizeText(std::int64_t size)
{
    return QString::number(static_cast<double>(size) / 10000.0);
}

Qt::CheckState StateOf(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}

// A box is tristate only while the controls disagree, so a box showing one value can't be clicked
// into the mixed state.
void ShowCheck(QCheckBox* box, Qt::CheckState state)
{
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
}

} // namespace

CFontPropPage::CFontPropPage(QWidget* parent) : CTBPropPage(tr("Fonts"), parent)
{
    auto* grid = new QGridLayout(body());
    // The entries' order gives the object index used by objectPath, loaded_ and chosen_.
    object_ = MakeCombo({tr("Tabulon"), tr("Current Cell")});
    object_->setCurrentIndex(0);
    property_ = MakeCombo({tr("Font")});
    property_->setCurrentIndex(0);
    // Only one property is offered, so this combo just shows it.
    property_->setEnabled(false);
    family_ = new QComboBox;
    family_->setEditable(true);
    // Typed names never become entries; applyObject checks a typed family against the list.
    family_->setInsertPolicy(QComboBox::NoInsert);
    style_ = new QComboBox;
    size_ = new QComboBox;
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    strikeout_ = new QCheckBox(tr("Stri&keout"));
    underline_ = new QCheckBox(tr("&Underline"));
    sample_ = new QLabel(tr("AaBbYyZz"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(220, 70);

    const auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&Object:"), object_), 0, 0);
    grid->addWidget(object_, 1, 0);
    grid->addWidget(label(tr("&Property:"), property_), 0, 1);
    grid->addWidget(property_, 1, 1);
    grid->addWidget(label(tr("&Font:"), family_), 2, 0);
    grid->addWidget(family_, 3, 0);
    grid->addWidget(label(tr("Font St&yle:"), style_), 2, 1);
    grid->addWidget(style_, 3, 1);
    grid->addWidget(label(tr("&Size:"), size_), 2, 2);
    grid->addWidget(size_, 3, 2);
    auto* effects = new QGroupBox(tr("Effects"));
    auto* effectsLayout = new QHBoxLayout(effects);
    effectsLayout->addWidget(strikeout_);
    effectsLayout->addWidget(underline_);
    grid->addWidget(effects, 4, 0);
    auto* sampleGroup = new QGroupBox(tr("Sample"));
    auto* sampleLayout = new QHBoxLayout(sampleGroup);
    sampleLayout->addWidget(sample_);
    grid->addWidget(sampleGroup, 4, 1, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    // activated fires only on the user's choice, not when show() sets the index.
    connect(object_, &QComboBox::activated, this, [this](int object) { selectObject(object); });
    connect(family_, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_) {
            familyChosen();
            userChanged();
        }
    });
    // A typed name that matches an entry selects it.
    connect(family_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (showing_) {
            return;
        }
        // The match ignores case. Selecting the entry fires the currentIndexChanged handler, which
        // refills styles and marks the page modified, so userChanged is called here only in the
        // other case.
        const int i = family_->findText(text, Qt::MatchFixedString);
        if (i >= 0 && i != family_->currentIndex()) {
            family_->setCurrentIndex(i);
        } else {
            userChanged();
        }
    });
    connect(style_, &QComboBox::currentIndexChanged, this, [this] { userChanged(); });
    connect(size_, &QComboBox::currentTextChanged, this, [this] { userChanged(); });
    for (QCheckBox* box : {strikeout_, underline_}) {
        connect(box, &QCheckBox::clicked, this, [this, box] {
            // A click on a box that showed differing values decides for one of them.
            box->setTristate(false);
            userChanged();
        });
    }
    fillFamilies();
}

// The control itself uses the empty path.
QString CFontPropPage::objectPath(int object)
{
    return object == 1 ? QStringLiteral("CurCell") : QString();
}

// The font of one object as all edited controls share it, attribute by attribute.
CFontPropPage::Shown CFontPropPage::read(int object) const
{
    Shown shown;
    bool first = true;
    for (const QPointer<CTabulonCtrl>& control : objects()) {
        if (!control) {
            continue;
        }
        const auto font = getPropertyOf(resolve(control, objectPath(object)), QStringLiteral("Font"))
                              .value<FontDescription>();
        Shown one;
        // On the current cell an empty name means no own font and is shown as the None entry.
        one.family = font.name.isEmpty() && object == 1 ? NoneEntry() : font.name;
        one.style = StyleOf(font);
        one.size = SizeText(font.size);
        one.strikeout = StateOf(font.strikethrough);
        one.underline = StateOf(font.underline);
        // The first live control sets every value. Each later control blanks the attributes it
        // differs on: family and size become empty, style -1, and a check partially checked. With
        // no live control the defaults are returned.
        if (first) {
            shown = one;
            first = false;
            continue;
        }
        if (one.family != shown.family) {
            shown.family.clear();
        }
        if (one.style != shown.style) {
            shown.style = -1;
        }
        if (one.size != shown.size) {
            shown.size.clear();
        }
        if (one.strikeout != shown.strikeout) {
            shown.strikeout = Qt::PartiallyChecked;
        }
        if (one.underline != shown.underline) {
            shown.underline = Qt::PartiallyChecked;
        }
    }
    return shown;
}

CFontPropPage::Shown CFontPropPage::fromWidgets() const
{
    Shown shown;
    // Trimmed, so " 12 " and "12" compare equal when applying decides what changed; style is -1
    // when no entry is selected.
    shown.family = family_->currentText().trimmed();
    shown.style = style_->currentIndex() >= 0 ? style_->currentData().toInt() : -1;
    shown.size = size_->currentText().trimmed();
    shown.strikeout = strikeout_->checkState();
    shown.underline = underline_->checkState();
    return shown;
}

void CFontPropPage::show(const Shown& shown)
{
    // The sample is rebuilt once at the end rather than on each widget change.
    showing_ = true;
    const int i = family_->findText(shown.family, Qt::MatchFixedString);
    family_->setCurrentIndex(i);
    // A family not in the list, or an empty one for differing controls, stays as edit text with no
    // entry selected.
    family_->setEditText(i >= 0 ? family_->itemText(i) : shown.family);
    // The styles and sizes must be refilled for this family before the shown style and size are
    // looked up in them; a style the family lacks, or -1, leaves none selected.
    familyChosen();
    style_->setCurrentIndex(style_->findData(shown.style));
    size_->setCurrentIndex(size_->findText(shown.size));
    size_->setEditText(shown.size);
    ShowCheck(strikeout_, shown.strikeout);
    ShowCheck(underline_, shown.underline);
    showing_ = false;
    rebuildSample();
}

// The font families of the screen, each name once; the current cell may also have no font of its own.
void CFontPropPage::fillFamilies()
{
    showing_ = true;
    family_->clear();
    QStringList names;
    for (const QString& name : QFontDatabase::families()) {
        // Private families are skipped, and names that differ only in letter case are listed once.
        if (!QFontDatabase::isPrivateFamily(name) && !names.contains(name, Qt::CaseInsensitive)) {
            names << name;
        }
    }
    names.sort(Qt::CaseInsensitive);
    if (shownObject_ == 1) {
        names.prepend(NoneEntry());
    }
    family_->addItems(names);
    // With no family at all, every font widget is disabled.
    const bool any = !names.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{family_, style_, size_, strikeout_, underline_}) {
        w->setEnabled(any);
    }
    family_->setCurrentIndex(any ? 0 : -1);
    showing_ = false;
}

// Offers the styles and sizes of the chosen family; the chosen style and size stay where it has them.
void CFontPropPage::familyChosen()
{
    // Restored at the end because show() calls this with showing_ already set, and then show()
    // rebuilds the sample itself.
    const bool wasShowing = showing_;
    showing_ = true;
    const QVariant style = style_->currentData();
    // Differing styles stay unshown, so that a new family keeps each control's style.
    const bool differing = style_->count() > 0 && style_->currentIndex() < 0;
    const QString size = size_->currentText();
    style_->clear();
    size_->clear();
    const QString family = family_->currentText();
    const bool none = family_->currentIndex() >= 0 && family == NoneEntry();
    for (QWidget* w : std::initializer_list<QWidget*>{style_, size_, strikeout_, underline_}) {
        w->setEnabled(!none && family_->count() > 0);
    }
    if (!none) {
        const QStringList faces = QFontDatabase::styles(family);
        // A family that lists no faces is offered all four styles.
        bool regular = faces.isEmpty();
        bool bold = faces.isEmpty();
        bool italic = faces.isEmpty();
        bool boldItalic = faces.isEmpty();
        for (const QString& face : faces) {
            const bool b = QFontDatabase::bold(family, face);
            const bool i = QFontDatabase::italic(family, face);
            regular = regular || (!b && !i);
            bold = bold || (b && !i);
            italic = italic || (!b && i);
            boldItalic = boldItalic || (b && i);
        }
        if (regular) {
            style_->addItem(tr("Regular"), kRegular);
        }
        if (bold) {
            style_->addItem(tr("Bold"), kBold);
        }
        if (italic) {
            style_->addItem(tr("Italic"), kItalic);
        }
        if (boldItalic) {
            style_->addItem(tr("Bold Italic"), kBoldItalic);
        }
        const int again = style_->findData(style);
        // The previous style is kept if the family has it; otherwise the first offered style is
        // chosen. For example, Bold on a family with only Regular and Italic becomes Regular. When
        // styles differed, again is -1 and nothing is selected.
        style_->setCurrentIndex(again >= 0 || differing ? again : 0);
        if (faces.isEmpty() || QFontDatabase::isScalable(family)) {
            for (const int points : kStandardSizes) {
                size_->addItem(QString::number(points));
            }
        }
        // The previous size text is kept even when the new list lacks it.
        size_->setCurrentIndex(size_->findText(size));
        size_->setEditText(size);
    }
    showing_ = wasShowing;
    if (!showing_) {
        rebuildSample();
    }
}

void CFontPropPage::rebuildSample()
{
    const Shown shown = fromWidgets();
    QFont font = sample_->font();
    // Blank attributes keep the label's own font; a size that is not a C-locale number between 0
    // and 1638 leaves the size unchanged.
    if (!shown.family.isEmpty() && shown.family != NoneEntry()) {
        font.setFamilies({shown.family});
    }
    bool number = false;
    const double points = QLocale::c().toDouble(shown.size, &number);
    if (number && points > 0 && points <= kLargestSize) {
        font.setPointSizeF(points);
    }
    font.setBold(shown.style == kBold || shown.style == kBoldItalic);
    font.setItalic(shown.style == kItalic || shown.style == kBoldItalic);
    font.setStrikeOut(shown.strikeout == Qt::Checked);
    font.setUnderline(shown.underline == Qt::Checked);
    sample_->setFont(font);
}

void CFontPropPage::userChanged()
{
    if (showing_) {
        return;
    }
    rebuildSample();
    markModified();
}

// The other object's font is shown; what the user chose for the one left stays until the page applies.
void CFontPropPage::selectObject(int object)
{
    // Re-selecting the shown object or a negative index changes nothing.
    if (object == shownObject_ || object < 0) {
        return;
    }
    // The families are refilled because the None entry belongs only to the current cell's list.
    chosen_[static_cast<std::size_t>(shownObject_)] = fromWidgets();
    shownObject_ = object;
    fillFamilies();
    show(chosen_[static_cast<std::size_t>(object)]);
}

void CFontPropPage::afterLoad()
{
    // Both objects are read though only one is shown. chosen_ starts equal to loaded_, so an
    // object the user never visits has nothing to apply.
    for (int object = 0; object < 2; ++object) {
        loaded_[static_cast<std::size_t>(object)] = read(object);
    }
    chosen_ = loaded_;
    fillFamilies();
    show(loaded_[static_cast<std::size_t>(shownObject_)]);
}

bool CFontPropPage::applyOwn()
{
    // Only the object not shown already has its choices in chosen_.
    chosen_[static_cast<std::size_t>(shownObject_)] = fromWidgets();
    bool ok = true;
    for (int object = 0; object < 2; ++object) {
        // The call comes first so that both objects are applied even after a failure; the result
        // is false if either failed.
        ok = applyObject(object, chosen_[static_cast<std::size_t>(object)]) && ok;
    }
    return ok;
}

bool CFontPropPage::applyObject(int object, const Shown& now)
{
    const Shown& before = loaded_[static_cast<std::size_t>(object)];
    // An object whose trimmed values are unchanged is not written.
    if (now == before) {
        return true;
    }
    const QString path = objectPath(object);
    const QString name = QStringLiteral("Font");
    if (object == 1 && now.family == NoneEntry()) {
        return setProperty(path, name, QVariant::fromValue(FontDescription{}));
    }
    // Checked before anything is written, so that a font is changed wholly or not at all.
    QString family = now.family;
    // An empty family means the controls differed and the user left it so; each control keeps its
    // own.
    const bool familyChanged = family != before.family && !family.isEmpty();
    if (familyChanged) {
        // The typed name is matched ignoring case and written in the list's spelling, so "arial"
        // is written as "Arial" when that family is listed.
        const int i = family_->findText(family, Qt::MatchFixedString);
        if (i < 0 || family_->itemText(i) == NoneEntry()) {
            report(tr("Font: \"%1\" is not a font family of this system.").arg(family));
            return false;
        }
        family = family_->itemText(i);
    }
    const bool sizeChanged = now.size != before.size && !(now.size.isEmpty() && before.size.isEmpty());
    std::int64_t size = 0;
    if (sizeChanged) {
        bool number = false;
        // The C locale is tried first, then the user's, so "10.5" is always accepted and "10,5" is
        // accepted where the comma is the decimal separator.
        double points = QLocale::c().toDouble(now.size, &number);
        if (!number) {
            points = QLocale().toDouble(now.size, &number);
        }
        if (!number) {
            report(tr("Size: \"%1\" is not a number.").arg(now.size));
            size_->setFocus();
            return false;
        }
        if (!(points > 0 && points <= kLargestSize)) {
            report(tr("Size: %1 points is not a font size.").arg(now.size));
            size_->setFocus();
            return false;
        }
        // 10.5 points is stored as 105000.
        size = std::llround(points * 10000.0);
    }
    // A style of -1 (differing, none chosen) leaves each control's weight and italic.
    const bool styleChanged = now.style != before.style && now.style >= 0;
    const bool bold = now.style == kBold || now.style == kBoldItalic;
    const bool italic = now.style == kItalic || now.style == kBoldItalic;
    bool ok = true;
    for (const QPointer<CTabulonCtrl>& control : objects()) {
        // Controls that are gone, and paths that don't resolve, are skipped.
        QObject* target = control ? resolve(control, path) : nullptr;
        if (!target) {
            continue;
        }
        auto font = getPropertyOf(target, name).value<FontDescription>();
        if (font.name.isEmpty() && object == 1) {
            // The current cell has no font of its own yet: it gets one made of what the page shows.
            font = FontDescription{};
            // A partially checked box gives false here, and the style is taken from the page even
            // when the user did not change it.
            font.weight = bold ? kBoldWeight : kNormalWeight;
            font.italic = italic;
            font.underline = now.underline == Qt::Checked;
            font.strikethrough = now.strikeout == Qt::Checked;
        }
        if (familyChanged) {
            font.name = family;
        }
        if (sizeChanged) {
            font.size = size;
        }
        if (styleChanged) {
            font.weight = bold ? kBoldWeight : kNormalWeight;
            font.italic = italic;
        }
        // A box left partially checked keeps each control's own value.
        if (now.underline != before.underline && now.underline != Qt::PartiallyChecked) {
            font.underline = now.underline == Qt::Checked;
        }
        if (now.strikeout != before.strikeout && now.strikeout != Qt::PartiallyChecked) {
            font.strikethrough = now.strikeout == Qt::Checked;
        }
        // Every target is written even after a failure, and any failure makes the result false.
        ok = setPropertyOf(target, name, QVariant::fromValue(font)) && ok;
    }
    return ok;
}

} // namespace tabulon
