#pragma once

#include "qel/sync/presetprovider.h"

namespace Qel {

class SyncManagerAmp2;

// The preset of a connected logical-channel amplifier, as its sync manager mirrors it. The manager
// must outlive the provider.
class PresetProviderSma2 : public PresetProvider
{
public:
    explicit PresetProviderSma2(SyncManagerAmp2 *manager);
    ~PresetProviderSma2() override;

    Zan::DPreset *preset() override;
    Zan::AbstractRequest *push() override;
    int state() const override;
    void fetch(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    bool hasDante() const override;

private:
    SyncManagerAmp2 *m_manager;
};

namespace Amp2 {
// The device reports Dante inputs in hardware feature bit 0; firmware older than the version that
// reports it counts as having Dante.
bool hasDante(const SyncManagerAmp2 *manager);
} // namespace Amp2

} // namespace Qel
