#pragma once

#include <QString>
#include <QStringList>

#include <QVariant>

#include <cstddef>
#include <type_traits>

namespace Qel {

enum class FieldType { Int, Real, Bool, Text, Colour };

// What a change of a field reaches beyond the object's own row.
enum FieldFlag : unsigned {
    NoFieldFlag = 0,
    // Moves, turns or reshapes the object in the room.
    GeometryField = 1u << 0,
    // Changes what the simulation computes.
    AudioField = 1u << 1,
    // A link to the owner's row that the owner writes: stored, never part of the object's record.
    OwnerLinkField = 1u << 2,
    // A direction over a full turn: a value outside its range is brought into it by whole turns, not clamped.
    DirectionField = 1u << 3,
};

// A field's key as code names it, whatever its value: what takes the key of any field (a member key, an
// action that toggles a field) takes this.
struct FieldName
{
    const char *text;

    QLatin1String latin1() const { return QLatin1String(text); }
    // The key without its record prefix: LsField::PosZ.column() drops the "ls.".
    constexpr const char *column() const
    {
        for (const char *c = text; *c; ++c) {
            if (*c == '.')
                return c + 1;
        }
        return text;
    }
    operator QString() const { return QString::fromLatin1(text); }
    friend bool operator==(const QString &key, FieldName field) { return key == QLatin1String(field.text); }
    friend bool operator!=(const QString &key, FieldName field) { return key != QLatin1String(field.text); }
};

// A field's key with the type of its value (double, int, bool, QString; QVariant for a calculated value
// of no one type). The constants a field table is built from are of this type, so that a key has one
// spelling, the table's row takes its type from the key, and a typed write of another type does not
// compile (AbstractPersistentObject::set).
template <class T>
struct FieldKey : FieldName
{
    using Value = T;
    constexpr explicit FieldKey(const char *key)
        : FieldName{key}
    {
    }
};

// A key that only reads: what an object answers under it reports other objects' fields (a speaker group's
// "mbrs." keys read its members'), and a write through it would be stored nowhere, so it takes none.
template <class T>
struct FieldReadKey : FieldName
{
    using Value = T;
    constexpr explicit FieldReadKey(const char *key)
        : FieldName{key}
    {
    }
};

// A held value in T, converted as QVariant's own toString(), toDouble(), toInt() and toBool() convert it:
// value<T>() would not (in Qt 5 it cannot turn a QColor, which an editor writes to a colour's text field,
// into its name). A calculated value of no one type (QVariant) is given as it is.
template <class T>
T fieldValueAs(const QVariant &value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, double>)
        return value.toDouble();
    else if constexpr (std::is_same_v<T, int>)
        return value.toInt();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else
        return value.value<T>();
}

// The stored type of a field whose value is T.
template <class T>
constexpr FieldType fieldTypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return FieldType::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return FieldType::Int;
    else if constexpr (std::is_same_v<T, double>)
        return FieldType::Real;
    else {
        static_assert(std::is_same_v<T, QString>, "a stored field holds a bool, an int, a double or a text");
        return FieldType::Text;
    }
}

// Whether a value of type V may be written to a field whose value is T: a number to a number (an integer
// field takes no fraction), a flag only to a flag, what makes a QString to a text. Only a calculated value
// of no one type takes a QVariant: an untyped value goes the text path, where the row's type judges it.
template <class T, class V>
constexpr bool fieldValueFits()
{
    using W = std::decay_t<V>;
    // A character is a letter to its writer, never the number of its code ('n' would be 110 m).
    constexpr bool character = std::is_same_v<W, char> || std::is_same_v<W, signed char> || std::is_same_v<W, unsigned char>
                               || std::is_same_v<W, wchar_t> || std::is_same_v<W, char16_t> || std::is_same_v<W, char32_t>;
    if constexpr (character)
        return false;
    else if constexpr (std::is_same_v<T, QVariant>)
        return true;
    else if constexpr (std::is_same_v<W, QVariant>)
        return false;
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<W, bool>)
        return std::is_same_v<T, W>;
    else if constexpr (std::is_same_v<T, double>)
        return std::is_arithmetic_v<W>;
    else if constexpr (std::is_same_v<T, int>)
        return std::is_integral_v<W> || (std::is_enum_v<W> && std::is_convertible_v<W, int>);
    else
        return std::is_convertible_v<const W &, T>;
}

// One stored field of a persistent-object class: the key get() and set() take, where it is stored and
// what a change of it means. Tables of these are constexpr arrays, one per class.
struct FieldSpec
{
    // "column" for the object's own row, "record.column" for a joined record.
    const char *key;
    const char *table;
    FieldType type;
    // Empty when the value has none.
    const char *unit;
    // The first file version that stores the field.
    int sinceVersion;
    unsigned flags;
    // The calculated key whose value follows this field; null when none.
    const char *affects = nullptr;
    // The range an editor offers (the binder gives it to the field's box), when minimum < maximum; an
    // object that checks a written value checks it against this (DeviceObject's user input).
    double minimum = 0.0;
    double maximum = 0.0;

    // The key without its record prefix.
    constexpr const char *column() const
    {
        for (const char *c = key; *c; ++c) {
            if (*c == '.')
                return c + 1;
        }
        return key;
    }
    constexpr bool has(FieldFlag flag) const { return (flags & flag) != 0; }
    constexpr bool hasRange() const { return minimum < maximum; }
    QString keyString() const { return QString::fromLatin1(key); }
    QString columnString() const { return QString::fromLatin1(column()); }
    QString tableString() const { return QString::fromLatin1(table); }
};

