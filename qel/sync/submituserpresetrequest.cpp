#include "qel/sync/submituserpresetrequest.h"

#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"

namespace Qel {

namespace {

constexpr quint8 BasePresetComponent = 254;

// The context answers the address with a null pointer while it holds no base preset.
bool holdsBasePreset(const Zan::DPreset *preset)
{
    const Zan::TIAddr address = UserPresetContext::basePresetAddress();
    return preset->hasAddress(address) && preset->readValue(address).value<Zan::DPreset *>() != nullptr;
}

} // namespace

SubmitUserPresetRequest::SubmitUserPresetRequest(std::unique_ptr<Zan::DPreset> preset, Zan::PresetListSyncer *syncer)
    : m_preset(std::move(preset)), m_syncer(syncer)
{
    if (holdsBasePreset(m_preset.get())) {
        submit(1.0);
        return;
    }
    runRequest(m_syncer->retrievePresetByIdx(Pup::basePresetIndex(m_preset.get()), BasePresetComponent), 0.5);
}

SubmitUserPresetRequest::~SubmitUserPresetRequest() = default;

Zan::PresetInfoList::Index SubmitUserPresetRequest::presetIndex() const
{
    return m_index;
}

void SubmitUserPresetRequest::submit(double weight)
{
    m_submitting = 1;
    Zan::SubmitPresetRequest *request = m_syncer->submitNewPreset(m_preset.get(), true, false);
    m_index = request->slot();
    runRequest(request, weight);
}

void SubmitUserPresetRequest::onRequestFinished(Zan::AbstractRequest *request)
{
    if (m_submitting) {
        finish();
        return;
    }
    auto *retrieval = qobject_cast<Zan::RetrievePresetRequest *>(request);
    Zan::DPreset *base = retrieval ? retrieval->preset() : nullptr;
    if (!base) {
        fail(ProcessingError);
        return;
    }
    base->setParent(nullptr);
    auto context = std::make_shared<UserPresetContext>();
    context->setBasePreset(std::unique_ptr<Zan::DPreset>(base));
    m_preset->setContext(context);
    submit(0.5);
}

} // namespace Qel
