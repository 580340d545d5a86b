/*
 * Routes automation calls, by dispatch id or case-insensitive name, to the control's Qt properties
 * and invokable methods through the meta-object system. DispatchTable indexes a fixed list of
 * entries. Its invoke decides among method, property read and property write from the call flags
 * and argument count, converts the arguments to the target types and makes the call. Code running
 * inside a call can report failure through RaiseDispatchError. That error sits in a thread-local
 * slot that is cleared before each call and taken afterwards as the result code. ControlDispatch
 * and ControlEvents build the control's fixed tables on first use.
 */
#include "control/Dispatch.h"

#include "control/CTabulonCtrl.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace tabulon {

namespace {

// Thread-local, so calls on different threads never see each other's errors; 0 means no error.
thread_local std::int32_t pendingError = 0;

// Reading also clears the slot, so an error cannot carry over to the next call.
std::int32_t TakePendingError()
{
    const std::int32_t e = pendingError;
    pendingError = 0;
    return e;
}

// Returns the first plain method in meta-object order with this name and parameter count; signals
// and slots are not considered. An invalid QMetaMethod means none matched.
QMetaMethod FindMethod(const QMetaObject* meta, const char* name, int argc)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Method && m.name() == name && m.parameterCount() == argc) {
            return m;
        }
    }
    return {};
}

// Calls an invokable method with the arguments converted to its parameter types.
DispatchResult CallMethod(QObject* target, const char* name, const QVariantList& args)
{
    const QMetaMethod method = FindMethod(target->metaObject(), name, static_cast<int>(args.size()));
    if (!method.isValid()) {
        return {DISP_E_BADPARAMCOUNT, {}};
    }
    // QMetaMethod::invoke takes at most ten arguments; unused slots stay as default
    // QGenericArgument values.
    if (args.size() > 10) {
        return {DISP_E_BADPARAMCOUNT, {}};
    }
    // Conversion happens on a copy, and each QGenericArgument points into that copy, so it must
    // outlive the invoke call.
    QVariantList converted = args;
    QGenericArgument generic[10];
    for (int i = 0; i < converted.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (type.id() == QMetaType::QVariant) { // a variant parameter takes the argument as it is
            generic[i] = QGenericArgument("QVariant", &converted[i]);
            continue;
        }
        // Converts in place to the parameter's type. A value that cannot convert, such as "abc"
        // for an int parameter, fails the call with a type mismatch.
        if (!converted[i].convert(type)) {
            return {DISP_E_TYPEMISMATCH, {}};
        }
        generic[i] = QGenericArgument(type.name(), converted[i].constData());
    }
    QVariant result;
    QGenericReturnArgument ret;
    // A non-void result is preallocated with the return type so that invoke can write into its
    // storage.
    if (method.returnMetaType().id() != QMetaType::Void) {
        result = QVariant(method.returnMetaType());
        ret = QGenericReturnArgument(method.typeName(), result.data());
    }
    pendingError = 0;
    const bool invoked =
        method.invoke(target, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3],
                      generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    // A failed invoke is reported as a missing member.
    if (!invoked) {
        return {DISP_E_MEMBERNOTFOUND, {}};
    }
    if (const std::int32_t e = TakePendingError()) {
        return {e, {}};
    }
    // A method returning anything other than QVariant passes its value through unchanged.
    return {0, qvariant_cast<QVariant>(result)}; // a variant result comes back unwrapped
}

} // namespace

void RaiseDispatchError(std::int32_t scode)
{
    // Code running inside a dispatched call uses this to make that call fail with scode instead of
    // returning its value.
    pendingError = scode;
}

DispatchTable::DispatchTable(std::vector<DispatchEntry> entries) : entries_(std::move(entries))
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Names are case-folded so lookups ignore case. A repeated name or id would leave the
        // index pointing at the later entry.
        byName_[QString::fromLatin1(entries_[i].name).toCaseFolded()] = i;
        byId_[entries_[i].dispId] = i;
    }
}

std::optional<std::int32_t> DispatchTable::idOfName(const QString& name) const
{
    const auto it = byName_.find(name.toCaseFolded());
    if (it == byName_.end()) {
        return std::nullopt;
    }
    return entries_[it->second].dispId;
}

const DispatchEntry* DispatchTable::entry(std::int32_t dispId) const
{
    const auto it = byId_.find(dispId);
    // The pointer refers into entries_ and stays valid as long as the table exists.
    return it == byId_.end() ? nullptr : &entries_[it->second];
}

