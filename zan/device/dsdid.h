#pragma once

#include <QHashFunctions>
#include <QObject>
#include <QString>

#include <tuple>

// Typed identifiers of speaker-library items: one distinct type per kind, so ids of different kinds
// cannot be mixed up.
namespace DsdId {
Q_NAMESPACE

struct DsdPhantom {};
struct BrandPhantom {};
struct ProductLinePhantom {};
struct ComponentPhantom {};
struct CompShortPhantom {}; // the short, library-local form of a component id
struct SystemPhantom {};
struct ClusterSetupPhantom {};
struct PresetPhantom {};
struct FiltersetPhantom {};
struct MeasurementPhantom {};
struct LimiterPhantom {};

template <typename Tag>
class IdType
{
public:
    IdType() = default;
    explicit IdType(const QString &id) : m_id(id) {}

    const QString &toString() const { return m_id; }
    bool isEmpty() const { return m_id.isEmpty(); }

    friend bool operator==(const IdType &a, const IdType &b) { return a.m_id == b.m_id; }
    friend bool operator!=(const IdType &a, const IdType &b) { return a.m_id != b.m_id; }
    friend bool operator<(const IdType &a, const IdType &b) { return a.m_id < b.m_id; }
    friend uint qHash(const IdType &id, uint seed = 0) noexcept { return ::qHash(id.m_id, seed); }

private:
    QString m_id;
};

enum ValidationResult {
    Okay = 0,
    IdTooLong = 1,
    IdEmpty = 2,
    IllegalChars = 3,
    SectionTooLong = 4,
    SectionEmpty = 5,
    BrandSectionTooLong = 6,
    MissingPrefix = 7,
};
Q_ENUM_NS(ValidationResult)

// A filter reference of a definition file: a filter id, "bypass", or "$" and a filterset alias.
using Filter = QString;

// "product line.component.preset" of a crossover preset's id triple.
QString joinPresetId(const std::tuple<IdType<ProductLinePhantom>, IdType<CompShortPhantom>, IdType<PresetPhantom>> &id);

// Checks a dotted global id "brand.section..." and, with a non-empty prefix, that it starts with
// prefix + ".". The first failing rule decides.
ValidationResult validateGlobalId(const QString &id, const QString &prefix);

} // namespace DsdId
