#pragma once

// The add-channel wizard of the system-design windows: the presets of any source, in a view-only finder; the
// choice is only written into the lent preset, nothing is dropped or uploaded.

#include "app/devices/krel/addchannelwizardbase.h"

namespace Qel {
class DsdDddFacade;
}

namespace KrelCon {

class AddChannelWizardKep : public AddChannelWizardBase
{
    Q_OBJECT
public:
    AddChannelWizardKep(std::unique_ptr<Qel::PresetProvider> provider, const Qel::SpPrSel::Mode &mode,
                        std::shared_ptr<Qel::DsdDddFacade> facade, QWidget *parent = nullptr);

protected:
    bool isXpmdDropSupported() const override { return false; }
    bool isFileDropSupported(const QString &) const override { return false; }
    void onFileDropped(const QString &) override {}
    void onXpmdDropped(const Qel::XoverPresetMimeData *) override {}
    void uploadSpeakerPresetsIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &, int) override {}
};

} // namespace KrelCon
