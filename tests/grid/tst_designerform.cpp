// The Designer plugin in a real form editor (Designer's own components, without its program), found where
// Designer looks for plugins: what the property pages change on a form's grid is a change of the form, kept
// in its .ui text, and undone by Designer's undo.

#include "support/FakePlatform.h"

#include "control/CColumns.h"
#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/pages/ColumnsPage.h"
#include "control/pages/PropertyPagesDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

// Loads the Designer plugin into a full form editor core and checks that a change applied through
// the grid's property pages becomes a change of the form, written to its .ui text, and undone by
// the form's command history.
class TestDesignerForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesReachTheFormFileAndUndo();

private:
    // The fake platform whose services init passes to the grid engine; cleanup stops the engine
    // before releasing it, since the engine was started with these services.
    std::unique_ptr<FakePlatform> platform_;
};

void TestDesignerForm::init()
{
    platform_ = std::make_unique<FakePlatform>();
    // Each test gets a freshly started engine, so nothing from an earlier test survives.
    QVERIFY(StartGridEngine(platform_->Services()));
}

void TestDesignerForm::cleanup()
{
    // The engine stops first because it still uses the platform's services, which the reset below
    // destroys.
    StopGridEngine();
    platform_.reset();
}

void TestDesignerForm::pagesReachTheFormFileAndUndo()
{
    // The plugin is linked into a "designer" subdirectory of a temporary library path, because
    // that subdirectory is where the form editor searches the library paths for plugins.
    QTemporaryDir plugins;
    QVERIFY(QDir(plugins.path()).mkpath(QStringLiteral("designer")));
    QVERIFY(QFile::link(QStringLiteral(TABULON_DESIGNER_PLUGIN),
                        plugins.path() + QStringLiteral("/designer/libtabulon_designer.so")));
    QCoreApplication::addLibraryPath(plugins.path());
    // The integration and the task menu are set up before the plugins load, so that the extension
    // looked up on the control further down exists.
    QDesignerFormEditorInterface* core = QDesignerComponents::createFormEditor(nullptr);
    core->setIntegration(new QDesignerIntegration(core, core));
    QDesignerComponents::createTaskMenu(core, core);
    // This is the step that loads the linked plugin and makes the custom widget class in the .ui
    // text creatable.
    QDesignerComponents::initializePlugins(core);
    QDesignerFormWindowInterface* form = core->formWindowManager()->createFormWindow(nullptr);
    core->formWindowManager()->setActiveFormWindow(form);
    // The .ui text declares the grid as a custom widget named "lines", so the form builds a real
    // CTabulonCtrl rather than a placeholder.
    QVERIFY(form->setContents(QStringLiteral(
        "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
        "<widget class=\"tabulon::CTabulonCtrl\" name=\"lines\"/></widget>"
        "<customwidgets><customwidget><class>tabulon::CTabulonCtrl</class><extends>QWidget</extends>"
        "<header>control/CTabulonCtrl.h</header></customwidget></customwidgets></ui>")));
    auto* control = form->mainContainer()->findChild<CTabulonCtrl*>(QStringLiteral("lines"));
    QVERIFY(control);
    // The form is marked clean here so that the later dirty check can only pass through the page's
    // apply.
    form->setDirty(false);
    // The definition before any change, which undo must restore exactly.
    const QString original = control->definition();

    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core->extensionManager(), control);
    QVERIFY(menu);
    // The preferred edit action of the control's task menu opens the property pages dialog, which
    // is then looked for among the children of the control's window.
    menu->preferredEditAction()->trigger();
    auto* dialog = control->window()->findChild<PropertyPagesDialog*>();
    QVERIFY(dialog);
    auto* columns = static_cast<CColInfoPropPage*>(dialog->page(QStringLiteral("Columns")));
    QVERIFY(columns && columns->rowCount() > 0);
    // The text put in row 0, column 3 of the Columns page is what the check below finds as the
    // heading of the grid's first column.
    columns->editCell(0, 3, QStringLiteral("Artikel"));
    QVERIFY(dialog->applyAll());
    // Rejecting after applyAll only closes the dialog; the applied change stays on the control.
    dialog->reject();
    QCOMPARE(control->ColumnSet().Item(0).Heading(), QStringLiteral("Artikel"));
    QVERIFY(form->isDirty());
    // The .ui text holds the changed columns, and a form made from it has them.
    const QString ui = form->contents();
    QVERIFY2(ui.contains(QStringLiteral("<property name=\"Definition\">")), qPrintable(ui));
    // Either spelling of the quotes is accepted, because the definition may be written into the
    // XML with or without entity escaping.
    QVERIFY(ui.contains(QStringLiteral("Heading &quot;Artikel&quot;")) ||
            ui.contains(QStringLiteral("Heading \"Artikel\"")));
    // A second form window built from the saved text proves that the text alone carries the
    // changed heading.
    QDesignerFormWindowInterface* copy = core->formWindowManager()->createFormWindow(nullptr);
    QVERIFY(copy->setContents(ui));
    auto* reloaded = copy->mainContainer()->findChild<CTabulonCtrl*>(QStringLiteral("lines"));
    QVERIFY(reloaded);
    QCOMPARE(reloaded->ColumnSet().Item(0).Heading(), QStringLiteral("Artikel"));
    // A definition that is no grid state (a damaged form file) changes nothing.
    const QString changed = control->definition();
    QString error;
    // The definition is cut off in the middle, so loading must fail, fill in the error and leave
    // the current definition as it was.
    QVERIFY(!control->loadDefinition(QStringLiteral("Col = columns(1\nCol.0 = column(Heading"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(control->definition(), changed);
    // Designer's undo takes the change back.
    QCOMPARE(form->commandHistory()->count(), 1);
    form->commandHistory()->undo();
    QCOMPARE(control->definition(), original);
    // The form windows are deleted before the core they were created from.
    delete copy;
    delete form;
    delete core;
}

// A full application is needed because the form editor creates real widgets.
QTEST_MAIN(TestDesignerForm)
#include "tst_designerform.moc"
