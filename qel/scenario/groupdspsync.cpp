/*
 * Compares and copies DSP values between the presets of a speaker group by tree address. For the
 * input EQs, updateSharedEqs first sizes the group preset to the smallest EQ count and fills it
 * from the first member; the other EQ functions then take their addresses or count from that group
 * preset, so it has to be sized before them. The beam FIR functions use no group preset and work
 * from a template or from the first member. Nothing is kept between calls except constant
 * addresses.
 */
#include "qel/scenario/groupdspsync.h"

#include "qel/speakers/presetwriters.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <algorithm>

namespace Qel::Kep {

using namespace Zan::Tags;
namespace Tah = Zan::TreeItemAddressHelper;

namespace {

// The algorithm ids of beam filters that are off, and of filters copied from another system.
constexpr int AlgorithmOff = 3;
constexpr int AlgorithmCopied = 4;

const Zan::TIAddr &firstInput()
{
    static const Zan::TIAddr address{DeviceTag, InputTag};
    return address;
}

// Matches every EQ of the first input; the item lists fetched with it are compared index by index
// across presets.
const Zan::TIBAddr &inputEqs()
{
    static const Zan::TIBAddr address{DeviceTag, InputTag, EqTag, Zan::TIBAddr::Wildcard{}};
    return address;
}

const Zan::TIBAddr &outputFirs()
{
    static const Zan::TIBAddr address{DeviceTag, OutputTag, Zan::TIBAddr::Wildcard{}, FirTag};
    return address;
}

bool isEqInactive(const Zan::TreeItem *eq)
{
    return !eq->childData(ActiveTag, 0).toBool();
}

// Expects at least as many member EQs as shared ones, which holds because the shared count is the
// minimum over the members. With 8 shared and 10 in the member, EQs 0 to 7 are compared and 8 and
// 9 must be inactive.
bool agreesWith(const QList<Zan::TreeItem *> &shared, const QList<Zan::TreeItem *> &member)
{
    const int k = shared.size();
    for (int i = 0; i < k; ++i)
        if (!Zan::areEqsIdentical(member.at(i), shared.at(i)))
            return false;
    return std::all_of(member.cbegin() + k, member.cend(), isEqInactive);
}

// Does nothing when the preset has no EQ at or after the given index.
void switchOffEqsFrom(Zan::DPreset *preset, int first)
{
    const QList<Zan::TreeItem *> eqs = preset->itemsForAddress(inputEqs());
    for (int j = first; j < eqs.size(); ++j)
        eqs.at(j)->setChildData(ActiveTag, false);
}

QVector<FloatVector> outputFirCoefficients(const Zan::DPreset *preset)
{
    QVector<FloatVector> firs;
    for (const QVariant &value : Tah::readList(preset, outputFirs()))
        firs << Zan::variantToFloatVector(value);
    return firs;
}

} // namespace

// Holds one wildcard address per EQ tag, built on the first call. A preset's compileAddrs turns
// them into the concrete addresses that preset has.
const Zan::TIBAddr &sharedEqValueAddresses()
{
    static const Zan::TIBAddr addresses = [] {
        Zan::TIBAddr all;
        for (const Zan::Tag &tag : Zan::EqTags)
            all << Zan::TIBAddr{DeviceTag, InputTag, EqTag, Zan::TIBAddr::Wildcard{}, tag};
        return all;
    }();
    return addresses;
}

int nSyncableEqs(const Zan::DPreset *preset)
{
    const Zan::TreeItem *input = Tah::itemOrNull(preset, firstInput());
    return input ? input->childCountByXmlTag(EqTag) : 0;
}

// A null member counts 0 and so pulls the result to 0: counts of 8, 10 and 6 give 6, but 8, 10 and
// null give 0.
int nSyncableEqs(const QVector<Zan::DPreset *> &members)
{
    if (members.isEmpty())
        return 0;
    int n = nSyncableEqs(members.first());
    for (const Zan::DPreset *preset : members)
        n = std::min(n, nSyncableEqs(preset));
    return n;
}

bool updateSharedEqs(Zan::DPreset *group, const QVector<Zan::DPreset *> &members)
{
    const int k = nSyncableEqs(members);
    // Resized before the addresses are compiled, so that exactly the first k EQs are copied below.
    group->setNChildren(firstInput(), EqTag, k);
    // Besides ending early, this protects the code below: past it the list is not empty and no
    // member is null, since either would have made k 0.
    if (k == 0)
        return true;
    const Zan::DPreset *first = members.first();
    for (const Zan::TIAddr &address : group->compileAddrs(sharedEqValueAddresses()))
        group->writeValue(address, first->readValue(address), false);
    const QList<Zan::TreeItem *> shared = group->itemsForAddress(inputEqs());
    return std::all_of(members.cbegin(), members.cend(), [&shared](const Zan::DPreset *member) {
        return agreesWith(shared, member->itemsForAddress(inputEqs()));
    });
}

// Meant for a single edited value; a member with fewer EQs than the address asks for is left
// alone.
void mirrorSharedEqValue(const Zan::DPreset *group, const Zan::TIAddr &address, const QVector<Zan::DPreset *> &members)
{
    const QVariant value = group->readValue(address);
    for (Zan::DPreset *member : members)
        if (member && member->hasAddress(address))
            member->writeValue(address, value, false);
}

void writeInputGain(const QVector<Zan::DPreset *> &members, const QVariant &gainDb)
{
    if (!gainDb.isValid())
        return;
    const Zan::TIAddr address = firstInput().child(GainTag);
    for (Zan::DPreset *member : members)
        if (member)
            Tah::tryWrite(member, address, gainDb);
}

// The addresses come from the group preset, so its EQ count decides how far the template is
// copied. With 6 EQs in the group, a template with 10 gives its first 6, and EQs 6 to 9 of each
// member are switched off. If the template is itself a member, its own further EQs go off too.
void writeSharedEqs(const Zan::DPreset *templatePreset, Zan::DPreset *group, const QVector<Zan::DPreset *> &members)
{
    if (!templatePreset)
        return;
    for (const Zan::TIAddr &address : group->compileAddrs(sharedEqValueAddresses())) {
        if (!templatePreset->hasAddress(address))
            continue;
        const QVariant value = templatePreset->readValue(address);
        group->writeValue(address, value, false);
        for (Zan::DPreset *member : members)
            if (member && member->hasAddress(address))
                member->writeValue(address, value, false);
    }
    const int k = nSyncableEqs(group);
    for (Zan::DPreset *member : members)
        if (member)
            switchOffEqsFrom(member, k);
}

// The template must not be null. It may be in the member list and is then skipped, so it keeps its
// own algorithm id and version. A template without an algorithm item counts as not off, which
// marks the others as copied.
FilterState copyBeamFirs(const Zan::DPreset *templatePreset, const QVector<Zan::DPreset *> &members)
{
    Q_ASSERT(templatePreset);
    const Zan::TIAddr algorithmId{DeviceTag, AlgorithmIdTag};
    const Zan::TreeItem *item = Tah::itemOrNull(templatePreset, algorithmId);
    const bool off = item && item->data().toInt() == AlgorithmOff;
    for (Zan::DPreset *member : members) {
        if (!member || member == templatePreset)
            continue;
        Tah::copyValuesB(templatePreset, member, outputFirs());
        member->writeValue(algorithmId, off ? AlgorithmOff : AlgorithmCopied, false);
        member->writeValue(Zan::TIAddr{DeviceTag, AlgorithmVersionTag}, 0, false);
    }
    return off ? FilterState::Off : FilterState::NotReproducible;
}

bool areBeamFirsSynced(const QVector<Zan::DPreset *> &members)
{
    if (members.isEmpty() || members.contains(nullptr))
        return true;
    // Output counts are compared before any coefficients are read, so presets with different
    // numbers of outputs never reach the FIR comparison.
    const int nOutputs = Tah::nOutputs(members.first());
    for (const Zan::DPreset *member : members)
        if (Tah::nOutputs(member) != nOutputs)
            return false;
    const QVector<FloatVector> first = outputFirCoefficients(members.first());
    // Starting at the second member is valid because the empty list returned above. The
    // coefficients must be exactly equal; there is no tolerance.
    return std::all_of(members.cbegin() + 1, members.cend(),
                       [&first](const Zan::DPreset *member) { return outputFirCoefficients(member) == first; });
}

// A null member makes this false, whereas areBeamFirsSynced answers true for a list with one.
bool isInputFirSupportedByAll(const QVector<Zan::DPreset *> &members)
{
    const Zan::TIAddr fir = firstInput().child(FirTag);
    return std::all_of(members.cbegin(), members.cend(),
                       [&fir](const Zan::DPreset *member) { return member && member->hasAddress(fir); });
}

void resetInputFirs(const QVector<Zan::DPreset *> &members)
{
    const Zan::TIAddr fir = firstInput().child(FirTag);
    for (Zan::DPreset *member : members)
        if (member && member->hasAddress(fir))
            resetFirFilter(member, fir);
}

} // namespace Qel::Kep
