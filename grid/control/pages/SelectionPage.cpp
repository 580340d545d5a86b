/*
 * Builds the Selection page: three combo boxes bound to the SelectType property of the RowSet,
 * ColumnSet and CellSet objects.
 */
#include "control/pages/SelectionPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulon {

CSelectionPPG::CSelectionPPG(QWidget* parent) : CTBPropPage(tr("Selection"), parent)
{
    auto* form = new QFormLayout(body());
    // Rows and columns share the same three choices, while the block list stops after Single, so
    // it has only indexes 0 and 1.
    const QStringList types{tr("None"), tr("Single"), tr("Multiple")};
    auto* rows = MakeCombo(types);
    auto* columns = MakeCombo(types);
    auto* block = MakeCombo({tr("None"), tr("Single")});
    form->addRow(tr("&Row Selection"), rows);
    form->addRow(tr("&Column Selection"), columns);
    form->addRow(tr("&Block Selection"), block);
    bindCombo(rows, QStringLiteral("RowSet"), QStringLiteral("SelectType"));
    bindCombo(columns, QStringLiteral("ColumnSet"), QStringLiteral("SelectType"));
    bindCombo(block, QStringLiteral("CellSet"), QStringLiteral("SelectType"));
}

} // namespace tabulon
