/*
 * Answers each query with a fixed value and returns null for each window or dialog, so code that
 * asks for them can run without showing anything. Two counters are the only state: the input and
 * output dialog calls that receive a preset provider raise them, and a test reads them afterwards.
 */
#pragma once

// A window factory that opens nothing and counts the dialogs asked of it.

#include "app/common/abstractconwindowfactory.h"
#include "qel/sync/presetprovider.h"

class RecordingConWindowFactory : public AbstractConWindowFactory
{
public:
    AbstractControllerWindow *buildController(Qel::AbstractSyncManager *, QAction *) const override { return nullptr; }
    QString title(const Zan::Device *) const override { return {}; }
    bool isFirmwareUpdateNeeded(const Zan::Device *) const override { return false; }
    bool isPresetLibUpdateNeeded(const Zan::Device *) const override { return false; }
    bool isDeviceSupported(const Zan::DeviceData &, const Zan::DeviceDataExtension &) const override { return true; }
    void setStyleSheet(const QString &) override {}
    bool offersMockDeviceDialog() const override { return false; }
    QWidget *openInputConfigDialog(Qel::AbstractSyncManager *, QWidget *) const override { return nullptr; }
    QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider> provider,
                                                    QWidget *) const override
    {
        // The comparison adds 1 for a real provider and 0 for a null one, so a request without a
        // provider leaves the count unchanged. The provider is owned by the parameter and dies
        // with the call.
        inputDialogs += provider != nullptr;
        return nullptr;
    }
    QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider> provider, const Zan::XoverPresetInfoProvider &,
                                    QWidget *) const override
    {
        outputDialogs += provider != nullptr;
        return nullptr;
    }
    // Not counted, even though it also takes a provider.
    QWidget *openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider>, const Qel::SpPrSel::Mode &,
                                                 std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openPresetLibSingleDeviceUpload(Zan::Device *, QWidget *) const override { return nullptr; }
    QWidget *openPresetLibSingleDeviceUpdate(Zan::Device *, QWidget *) const override { return nullptr; }
    void showDddBrowser(std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override {}
    void showMockDeviceDialog() const override {}

    // Mutable because the overrides that count are const.
    mutable int inputDialogs = 0;
    mutable int outputDialogs = 0;
};
