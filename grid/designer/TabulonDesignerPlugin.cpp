#include "TabulonDesignerPlugin.h"

#include "TabulonTaskMenu.h"

#include "control/CTabulonCtrl.h"

#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

namespace tabulon {

TabulonDesignerPlugin::TabulonDesignerPlugin(QObject* parent) : QObject(parent)
{
}

QString TabulonDesignerPlugin::name() const
{
    return QStringLiteral("tabulon::CTabulonCtrl");
}

QString TabulonDesignerPlugin::group() const
{
    return QStringLiteral("Tabulon");
}

QString TabulonDesignerPlugin::toolTip() const
{
    return QStringLiteral("Tabulon grid");
}

QString TabulonDesignerPlugin::whatsThis() const
{
    return QStringLiteral("A Tabulon grid; right click or the task menu opens its property pages.");
}

QString TabulonDesignerPlugin::includeFile() const
{
    return QStringLiteral("control/CTabulonCtrl.h");
}

QIcon TabulonDesignerPlugin::icon() const
{
    return {};
}

bool TabulonDesignerPlugin::isContainer() const
{
    return false;
}

QWidget* TabulonDesignerPlugin::createWidget(QWidget* parent)
{
    auto* control = new CTabulonCtrl(parent);
    control->setAmbientUserMode(false);
    return control;
}

bool TabulonDesignerPlugin::isInitialized() const
{
    return initialized_;
}

void TabulonDesignerPlugin::initialize(QDesignerFormEditorInterface* core)
{
    if (initialized_) {
        return;
    }
    if (QExtensionManager* manager = core ? core->extensionManager() : nullptr) {
        manager->registerExtensions(new TabulonTaskMenuFactory(manager),
                                    Q_TYPEID(QDesignerTaskMenuExtension));
    }
    initialized_ = true;
}

QString TabulonDesignerPlugin::domXml() const
{
    return QStringLiteral("<ui language=\"c++\"><widget class=\"tabulon::CTabulonCtrl\" name=\"grid\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>320</width>"
                          "<height>200</height></rect></property></widget></ui>");
}

} // namespace tabulon
