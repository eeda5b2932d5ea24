/*
 * Sets a spin box's suffix and range from a field's specification. The unit is looked up in a
 * small table, and one template serves both box types, which share no setRange in their base
 * class.
 */
#include "app/system/kit/fieldunits.h"

#include "qel/store/fieldspec.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <optional>

namespace {

struct UnitSuffix
{
    const char *unit;
    const char *suffix; // UTF-8; null: the box's own
};
constexpr UnitSuffix UnitSuffixes[] = {
    {"m", " m"}, {"deg", "°"}, {"dB", " dB"}, {"dB/oct", " dB/Oct"}, {"Hz", nullptr},
};

std::optional<QString> suffixForUnit(const char *unit)
{
    for (const UnitSuffix &u : UnitSuffixes) {
        // The comparison is exact, case included. A listed unit with a null suffix ends the search
        // with no value, which leaves the box alone; an unlisted "ms" falls through and becomes "
        // ms".
        if (qstrcmp(u.unit, unit) == 0)
            return u.suffix ? std::optional<QString>(QString::fromUtf8(u.suffix)) : std::nullopt;
    }
    return QLatin1Char(' ') + QString::fromUtf8(unit);
}

template <class Box, class Value>
void apply(Box *box, const Qel::FieldSpec &spec)
{
    // Tests the first character, so a field without a unit has an empty string here, not a null
    // pointer.
    if (*spec.unit)
        if (const std::optional<QString> suffix = suffixForUnit(spec.unit))
            box->setSuffix(*suffix);
    // For an int box the conversion drops fractions: a maximum of 20.7 becomes 20. setRange also
    // moves a current value outside the limits to the nearest one.
    if (spec.hasRange())
        box->setRange(Value(spec.minimum), Value(spec.maximum));
}

} // namespace

void applyFieldUnitAndRange(QWidget *widget, const Qel::FieldSpec &spec)
{
    if (auto *box = qobject_cast<QDoubleSpinBox *>(widget))
        apply<QDoubleSpinBox, double>(box, spec);
    else if (auto *box = qobject_cast<QSpinBox *>(widget))
        apply<QSpinBox, int>(box, spec);
}
