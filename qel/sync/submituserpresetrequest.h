#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/sequentialrequest.h"

#include <memory>

namespace Zan {
class DPreset;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

// Stores a Jov user preset in a new slot. Its image is built against its base preset: when the
// preset's context lacks it, the base preset is fetched from the slot the user preset names first.
class SubmitUserPresetRequest : public Zan::SequentialRequest
{
    Q_OBJECT

public:
    // Starts at once.
    SubmitUserPresetRequest(std::unique_ptr<Zan::DPreset> preset, Zan::PresetListSyncer *syncer);
    ~SubmitUserPresetRequest() override;

    // 1 once the submission step has started: a failure before means the base preset was not obtained.
    int isSubmitting() const { return m_submitting; }
    // The slot the submission writes; valid once it has started.
    Zan::PresetInfoList::Index presetIndex() const;

protected:
    void onRequestFinished(Zan::AbstractRequest *request) override;

private:
    void submit(double weight);

    int m_submitting = 0;
    std::unique_ptr<Zan::DPreset> m_preset;
    Zan::PresetListSyncer *m_syncer;
    Zan::PresetInfoList::Index m_index;
};

} // namespace Qel
