/*
 * Builds the Current Cell page. Each check box is bound through bindCheck to a boolean property of
 * the edited controls' CurCell object. Three boxes for editing and cell movement sit at the top,
 * and five boxes for the keys that end an edit sit inside a group box.
 */
#include "control/pages/CurrentCellPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulon {

CInterfacePPG::CInterfacePPG(QWidget* parent) : CTBPropPage(tr("Current Cell"), parent)
{
    auto* layout = new QVBoxLayout(body());
    const QString cell = QStringLiteral("CurCell");
    // Creates a captioned box in the given layout and binds it, so each line below only names the
    // caption and the property.
    const auto add = [&](QLayout* to, const char* caption, const char* property) {
        auto* box = new QCheckBox(tr(caption));
        to->addWidget(box);
        bindCheck(box, cell, QLatin1String(property));
    };
    add(layout, "&Editable", "AllowCellEdit");
    add(layout, "&Tab to Next Cell", "TabToNextCell");
    add(layout, "&Move Column Major", "MoveColMajor");
    auto* endEdit = new QGroupBox(tr("End Edit With..."));
    auto* keys = new QVBoxLayout(endEdit);
    add(keys, "&Lf and Rt Arrow Keys", "EndEditLfRtArrows");
    add(keys, "&Up and Dn Arrow Keys", "EndEditUpDnArrows");
    add(keys, "&Tab Key", "EndEditTab");
    add(keys, "&Ctl Tab Key", "EndEditCtrlTab");
    add(keys, "&Mouse Click", "EndEditClick");
    layout->addWidget(endEdit);
}

} // namespace tabulon
