#pragma once

#include "qel/sync/spprsel.h"

#include <QString>

#include <memory>

class AbstractControllerWindow;
class QAction;
class QWidget;

namespace Zan {
class Device;
class DeviceData;
class DeviceDataExtension;
class XoverPresetInfoProvider;
} // namespace Zan

namespace Qel {
class AbstractSyncManager;
class DsdDddFacade;
class PresetProvider;
} // namespace Qel

// How the windows open the controller window and the configuration dialogs of an amplifier family
// without naming its classes. The start window makes one and hands it on; a null factory means no
// controller window for this build. The slot order is part of the interface: keep it. Every operation
// runs on the GUI thread; a dialog comes back already open, for its caller to connect to close and
// finished.
class AbstractConWindowFactory
{
public:
    virtual ~AbstractConWindowFactory() = default;

    // Shown, top level, not deleted on close; the caller owns it. The action joins the end of the
    // window's preset menu.
    virtual AbstractControllerWindow *buildController(Qel::AbstractSyncManager *syncer, QAction *extraAction) const = 0;
    // The controller window's title for the device.
    virtual QString title(const Zan::Device *device) const = 0;
    virtual bool isFirmwareUpdateNeeded(const Zan::Device *device) const = 0;
    virtual bool isPresetLibUpdateNeeded(const Zan::Device *device) const = 0;
    // Whether a device of these records has a controller window.
    virtual bool isDeviceSupported(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension) const = 0;
    // The application style sheet, handed on once it is built.
    virtual void setStyleSheet(const QString &styleSheet) = 0;
    // True when the help menu offers the virtual device dialog (showMockDeviceDialog).
    virtual bool offersMockDeviceDialog() const = 0;
    virtual QWidget *openInputConfigDialog(Qel::AbstractSyncManager *syncer, QWidget *parent) const = 0;
    virtual QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider> provider,
                                                            QWidget *parent) const = 0;
    // The catalogue outlives the dialog.
    virtual QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                            const Zan::XoverPresetInfoProvider &catalogue, QWidget *parent) const = 0;
    virtual QWidget *openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                                         const Qel::SpPrSel::Mode &mode,
                                                         std::shared_ptr<Qel::DsdDddFacade> facade,
                                                         QWidget *parent) const = 0;
    // Null when the device has no logical-channel sync manager.
    virtual QWidget *openPresetLibSingleDeviceUpload(Zan::Device *device, QWidget *parent) const = 0;
    virtual QWidget *openPresetLibSingleDeviceUpdate(Zan::Device *device, QWidget *parent) const = 0;
    virtual void showDddBrowser(std::shared_ptr<Qel::DsdDddFacade> facade, QWidget *parent) const = 0;
    virtual void showMockDeviceDialog() const = 0;
};
