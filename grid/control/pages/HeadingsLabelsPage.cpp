/*
 * Builds the Headings\\Labels page from two group boxes side by side, binding every field through
 * the base class. Both types are properties of the row and column collections. Height, width,
 * alignment and resizing belong to the single heading row and label column, each reached through
 * an indexed Item step.
 */
#include "control/pages/HeadingsLabelsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulon {

CRowInfoPropPage::CRowInfoPropPage(QWidget* parent) : CTBPropPage(tr("Headings\\Labels"), parent)
{
    auto* layout = new QHBoxLayout(body());
    // One list serves both Resizable boxes; its items carry no data, so Adjustable writes 1 and
    // Fixed writes 2.
    const QStringList resizing{tr("Default"), tr("Adjustable"), tr("Fixed")};
    auto* headings = new QGroupBox(tr("Column Headings"));
    auto* headingForm = new QFormLayout(headings);
    auto* headingType = MakeCombo({tr("None"), tr("Custom"), tr("Numbers"), tr("Letters")});
    auto* headingHeight = new QLineEdit;
    auto* headingResize = MakeCombo(resizing);
    headingForm->addRow(tr("&Type"), headingType);
    headingForm->addRow(tr("&Height"), headingHeight);
    headingForm->addRow(tr("&Resizable"), headingResize);
    auto* labels = new QGroupBox(tr("Row Labels"));
    auto* labelForm = new QFormLayout(labels);
    auto* labelType = MakeCombo({tr("None"), tr("Custom"), tr("Numbers")});
    auto* labelWidth = new QLineEdit;
    auto* labelAlign = MakeCombo({tr("Left"), tr("Center"), tr("Right")});
    auto* labelResize = MakeCombo(resizing);
    labelForm->addRow(tr("&Type"), labelType);
    labelForm->addRow(tr("&Width"), labelWidth);
    labelForm->addRow(tr("&Alignment"), labelAlign);
    labelForm->addRow(tr("&Resizable"), labelResize);
    layout->addWidget(headings);
    layout->addWidget(labels);
    // The heading row is the row item -4, the label column the column item -5.
    const QString headingRow = QStringLiteral("RowSet.Item(-4)");
    const QString labelColumn = QStringLiteral("ColumnSet.Item(-5)");
    bindCombo(headingType, QStringLiteral("RowSet"), QStringLiteral("HeadingType"));
    // This path resolves in two steps: RowSet, then its Item called with -4. If either step yields
    // no object, the field reads as differing and a write is reported as refused.
    bindCombo(headingResize, headingRow, QStringLiteral("Resize"));
    bindNumber(headingHeight, true, headingRow, QStringLiteral("Height"));
    bindCombo(labelType, QStringLiteral("ColumnSet"), QStringLiteral("LabelType"));
    bindCombo(labelResize, labelColumn, QStringLiteral("Resize"));
    bindCombo(labelAlign, labelColumn, QStringLiteral("DataAlign"));
    bindNumber(labelWidth, true, labelColumn, QStringLiteral("Width"));
}

} // namespace tabulon
