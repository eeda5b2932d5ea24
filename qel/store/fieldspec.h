#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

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
};

// A field's key as code names it. The constants a field table is built from are of this type, so that a
// key has one spelling: the table's, which get(), set() and the windows take through the constant.
struct FieldKey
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
    friend bool operator==(const QString &key, FieldKey field) { return key == QLatin1String(field.text); }
    friend bool operator!=(const QString &key, FieldKey field) { return key != QLatin1String(field.text); }
};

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
    // A range the code enforces today, when minimum < maximum.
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

// The position of key in the object's records (a link its owner writes takes none), for the column
// enums that index a record; -1 when absent.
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