// What the text path made of an untyped value for a stored field (checkFieldValue).
enum class FieldValueCheck {
    // Of the row's type and inside its range; a text that spells a number or a flag is taken in the row's type.
    Fits,
    // A number outside the row's range, brought to its nearer end (a direction: into the turn).
    Clamped,
    // Not of the row's type (a text that spells no number, a number to a flag, a flag to a number, NaN): not
    // to be stored.
    Refused,
};

// Checks value against the row's type and range, correcting it where the check says so. A null value
// fits every row: it clears the field.
FieldValueCheck checkFieldValue(const FieldSpec &field, QVariant &value);

// The text of a key made at run time (a member's or a component's key): one copy for each spelling, kept
// for the rest of the run, so that a FieldKey can point at it.
const char *internedKey(const QString &key);

// The keys under which an object answers a set of fields: by default each field's own key; the key files
// make the others (a speaker group's keys for its members' fields, or for their index-th component's). A
// binder given a family reads and writes each field it binds under the family's key, so that no caller
// puts a key together.
class FieldKeyFamily
{
public:
    FieldKeyFamily() = default;

    // The field's key in this family, of the field's type.
    template <class T>
    FieldKey<T> key(FieldKey<T> field) const
    {
        return m_prefix.isEmpty() ? field : FieldKey<T>(internedKey(m_prefix + QString(field)));
    }
    FieldName key(FieldName field) const
    {
        return m_prefix.isEmpty() ? field : FieldName{internedKey(m_prefix + QString(field))};
    }
    // The same for a field a binder holds as text.
    QString keyOf(const QString &field) const { return m_prefix + field; }
    // The field a key of this family stands for; empty for a key of none of its fields.
    QString fieldOf(const QString &key) const { return key.startsWith(m_prefix) ? key.mid(m_prefix.size()) : QString(); }

    friend bool operator==(const FieldKeyFamily &a, const FieldKeyFamily &b) { return a.m_prefix == b.m_prefix; }
    friend bool operator!=(const FieldKeyFamily &a, const FieldKeyFamily &b) { return a.m_prefix != b.m_prefix; }

private:
    // The key files' families (qel/scenario/fieldkeys.h).
    friend FieldKeyFamily reportedMemberKeys();
    friend FieldKeyFamily componentKeys(int index);
    explicit FieldKeyFamily(const QString &prefix)
        : m_prefix(prefix)
    {
    }

    QString m_prefix;
};

// The row of a field table for a key constant, of the key's type.
template <class T>
constexpr FieldSpec fieldRow(FieldKey<T> key, const char *table, const char *unit, int sinceVersion, unsigned flags,
                             const char *affects = nullptr, double minimum = 0.0, double maximum = 0.0)
{
    return {key.text, table, fieldTypeOf<T>(), unit, sinceVersion, flags, affects, minimum, maximum};
}

namespace FieldSpecDetail {
constexpr bool sameText(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace FieldSpecDetail

// The position of key among the table's rows that the object's records hold (a link its owner writes
// takes none); -1 when absent.
template <std::size_t N>
constexpr int fieldIndex(const FieldSpec (&specs)[N], const char *key)
{
    int position = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (FieldSpecDetail::sameText(specs[i].key, key))
            return specs[i].has(OwnerLinkField) ? -1 : position;
        if (!specs[i].has(OwnerLinkField))
            ++position;
    }
    return -1;
}

namespace FieldSpecDetail {
// Not constexpr: reached while a column constant is computed, it stops the build.
inline int keyIsNoColumnOfTheTable()
{
    return -1;
}
} // namespace FieldSpecDetail

// The position of key's column in its record: among the rows of the same table, a link its owner writes
// skipped. Reordering the table moves the constants made of this with it; a key the table lacks, or a
// link, is no constant and does not compile.
template <std::size_t N>
constexpr int columnOf(const FieldSpec (&specs)[N], FieldName key)
{
    for (std::size_t row = 0; row < N; ++row) {
        if (!FieldSpecDetail::sameText(specs[row].key, key.text))
            continue;
        if (specs[row].has(OwnerLinkField))
            break;
        int position = 0;
        for (std::size_t before = 0; before < row; ++before) {
            if (!specs[before].has(OwnerLinkField) && FieldSpecDetail::sameText(specs[before].table, specs[row].table))
                ++position;
        }
        return position;
    }
    return FieldSpecDetail::keyIsNoColumnOfTheTable();
}

// A view of one class's field table: what a widget binder loops over.
class FieldTable
{
public:
    constexpr FieldTable() = default;
    template <std::size_t N>
    constexpr FieldTable(const FieldSpec (&specs)[N])
        : m_begin(specs)
        , m_size(N)
    {
    }

    constexpr const FieldSpec *begin() const { return m_begin; }
    constexpr const FieldSpec *end() const { return m_begin + m_size; }
    constexpr std::size_t size() const { return m_size; }
    constexpr const FieldSpec &operator[](std::size_t i) const { return m_begin[i]; }

    // Null when the table has no such key.
    const FieldSpec *find(const QString &key) const;
    // The columns of that table a file of fileVersion stores, in table order; the owner's links only
    // when asked for.
    QStringList columns(const char *table, int fileVersion, bool withOwnerLinks = false) const;

private:
    const FieldSpec *m_begin = nullptr;
    std::size_t m_size = 0;
};

} // namespace Qel