DispatchResult DispatchTable::invoke(QObject* target, std::int32_t dispId, int flags,
                                     const QVariantList& args) const
{
    const DispatchEntry* e = entry(dispId);
    if (!e || !target) {
        return {DISP_E_MEMBERNOTFOUND, {}};
    }
    const auto argc = static_cast<int>(args.size());
    if (e->kind == DispatchEntry::Kind::Method) {
        // A method entry answers only calls carrying DISPATCH_METHOD; property flags alone are
        // refused.
        if (!(flags & DISPATCH_METHOD)) {
            return {DISP_E_MEMBERNOTFOUND, {}};
        }
        return CallMethod(target, e->member, args);
    }

    // A property: read with its index arguments, written with one more.
    bool write = false;
    // PUT wins over GET, and GET over METHOD. A METHOD call on a property writes only when it has
    // one argument beyond the index arguments: with indexArgs 1, two arguments write and one
    // reads.
    if (flags & DISPATCH_PROPERTYPUT) {
        write = true;
    } else if (flags & DISPATCH_PROPERTYGET) {
        write = false;
    } else if (flags & DISPATCH_METHOD) {
        write = argc == e->indexArgs + 1;
    } else {
        return {DISP_E_MEMBERNOTFOUND, {}};
    }
    // The count must then match exactly: with indexArgs 2, a read needs 2 arguments and a write
    // needs 3.
    if (argc != e->indexArgs + (write ? 1 : 0)) {
        return {DISP_E_BADPARAMCOUNT, {}};
    }

    if (e->kind == DispatchEntry::Kind::IndexedProperty) {
        if (write && !e->setter) {
            return {kErrorSetNotSupported, {}};
        }
        // Indexed properties go through invokable methods: the member reads with the index
        // arguments, and the setter takes the same arguments plus the value.
        return CallMethod(target, write ? e->setter : e->member, args);
    }

    const QMetaObject* meta = target->metaObject();
    // An unknown member name gives index -1 and therefore an invalid property.
    const QMetaProperty property = meta->property(meta->indexOfProperty(e->member));
    if (!property.isValid()) {
        return {DISP_E_MEMBERNOTFOUND, {}};
    }
    pendingError = 0;
    if (!write) {
        QVariant value = property.read(target);
        if (const std::int32_t err = TakePendingError()) {
            return {err, {}};
        }
        return {0, value};
    }
    if (!property.isWritable()) {
        return {kErrorSetNotSupported, {}};
    }
    // The value is the last argument, and it is converted unless the property itself holds a
    // QVariant.
    QVariant value = args.back();
    if (property.metaType().id() != QMetaType::QVariant && !value.convert(property.metaType())) {
        return {DISP_E_TYPEMISMATCH, {}};
    }
    // The write's own return value is ignored; only a pending error can fail it.
    property.write(target, value);
    if (const std::int32_t err = TakePendingError()) {
        return {err, {}};
    }
    return {};
}

DispatchResult DispatchTable::get(QObject* target, const QString& name, const QVariantList& index) const
{
    const auto id = idOfName(name);
    // An unknown name fails with DISP_E_UNKNOWNNAME, and the index values become the read's
    // arguments.
    return id ? invoke(target, *id, DISPATCH_PROPERTYGET, index) : DispatchResult{DISP_E_UNKNOWNNAME, {}};
}

DispatchResult DispatchTable::put(QObject* target, const QString& name, const QVariant& value,
                                  const QVariantList& index) const
{
    const auto id = idOfName(name);
    if (!id) {
        return {DISP_E_UNKNOWNNAME, {}};
    }
    QVariantList args = index;
    // The value goes after the index arguments, which is the count invoke expects for a write.
    args.append(value);
    return invoke(target, *id, DISPATCH_PROPERTYPUT, args);
}

