#pragma once

// The context-menu actions that work on one whole logical channel of an amplifier: copy to and paste
// from the clipboard, save to and load from a channel preset file, delete, duplicate. One manager per
// controller window; every strip and tab of that window shows the same action objects.

#include "app/devices/krel/filechoosers.h"
#include "zan/device/dsdid.h"
#include "zan/preset/tiaddr.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace Qel {
class SpeakerLibrary;
class SyncManagerAmp2;
class XoverPresetListModel;
} // namespace Qel
namespace Zan {
class DPreset;
class DeviceConfigRepo;
} // namespace Zan

namespace KrelCon {

// Suffix of channel preset files.
extern const char ChannelPresetSuffix[];

class ActionManager : public QObject
{
    Q_OBJECT
public:
    struct ChannelActions
    {
        QAction *deleteAction = nullptr;
        QAction *copyAction = nullptr;
        QAction *pasteAction = nullptr;
        QAction *saveAction = nullptr;
        QAction *loadAction = nullptr;
        QAction *duplicateAction = nullptr;
        // The menu: copy, paste, separator, save, load, separator, delete, duplicate.
        QList<QAction *> actions;
    };

    using FileChooser = KrelCon::FileChooser;
    // Tests replace the file dialogs (those of the whole window); an empty chooser restores the dialog.
    static void setOpenFileChooser(FileChooser chooser);
    static void setSaveFileChooser(FileChooser chooser);

    // The library may be null: speaker presets known only from it are then not uploaded.
    ActionManager(Qel::SyncManagerAmp2 *syncManager, const Zan::DeviceConfigRepo *repository,
                  const Qel::XoverPresetListModel *xoverPresetModel, const Qel::SpeakerLibrary *speakerLibrary,
                  QWidget *parent);
    ~ActionManager() override;

    QList<QAction *> actionsForAddr(const Zan::TIAddr &channel) const;
    QAction *copyActionForAddr(const Zan::TIAddr &channel) const;
    QAction *pasteActionForAddr(const Zan::TIAddr &channel) const;
    QAction *duplicateActionForAddr(const Zan::TIAddr &channel) const;

    // Both empty when cancelled or refused (after a box).
    QPair<std::unique_ptr<Zan::DPreset>, QString> getChannelPresetFile() const;
    // The new channel's address; empty when nothing was created.
    Zan::TIAddr createChannelFromChannelPreset(const Zan::DPreset *channelPreset);
    Zan::TIAddr createChannelFromPreset(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel);

    void copySettingsToClipboard(const Zan::TIAddr &channel);
    void pasteSettingsFromClipboard(const Zan::TIAddr &channel);
    void saveSettingsToFile(const Zan::TIAddr &channel);
    void loadSettingsFromFile(const Zan::TIAddr &channel);
    void onDeleteLogicalChannelTriggered(const Zan::TIAddr &channel);
    void deleteLogicalChannel(const Zan::TIAddr &channel);
    void onDuplicateTriggered(const Zan::TIAddr &channel);

private:
    ChannelActions buildActionsForChannel(const Zan::TIAddr &channel);
    void applySettings(const QString &title, const Zan::DPreset *source, const Zan::TIAddr &sourceChannel,
                       const Zan::TIAddr &target, const QString &sourceText);
    Zan::TIAddr applySpeakerPresetSettings(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel,
                                           Zan::DPreset *work, const Zan::TIAddr &target);
    void uploadSpeakerPresetIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition, int presetId);
    int nSpeakerChannels(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel) const;
    void updatePasteEnabled();
    void updateDuplicateEnabled();
    void critical(const QString &title, const QString &text) const;

    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::DPreset *m_preset;
    const Zan::DeviceConfigRepo *m_repository;
    const Qel::XoverPresetListModel *m_xoverPresetModel;
    const Qel::SpeakerLibrary *m_speakerLibrary;
    QWidget *m_parent;
    QHash<Zan::TIAddr, ChannelActions> m_actions;
};

} // namespace KrelCon
