/*
 * Implements the base property page. A dotted path is split into steps, and each step is read
 * through the dispatch table of the object it reaches; the last object's property is then read or
 * written by name. load shows the value every live control shares and records what each widget
 * then shows. apply writes the widgets that differ from that record into every live control, then
 * the page's own values, and reloads only when all were taken. Refusals gather in a red label
 * below the body.
 */
#include "control/pages/PropertyPage.h"

#include "control/CCell.h"
#include "control/CCells.h"
#include "control/CColumn.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRow.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulon {

namespace {

// One step of a path: a property name with its index arguments, "Item(-5)".
struct Step {
    QString name;
    QVariantList index;
};

// Splits at dots, then each part at its first '(' and drops the closing character.
// "ColumnSet.Item(-5)" gives ColumnSet with no index, then Item with index [-5]. An argument that
// is not an integer becomes 0.
std::vector<Step> StepsOf(const QString& path)
{
    std::vector<Step> steps;
    for (const QString& part : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        Step step;
        const qsizetype open = part.indexOf(QLatin1Char('('));
        step.name = open < 0 ? part : part.left(open);
        if (open >= 0) {
            for (const QString& arg :
                 part.mid(open + 1).chopped(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                step.index << arg.trimmed().toInt();
            }
        }
        steps.push_back(step);
    }
    return steps;
}

// Formats the code as eight hex digits and upper-cases the whole text: -1 gives "0XFFFFFFFF".
QString Hex(std::int32_t scode)
{
    return QStringLiteral("0x%1").arg(static_cast<quint32>(scode), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QComboBox* MakeCombo(const QStringList& items)
{
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

// Returns the table of the first class in this list that the object casts to. Callers read a null
// result as "no such property".
const DispatchTable* DispatchOf(QObject* object)
{
    if (qobject_cast<CTabulonCtrl*>(object)) {
        return &ControlDispatch();
    }
    if (qobject_cast<CColumns*>(object)) {
        return &CColumns::dispatch();
    }
    if (qobject_cast<CColumn*>(object)) {
        return &CColumn::dispatch();
    }
    if (qobject_cast<CRows*>(object)) {
        return &CRows::dispatch();
    }
    if (qobject_cast<CRow*>(object)) {
        return &CRow::dispatch();
    }
    if (qobject_cast<CCells*>(object)) {
        return &CCells::dispatch();
    }
    if (qobject_cast<CCell*>(object)) {
        return &CCell::dispatch();
    }
    if (qobject_cast<CCurCell*>(object)) {
        return &CCurCell::dispatch();
    }
    return nullptr;
}

// The status label sits below the body and stays hidden until report; the stretch keeps both at
// the top of the page.
CTBPropPage::CTBPropPage(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    auto* layout = new QVBoxLayout(this);
    body_ = new QWidget(this);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setStyleSheet(QStringLiteral("color: #b00000"));
    status_->hide();
    layout->addWidget(body_);
    layout->addWidget(status_);
    layout->addStretch(1);
}

void CTBPropPage::setObjects(const QList<CTabulonCtrl*>& controls)
{
    controls_.clear();
    for (CTabulonCtrl* c : controls) {
        // Guarded pointers let every loop skip a control that was destroyed after it was given.
        controls_ << QPointer<CTabulonCtrl>(c);
    }
    load();
}

QObject* CTBPropPage::resolve(CTabulonCtrl* control, const QString& path) const
{
    QObject* object = control;
    // An empty path has no steps, so the control itself is returned. Each step must yield a
    // QObject, or the walk ends with null.
    for (const Step& step : StepsOf(path)) {
        const QVariant next = getPropertyOf(object, step.name, step.index);
        object = next.value<QObject*>();
        if (!object) {
            return nullptr;
        }
    }
    return object;
}

QVariant CTBPropPage::getPropertyOf(QObject* object, const QString& name, const QVariantList& index) const
{
    // A null object, from a failed resolve, reads as invalid, the same as differing values.
    const DispatchTable* table = object ? DispatchOf(object) : nullptr;
    if (!table) {
        return {};
    }
    const DispatchResult r = table->get(object, name, index);
    return r.ok() ? r.value : QVariant();
}

bool CTBPropPage::setPropertyOf(QObject* object, const QString& name, const QVariant& value,
                                const QVariantList& index)
{
    const DispatchTable* table = object ? DispatchOf(object) : nullptr;
    // An unknown name, an object with no table and a null object all end here with the same
    // message.
    const auto id = table ? table->idOfName(name) : std::nullopt;
    if (!id) {
        report(tr("%1: the control has no such property.").arg(name));
        return false;
    }
    QVariantList args = index;
    args << value;
    // The index arguments go first and the value last: index [2] with value 5 is invoked as [2,
    // 5].
    const DispatchResult r = table->invoke(object, *id, DISPATCH_METHOD, args);
    if (!r.ok()) {
        // A long text is named by its start and its length.
        QString shown = value.toString();
        // A 50-letter ASCII text shows as its first 20 letters and "(50 bytes)". The count is of
        // UTF-8 bytes, so it can exceed the letter count.
        if (shown.size() > 40) {
            shown = tr("\"%1...\" (%2 bytes)").arg(shown.left(20)).arg(shown.toUtf8().size());
        }
        report(tr("%1 was not set to %2 (error %3).").arg(name, shown, Hex(r.scode)));
        return false;
    }
    return true;
}

QVariant CTBPropPage::sharedValue(const QString& path, const QString& name, const QVariantList& index) const
{
    QVariant shared;
    bool first = true;
    // The first live control sets the value, and any later difference returns invalid at once.
    // With no live control the result is invalid, so the field shows as differing.
    for (const QPointer<CTabulonCtrl>& control : controls_) {
        if (!control) {
            continue;
        }
        const QVariant v = getPropertyOf(resolve(control, path), name, index);
        if (first) {
            shared = v;
            first = false;
        } else if (v != shared) {
            return {};
        }
    }
    return shared;
}

bool CTBPropPage::setProperty(const QString& path, const QString& name, const QVariant& value,
                              const QVariantList& index)
{
    bool ok = true;
    for (const QPointer<CTabulonCtrl>& control : controls_) {
        if (control) {
            // The call comes before && so that every control is written even after an earlier
            // refusal.
            ok = setPropertyOf(resolve(control, path), name, value, index) && ok;
        }
    }
    return ok;
}

QWidget* CTBPropPage::field(const QString& path, const QString& name, const QVariantList& index) const
{
    for (const Field& f : fields_) {
        if (f.path == path && f.name == name && f.index == index) {
            return f.widget;
        }
    }
    return nullptr;
}

void CTBPropPage::bind(QWidget* widget, Kind kind, const QString& path, const QString& name,
                       const QVariantList& index)
{
    fields_.push_back(Field{widget, kind, path, name, index, {}});
}

void CTBPropPage::bindCombo(QComboBox* box, const QString& path, const QString& name,
                            const QVariantList& index)
{
    bind(box, Kind::Combo, path, name, index);
    // This also fires when load shows a value; markModified ignores it while loading_ is set.
    connect(box, &QComboBox::currentIndexChanged, this, [this] { markModified(); });
}

void CTBPropPage::bindCheck(QCheckBox* box, const QString& path, const QString& name,
                            const QVariantList& index)
{
    bind(box, Kind::Check, path, name, index);
    connect(box, &QCheckBox::clicked, this, [this, box] {
        // A click on a box that showed differing values decides for one of them.
        box->setTristate(false);
        markModified();
    });
}

void CTBPropPage::bindNumber(QLineEdit* edit, bool floating, const QString& path, const QString& name,
                             const QVariantList& index)
{
    bind(edit, floating ? Kind::Floating : Kind::Integer, path, name, index);
    connect(edit, &QLineEdit::textEdited, this, [this] { markModified(); });
}

QVariant CTBPropPage::widgetValue(QWidget* widget, Kind kind)
{
    switch (kind) {
    case Kind::Combo: {
        // A list whose items carry data stands for those values; otherwise the item's place is the value.
        const auto* box = static_cast<QComboBox*>(widget);
        const QVariant data = box->currentData();
        return data.isValid() ? data : QVariant(box->currentIndex());
    }
    case Kind::Check: {
        const auto state = static_cast<QCheckBox*>(widget)->checkState();
        return state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked);
    }
    case Kind::Integer:
    case Kind::Floating:
        break;
    }
    // Number fields return their raw text; apply converts it, so the typed text is what gets
    // compared with the loaded one.
    return static_cast<QLineEdit*>(widget)->text();
}

void CTBPropPage::showValue(QWidget* widget, Kind kind, const QVariant& value)
{
    switch (kind) {
    case Kind::Combo: {
        auto* box = static_cast<QComboBox*>(widget);
        // Only the first item is checked for data. A list with data there is searched by value,
        // and no match leaves it blank. Any other list takes the value as a place, blank when out
        // of range: 3 in a three-item list is blank.
        if (box->count() > 0 && box->itemData(0).isValid()) {
            box->setCurrentIndex(value.isValid() ? box->findData(value.toInt()) : -1);
            return;
        }
        const int i = value.isValid() ? value.toInt() : -1;
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
        return;
    }
    case Kind::Check: {
        auto* box = static_cast<QCheckBox*>(widget);
        // The third state is offered only while the values differ, so once a shared value is
        // shown, clicks cycle only between checked and unchecked.
        box->setTristate(!value.isValid());
        box->setCheckState(!value.isValid() ? Qt::PartiallyChecked
                           : value.toBool() ? Qt::Checked
                                            : Qt::Unchecked);
        return;
    }
    case Kind::Integer:
        static_cast<QLineEdit*>(widget)->setText(value.isValid() ? QString::number(value.toLongLong())
                                                                 : QString());
        return;
    case Kind::Floating:
        static_cast<QLineEdit*>(widget)->setText(value.isValid() ? QString::number(value.toDouble())
                                                                 : QString());
        return;
    }
}

void CTBPropPage::clearMessages()
{
    errors_.clear();
    status_->clear();
    status_->hide();
}

void CTBPropPage::load()
{
    clearMessages();
    // loading_ stays set through afterLoad, so the page's own widget changes there don't mark it
    // modified.
    loading_ = true;
    for (Field& f : fields_) {
        showValue(f.widget, f.kind, sharedValue(f.path, f.name, f.index));
        // Records what the widget shows, not the raw property, so a value the widget cannot show
        // (a blank combo) counts as unchanged until the user picks.
        f.loaded = widgetValue(f.widget, f.kind);
    }
    afterLoad();
    loading_ = false;
    modified_ = false;
}

bool CTBPropPage::apply()
{
    clearMessages();
    bool ok = true;
    for (Field& f : fields_) {
        const QVariant now = widgetValue(f.widget, f.kind);
        if (now == f.loaded || !now.isValid()) {
            continue; // untouched, or still showing differing values
        }
        QVariant value = now;
        if (f.kind == Kind::Integer || f.kind == Kind::Floating) {
            bool number = false;
            const QString text = now.toString().trimmed();
            // The trimmed text must convert whole: " 12 " gives 12, while "12px" or an empty field
            // fails, is reported, takes focus and is not written.
            value = f.kind == Kind::Integer ? QVariant(text.toInt(&number)) : QVariant(text.toFloat(&number));
            if (!number) {
                report(tr("%1: \"%2\" is not a number.").arg(f.name, text));
                f.widget->setFocus();
                ok = false;
                continue;
            }
        }
        ok = setProperty(f.path, f.name, value, f.index) && ok;
    }
    // applyOwn runs even after a field failed. Only when everything was taken does the reload
    // clear the messages and the modified state; otherwise the user's entries stay.
    ok = applyOwn() && ok;
    if (ok) {
        load();
    }
    return ok;
}

bool CTBPropPage::isModified() const
{
    return modified_;
}

void CTBPropPage::markModified()
{
    if (loading_) {
        return;
    }
    modified_ = true;
    emit changed();
}

void CTBPropPage::report(const QString& text)
{
    errors_ << text;
    status_->setText(errors_.join(QLatin1Char('\n')));
    status_->show();
}

} // namespace tabulon
