/*
 * Keeps a developer preset's outputs in the order low virtual, real, high virtual, and derives
 * counts, channels and names from that order at each call, with no state of its own. Outputs are
 * changed in two ways: by writing the virtual flag or resizing through the preset, where the write
 * rules apply, or by inserting and removing items in the tree, after which the routing matrix is
 * adapted here. Adding outputs can leave types, locks and latency out of step, so
 * restoreConsistencyAfterAddingChannels has to follow.
 */
#include "qel/preset/devoutputs.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/inputtypes.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QDebug>
#include <QObject>

#include <algorithm>
#include <memory>

namespace Qel {
namespace Dev {

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;

const TIAddr DeviceAddress{DeviceTag};

TIAddr outputAddress(int i)
{
    return Zan::outputItemAddress(i);
}

Zan::TreeItem *device(const Zan::DPreset *preset)
{
    return preset->itemForAddress(DeviceAddress);
}

QList<Zan::TreeItem *> outputs(const Zan::DPreset *preset)
{
    return device(preset)->childrenByXmlTag(OutputTag);
}

bool isReal(const Zan::TreeItem *output)
{
    // An output without a virtual flag counts as real, which covers families that have no virtual
    // outputs.
    return !output->hasChild(VirtualTag) || !output->childData(VirtualTag, 0).toBool();
}

// The first virtual output after a real one; null when there is none.
Zan::TreeItem *firstVirtualAboveReal(const QList<Zan::TreeItem *> &all)
{
    bool realSeen = false;
    for (Zan::TreeItem *output : all) {
        if (isReal(output))
            realSeen = true;
        else if (realSeen)
            return output;
    }
    return nullptr;
}

// Whether the preset may hold one more output; inserting straight into the tree bypasses the
// resize rule, which would otherwise refuse it.
bool mayAddOutput(const Zan::DPreset *preset)
{
    const int limit = nOutputsMax(preset);
    if (Zan::TreeItemAddressHelper::nOutputs(preset) < limit)
        return true;
    qCWarning(Zan::lcPreset) << "No output added: the preset already holds" << limit << "outputs";
    return false;
}

void keepRoutingInStep(Zan::DPreset *preset)
{
    // Changes made straight in the tree do not resize the matrix, so this must run after the item
    // is in or out.
    if (preset->presetDescription()->hasRoutingMatrix())
        preset->routingMatrix()->adaptDimensionsToDeviceItem(device(preset));
}

void insertOutput(Zan::DPreset *preset, Zan::TreeItem *before)
{
    Zan::TreeItem *d = device(preset);
    const Zan::TreeItemDescription *outputKind = d->description()->childDescriptionByXmlTag(OutputTag);
    auto output = std::make_unique<Zan::TreeItem>(outputKind, true);
    // release leaves the tree as the one holder of the new item, so nothing here may delete it.
    d->insertChild(output.release(), before);
    keepRoutingInStep(preset);
}

void removeOutput(Zan::DPreset *preset, Zan::TreeItem *output)
{
    device(preset)->removeChild(output);
    keepRoutingInStep(preset);
}

// Families without virtual outputs refuse one before anything changes.
void requireVirtualOutputs(const Zan::DPreset *preset)
{
    if (!preset->presetDescription()->hasAddress(outputAddress(0).child(VirtualTag)))
        throw Zan::ChildNotFoundError(OutputTag, VirtualTag);
}

// "LF 2", "HF 1": virtual outputs count outwards from the real ones.
QString virtualBand(const Zan::DPreset *preset, int i, int below)
{
    // With two low bands and two real outputs, outputs 0 and 1 become LF 2 and LF 1, and output 4
    // gives 4 - 2 - 2 + 1, which is HF 1.
    return i < below ? QObject::tr("LF %1").arg(below - i)
                     : QObject::tr("HF %1").arg(i - below - nRealOutputs(preset) + 1);
}

} // namespace

void writeBack(Zan::DPreset *preset, const TIAddr &address)
{
    preset->writeValue(address, preset->readValue(address), false);
}

int nRealOutputs(const Zan::DPreset *preset)
{
    const QList<Zan::TreeItem *> all = outputs(preset);
    return int(std::count_if(all.cbegin(), all.cend(), isReal));
}

int nVirtualOutputsBelow(const Zan::DPreset *preset)
{
    const QList<Zan::TreeItem *> all = outputs(preset);
    return int(std::find_if(all.cbegin(), all.cend(), isReal) - all.cbegin());
}

int nVirtualOutputsAbove(const Zan::DPreset *preset)
{
    const QList<Zan::TreeItem *> all = outputs(preset);
    const auto firstReal = std::find_if(all.cbegin(), all.cend(), isReal);
    // Without a real output the range is empty and the count is 0, since nVirtualOutputsBelow
    // already counts them all.
    return int(std::count_if(firstReal, all.cend(), [](const Zan::TreeItem *o) { return !isReal(o); }));
}

bool isOutputReal(const Zan::DPreset *preset, int i)
{
    return isReal(preset->itemForAddress(outputAddress(i)));
}

bool isOutputOff(const Zan::DPreset *preset, int i)
{
    const TIAddr type = outputAddress(i).child(InputTypeTag);
    // The description is asked first, so the value is read only where the family has such a type.
    return preset->presetDescription()->hasAddress(type) && preset->readValue(type).toInt() == Zan::InputOff;
}

int realOutputPosition(const Zan::DPreset *preset, const TIAddr &output)
{
    // The address must end at the output itself. With two virtual outputs below, output 3 is
    // channel 1; a virtual output below would give a negative number.
    return output.last().second - nVirtualOutputsBelow(preset);
}

void setNRealOutputs(Zan::DPreset *preset, int n)
{
    const int below = nVirtualOutputsBelow(preset);
    const int above = nVirtualOutputsAbove(preset);
    int real = nRealOutputs(preset);

    // A negative difference skips this loop, and the cap keeps it from converting more virtual
    // outputs than exist.
    for (int c = std::min(n - real, below + above); c > 0; --c) {
        const int b = nVirtualOutputsBelow(preset);
        // The count below is taken afresh each round because converting one shrinks it. Once it is
        // 0 the real outputs fill 0 to real - 1, so index real is the nearest one above. With two
        // below, two real and one above, n = 5 converts outputs 1, 0 and 4.
        const int convert = b >= 1 ? b - 1 : real;
        preset->writeValue(outputAddress(convert).child(VirtualTag), false, false);
        ++real;
    }
    // Going from the top down keeps the real outputs in one run: with one below and three real, n
    // = 1 turns outputs 3 and 2 virtual and leaves output 1.
    for (; real > n; --real)
        preset->writeValue(outputAddress(real + below - 1).child(VirtualTag), true, false);
    if (real < n) {
        for (; real < n; ++real)
            addRealOutput(preset);
        // Once after all insertions is enough, as it goes through all the outputs.
        restoreConsistencyAfterAddingChannels(preset);
    }
}

void addRealOutput(Zan::DPreset *preset)
{
    if (mayAddOutput(preset))
        insertOutput(preset, firstVirtualAboveReal(outputs(preset)));
}

void removeRealOutput(Zan::DPreset *preset)
{
    Zan::TreeItem *lastReal = nullptr;
    for (Zan::TreeItem *output : outputs(preset)) {
        if (isReal(output))
            lastReal = output;
        else if (lastReal)
            break;
    }
    if (lastReal)
        removeOutput(preset, lastReal);
}

void addVirtualOutputAbove(Zan::DPreset *preset)
{
    requireVirtualOutputs(preset);
    const int n = Zan::TreeItemAddressHelper::nOutputs(preset);
    // Resizing goes through the preset's own rule, so no separate limit check is made, and the new
    // output gets index n.
    preset->setNChildren(DeviceAddress, OutputTag, n + 1);
    preset->writeValue(outputAddress(n).child(VirtualTag), true, false);
}

void addVirtualOutputBelow(Zan::DPreset *preset)
{
    requireVirtualOutputs(preset);
    Zan::TreeItem *first = preset->itemForAddress(outputAddress(0));
    if (!mayAddOutput(preset))
        return;
    // Inserting before the old first output moves the others up by one, so the new one is output 0
    // when its flag is written.
    insertOutput(preset, first);
    preset->writeValue(outputAddress(0).child(VirtualTag), true, false);
}

void removeVirtualOutputAbove(Zan::DPreset *preset)
{
    // The preset must have at least one output. The locks are rebuilt after the removal so that
    // they follow the remaining outputs.
    removeOutput(preset, outputs(preset).last());
    restoreDefaultXoverLockSetup(preset);
}

void removeVirtualOutputBelow(Zan::DPreset *preset)
{
    removeOutput(preset, outputs(preset).first());
    restoreDefaultXoverLockSetup(preset);
}

void restoreDefaultXoverLockSetup(Zan::DPreset *preset)
{
    // Writing an output's input type rebuilds the lock entries; families whose inputs carry no
    // type rebuild them when the outputs are resized.
    const TIAddr firstType = outputAddress(0).child(InputTypeTag);
    if (preset->hasAddress(firstType))
        writeBack(preset, firstType);
    else
        preset->setNChildren(DeviceAddress, OutputTag, Zan::TreeItemAddressHelper::nOutputs(preset));
}

void restoreConsistencyAfterAddingChannels(Zan::DPreset *preset)
{
    QList<int> available;
    for (const QVariant &type : preset->readValue(TIAddr{ContextTag, AvailableInputsTag}).toList())
        available.append(type.toInt());

    const auto types = Zan::everyOutput({InputTypeTag});
    for (const TIAddr &address : preset->compileAddrs(types)) {
        // A type the device does not offer falls back to the first offered one: with 2 and 5
        // available, 7 becomes 2 and 5 stays. Unchanged types are written as well, so that their
        // rules run.
        int type = preset->readValue(address).toInt();
        // Without offered inputs there is nothing to fall back on: the type stays.
        if (!available.isEmpty() && !available.contains(type))
            type = available.first();
        preset->writeValue(address, type, false);
    }
    preset->setNChildren(DeviceAddress, OutputTag, Zan::TreeItemAddressHelper::nOutputs(preset));
    writeBack(preset, TIAddr{DeviceTag, XoverTypeTag});
    // The locks are listed only now, because the writes above can rebuild them and an earlier list
    // could hold outdated addresses.
    for (const TIAddr &lock : preset->compileAddrs(DeveloperPresetDescription::Locks))
        writeBack(preset, lock);
    const TIAddr latency{DeviceTag, OutputTag, 0, FirLatencyTag};
    if (preset->hasAddress(latency))
        writeBack(preset, latency);
}

QString nameForOutput(const Zan::DPreset *preset, int i)
{
    // isOutputReal needs an existing output, so a missing one has to leave here.
    if (!preset->hasAddress(outputAddress(i)))
        return QString();
    const int below = nVirtualOutputsBelow(preset);
    if (isOutputReal(preset, i))
        return QObject::tr("Out %1").arg(i - below + 1);
    return QObject::tr("Virtual %1").arg(virtualBand(preset, i, below));
}

QString shortNameForOutput(const Zan::DPreset *preset, int i)
{
    if (i < 0)
        return QStringLiteral("-?-");
    if (i >= Zan::TreeItemAddressHelper::nOutputs(preset))
        return QStringLiteral("???");
    const int below = nVirtualOutputsBelow(preset);
    if (isOutputReal(preset, i))
        return QObject::tr("%1").arg(i - below + 1);
    return QObject::tr("Virt %1").arg(virtualBand(preset, i, below));
}

QString nameForInput(const Zan::DPreset *preset, int i)
{
    const TIAddr type{DeviceTag, InputTag, i, InputTypeTag};
    if (preset->hasAddress(type))
        return NameForHwInput.value(Zan::Inputtype(preset->readValue(type).toInt()));
    return QObject::tr("In %1").arg(i + 1);
}

QString nameForChannel(const Zan::DPreset *preset, const TIAddr &address)
{
    const int index = address.last().second;
    // An address that does not end at an input is taken as an output.
    return address.last().first == InputTag ? nameForInput(preset, index)
                                                          : nameForOutput(preset, index);
}

} // namespace Dev
} // namespace Qel
