/*
 * Builds the General page: six drop-down lists, then check boxes and pane-size edits, each bound
 * to a property of the control itself (empty path). The base class loads and applies every bound
 * field. This page only keeps each pane-size edit enabled while its split box is checked, after
 * each load and after each click.
 */
#include "control/pages/GeneralPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace tabulon {

CTabulonPropPage::CTabulonPropPage(QWidget* parent) : CTBPropPage(tr("General"), parent)
{
    auto* columns = new QHBoxLayout(body());
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    const QStringList bars{tr("None"), tr("Automatic"), tr("Always Visible")};
    // The items carry no data, so the place of the chosen item is the value written: "Always
    // Visible" writes 2 to HorzScrollBar.
    const std::pair<const char*, QStringList> combos[] = {
        {"Appearance",
         {tr("None"), tr("Heavy Indent"), tr("Shadow"), tr("Outdent"), tr("Indent Frame"),
          tr("Light Indent")}},
        {"BorderStyle", {tr("0 - None"), tr("1 - Fixed Single")}},
        {"HorzScrollBar", bars},
        {"VertScrollBar", bars},
        {"DropDownType", {tr("No Drop Down"), tr("Drop Down"), tr("Auto Drop Down")}},
        {"VirtualMemType", {tr("None"), tr("Indexed"), tr("User Defined")}},
    };
    // Captions pair with the combos by position, so both arrays must keep the same order and
    // length.
    const char* comboCaptions[] = {"&Three D Effect",  "&Border",    "Horz &Scroll Bar",
                                   "Vert S&croll Bar", "&Drop Down", "&Virtual Memory"};
    for (std::size_t i = 0; i < std::size(combos); ++i) {
        auto* box = MakeCombo(combos[i].second);
        left->addRow(tr(comboCaptions[i]), box);
        bindCombo(box, QString(), QLatin1String(combos[i].first));
    }
    const auto check = [&](const char* caption, const char* property) {
        auto* box = new QCheckBox(tr(caption));
        right->addRow(box);
        bindCheck(box, QString(), QLatin1String(property));
        return box;
    };
    check("Horz &Grid lines", "HorzGridLines");
    check("Vert G&rid lines", "VertGridLines");
    check("&Paint Cell Event", "AllowPaintCellEvent");
    // Only the split boxes are kept, for followSplits; the lambda returns every box it binds.
    horzSplit_ = check("&Split Window Horz", "HorzSplitPane");
    topHeight_ = new QLineEdit;
    right->addRow(tr("Top Pane &Height"), topHeight_);
    vertSplit_ = check("S&plit Window Vert", "VertSplitPane");
    leftWidth_ = new QLineEdit;
    right->addRow(tr("LF Pane &Width"), leftWidth_);
    // The pane sizes are bound as floating numbers, so apply converts their text with toFloat.
    bindNumber(topHeight_, true, QString(), QStringLiteral("TopPaneHeight"));
    bindNumber(leftWidth_, true, QString(), QStringLiteral("LeftPaneWidth"));
    connect(horzSplit_, &QCheckBox::clicked, this, [this] { followSplits(); });
    connect(vertSplit_, &QCheckBox::clicked, this, [this] { followSplits(); });
}

void CTabulonPropPage::afterLoad()
{
    followSplits();
}

// A pane size can be edited only while its split is on.
void CTabulonPropPage::followSplits()
{
    // A partly checked box, shown while the edited controls differ, is not Checked, so it disables
    // its edit.
    topHeight_->setEnabled(horzSplit_->checkState() == Qt::Checked);
    leftWidth_->setEnabled(vertSplit_->checkState() == Qt::Checked);
}

} // namespace tabulon
