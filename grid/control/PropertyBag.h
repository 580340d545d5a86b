// The control's persisted state: named values (bool, 32-bit integer, float, text, font, bytes) with a
// readable text form, which the program's grid definitions are written in, and a compact binary form.
// Both forms keep the bytes of a value such as the "Col" column blob exactly.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace tabulon {

// A font as the container describes it: size in points times 10000.
struct FontDescription {
    QString name;
    std::int64_t size = 0;
    std::int16_t weight = 0;
    std::int16_t charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontDescription&) const = default;
};

class PropertyBag {
public:
    using Value = std::variant<bool, std::int32_t, float, QString, QByteArray, FontDescription>;

    void write(const QString& name, Value value);
    // The value stored under the name, matched without regard to case.
    const Value* find(const QString& name) const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    void remove(const QString& name);
    int size() const { return static_cast<int>(values_.size()); }

    // Readable text: one "Name = value" line per entry in name order; "#" lines are comments. A column blob
    // is written as "Name = columns(n)" with one "Name.i = column(...)" line per record.
    QString toText() const;
    // nullopt (with the reason) when a line cannot be read.
    static std::optional<PropertyBag> fromText(const QString& text, QString* error = nullptr);

    QByteArray toBinary() const;
    // nullopt when the data is not a bag or ends inside an entry.
    static std::optional<PropertyBag> fromBinary(const QByteArray& data);

    bool operator==(const PropertyBag&) const = default;

private:
    std::map<QString, std::pair<QString, Value>> values_; // folded name -> (name, value)
};

} // namespace tabulon

Q_DECLARE_METATYPE(tabulon::FontDescription)
