/*
 * Turns preset error reports into edits of the preset that clear them. repairPreset takes the
 * reports one by one and hands each to a handler chosen by its kind. Handlers take their cue from
 * the report's addresses, sometimes by position (the first tells the kind of problem, the second
 * the item to mend) and sometimes by searching the list. They share no state but the preset, which
 * they change through writeValue, straight on a tree item, or through helpers such as writeBack.
 * None returns a result: a ChangeWatch on the preset's signals tells whether a report was handled.
 */
#include "qel/preset/devrepair.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "qel/preset/flatmeasurement.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/jov/xovertype.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QObject>

#include <algorithm>
#include <functional>

namespace Qel {
namespace Dev {

namespace {

using Zan::PresetErrorReport;
using Zan::TIAddr;

const TIAddr XoverType{Zan::DeviceTag, Zan::XoverTypeTag};
const TIAddr AmplifierCharacteristic{Zan::ContextTag, Zan::AmplifierCharacteristicTag};
const TIAddr AvailableInputs{Zan::ContextTag, Zan::AvailableInputsTag};

// An empty address gives a null string, so last() is reached only when there is a level to read.
QString lastTag(const TIAddr &address)
{
    return address.isEmpty() ? QString() : address.last().first;
}

// Whether anything in the preset changed while it was alive.
class ChangeWatch
{
public:
    explicit ChangeWatch(const Zan::DPreset *preset)
    {
        // The lambda holds the address of this object, which ties the connections to its lifetime
        // and rules out copying it.
        const auto mark = [this] { m_changed = true; };
        m_connections[0] = QObject::connect(preset, &Zan::DPreset::valueChanged, mark);
        m_connections[1] = QObject::connect(preset, &Zan::DPreset::structureChanged, mark);
    }
    ~ChangeWatch()
    {
        // The connections have no receiver object that would end them automatically. Left in
        // place, the next change of the preset would call a lambda whose this pointer is dangling.
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
    }
    // A copy would hold the same connection handles, and its destructor would cut off the
    // original, while the lambdas would go on marking only the original.
    ChangeWatch(const ChangeWatch &) = delete;
    ChangeWatch &operator=(const ChangeWatch &) = delete;

