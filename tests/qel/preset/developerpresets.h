#pragma once

// Developer presets for the tests of the developer preset rules: descriptions read from the
// built-in family files into Qel::DeveloperPresetDescription objects, and presets built on them.

#include "zan/preset/dpreset.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/preseterrorreport.h"

#include <QString>

class SettablePresetContext;

#include <initializer_list>
#include <memory>
#include <string>

namespace Qel {
class DCRUniversal;
class DeveloperPresetDescription;
} // namespace Qel

namespace DeveloperPresets {

// The program's repository over the built-in description files, built once and kept to the end.
const Qel::DCRUniversal &programRepository();

// "dsp.fax", "dsp1.fax", "dsp2.fax" or "dsp_amp_xover.fax", read once and kept to the end.
const Qel::DeveloperPresetDescription *description(const QString &familyFile);

// The empty preset of the family with nOutputs outputs (sized in the tree, not through the rules).
std::unique_ptr<Zan::DPreset> preset(const QString &familyFile, int nOutputs = 1);

// A three-way preset of the family: outputs 0, 1 and 2 with crossover edges 90/1000, 1000/3000 and
// 3000/20000 Hz, order 4 and Linkwitz-Riley on every edge, crossover entries 0-1 and 1-2 with their
// frequency, order and characteristic locks set; everything else as the empty preset has it.
std::unique_ptr<Zan::DPreset> threeWay(const QString &familyFile);

// Sets a value directly in the tree, past every rule.
void setRaw(Zan::DPreset *preset, const QString &address, const QVariant &value);
// Resizes a child array directly in the tree, past every rule.
void resizeRaw(Zan::DPreset *preset, const QString &parentAddress, const QString &tag, int n);
// Writes through the preset's rules, without cleaning.
void write(Zan::DPreset *preset, const QString &address, const QVariant &value);
// "/device/output[i]/" followed by rest.
QString output(int i, const char *rest);
// The value at a text address.
QVariant read(const Zan::DPreset *preset, const QString &address);
// One line "{kind, [address, ...]}" per report, for failure messages.
std::string describe(const QList<Zan::PresetErrorReport> &reports);
// The report of the kind on the text addresses, in order.
Zan::PresetErrorReport report(qint32 kind, std::initializer_list<QString> addresses);

// The three-way crossover preset (threeWay of "dsp_amp_xover.fax") with valid speaker ids, in a
// context that knows the flat measurement and offers no amplifier data.
struct ThreeWayCrossover
{
    ThreeWayCrossover();

    std::unique_ptr<Zan::DPreset> preset;
    std::shared_ptr<SettablePresetContext> context;
};

// A dsp.fax preset that fits the amplifier: its preset type, hardware outputs as the model routes
// them (the family's default without routing), one real output per channel after nVirtualBelow
// virtual ones, each loaded with twice the channel's minimum impedance and carrying the channel's
// power, gain and maximum voltage.
struct Fitted
{
    explicit Fitted(Zan::DeviceTypeId dti, int nVirtualBelow = 0);

    Zan::AmplifierCharacteristic characteristic;
    std::shared_ptr<SettablePresetContext> context;
    std::unique_ptr<Zan::DPreset> preset;
};

} // namespace DeveloperPresets
