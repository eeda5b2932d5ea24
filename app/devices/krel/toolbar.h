#pragma once

// The strip at the top of an amplifier's controller window: the device's name, its presets (recall,
// save as new, revert, overwrite, delete, export to and import from a user preset file) and its sample
// rate while no logical channel exists.

#include <QWidget>

#include <memory>

class QAction;

namespace Qel {
class SyncManagerAmp2;
}
namespace Zan {
class DPreset;
class Device;
class DeviceConfigRepo;
} // namespace Zan

namespace KrelCon {

// Suffix of user preset files: the whole device preset as preset XML.
extern const char UserPresetSuffix[];

struct PresetActionStates
{
    bool saveNew = false;
    bool revert = false;
    bool overwrite = false;
    bool remove = false;
    bool exportPreset = false;
    bool importPreset = false;
};

// freeSlots: what the device reports with its preset list, -1 when it reports nothing; only 0 means
// no room. stored: the active preset is a slot the list holds, one to revert to. user: it is a user preset.
PresetActionStates presetActionStates(bool inSync, bool insertMode, int freeSlots, bool modified, bool stored,
                                      bool user);

class Toolbar : public QWidget
{
    Q_OBJECT
public:
    // The extra action is the window's; it ends the preset menu.
    Toolbar(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager, const Zan::DeviceConfigRepo *repository,
            QAction *extraAction, QWidget *parent = nullptr);
    ~Toolbar() override;

    void updatePresetSelector();
    void resetDeviceNameEdit();
    void onActivePresetChanged();
    void recallCurrentPreset();
    // Asks first: the user preset is gone from the device for good.
    void deleteCurrentPreset();
    void setInsertMode(bool on);
    void updateSrSelector();
    void updateSrSelectorValue();
    void showImportError(const QString &text);
    void exportUserPreset();
    void importUserPreset();

private:
    void init(Zan::Device *device);
    void initPresetMenu(QAction *extraAction);
    void initSamplerateSelector();
    void updatePresetActionsEnabledState();
    void onLinkStateChanged();
    void onPresetSelected(int pos);
    void startPresetInsertMode();
    void prepareAndUploadNewUserPreset();
    void onDevNameEditingFinished();
    void onSamplerateEdited();

    struct Form;
    std::unique_ptr<Form> m_form;
    Zan::Device *m_device = nullptr;
    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::DPreset *m_preset;
    const Zan::DeviceConfigRepo *m_repository;
    bool m_samplerateUpdating = false;
    bool m_insertMode = false;
};

} // namespace KrelCon
