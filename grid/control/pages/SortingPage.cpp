/*
 * Builds and runs the Sorting page: three sort levels, each with a key box, an ascending and
 * descending pair, and a case check box, all stored as indexed ColumnSet properties. afterLoad
 * rebuilds the key lists when the column count changes. It then shows each level's shared values
 * and keeps a snapshot of what it showed in loaded_. applyOwn later writes only the values that
 * differ from that snapshot and are not indeterminate.
 */
#include "control/pages/SortingPage.h"

#include "control/CTabulonCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabulon {

CSortInfoPPG::CSortInfoPPG(QWidget* parent) : CTBPropPage(tr("Sorting"), parent)
{
    auto* layout = new QVBoxLayout(body());
    const char* groups[] = {"&Primary Sort Key", "&Secondary Sort Key", "&Tertiary Sort Key"};
    for (std::size_t l = 0; l < 3; ++l) {
        auto* group = new QGroupBox(tr(groups[l]));
        auto* grid = new QGridLayout(group);
        keys_[l] = MakeCombo({tr("None")});
        ascending_[l] = new QRadioButton(tr("&Ascending"));
        descending_[l] = new QRadioButton(tr("&Descending"));
        caseInsensitive_[l] = new QCheckBox(tr("Case &Insensitive"));
        auto* direction = new QButtonGroup(group);
        direction->addButton(ascending_[l]);
        direction->addButton(descending_[l]);
        // A new level starts with a direction chosen, and the button group keeps one of the pair
        // checked.
        ascending_[l]->setChecked(true);
        grid->addWidget(keys_[l], 0, 0, 1, 2);
        grid->addWidget(ascending_[l], 1, 0);
        grid->addWidget(descending_[l], 1, 1);
        grid->addWidget(caseInsensitive_[l], 2, 0, 1, 2);
        layout->addWidget(group);
        // Choosing a key can enable or disable the levels below, so the enabling is redone before
        // the page is marked modified.
        connect(keys_[l], &QComboBox::activated, this, [this] {
            followKeys();
            markModified();
        });
        for (QAbstractButton* b :
             {static_cast<QAbstractButton*>(ascending_[l]), static_cast<QAbstractButton*>(descending_[l]),
              static_cast<QAbstractButton*>(caseInsensitive_[l])}) {
            connect(b, &QAbstractButton::clicked, this, [this] { markModified(); });
        }
    }
}

void CSortInfoPPG::rebuildLists(int columns)
{
    columns_ = columns;
    // Every level gets the same list: None, then one entry per column, so index k + 1 stands for
    // column k.
    for (QComboBox* box : keys_) {
        box->clear();
        box->addItem(tr("None"));
        for (int c = 0; c < columns; ++c) {
            box->addItem(tr("column %1").arg(c));
        }
    }
}

