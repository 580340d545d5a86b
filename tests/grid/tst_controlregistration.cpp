// Registration: the exports' results, creation by name through the registry, unregistration and a failed
// creation afterwards, and DllCanUnloadNow while controls live.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/Registration.h"

#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

class TestControlRegistration : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registerCreateUnregister();
    void classObjectOnlyForTheControlClass();

private:
    std::unique_ptr<FakePlatform> platform_;
};

// No control is created here; each test makes its own through the registry.
void TestControlRegistration::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
}

void TestControlRegistration::cleanup()
{
    // Cleanup always unregisters, even when the test never registered, so no registration carries
    // over into the next test.
    DllUnregisterServer();
    StopGridEngine();
    platform_.reset();
}

void TestControlRegistration::registerCreateUnregister()
{
    // Before registration, creating the control by name fails.
    QVERIFY(!CreateControlByName(QStringLiteral("QLTabulon.Tabulon")));
    QCOMPARE(DllRegisterServer(), S_OK);
    QVERIFY(IsTypeLibraryRegistered(QLatin1String(kTypeLibraryId)));
    QVERIFY(IsControlClassRegistered(QLatin1String(kControlClassId)));
    QVERIFY(
        ClassImplementsCategory(QLatin1String(kControlClassId), QLatin1String(kCatIdSafeForInitializing)));
    QVERIFY(ClassImplementsCategory(QLatin1String(kControlClassId), QLatin1String(kCatIdSafeForScripting)));
    QCOMPARE(CategoryDescription(QLatin1String(kCatIdSafeForInitializing), 0x409),
             QStringLiteral("Controls safely initializable from persistent data"));

    QCOMPARE(DllCanUnloadNow(), S_OK);
    // Four spellings all create the control: one name in two letter cases, another name, and a
    // braced identifier.
    for (const char* name : {"QLTabulon.Tabulon", "qltabulon.tabulon", "Tabulon.TabulonCtrl.1",
                             "{4c1df000-d3ff-11ce-84ba-484f4df914e6}"}) {
        std::unique_ptr<QWidget> made(CreateControlByName(QLatin1String(name)));
        auto* ctrl = qobject_cast<CTabulonCtrl*>(made.get());
        QVERIFY2(ctrl, name);
        QVERIFY(ctrl->grid().hasWindow());
        // A control is alive while made exists, so DllCanUnloadNow answers S_FALSE. Each iteration
        // destroys its control, so the answer after the loop is S_OK again.
        QCOMPARE(DllCanUnloadNow(), S_FALSE);
    }
    QCOMPARE(DllCanUnloadNow(), S_OK);
    QVERIFY(!CreateControlByName(QStringLiteral("QLTabulon.Other")));

    QCOMPARE(DllUnregisterServer(), S_OK);
    QVERIFY(!IsTypeLibraryRegistered(QLatin1String(kTypeLibraryId)));
    QVERIFY(!IsControlClassRegistered(QLatin1String(kControlClassId)));
    QVERIFY(!ClassImplementsCategory(QLatin1String(kControlClassId), QLatin1String(kCatIdSafeForScripting)));
    // The category's description stays registered.
    QVERIFY(!CategoryDescription(QLatin1String(kCatIdSafeForInitializing), 0x409).isEmpty());
    // After unregistration, creating the control by name fails again.
    QVERIFY(!CreateControlByName(QStringLiteral("QLTabulon.Tabulon")));
}

void TestControlRegistration::classObjectOnlyForTheControlClass()
{
    const ClassFactory* factory = nullptr;
    QCOMPARE(DllGetClassObject(QLatin1String(kControlClassId), &factory), CLASS_E_CLASSNOTAVAILABLE);
    QCOMPARE(DllRegisterServer(), S_OK);
    QCOMPARE(DllGetClassObject(QLatin1String(kControlClassId), &factory), S_OK);
    QVERIFY(factory);
    std::unique_ptr<QWidget> made(factory->CreateInstance());
    QVERIFY(qobject_cast<CTabulonCtrl*>(made.get()));
    // The type library id is not a class, so the call fails and sets the out pointer back to null.
    QCOMPARE(DllGetClassObject(QLatin1String(kTypeLibraryId), &factory), CLASS_E_CLASSNOTAVAILABLE);
    QVERIFY(!factory);
    // A null out pointer is refused with E_POINTER.
    QCOMPARE(DllGetClassObject(QLatin1String(kControlClassId), nullptr), E_POINTER);
}

QTEST_MAIN(TestControlRegistration)
#include "tst_controlregistration.moc"
