// Late-bound access to the control and its objects: a dispatch table maps dispatch ids and names (matched
// without regard to case) to Qt properties, indexed property accessors and invokable methods, and invokes
// them in the three forms callers use: property get, property put, and the method form, in which a
// property with only its index arguments is read and with one argument more (the new value last) written.
// The property pages set every property in the method form.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tabulon {

enum DispatchFlags : int {
    DISPATCH_METHOD = 0x1,
    DISPATCH_PROPERTYGET = 0x2,
    DISPATCH_PROPERTYPUT = 0x4,
};

inline constexpr std::int32_t DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003u);
inline constexpr std::int32_t DISP_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t DISP_E_UNKNOWNNAME = static_cast<std::int32_t>(0x80020006u);
inline constexpr std::int32_t DISP_E_BADPARAMCOUNT = static_cast<std::int32_t>(0x8002000Eu);

// Stock dispatch ids.
inline constexpr std::int32_t DISPID_BACKCOLOR = -501;
inline constexpr std::int32_t DISPID_FONT = -512;
inline constexpr std::int32_t DISPID_FORECOLOR = -513;
inline constexpr std::int32_t DISPID_ENABLED = -514;
inline constexpr std::int32_t DISPID_HWND = -515;
inline constexpr std::int32_t DISPID_ABOUTBOX = -552;
inline constexpr std::int32_t DISPID_VALUE = 0;

struct DispatchEntry {
    enum class Kind { Property, IndexedProperty, Method };
    std::int32_t dispId = 0;
    const char* name = nullptr;
    Kind kind = Kind::Property;
    // Property: the Qt property. IndexedProperty: the invokable getter, with the setter in setter (taking
    // the index arguments and then the value). Method: the invokable method.
    const char* member = nullptr;
    const char* setter = nullptr;
    int indexArgs = 0;
};

struct DispatchResult {
    std::int32_t scode = 0;
    QVariant value;
    bool ok() const { return scode >= 0; }
};

class DispatchTable {
public:
    explicit DispatchTable(std::vector<DispatchEntry> entries);

    const std::vector<DispatchEntry>& entries() const { return entries_; }
    // The dispatch id of a name in any letter case.
    std::optional<std::int32_t> idOfName(const QString& name) const;
    const DispatchEntry* entry(std::int32_t dispId) const;

    DispatchResult invoke(QObject* target, std::int32_t dispId, int flags, const QVariantList& args) const;
    DispatchResult get(QObject* target, const QString& name, const QVariantList& index = {}) const;
    DispatchResult put(QObject* target, const QString& name, const QVariant& value,
                       const QVariantList& index = {}) const;

private:
    std::vector<DispatchEntry> entries_;
    std::map<QString, std::size_t> byName_; // case-folded name -> entry
    std::map<std::int32_t, std::size_t> byId_;
};

// Raised by a property accessor during an invocation (for example a property that is not available at
// design time); the invocation answers it instead of success.
void RaiseDispatchError(std::int32_t scode);

// The control's dispatch interface and its event interface.
const DispatchTable& ControlDispatch();

struct EventEntry {
    std::int32_t dispId = 0;
    const char* name = nullptr; // also the control's signal
};
const std::vector<EventEntry>& ControlEvents();

} // namespace tabulon
