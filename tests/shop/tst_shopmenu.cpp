/*
 * Starts the whole program in a temporary folder through coretest::Fixture and checks the Online
 * Shop menu of its main window. The configuration is written before core::Program is created and
 * started, so the started program sees the module switch. With the module on, each settings entry
 * opens exactly one MDI sub-window with its caption; with the module off, the menu is disabled.
 */
#include "app/core/frmMDI.h"
#include "platform/settings/UserStore.h"
#include "tests/core/CoreFixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// The web shop's settings windows open from the main window's "Online Shop" > "Einstellungen" menu, which
// is usable only with the web shop switched on.
class TestShopMenu : public QObject {
    Q_OBJECT
private slots:
    void entriesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Farben / Schriften") << "mnOnlineShopEinstellungenFonts"
                                            << "Online Shop - Gestaltung";
        QTest::newRow("Dokumente") << "mnOnlineShopEinstellungenDokumente"
                                   << "Online Shop - Texte / Dokumente";
        QTest::newRow("Bestellzeiten") << "mnOnlineShopEinstellungenBestellzeiten"
                                       << "Online Shop - Bestellzeiten";
        QTest::newRow("Liefergebiete") << "mnOnlineShopEinstellungenLiefergebiete"
                                       << "Online Shop - Liefergebiete";
    }
    void entriesOpenTheirWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        // runtime is declared before f, so it outlives the fixture and the program the fixture
        // holds.
        QTemporaryDir runtime;
        coretest::UseTemporaryRuntimeDir(runtime);
        coretest::Fixture f;
        QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
        QVERIFY(f.folder.writeConfig(
            {{QStringLiteral("Module/WebShopModulAktiv"), 1},
             {QStringLiteral("WebShop/BaseAddress"), QStringLiteral("http://127.0.0.1:9")}}));
        // The step-by-step help, switched off, so the entry's window is the only one open.
        settings::SaveSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"),
                              QStringLiteral("ID"), QStringLiteral("0"));
        f.program = std::make_unique<core::Program>();
        QVERIFY(f.program->Start());
        frmMDI* mdi = f.program->MainWindow();
        // The Online Shop menu itself must be enabled before any of its entries can be used.
        QVERIFY(mdi->findChild<QMenu*>(QStringLiteral("mnOnlineShop"))->menuAction()->isEnabled());
        auto* action = mdi->findChild<QAction*>(entry);
        QVERIFY(action && action->isEnabled());
        action->trigger();
        // Exactly one sub-window is expected, so any window opened at start besides the entry's
        // own would fail this count.
        QCOMPARE(mdi->MDIClient()->subWindowList().size(), 1);
        QCOMPARE(mdi->MDIClient()->subWindowList().first()->widget()->windowTitle(), caption);
        QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
    }

    // With WebShopModulAktiv at 0, the Online Shop menu's own action is disabled, so none of its
    // entries can be reached from the menu bar.
    void theMenuIsClosedWithoutTheWebShop()
    {
        QTemporaryDir runtime;
        coretest::UseTemporaryRuntimeDir(runtime);
        coretest::Fixture f;
        QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
        QVERIFY(f.folder.writeConfig({{QStringLiteral("Module/WebShopModulAktiv"), 0}}));
        f.program = std::make_unique<core::Program>();
        QVERIFY(f.program->Start());
        QVERIFY(!f.program->MainWindow()
                     ->findChild<QMenu*>(QStringLiteral("mnOnlineShop"))
                     ->menuAction()
                     ->isEnabled());
    }
};

QTEST_MAIN(TestShopMenu)
#include "tst_shopmenu.moc"
