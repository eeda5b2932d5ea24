#pragma once

#include "qel/project/abstractresource.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <optional>

namespace Zan {
class DPreset;
}

namespace Qel {

class PresetListSqlModel;

// The full id of a crossover preset, the identity duplicates are judged by; nothing for other presets.
std::optional<Zan::XoverPresetInfoProvider::FullId> crossoverIdentity(const Zan::DPreset *preset);

// What a preset uses of the device's delay memory, FIR taps, biquads and inputs, and whether
// another preset of the project's list carries the same crossover-preset identity. Everything is
// computed once at construction: the designer builds a new checker for every value change, so it
// stays cheap (no preset is copied).
class ResourceChecker
{
public:
    // A resource whose amounts were counted when it was made.
    class CountedResource : public AbstractResource
    {
    public:
        CountedResource() = default;
        CountedResource(int used, int total) : m_used(used), m_total(total) {}

        int usedAmount() const override { return m_used; }
        int totalAmount() const override { return m_total; }

    private:
        int m_used = 0;
        int m_total = Unlimited;
    };

    // presets may be null (no duplicate check); row is the preset's own row in it, or -1 when the
    // preset is not from that list.
    ResourceChecker(const Zan::DPreset *preset, const PresetListSqlModel *presets, int row);

    const AbstractResource &delayMemory() const { return m_delayMemory; }
    const AbstractResource &firTaps() const { return m_firTaps; }
    const AbstractResource &biquads() const { return m_biquads; }
    const AbstractResource &inputs() const { return m_inputs; }
    // Another row of the list is a crossover preset with the same product line, component and
    // preset id (only crossover presets are compared).
    bool hasDuplicateId() const { return m_hasDuplicateId; }

private:
    CountedResource m_delayMemory;
    CountedResource m_firTaps;
    CountedResource m_biquads;
    CountedResource m_inputs;
    bool m_hasDuplicateId = false;
};

} // namespace Qel