    bool changed() const { return m_changed; }

private:
    QMetaObject::Connection m_connections[2];
    bool m_changed = false;
};

// Sets the data on the tree item itself instead of going through writeValue. The item is used
// without a check, so the address must exist in the preset.
void setOnItem(Zan::DPreset *preset, const TIAddr &address, const QVariant &value)
{
    preset->itemForAddress(address)->setData(value);
}

// Taps that are no numbers, or a count of them no FIR takes, become the nearest that can be; a tap count
// also within what the device runs, through the write rules, which keep it even.
bool repairFirValue(Zan::DPreset *preset, const TIAddr &address)
{
    const Zan::TreeItem *item = preset->itemForAddress(address);
    // An empty text means the FIR check has no complaint; the caller then goes on to the plain
    // range check.
    const QString problem = Zan::firValueProblem(item->description(), item->data());
    if (problem.isEmpty())
        return false;
    qCWarning(Zan::lcPreset).noquote() << address.toString() << ":" << problem << "Repairing.";
    const QVariant repaired = Zan::firValueRepaired(item->description(), item->data());
    if (lastTag(address) == Zan::TapsTag) {
        // Both limits hold, so the smaller one counts: with limits of 2048 and 4096, a repaired
        // count of 3000 is written as 2048.
        const int mostTaps = std::min(nMaxFirTapsForPreset(preset), MaxDesignableFirTaps);
        preset->writeValue(address, std::min(repaired.toInt(), mostTaps), false);
    } else {
        setOnItem(preset, address, repaired);
    }
    // True means that a FIR problem was found and dealt with, which keeps repairIllegalValue from
    // clamping the same value again.
    return true;
}

// Tries the FIR rules first, then clamps to the hard range of the address's last tag. The bounds
// themselves are legal: for a range of -10 to 10, a value of 12 becomes 10, -11 becomes -10, and
// 10 is only logged.
void repairIllegalValue(Zan::DPreset *preset, const TIAddr &address)
{
    if (repairFirValue(preset, address))
        return;
    const Zan::PresetDescription::Range range = preset->presetDescription()->hardRangeForTag(lastTag(address));
    // A value that does not convert to a number reads as 0 here and is judged as 0.
    const double value = preset->readValue(address).toDouble();
    if (value > range.second) {
        qCWarning(Zan::lcPreset) << "Value" << address.toString() << "to high:" << value << ", max =" << range.second << ". Repairing.";
        preset->writeValue(address, range.second, false);
    } else if (value < range.first) {
        qCWarning(Zan::lcPreset) << "Value" << address.toString() << "to low:" << value << ", min =" << range.first << ". Repairing.";
        preset->writeValue(address, range.first, false);
    } else {
        qCWarning(Zan::lcPreset) << "Despite error report," << address.toString() << "=" << value << "is in proper range";
    }
}

// The amplifier channel an output address names.
int amplifierChannel(const Zan::DPreset *preset, const TIAddr &outputItem)
{
    // Virtual outputs are numbered before the amplifier's, so with two of them output 5 is channel
    // 3, and output 1 gives -1. Callers must make sure that the address has an output level, and
    // must check the result against the amplifier's channel count.
    return outputItem.at(outputItem.positionOf(Zan::OutputTag)).second - nVirtualOutputsBelow(preset);
}

// Rated power at a load; nothing to compute for a load of 0 Ω or less.
void setPower(Zan::DPreset *preset, const Zan::AmplifierCharacteristic &ac, int channel, const TIAddr &maxw,
              double loadOhm)
{
    if (loadOhm > 0.0)
        setOnItem(preset, maxw, ac.power(channel, loadOhm));
}

// Mends a single item that disagrees with the amplifier characteristic, choosing the value by the
// item's last tag. Other tags are left as they are.
void repairAmplifierValue(Zan::DPreset *preset, const TIAddr &item)
{
    const Zan::AmplifierCharacteristic *ac = getAmpCharacteristic(preset);
    const QString tag = lastTag(item);
    // Comes before the guards below because this repair needs neither a characteristic nor an
    // output level in the address.
    if (tag == Zan::HardwareOutputTag) {
        configureHardwareOutputs(preset);
        return;
    }
    if (!ac || item.positionOf(Zan::OutputTag) < 0)
        return;
    // The guard above ensures an output level to look up; the check below drops virtual outputs
    // (negative) and channels the amplifier does not have.
    const int k = amplifierChannel(preset, item);
    if (k < 0 || k >= ac->nOutputs())
        return;
    if (tag == Zan::ImpedanceTag) {
        const double z = preset->readValue(item).toDouble();
        // The impedance is only ever raised to the channel's minimum: with a minimum of 4, a value
        // of 2 becomes 4, while 8 stays and is logged.
        const double m = ac->minImpedance(k);
        if (m > z)
            setOnItem(preset, item, m);
        else
            qCWarning(Zan::lcPreset) << "Got an error report about" << item.toString() << ", but it seems to be fine:" << z << ">" << m;
    } else if (tag == Zan::MaxWTag) {
        // The load is the impedance beside this item as it stands now, so an impedance raised by
        // an earlier report already counts.
        setPower(preset, *ac, k, item, preset->readValue(item.parent().child(Zan::ImpedanceTag)).toDouble());
    } else if (tag == Zan::ExtGainTag) {
        setOnItem(preset, item, ac->voltageGain_dB(k));
    } else if (tag == Zan::MaxVTag) {
        setOnItem(preset, item, ac->maxV(k));
    }
}

// Falls back to the first available input when the current one is not offered: with 3 and 5
// available, a current 7 becomes 3.
void repairInputType(Zan::DPreset *preset, const TIAddr &inputtype)
{
    const QVariantList available = preset->readValue(AvailableInputs).toList();
    // A missing input type counts as 0, so it passes as fine if 0 is among the available inputs.
    const int current = preset->hasAddress(inputtype) ? preset->readValue(inputtype).toInt() : 0;
    if (std::any_of(available.begin(), available.end(), [current](const QVariant &v) { return v.toInt() == current; })) {
        qCWarning(Zan::lcPreset) << "Seemingly false positive for" << inputtype.toString() << ":" << current;
        return;
    }
    // With no input offered there is nothing to fall back on.
    if (!available.isEmpty())
        preset->writeValue(inputtype, available.first().toInt(), false);
}

// The order of the cases matters: a crossover type anywhere in the list settles the report, and
// only then does the first address decide. The lock case again searches the whole list, so it
// comes after the cases that the first address identifies.
void repairInconsistency(Zan::DPreset *preset, const PresetErrorReport &report)
{
    const QList<TIAddr> &addresses = report.addresses;
    if (addresses.contains(XoverType)) {
        // The developer's type stays: writing it again adapts the outputs to it.
        const int type = preset->readValue(XoverType).toInt();
        // A type outside this span cannot be kept, so the default from its description replaces
        // it.
        if (type >= Jov::XoverOff && type <= Jov::XoverCustom)
            writeBack(preset, XoverType);
        else
            preset->writeValue(XoverType, preset->itemDescriptionByTag(Zan::XoverTypeTag)->defaultValue(), false);
        return;
    }
    // Valid because repairPreset skips reports without addresses.
    const TIAddr &first = addresses.first();
    const QString tag = lastTag(first);
    if (first == AmplifierCharacteristic) {
        if (addresses.size() > 1)
            repairAmplifierValue(preset, addresses.at(1));
    } else if (first == AvailableInputs) {
        if (addresses.size() > 1)
            repairInputType(preset, addresses.at(1));
    } else if (tag == Zan::DelayTag) {
        // The output's total delay is kept and its two parts are rebuilt from it. A delay of 480
        // becomes 480 before and 0 after an active FIR, or 0 and 480 when the FIR is inactive;
        // both add up to 480 again.
        const TIAddr output = first.parent();
        const bool firActive = preset->readValue(output.child(Zan::CrossoverFirTag).child(Zan::ActiveTag)).toBool();
        const int delay = preset->readValue(first).toInt();
        setOnItem(preset, output.child(Zan::PreFirDelayTag), firActive ? delay : 0);
        setOnItem(preset, output.child(Zan::PostFirDelayTag), firActive ? 0 : delay);
    } else if (tag == Zan::XoverLockTag) {
        restoreDefaultXoverLockSetup(preset);
    } else if (const auto lock = std::find_if(addresses.begin(), addresses.end(),
                                              [](const TIAddr &a) { return DeveloperPresetDescription::Locks.contains(a); });
               lock != addresses.end()) {
        // Releases the first lock found in the list; further locks in the same report stay set.
        preset->writeValue(*lock, false, false);
    } else if ((tag == Zan::IsSpecialTag && lastTag(first.parent()) == Zan::OutputTag)
               || tag == Zan::LimiterTypeTag) {
        writeBack(preset, first);
    }
}

// Handles a report that pairs the characteristic with either the hardware outputs or an output.
// For an output, the number of real outputs and then the values of each channel are brought in
// line with the amplifier.
void repairAmplifierMismatch(Zan::DPreset *preset, const PresetErrorReport &report)
{
    if (report.addresses.size() < 2 || report.addresses.first() != AmplifierCharacteristic)
        return;
    const TIAddr &item = report.addresses.at(1);
    const QString tag = lastTag(item);
    if (tag == Zan::HardwareOutputTag) {
        configureHardwareOutputs(preset);
        return;
    }
    const Zan::AmplifierCharacteristic *ac = getAmpCharacteristic(preset);
    if (tag != Zan::OutputTag || !ac)
        return;
    // The count has to be set before the loop, which visits the outputs that exist afterwards.
    setNRealOutputs(preset, ac->nOutputs());
    // For a user amplifier only the number of outputs is adjusted; impedances, gains and limits
    // keep their values.
    if (ac->isUserAmp())
        return;
    const int below = nVirtualOutputsBelow(preset);
    for (int k = 0; k < ac->nOutputs(); ++k) {
        // The reverse of amplifierChannel: with two virtual outputs below, channel 0 is output 2.
        const TIAddr output{Zan::DeviceTag, Zan::OutputTag, k + below};
        if (!preset->hasAddress(output))
            break;
        const TIAddr impedance = output.child(Zan::ImpedanceTag);
        double z = preset->readValue(impedance).toDouble();
        if (ac->minImpedance(k) > z) {
            // z is updated together with the item because the power below is computed from it.
            z = ac->minImpedance(k);
            setOnItem(preset, impedance, z);
        }
        const TIAddr maxw = output.child(Zan::MaxWTag);
        // Maximum power and voltage are written only where the output has such items; impedance
        // and external gain are expected on every output visited.
        if (preset->hasAddress(maxw))
            setPower(preset, *ac, k, maxw, z);
        setOnItem(preset, output.child(Zan::ExtGainTag), ac->voltageGain_dB(k));
        const TIAddr maxv = output.child(Zan::MaxVTag);
        if (preset->hasAddress(maxv))
            setOnItem(preset, maxv, ac->maxV(k));
    }
}

// Points the first measurement id among the addresses to the flat curve. A report without such an
// address changes nothing.
void repairDanglingReference(Zan::DPreset *preset, const PresetErrorReport &report)
{
    const auto measurement = std::find_if(report.addresses.begin(), report.addresses.end(), [](const TIAddr &a) {
        return lastTag(a) == Zan::MeasurementIdTag;
    });
    if (measurement == report.addresses.end())
        return;
    qCWarning(Zan::lcPreset) << "Preset pointed to non-existing measurement. Setting to Flat.";
    preset->writeValue(*measurement, FlatMeasurementId, false);
}

} // namespace

QList<PresetErrorReport> repairPreset(Zan::DPreset *preset, const QList<PresetErrorReport> &reports)
{
    QList<PresetErrorReport> handled;
    for (const PresetErrorReport &report : reports) {
        // The handlers read the first address unchecked, so a report without addresses must stop
        // here; it is not returned as handled.
        if (report.addresses.isEmpty())
            continue;
        // Created anew for each report and before its repair, so that it sees the changes of this
        // repair and no other.
        const ChangeWatch watch(preset);
        switch (report.kind) {
        case PresetErrorReport::IllegalValue:
            repairIllegalValue(preset, report.addresses.first());
            break;
        case PresetErrorReport::Inconsistency:
            repairInconsistency(preset, report);
            break;
        case PresetErrorReport::AmplifierMismatch:
            repairAmplifierMismatch(preset, report);
            break;
        case PresetErrorReport::DanglingReference:
            repairDanglingReference(preset, report);
            break;
        default: // recommended ranges are the designer's business
            break;
        }
        // A repair that found nothing to change handled nothing.
        if (watch.changed())
            handled.append(report);
    }
    return handled;
}

} // namespace Dev
} // namespace Qel
