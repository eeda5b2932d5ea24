/*
 * Relates output types to input types in both directions through expandItype, which splits a type
 * into its single parts. One function expands an output's type, the other searches for the types
 * whose expansion holds a given part, and areConnected applies that search to two items of a
 * preset.
 */
#include "qel/preset/devinputtypes.h"

#include "qel/preset/inputtypes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

namespace Qel {
namespace Dev {

namespace {

constexpr int NInputtypes = Zan::InputAesSum34 + 1;

} // namespace

QSet<Zan::Inputtype> inputItypesRequiredByOutputItype(Zan::Inputtype t)
{
    const QVector<Zan::Inputtype> single = expandItype(t);
    return QSet<Zan::Inputtype>(single.cbegin(), single.cend());
}

QSet<Zan::Inputtype> outputItypesRequiringInputItype(Zan::Inputtype t)
{
    // Single types are skipped in the loop, so t itself has to be put in first; the result is
    // therefore never empty.
    QSet<Zan::Inputtype> types{t};
    // Candidates run from 0 to InputAesSum34 inclusive; a sum type numbered above that would not
    // be found.
    for (int candidate = 0; candidate < NInputtypes; ++candidate) {
        const QVector<Zan::Inputtype> single = expandItype(Zan::Inputtype(candidate));
        if (single.size() > 1 && single.contains(t))
            types.insert(Zan::Inputtype(candidate));
    }
    return types;
}

bool areConnected(const Zan::DPreset *preset, const Zan::TIAddr &input, const Zan::TIAddr &output)
{
    const Zan::TreeItem *inputItem = preset->itemForAddressOrNull(input);
    const Zan::TreeItem *outputItem = preset->itemForAddressOrNull(output);
    if (!inputItem || !outputItem)
        return false;
    if (!inputItem->hasChild(Zan::InputTypeTag))
        return true;
    const auto inputType = Zan::Inputtype(inputItem->childData(Zan::InputTypeTag, 0).toInt());
    const auto outputType = Zan::Inputtype(outputItem->childData(Zan::InputTypeTag, 0).toInt());
    return outputItypesRequiringInputItype(inputType).contains(outputType);
}

} // namespace Dev
} // namespace Qel
