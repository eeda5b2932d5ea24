/*
 * Compares three sets of input types: those the outputs play, those the inputs take and those the
 * context lists as available. inputTypeErrorReports reads them all first, then makes four passes
 * that append to one list, so the order of the passes is the order of the reports. The map of
 * first inputs filled by the second pass and the set of required types filled before the third
 * serve both last passes.
 */
#include "qel/preset/devinputtypechecks.h"

#include "qel/preset/devinputtypes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QMap>
#include <QSet>

#include <set>

namespace Qel {

namespace {

using Zan::PresetErrorReport;
using Zan::TIAddr;

QList<Zan::Inputtype> readTypes(const Zan::DPreset *preset, const Zan::Tag &channelTag)
{
    // Callers use a value's position in this list as its channel index, so the order of reading
    // matters.
    QList<Zan::Inputtype> types;
    const Zan::TIBAddr pattern{Zan::DeviceTag, channelTag, Zan::TIBAddr::Wildcard{}, Zan::InputTypeTag};
    for (const QVariant &value : Zan::TreeItemAddressHelper::readList(preset, pattern))
        types.append(Zan::Inputtype(value.toInt()));
    return types;
}

TIAddr channel(const Zan::Tag &tag, int index)
{
    return TIAddr{Zan::DeviceTag, tag, index};
}

} // namespace

QList<Zan::PresetErrorReport> inputTypeErrorReports(const Zan::DPreset *preset)
{
    const QList<Zan::Inputtype> inputs = readTypes(preset, Zan::InputTag);
    const QList<Zan::Inputtype> outputs = readTypes(preset, Zan::OutputTag);
    const TIAddr availableAddress{Zan::ContextTag, Zan::AvailableInputsTag};
    QSet<int> available;
    for (const QVariant &type : preset->readValue(availableAddress).toList())
        available.insert(type.toInt());

    QList<PresetErrorReport> reports;
    const auto report = [&reports](QList<TIAddr> addresses) {
        reports.append({PresetErrorReport::Inconsistency, std::move(addresses)});
    };

    for (int i = 0; i < outputs.size(); ++i) {
        if (!available.contains(outputs.at(i)))
            report({availableAddress, channel(Zan::OutputTag, i).child(Zan::InputTypeTag)});
    }

    // Ordered by type so that the last two steps report in a fixed order.
    QMap<Zan::Inputtype, int> firstInputOfType;
    for (int k = 0; k < inputs.size(); ++k) {
        // Only the first input of a type enters the map. Types A, B, A give A at 0 and B at 1, and
        // input 2 is reported as the repeat.
        if (firstInputOfType.contains(inputs.at(k)))
            report({channel(Zan::InputTag, k)});
        else
            firstInputOfType.insert(inputs.at(k), k);
    }

    std::set<Zan::Inputtype> required;
    for (Zan::Inputtype type : outputs) {
        // A sum type adds both of its parts, so one output can require two inputs.
        for (Zan::Inputtype part : Dev::inputItypesRequiredByOutputItype(type))
            required.insert(part);
    }

    for (auto it = firstInputOfType.cbegin(); it != firstInputOfType.cend(); ++it) {
        if (required.count(it.key()) == 0)
            report({channel(Zan::InputTag, it.value()).child(Zan::InputTypeTag)});
    }

    for (Zan::Inputtype type : required) {
        if (firstInputOfType.contains(type))
            continue;
        const QSet<Zan::Inputtype> needing = Dev::outputItypesRequiringInputItype(type);
        for (int p = 0; p < outputs.size(); ++p) {
            if (needing.contains(outputs.at(p))) {
                report({channel(Zan::OutputTag, p).child(Zan::InputTypeTag)});
                // One report per missing type is enough, even when several outputs need it.
                break;
            }
        }
    }
    return reports;
}

} // namespace Qel
