#pragma once

// The outputs of a developer preset: real outputs, each feeding an amplifier channel, between the
// virtual outputs below (low-frequency bands) and above (high-frequency bands) that have no channel
// of their own; adding and removing either kind; the preset's consistency afterwards; the names of
// outputs, inputs and channels.

#include <QString>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {
namespace Dev {

int nRealOutputs(const Zan::DPreset *preset);
// Outputs before the first real one; all outputs when none is real.
int nVirtualOutputsBelow(const Zan::DPreset *preset);
// Virtual outputs after the first real one.
int nVirtualOutputsAbove(const Zan::DPreset *preset);
// Output i must exist.
bool isOutputReal(const Zan::DPreset *preset, int i);
// Whether output i's input type is Off; false when the description has no output input type.
bool isOutputOff(const Zan::DPreset *preset, int i);
// The amplifier channel of a real output.
int realOutputPosition(const Zan::DPreset *preset, const Zan::TIAddr &output);

// Makes exactly n outputs real: virtual outputs nearest the real ones first (below, then above),
// the highest real ones turn virtual, and missing ones are added.
void setNRealOutputs(Zan::DPreset *preset, int n);
// Inserts a new real output after the real ones; nothing when the preset holds as many outputs
// as it may (nOutputsMax). Callers finish with restoreConsistencyAfterAddingChannels.
void addRealOutput(Zan::DPreset *preset);
// Removes the highest real output of the first run of real ones; nothing without a real output.
void removeRealOutput(Zan::DPreset *preset);
// Both throw ChildNotFoundError, changing nothing, for a family without virtual outputs.
void addVirtualOutputAbove(Zan::DPreset *preset);
// Nothing when the preset holds as many outputs as it may.
void addVirtualOutputBelow(Zan::DPreset *preset);
// Remove the last or the first output, whatever it is, and rebuild the crossover locks.
void removeVirtualOutputAbove(Zan::DPreset *preset);
void removeVirtualOutputBelow(Zan::DPreset *preset);
// Rebuilds the crossover lock entries from the outputs as they now stand.
void restoreDefaultXoverLockSetup(Zan::DPreset *preset);
// Writes the address's value back unchanged so the write rules bring what depends on it in line.
void writeBack(Zan::DPreset *preset, const Zan::TIAddr &address);
// Writes back every value that depends on the outputs (input types the device offers, the
// crossover type, the locks, the FIR latency) so the write rules bring it in line.
void restoreConsistencyAfterAddingChannels(Zan::DPreset *preset);

// Empty for a missing output; "Out 1" for the first real output, "Virtual LF 1" / "Virtual HF 1"
// for the virtual ones next to the real outputs, counting outwards.
QString nameForOutput(const Zan::DPreset *preset, int i);
// "1", "Virt LF 1", ...; "-?-" below 0, "???" beyond the outputs.
QString shortNameForOutput(const Zan::DPreset *preset, int i);
// The input type's display name, or "In 1", ... for inputs without a type.
QString nameForInput(const Zan::DPreset *preset, int i);
// The name of the input or output the address ends at.
QString nameForChannel(const Zan::DPreset *preset, const Zan::TIAddr &address);

} // namespace Dev
} // namespace Qel
