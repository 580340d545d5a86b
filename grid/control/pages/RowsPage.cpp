/*
 * Builds the Rows page. It has four check boxes and three editors in a form. Each one is tied by
 * the base page's bind helpers to a property of the RowSet object of the edited controls. No logic
 * of its own runs after construction.
 */
#include "control/pages/RowsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulon {

CRowInfoPPG::CRowInfoPPG(QWidget* parent) : CTBPropPage(tr("Rows"), parent)
{
    auto* form = new QFormLayout(body());
    const QString rows = QStringLiteral("RowSet");
    const std::pair<const char*, const char*> checks[] = {{"&Row Resizing", "AllowResize"},
                                                          {"&Auto Row Insert", "AllowAutoRowInsert"},
                                                          {"Trap &Insert Key", "TrapInsertKey"},
                                                          {"Trap &Delete Key", "TrapDeleteKey"}};
    // The array order sets the order of the check boxes in the form.
    for (const auto& [caption, property] : checks) {
        auto* box = new QCheckBox(tr(caption));
        form->addRow(box);
        bindCheck(box, rows, QLatin1String(property));
    }
    auto* count = new QLineEdit;
    auto* height = new QLineEdit;
    auto* align = MakeCombo({tr("Top"), tr("Center"), tr("Bottom")});
    // The grid keeps the alignment as its drawing flags: 0 top, 4 centre, 8 bottom.
    for (int i = 0; i < align->count(); ++i) {
        // Item data for indexes 0, 1 and 2 becomes 0, 4 and 8, so Bottom carries 8. It is set
        // before bindCombo is called.
        align->setItemData(i, 4 * i);
    }
    form->addRow(tr("Initial Row &Count"), count);
    form->addRow(tr("Row &Height"), height);
    form->addRow(tr("&Vertical Alignment"), align);
    bindNumber(count, false, rows, QStringLiteral("Count"));
    bindNumber(height, true, rows, QStringLiteral("Height"));
    bindCombo(align, rows, QStringLiteral("VertAlign"));
}

} // namespace tabulon
