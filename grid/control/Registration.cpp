/*
 * Keeps registration in a process-local registry of type library versions, the control class
 * entry, the names that lead to it and category descriptions. DllRegisterServer fills it and
 * DllUnregisterServer removes the library and class. DllGetClassObject and CreateControlByName
 * succeed only while the class is registered, turning a ProgID, container name or class id into a
 * new CTabulonCtrl through the one static factory. A counter of live objects backs
 * DllCanUnloadNow.
 */
#include "control/Registration.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"

#include <map>
#include <set>

namespace tabulon {

namespace {

struct ClassEntry {
    QString progId;
    QString userTypeName;
    std::uint32_t miscStatus = 0;
    QString typeLibrary;
    bool insertable = false;
    std::set<QString> categories;
};

// The registry: type libraries, classes with the names that reach them, and category descriptions.
struct Registry {
    std::map<QString, QString> typeLibraries; // id -> "3.3"
    std::map<QString, ClassEntry> classes;    // class id (upper case) -> entry
    std::map<QString, QString> names;         // folded name -> class id
    std::map<std::pair<QString, std::uint32_t>, QString> categoryDescriptions;
};

// The registry is a function-local static, so it exists before any registration call, whatever
// order other statics are set up in.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// liveObjects sits in an unnamed namespace, so only AddModuleObject and ReleaseModuleObject change
// it.
int liveObjects = 0;
const ClassFactory controlFactory;

// Class, library and category ids compare in upper case, so lower- and upper-case spellings of an
// id find the same entry.
QString Key(const QString& id)
{
    return id.toUpper();
}

// The control class's registry update.
bool UpdateRegistry(bool doRegister)
{
    Registry& r = TheRegistry();
    const QString id = Key(QString::fromLatin1(kControlClassId));
    // Unregistering removes the class entry, its categories with it, and every name leading to it;
    // erase returns the next iterator, so the loop stays valid.
    if (!doRegister) {
        r.classes.erase(id);
        for (auto it = r.names.begin(); it != r.names.end();) {
            it = it->second == id ? r.names.erase(it) : std::next(it);
        }
        return true;
    }
    // operator[] keeps an existing entry, so registering twice rewrites the same fields and leaves
    // the categories already added.
    ClassEntry& entry = r.classes[id];
    entry.progId = QString::fromLatin1(kProgId);
    entry.userTypeName = QString::fromLatin1(kUserTypeName);
    entry.miscStatus = kMiscStatus;
    entry.typeLibrary = QString::fromLatin1(kTypeLibraryId);
    entry.insertable = true;
    // The three names are stored case-folded, the same way CreateControlByName folds its lookup,
    // so "tabulon.tabulonctrl.1" finds the class.
    for (const char* name : {kProgId, kContainerName, kControlClassId}) {
        r.names[QString::fromLatin1(name).toCaseFolded()] = id;
    }
    return true;
}

} // namespace

const std::array<PropertyPageId, 9>& PropertyPageIds()
{
    // The array is built once, and its order is the order in which the pages are listed.
    static const std::array<PropertyPageId, 9> pages = {{
        {"General", "CTabulonPropPage", "{4C1DF004-D3FF-11CE-84BA-484F4DF914E6}"},
        {"Columns", "CColInfoPropPage", "{3F4120AC-E2D4-11CE-8E0A-484F4DF914E6}"},
        {"Rows", "CRowInfoPPG", "{43DF1262-30AA-11CF-8E0A-484F4DF914E6}"},
        {"Headings\\Labels", "CRowInfoPropPage", "{2EE9E803-E2F1-11CE-8E0A-484F4DF914E6}"},
        {"Current Cell", "CInterfacePPG", "{AA4F41A3-1386-11CF-8E0A-484F4DF914E6}"},
        {"Selection", "CSelectionPPG", "{AA4F41A6-1386-11CF-8E0A-484F4DF914E6}"},
        {"Sorting", "CSortInfoPPG", "{E780C84B-1436-11CF-8E0A-484F4DF914E6}"},
        {"Colors", "CColorPropPage", "{E2787B2C-0D5D-11CF-8E0A-484F4DF914E6}"},
        {"Fonts", "CFontPropPage", "{01E3A1A1-2407-11CF-8E0A-484F4DF914E6}"},
    }};
    return pages;
}

bool CTabulonApp::InitInstance(const QString& intlProfile)
{
    SetIntlProfileFile(intlProfile);
    return StartGridEngine();
}

void CTabulonApp::ExitInstance()
{
    StopGridEngine();
}

QWidget* ClassFactory::CreateInstance(QWidget* parent) const
{
    return new CTabulonCtrl(parent);
}

HRESULT DllRegisterServer()
{
    Registry& r = TheRegistry();
    // The version is stored as "major.minor" text, "3.3" with the constants given.
    r.typeLibraries[Key(QString::fromLatin1(kTypeLibraryId))] =
        QStringLiteral("%1.%2").arg(kTypeLibraryMajor).arg(kTypeLibraryMinor);
    if (!UpdateRegistry(true)) {
        return SELFREG_E_CLASS;
    }
    // The category steps never fail the registration.
    const QString description = QString::fromLatin1(kSafeForInitializingDescription).left(127);
    // The description is stored under locale 0x409 only, so CategoryDescription for any other
    // locale returns a null string.
    r.categoryDescriptions[{Key(QString::fromLatin1(kCatIdSafeForInitializing)), 0x409}] = description;
    auto& categories = r.classes[Key(QString::fromLatin1(kControlClassId))].categories;
    categories.insert(Key(QString::fromLatin1(kCatIdSafeForInitializing)));
    categories.insert(Key(QString::fromLatin1(kCatIdSafeForScripting)));
    return S_OK;
}

HRESULT DllUnregisterServer()
{
    Registry& r = TheRegistry();
    r.typeLibraries.erase(Key(QString::fromLatin1(kTypeLibraryId)));
    // Unregistering the class removes its entries, the implemented categories with them; the category
    // description stays registered.
    if (!UpdateRegistry(false)) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT DllGetClassObject(const QString& classId, const ClassFactory** factory)
{
    if (!factory) {
        return E_POINTER;
    }
    *factory = nullptr;
    // Both the control's class id, in any letter case, and a current registration are needed;
    // after DllUnregisterServer this fails even for the right id.
    if (Key(classId) != Key(QString::fromLatin1(kControlClassId)) || !IsControlClassRegistered(classId)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    *factory = &controlFactory;
    return S_OK;
}

HRESULT DllCanUnloadNow()
{
    return liveObjects == 0 ? S_OK : S_FALSE;
}

QWidget* CreateControlByName(const QString& name, QWidget* parent)
{
    const Registry& r = TheRegistry();
    // The lookup is case-folded; a name never registered, or registered and then removed, gives
    // null.
    const auto it = r.names.find(name.toCaseFolded());
    if (it == r.names.end()) {
        return nullptr;
    }
    const ClassFactory* factory = nullptr;
    // The name only leads to a class id, and the factory lookup repeats the registration test.
    if (DllGetClassObject(it->second, &factory) != S_OK) {
        return nullptr;
    }
    return factory->CreateInstance(parent);
}

bool IsTypeLibraryRegistered(const QString& libraryId)
{
    return TheRegistry().typeLibraries.count(Key(libraryId)) != 0;
}

bool IsControlClassRegistered(const QString& classId)
{
    return TheRegistry().classes.count(Key(classId)) != 0;
}

bool ClassImplementsCategory(const QString& classId, const QString& categoryId)
{
    const auto& classes = TheRegistry().classes;
    const auto it = classes.find(Key(classId));
    return it != classes.end() && it->second.categories.count(Key(categoryId)) != 0;
}

QString CategoryDescription(const QString& categoryId, std::uint32_t locale)
{
    const auto& d = TheRegistry().categoryDescriptions;
    const auto it = d.find({Key(categoryId), locale});
    // A null QString comes back when the pair was never stored.
    return it == d.end() ? QString() : it->second;
}

void AddModuleObject()
{
    ++liveObjects;
}

void ReleaseModuleObject()
{
    --liveObjects;
}

} // namespace tabulon
