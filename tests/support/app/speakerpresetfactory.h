/*
 * The overrides return null, empty or fixed answers, so code under test can ask for windows
 * without any being built. Only the speaker preset selection dialog leaves a trace, in two public
 * members that the test reads afterwards.
 */
#pragma once

// A window factory that opens nothing and keeps the mode of each speaker preset dialog asked of it
// (header only: the window gallery uses it too).

#include "app/common/abstractconwindowfactory.h"
#include "qel/sync/presetprovider.h"
#include "qel/sync/spprsel.h"

#include <memory>
#include <vector>

class SpeakerPresetFactory : public AbstractConWindowFactory
{
public:
    AbstractControllerWindow *buildController(Qel::AbstractSyncManager *, QAction *) const override { return nullptr; }
    QString title(const Zan::Device *) const override { return {}; }
    bool isFirmwareUpdateNeeded(const Zan::Device *) const override { return false; }
    bool isPresetLibUpdateNeeded(const Zan::Device *) const override { return false; }
    // The one query answered with true, so that callers do not turn a device away as unsupported.
    bool isDeviceSupported(const Zan::DeviceData &, const Zan::DeviceDataExtension &) const override { return true; }
    void setStyleSheet(const QString &) override {}
    bool offersMockDeviceDialog() const override { return false; }
    QWidget *openInputConfigDialog(Qel::AbstractSyncManager *, QWidget *) const override { return nullptr; }
    QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider>, QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider>, const Zan::XoverPresetInfoProvider &,
                                    QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider> provider, const Qel::SpPrSel::Mode &mode,
                                                 std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override
    {
        modes.push_back(mode);
        // Adds 1 only for a provider that exists and has a preset; the first check guards the
        // call. Three requests, one with a null provider, one whose preset() is null and one with
        // a preset, leave three modes and a count of 1. The provider was passed by value, so it is
        // gone once the call is over.
        withProvider += provider && provider->preset();
        return nullptr;
    }
    QWidget *openPresetLibSingleDeviceUpload(Zan::Device *, QWidget *) const override { return nullptr; }
    QWidget *openPresetLibSingleDeviceUpdate(Zan::Device *, QWidget *) const override { return nullptr; }
    void showDddBrowser(std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override {}
    void showMockDeviceDialog() const override {}

    // Mutable because the overrides that record are const in the interface.
    mutable std::vector<Qel::SpPrSel::Mode> modes;
    mutable int withProvider = 0;
};