void CSortInfoPPG::afterLoad()
{
    const QVariant count = sharedValue(QStringLiteral("ColumnSet"), QStringLiteral("Count"), {});
    // columns_ starts at -1, and an invalid count converts to 0, so the first load always
    // rebuilds. A later load with an unchanged count, say 5 again, keeps the lists.
    if (count.toInt() != columns_) {
        rebuildLists(count.toInt());
    }
    const QString columnSet = QStringLiteral("ColumnSet");
    bool keyAbove = true;
    for (std::size_t l = 0; l < 3; ++l) {
        const QVariantList level{static_cast<int>(l)};
        const QVariant key = sharedValue(columnSet, QStringLiteral("SortKey"), level);
        // Below a level without a key every level shows "None".
        const int index = !keyAbove ? 0 : !key.isValid() ? -1 : key.toInt() < 0 ? 0 : key.toInt() + 1;
        // An index past the list end falls back to None. For example, key 9 with 5 columns gives
        // index 10, which is not below the count of 6. The value -1 passes and stays blank.
        keys_[l]->setCurrentIndex(index < keys_[l]->count() ? index : 0);
        // A blank level (-1) also fails this test, so it stops the levels below just as None does.
        keyAbove = keyAbove && keys_[l]->currentIndex() > 0;
        if (keys_[l]->currentIndex() == 0) {
            // A level without a key has no direction or case rule to show: it starts ascending.
            ascending_[l]->setChecked(true);
            caseInsensitive_[l]->setTristate(false);
            caseInsensitive_[l]->setChecked(false);
            // The snapshot is taken after the widgets are set, so applyOwn finds no change for
            // this level until the user edits it.
            loaded_[l] = shown(static_cast<int>(l));
            continue;
        }
        const QVariant asc = sharedValue(columnSet, QStringLiteral("SortAsc"), level);
        // A direction that differs between controls leaves the radio pair as it was.
        if (asc.isValid()) {
            (asc.toBool() ? ascending_[l] : descending_[l])->setChecked(true);
        }
        const QVariant caseI = sharedValue(columnSet, QStringLiteral("SortCaseI"), level);
        // Tristate is on only while the controls disagree, so once a value is shown the box cycles
        // only between checked and unchecked.
        caseInsensitive_[l]->setTristate(!caseI.isValid());
        caseInsensitive_[l]->setCheckState(!caseI.isValid() ? Qt::PartiallyChecked
                                           : caseI.toBool() ? Qt::Checked
                                                            : Qt::Unchecked);
        loaded_[l] = shown(static_cast<int>(l));
    }
    followKeys();
}

CSortInfoPPG::Level CSortInfoPPG::shown(int level) const
{
    const auto l = static_cast<std::size_t>(level);
    Level s;
    s.key = keys_[l]->currentIndex();
    s.ascending = ascending_[l]->isChecked()    ? QVariant(true)
                  : descending_[l]->isChecked() ? QVariant(false)
                                                : QVariant();
    const Qt::CheckState c = caseInsensitive_[l]->checkState();
    // The partial state becomes an invalid QVariant, which applyOwn never writes.
    s.caseInsensitive = c == Qt::PartiallyChecked ? QVariant() : QVariant(c == Qt::Checked);
    return s;
}

// A level's buttons and the next key box can be used only while this and every level above have a key.
void CSortInfoPPG::followKeys()
{
    bool keyed = true;
    for (std::size_t l = 0; l < 3; ++l) {
        keyed = keyed && keys_[l]->currentIndex() > 0;
        ascending_[l]->setEnabled(keyed);
        descending_[l]->setEnabled(keyed);
        caseInsensitive_[l]->setEnabled(keyed);
        if (l + 1 < 3) {
            keys_[l + 1]->setEnabled(keyed);
        }
    }
}

bool CSortInfoPPG::applyOwn()
{
    const QString columnSet = QStringLiteral("ColumnSet");
    bool ok = true;
    for (std::size_t l = 0; l < 3; ++l) {
        const Level now = shown(static_cast<int>(l));
        const QVariantList level{static_cast<int>(l)};
        // A blank key (-1) is never written. Otherwise the index is turned back into a column by
        // subtracting one, so None writes -1.
        if (now.key >= 0 && now.key != loaded_[l].key) {
            // ok sits to the right of && so every later set still runs after a failure.
            ok = setProperty(columnSet, QStringLiteral("SortKey"), now.key - 1, level) && ok;
        }
        // A valid but unchanged direction is skipped, as is the case rule below, so untouched
        // controls keep their own values.
        if (now.ascending.isValid() && now.ascending != loaded_[l].ascending) {
            ok = setProperty(columnSet, QStringLiteral("SortAsc"), now.ascending, level) && ok;
        }
        if (now.caseInsensitive.isValid() && now.caseInsensitive != loaded_[l].caseInsensitive) {
            ok = setProperty(columnSet, QStringLiteral("SortCaseI"), now.caseInsensitive, level) && ok;
        }
    }
    return ok;
}

} // namespace tabulon
