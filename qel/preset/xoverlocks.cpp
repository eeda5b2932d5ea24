/*
 * Resolves lock flags to the addresses they tie and checks that the tied values agree.
 * lockedAddresses goes by the flag's last tag and, for crossover flags, by the two output indices
 * stored in the same entry; lockConditions adds what else must be true. doesLockHold joins both,
 * and xoverLockErrorReports applies it to the flags that are set. rebuildXoverLocks writes the
 * output indices that the others read.
 */
#include "qel/preset/xoverlocks.h"

#include "qel/preset/developerpresetdescription.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QHash>
#include <QVector>

namespace Qel {

namespace {

// The outputs (a, b) of the crossover entry a lock flag belongs to.
QPair<int, int> crossoverOutputs(const Zan::TIAddr &lockFlag, const Zan::DPreset *preset)
{
    // The flag and the output map are children of the same entry, so the flag's parent leads to
    // both indices.
    const Zan::TIAddr entry = lockFlag.parent();
    return {preset->readValue(entry.child(Zan::OutputMapTag, 0)).toInt(),
            preset->readValue(entry.child(Zan::OutputMapTag, 1)).toInt()};
}

} // namespace

Zan::TIBAddr lockedAddresses(const Zan::TIAddr &lockFlag, const Zan::DPreset *preset)
{
    const QString tag = lockFlag.last().first;
    if (tag == Zan::DelayLockedTag)
        return Zan::everyOutput({Zan::CrossoverFirTag, Zan::TargetDelayTag});
    if (tag == Zan::SplLockedTag)
        return Zan::everyOutput({Zan::CrossoverFirTag, Zan::TargetSplTag});
    // Maps a crossover flag to the edge value it ties. The preset is read only after a match, so
    // an unrelated tag returns empty without looking for an output map.
    static const QHash<QString, const Zan::Tag *> edgeTagByFlag = {
        {Zan::FrequencyLockedTag, &Zan::FrequencyTag},
        {Zan::OrderLockedTag, &Zan::OrderTag},
        {Zan::CharacteristicLockedTag, &Zan::CharacteristicTag},
    };
    const auto edge = edgeTagByFlag.constFind(tag);
    if (edge == edgeTagByFlag.constEnd())
        return {};
    const QPair<int, int> outputs = crossoverOutputs(lockFlag, preset);
    return xoverLockedAddresses(**edge, outputs.first, outputs.second);
}

QList<LockCondition> lockConditions(const Zan::TIAddr &lockFlag, const Zan::DPreset *preset)
{
    // Flags outside a crossover entry, such as the delay and SPL locks, only tie values and have
    // no further condition.
    if (!lockFlag.contains(Zan::XoverLockTag))
        return {};
    const int b = crossoverOutputs(lockFlag, preset).second;
    return {{Zan::TIAddr{Zan::outputFirAddress(b), Zan::LowPassOnlyTag}, false}};
}

Zan::TIBAddr xoverLockedAddresses(const Zan::Tag &edgeTag, int a, int b)
{
    // A negative index would be the wildcard and tie the edge of every output.
    Zan::TIBAddr addresses;
    // Index 1 is the upper edge and index 0 the lower one: for outputs 0 and 2, output 0 at index
    // 1 is tied to output 2 at index 0.
    if (a >= 0)
        addresses << Zan::TIAddr{Zan::outputFirAddress(a), edgeTag, 1};
    if (b >= 0)
        addresses << Zan::TIAddr{Zan::outputFirAddress(b), edgeTag, 0};
    return addresses;
}

void rebuildXoverLocks(Zan::DPreset *preset, const QList<Zan::Inputtype> &types)
{
    // The output after i of the same type, or -1.
    const auto partnerOf = [&types](int i) {
        // Searching only forwards finds each pair once, lower output first. Three outputs of one
        // type at 0, 1 and 2 give (0, 1) and (1, 2), but not (0, 2).
        for (int j = i + 1; j < types.size(); ++j) {
            if (types.at(j) == types.at(i))
                return j;
        }
        return -1;
    };
    QVector<QPair<int, int>> pairs;
    for (int i = 0; i < types.size(); ++i) {
        // Outputs that are off share an input type as well, but must not be paired as a crossover.
        const int j = types.at(i) == Zan::InputOff ? -1 : partnerOf(i);
        if (j >= 0)
            pairs.append({i, j});
    }
    const Zan::TIAddr device{Zan::DeviceTag};
    // The entry count must be set before the loop below, which fetches the entry for each pair by
    // its index.
    preset->setNChildren(device, Zan::XoverLockTag, pairs.size());
    const Zan::TreeItem *deviceItem = preset->itemForAddress(device);
    // Only the output map is written, so a flag stays with its position k even when a different
    // pair moves there.
    for (int k = 0; k < pairs.size(); ++k) {
        Zan::TreeItem *entry = deviceItem->child(Zan::XoverLockTag, k);
        entry->child(Zan::OutputMapTag, 0)->setData(pairs.at(k).first);
        entry->child(Zan::OutputMapTag, 1)->setData(pairs.at(k).second);
    }
}

bool doesLockHold(const Zan::DPreset *preset, const Zan::TIAddr &lockFlag)
{
    const QList<Zan::TreeItem *> items = preset->itemsForAddress(lockedAddresses(lockFlag, preset));
    // A crossover lock ties two edges; one that names a missing output ties nothing.
    if (lockFlag.contains(Zan::XoverLockTag) && items.size() < 2)
        return false;
    // Comparing with the first item is enough to prove all equal. For a delay or SPL lock, no item
    // or a single one counts as equal, because the loop has nothing to compare.
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i)->binaryValue() != items.first()->binaryValue())
            return false;
    }
    for (const LockCondition &condition : lockConditions(lockFlag, preset)) {
        // The address is tested first, so a condition whose item is missing makes the lock fail
        // instead of being read.
        if (!preset->hasAddress(condition.first) || preset->readValue(condition.first) != condition.second)
            return false;
    }
    return true;
}

QList<Zan::PresetErrorReport> xoverLockErrorReports(const Zan::DPreset *preset)
{
    QList<Zan::PresetErrorReport> reports;
    const Zan::TIBAddr entries = Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}};
    // This check ignores the flags: an entry that maps to (1, 1) is reported even when none of its
    // locks is set.
    for (const Zan::TIAddr &entry : preset->compileAddrs(entries)) {
        if (preset->readValue(entry.child(Zan::OutputMapTag, 0)).toInt()
            == preset->readValue(entry.child(Zan::OutputMapTag, 1)).toInt())
            reports.append({Zan::PresetErrorReport::Inconsistency, {entry}});
    }
    // Flags that are not set are skipped, whatever their values. An entry reported above can
    // appear again here through its own flags.
    for (const Zan::TIAddr &lockFlag : preset->compileAddrs(DeveloperPresetDescription::Locks)) {
        if (preset->readValue(lockFlag).toBool() && !doesLockHold(preset, lockFlag))
            reports.append({Zan::PresetErrorReport::Inconsistency, {lockFlag}});
    }
    return reports;
}

} // namespace Qel
