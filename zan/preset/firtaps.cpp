/*
 * Checks and repairs the values of FIR items, which are either a vector of taps or a tap count.
 * The repair runs the check first and changes only what it rejects, so a rule changed in one must
 * be changed in the other.
 */
#include "zan/preset/firtaps.h"

#include "zan/preset/floatvector.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

bool holdsTaps(const TreeItemDescription *kind)
{
    return kind->qType() == registerFloatVectorMetaType();
}

bool holdsTapCount(const TreeItemDescription *kind)
{
    return kind->xmlTag() == TapsTag && kind->isNumeric() && !kind->hasValueList();
}

bool takesCount(int count)
{
    // 0, 1, 2 and 16384 pass; 3 and 16386 do not.
    return count <= 1 || (count % 2 == 0 && count <= MaxFirTaps);
}

} // namespace

QString firValueProblem(const TreeItemDescription *kind, const QVariant &value)
{
    if (holdsTaps(kind)) {
        const FloatVector taps = variantToFloatVector(value);
        const auto nonFinite = std::find_if(taps.cbegin(), taps.cend(), [](float tap) { return !std::isfinite(tap); });
        if (nonFinite != taps.cend())
            return QStringLiteral("%1 holds a tap that is no finite number (tap %2 of %3).")
                .arg(kind->quotedName())
                .arg(nonFinite - taps.cbegin() + 1)
                .arg(taps.size());
        if (taps.size() > MaxFirTaps)
            return QStringLiteral("%1 holds %2 taps; a FIR takes at most %3.")
                .arg(kind->quotedName())
                .arg(taps.size())
                .arg(MaxFirTaps);
        // The length is within the maximum by now, so only an odd number fails here and the
        // message fits.
        if (!takesCount(taps.size()))
            return QStringLiteral("%1 holds %2 taps; a FIR takes an even number of them.")
                .arg(kind->quotedName())
                .arg(taps.size());
        return {};
    }
    if (holdsTapCount(kind)) {
        bool ok = false;
        // Tested as a double, before any cast: 0.5 and infinity are refused, 100.5 passes.
        const double count = value.toDouble(&ok);
        // What is no number at all is the description's to refuse.
        if (ok && !std::isnan(count) && (count < 1.0 || count > MaxFirTaps))
            return QStringLiteral("%1 cannot be %2: a FIR takes between 1 and %3 taps.")
                .arg(kind->quotedName(), QString::number(count, 'g', 12))
                .arg(MaxFirTaps);
    }
    return {};
}

QVariant firValueRepaired(const TreeItemDescription *kind, const QVariant &value)
{
    if (firValueProblem(kind, value).isEmpty())
        return value;
    if (holdsTaps(kind)) {
        FloatVector taps = variantToFloatVector(value);
        std::replace_if(taps.begin(), taps.end(), [](float tap) { return !std::isfinite(tap); }, 0.0f);
        // Cutting comes before padding: 16385 taps become 16384 and need no padding, 5 become 6,
        // and padding cannot exceed the maximum.
        if (taps.size() > MaxFirTaps)
            taps.resize(MaxFirTaps);
        if (!takesCount(taps.size()))
            taps.append(0.0f);
        return variantFromFloatVector(taps);
    }
    // Only a tap count that is a number out of range gets here, never NaN, so the cast is defined:
    // 0 becomes 1 and 20000 becomes 16384.
    return QVariant(int(std::clamp(value.toDouble(), 1.0, double(MaxFirTaps))));
}

} // namespace Zan
