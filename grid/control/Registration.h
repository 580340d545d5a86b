// The library's identity, its module start and stop, and the registration exports. Registration keeps its
// entries in a small in-process registry of names and factories, through which a container creates the
// control by name ("QLTabulon.Tabulon", the ProgID or the class id).
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace tabulon {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// Identity of the control class.
inline constexpr const char* kControlClassId = "{4C1DF000-D3FF-11CE-84BA-484F4DF914E6}";
inline constexpr const char* kDispatchInterfaceId = "{4C1DF001-D3FF-11CE-84BA-484F4DF914E6}";
inline constexpr const char* kEventInterfaceId = "{4C1DF002-D3FF-11CE-84BA-484F4DF914E6}";
inline constexpr const char* kTypeLibraryId = "{4C1DF003-D3FF-11CE-84BA-484F4DF914E6}";
inline constexpr const char* kTypeLibraryName = "QLTabulon";
inline constexpr std::uint16_t kTypeLibraryMajor = 3;
inline constexpr std::uint16_t kTypeLibraryMinor = 3;
inline constexpr const char* kProgId = "Tabulon.TabulonCtrl.1";
inline constexpr const char* kContainerName = "QLTabulon.Tabulon";
inline constexpr const char* kUserTypeName = "Quillon Tabulon Control"; // string resource 1
inline constexpr std::uint32_t kMiscStatus = 0x20191;

// Component categories: safe for initialising from persistent data, safe for scripting.
inline constexpr const char* kCatIdSafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr const char* kCatIdSafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr const char* kSafeForInitializingDescription =
    "Controls safely initializable from persistent data";

struct PropertyPageId {
    const char* caption;
    const char* className;
    const char* classId;
};
// The control's property pages, in the order a container shows them.
const std::array<PropertyPageId, 9>& PropertyPageIds();

// The module object: starting it starts the grid engine (after naming the [intl] file of the host); stopping
// it stops the engine.
class CTabulonApp {
public:
    static bool InitInstance(const QString& intlProfile = {});
    static void ExitInstance();
};

// Creates controls of one class.
class ClassFactory {
public:
    QWidget* CreateInstance(QWidget* parent = nullptr) const;
};

HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
// The factory of a registered class id; CLASS_E_CLASSNOTAVAILABLE for any other.
HRESULT DllGetClassObject(const QString& classId, const ClassFactory** factory);
// S_OK while no control object lives, else S_FALSE.
HRESULT DllCanUnloadNow();

// What a container does with a name: a new control of the class registered under the name (ProgID,
// container name or class id, in any letter case), or null when none is registered.
QWidget* CreateControlByName(const QString& name, QWidget* parent = nullptr);

// The registry's view for callers that check a registration.
bool IsTypeLibraryRegistered(const QString& libraryId);
bool IsControlClassRegistered(const QString& classId);
bool ClassImplementsCategory(const QString& classId, const QString& categoryId);
QString CategoryDescription(const QString& categoryId, std::uint32_t locale);

// Counting of live control objects, for DllCanUnloadNow.
void AddModuleObject();
void ReleaseModuleObject();

} // namespace tabulon