const DispatchTable& ControlDispatch()
{
    using K = DispatchEntry::Kind;
    // The static local is built once, on first call, with thread-safe initialization. Ids 1 to 29
    // belong to the control, and the rest use the standard DISPID constants. Each member must name
    // a Qt property or an invokable method of the target, or the call fails as a missing member.
    static const DispatchTable table({
        {1, "GridLineColor", K::Property, "GridLineColor"},
        {2, "AllowPaintCellEvent", K::Property, "AllowPaintCellEvent"},
        {3, "VertGridLines", K::Property, "VertGridLines"},
        {4, "VertScrollBar", K::Property, "VertScrollBar"},
        {5, "VertSplitPane", K::Property, "VertSplitPane"},
        {6, "HorzSplitPane", K::Property, "HorzSplitPane"},
        {7, "SelBackColor", K::Property, "SelBackColor"},
        {8, "HorzScrollBar", K::Property, "HorzScrollBar"},
        {9, "HorzGridLines", K::Property, "HorzGridLines"},
        {10, "SelForeColor", K::Property, "SelForeColor"},
        {11, "DropDownType", K::Property, "DropDownType"},
        {12, "VirtualMemType", K::Property, "VirtualMemType"},
        {13, "Redraw", K::Property, "Redraw"},
        {14, "BorderStyle", K::Property, "BorderStyle"},
        {15, "Appearance", K::Property, "Appearance"},
        {16, "MousePointer", K::Property, "MousePointer"},
        {17, "LargeData", K::Property, "LargeData"},
        {18, "DroppedState", K::Property, "DroppedState"},
        {19, "CurCell", K::Property, "CurCell"},
        {20, "RowSet", K::Property, "RowSet"},
        {21, "ColumnSet", K::Property, "ColumnSet"},
        {22, "CellSet", K::Property, "CellSet"},
        {23, "VMDataKey", K::Property, "VMDataKey"},
        {24, "LeftPaneWidth", K::Property, "LeftPaneWidth"},
        {25, "TopPaneHeight", K::Property, "TopPaneHeight"},
        {26, "DataSource", K::Property, "DataSource"},
        {27, "Reset", K::Method, "Reset"},
        {28, "VMReady", K::Method, "VMReady"},
        {29, "DBAutoConfig", K::Method, "DBAutoConfig"},
        {DISPID_BACKCOLOR, "BackColor", K::Property, "BackColor"},
        {DISPID_ENABLED, "Enabled", K::Property, "Enabled"},
        {DISPID_FONT, "Font", K::Property, "Font"},
        {DISPID_FORECOLOR, "ForeColor", K::Property, "ForeColor"},
        {DISPID_HWND, "hWnd", K::Property, "hWnd"},
        {DISPID_ABOUTBOX, "AboutBox", K::Method, "AboutBox"},
    });
    return table;
}

const std::vector<EventEntry>& ControlEvents()
{
    // Event ids and names the control fires. Ids 1 to 54 are its own events, and the negative ids
    // carry the stock event names.
    static const std::vector<EventEntry> events = {
        {1, "Create"},           {2, "Destroy"},          {3, "HScroll"},         {4, "VScroll"},
        {5, "CellFull"},         {6, "Change"},           {7, "UpdateCell"},      {8, "DropDn"},
        {9, "PosChange"},        {10, "BeginEdit"},       {11, "ColSize"},        {12, "ColAdded"},
        {13, "ColDeleted"},      {14, "ColMoved"},        {15, "ColNameChanged"}, {16, "RowChange"},
        {17, "ColChange"},       {18, "DeletedRow"},      {19, "InsertedRow"},    {20, "BeforeDeleteRow"},
        {21, "BeforeInsertRow"}, {22, "ComboDropDn"},     {23, "ComboCloseUp"},   {24, "RowSize"},
        {25, "BeforeEndEdit"},   {26, "BeforeCut"},       {27, "BeforeCopy"},     {28, "BeforePaste"},
        {29, "RowSel"},          {30, "ColSel"},          {31, "BlockSel"},       {32, "RowUnSel"},
        {33, "ColUnSel"},        {34, "BlockUnSel"},      {35, "BeforeRowSel"},   {36, "AbortEdit"},
        {37, "BeforeAbortEdit"}, {38, "BeforeBeginEdit"}, {39, "BeforeBlockSel"}, {40, "BeforeColSel"},
        {41, "VMGetFirst"},      {42, "VMGetPrev"},       {43, "VMGetNext"},      {44, "VMGetPercent"},
        {45, "VMGetRowData"},    {46, "VMGetLast"},       {47, "EditKeyDown"},    {48, "EditKeyPress"},
        {49, "EditKeyUp"},       {50, "LfClick"},         {51, "LfDblClick"},     {52, "RtDblClick"},
        {53, "RtClick"},         {54, "PaintCell"},       {-602, "KeyDown"},      {-603, "KeyPress"},
        {-604, "KeyUp"},         {-605, "MouseDown"},     {-606, "MouseMove"},    {-607, "MouseUp"},
        {-608, "Error"},
    };
    return events;
}

} // namespace tabulon
