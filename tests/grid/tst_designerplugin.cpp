// The Designer plugin, loaded as Designer loads it: it offers the grid control, makes controls at design
// time, hides the properties that only mean something at run time, and its task-menu entry opens the
// property pages, whose apply reaches the control.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/pages/PropertyPage.h"
#include "control/pages/PropertyPagesDialog.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Designer's core as far as the plugin needs it: an extension manager.
class Core : public QDesignerFormEditorInterface {
public:
    Core() { setExtensionManager(new QExtensionManager(this)); }
};

} // namespace

class TestDesignerPlugin : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pluginMakesControlsAndOpensTheirPages();

private:
    std::unique_ptr<FakePlatform> platform_;
};

void TestDesignerPlugin::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
}

void TestDesignerPlugin::cleanup()
{
    StopGridEngine();
    platform_.reset();
}

void TestDesignerPlugin::pluginMakesControlsAndOpensTheirPages()
{
    QPluginLoader loader(QStringLiteral(TABULON_DESIGNER_PLUGIN));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
    QVERIFY(plugin);
    QCOMPARE(plugin->name(), QStringLiteral("tabulon::CTabulonCtrl"));
    QCOMPARE(plugin->includeFile(), QStringLiteral("control/CTabulonCtrl.h"));
    QVERIFY(plugin->domXml().contains(QStringLiteral("tabulon::CTabulonCtrl")));
    // The widget box shows a grid, with a tool tip and a what's-this text saying what it is.
    QVERIFY(plugin->toolTip().contains(QStringLiteral("grid")));
    QVERIFY(plugin->whatsThis().contains(QStringLiteral("rows and columns")));
    const QImage icon = plugin->icon().pixmap(16, 16).toImage();
    QVERIFY(!icon.isNull());
    const QColor line = icon.pixelColor(5, 8); // a column line
    const QColor heading = icon.pixelColor(8, 2);
    const QColor cell = icon.pixelColor(8, 8);
    QCOMPARE(cell, QColor(Qt::white));
    QVERIFY(heading != cell && line != cell && line != heading);
    Core core;
    plugin->initialize(&core);
    QVERIFY(plugin->isInitialized());

    QWidget form;
    auto* control = qobject_cast<CTabulonCtrl*>(plugin->createWidget(&form));
    QVERIFY(control);
    QVERIFY(!control->ambientUserMode());
    for (const char* name :
         {"DroppedState", "VMDataKey", "hWnd", "RowSet", "ColumnSet", "CellSet", "CurCell", "DataSource"}) {
        const QMetaObject* meta = control->metaObject();
        QVERIFY2(!meta->property(meta->indexOfProperty(name)).isDesignable(), name);
    }
    QVERIFY(control->metaObject()
                ->property(control->metaObject()->indexOfProperty("BorderStyle"))
                .isDesignable());

    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), control);
    QVERIFY(menu);
    QCOMPARE(menu->taskActions().size(), 1);
    menu->preferredEditAction()->trigger();
    auto* dialog = form.findChild<PropertyPagesDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    CTBPropPage* general = dialog->page(QStringLiteral("General"));
    auto* border = qobject_cast<QComboBox*>(general->field(QString(), QStringLiteral("BorderStyle")));
    border->setCurrentIndex(0);
    QSignalSpy applied(dialog, &PropertyPagesDialog::applied);
    QVERIFY(dialog->applyAll());
    QCOMPARE(applied.count(), 1);
    QCOMPARE(control->borderStyle(), qint16{0});
    dialog->reject();
}

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"
