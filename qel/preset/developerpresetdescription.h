#pragma once

#include "zan/binary/jov/xovertype.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"

#include <QVector>

namespace Zan {
class ModelConfigRepo;
}

namespace Qel {

// "limiter-type" of an output: which band limiters run.
enum LimiterType : int {
    LimiterSimple = 0,
    LimiterTwoBand = 1,
    LimiterCustom = 2,
    LimiterOff = 3,
};

// The description of developer (factory and crossover) presets of the DSP amplifier families. It
// adds no data to its base, only the rules that keep such a preset consistent while it is edited.
//
// Every write through Zan::DPreset::writeValue ends in writeValue here, and the writes the rules
// make go the same way, so the rules cascade. A write is checked before any rule acts: one that
// throws leaves the preset as it was.
class DeveloperPresetDescription : public Zan::PresetDescription
{
public:
    // Every lock flag: the device-wide delay and SPL locks, then the frequency, order and
    // characteristic locks of every crossover entry.
    static const Zan::TIBAddr Locks;
    // The items whose values the error reports also hold against their recommended range.
    static const Zan::TIBAddr SoftRangedItems;

    explicit DeveloperPresetDescription(const Zan::ModelConfigRepo *modelConfigRepo = nullptr);
    ~DeveloperPresetDescription() override;

    // Adapts the preset to the value, writes it, then applies what follows from it. True when the
    // item or a value locked to it changed (for fir-latency: any output's latency).
    bool writeValue(Zan::DPreset *preset, const Zan::TIAddr &address, const QVariant &value) const override;
    // Families whose inputs carry no input type pair every output with the next one when the
    // outputs are resized.
    void resizeChildArray(Zan::DPreset *preset, const Zan::TIAddr &address, const QString &tag,
                          int count) const override;
    // The base reports, then, in this order: crossover type, speaker ids, each output, input
    // types, output map references, crossover locks, recommended ranges, amplifier fit.
    QList<Zan::PresetErrorReport> buildErrorReports(const Zan::DPreset *preset) const override;

    // The description range, narrowed for a crossover target delay to the latency windows of the
    // outputs it concerns (all of them while delays are locked), and for either half of an output
    // delay by what the other half already takes of the shared delay memory. May come out empty.
    Range recommendedRange(const Zan::DPreset *preset, const Zan::TIAddr &address) const override;
    // The target delays (ms) an output's FIR can reach: from the measured arrival (plus the
    // output delay without automatic pre-delay) to the end of the FIR and delay memory.
    // Unbounded unless the output has a measurement and an active FIR that equalizes it.
    Range recommendedLatencyRange(const Zan::DPreset *preset, int output) const;
    // The target delays whose range the value at the address narrows, or the other half of an
    // output delay.
    Zan::TIBAddr affectedRanges(const Zan::TIAddr &address) const override;

    // Switches every output's crossover FIR, IIR filters and locks to what the type needs.
    void adaptPresetToXoverType(Zan::DPreset *preset, Jov::XoverType type) const;
    // Applies one lock flag to a write: setting the flag makes its conditions hold and gives every
    // tied value the first one; while it is set, a write of one tied value writes all. True when
    // a value changed.
    bool syncIfNeeded(Zan::DPreset *preset, const Zan::TIAddr &address, const Zan::TIAddr &lockFlag,
                      const QVariant &value) const;
    // Writes one value without spreading it to locked values; true when the item changed.
    bool writeValueBelowLinkLevel(Zan::DPreset *preset, const Zan::TIAddr &address, const QVariant &value) const;
    bool writeValuesBelowLinkLevel(Zan::DPreset *preset, const Zan::TIBAddr &addresses, const QVariant &value) const;

private:
    // Throws what the write would throw, before anything changes.
    void checkWrite(const Zan::DPreset *preset, const Zan::TIAddr &address, const QVariant &value) const;
    void adaptToLimiterType(Zan::DPreset *preset, const Zan::TIAddr &output, int type) const;
    void adaptToOutputInputType(Zan::DPreset *preset, const Zan::TIAddr &address, int type) const;
    void rescaleDelays(Zan::DPreset *preset, double newRate) const;
    void applyFollowUpRules(Zan::DPreset *preset, const Zan::TIAddr &address, const QVariant &value,
                            bool changed) const;
};

// The stored value of every item the batch address matches, as ints, in match order.
QVector<int> readIntValues(const Zan::DPreset *preset, const Zan::TIBAddr &addresses);

} // namespace Qel
