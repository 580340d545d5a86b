/*
 * Describes the grid control to Qt Designer. It supplies the name, group, texts, include path and
 * a painted icon for the widget box, a factory for instances in the form, and the default XML for
 * a new one. initialize registers the task-menu factory with Designer's extension manager only on
 * its first call, and isInitialized reports that it has run.
 */
#include "TabulonDesignerPlugin.h"

#include "TabulonTaskMenu.h"

#include "control/CTabulonCtrl.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

namespace tabulon {

TabulonDesignerPlugin::TabulonDesignerPlugin(QObject* parent) : QObject(parent)
{
}

QString TabulonDesignerPlugin::name() const
{
    // The name includes the namespace and matches the class named in domXml.
    return QStringLiteral("tabulon::CTabulonCtrl");
}

QString TabulonDesignerPlugin::group() const
{
    return QStringLiteral("Tabulon");
}

QString TabulonDesignerPlugin::toolTip() const
{
    return QStringLiteral("Tabulon grid: a table of rows and columns to show and edit data");
}

QString TabulonDesignerPlugin::whatsThis() const
{
    return QStringLiteral(
        "The Tabulon grid shows data in rows and columns and lets the user edit it in its cells, filled in "
        "code or bound to a data model. Its columns, colours, fonts and behaviour are set on its property "
        "pages, opened from the task menu (right click).");
}

QString TabulonDesignerPlugin::includeFile() const
{
    return QStringLiteral("control/CTabulonCtrl.h");
}

QIcon TabulonDesignerPlugin::icon() const
{
    // A small table: a shaded heading row and first column, framed cells.
    QIcon icon;
    for (const int size : {16, 22, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        const int cells = 3;
        // Cells fit inside size - 1, so the last grid line at edge still falls in the pixmap. Size
        // 16 gives cell 5 and edge 15, size 22 gives 7 and 21, and size 32 gives 10 and 30.
        const int cell = (size - 1) / cells;
        const int edge = cell * cells;
        painter.fillRect(0, 0, edge, edge, Qt::white);
        painter.fillRect(0, 0, edge, cell, QColor(0x9c, 0xb8, 0xd8));
        painter.fillRect(0, cell, cell, edge - cell, QColor(0xd0, 0xd8, 0xe4));
        painter.setPen(QColor(0x40, 0x50, 0x60));
        // There are cells + 1 lines each way, so the outer frame is drawn too.
        for (int line = 0; line <= cells; ++line) {
            painter.drawLine(line * cell, 0, line * cell, edge);
            painter.drawLine(0, line * cell, edge, line * cell);
        }
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

bool TabulonDesignerPlugin::isContainer() const
{
    return false;
}

QWidget* TabulonDesignerPlugin::createWidget(QWidget* parent)
{
    auto* control = new CTabulonCtrl(parent);
    // Controls made for a Designer form are created with ambient user mode off.
    control->setAmbientUserMode(false);
    return control;
}

bool TabulonDesignerPlugin::isInitialized() const
{
    return initialized_;
}

void TabulonDesignerPlugin::initialize(QDesignerFormEditorInterface* core)
{
    // A repeated call returns at once, so the factory is registered only once.
    if (initialized_) {
        return;
    }
    // With no core or no extension manager, no task menu is registered, yet the plugin still
    // counts as initialized below.
    if (QExtensionManager* manager = core ? core->extensionManager() : nullptr) {
        manager->registerExtensions(new TabulonTaskMenuFactory(manager),
                                    Q_TYPEID(QDesignerTaskMenuExtension));
    }
    initialized_ = true;
}

QString TabulonDesignerPlugin::domXml() const
{
    // A new instance is named grid and starts at 320 by 200 pixels.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"tabulon::CTabulonCtrl\" name=\"grid\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>320</width>"
                          "<height>200</height></rect></property></widget></ui>");
}

} // namespace tabulon
