/*
 * Declares a widget bound to one channel address of one preset. The preset signals changes of
 * structure and of value, and separate private handlers take each kind, so a value edit need not
 * go through the structure path. Requests that reach beyond the page leave it as signals, which
 * the owner has to connect. The child widgets sit behind a private struct, which keeps their
 * headers out of this one.
 */
#pragma once

// The page of the controller window that edits one logical channel: name and colour, gain, EQ bands,
// delay, polarity, the mute of its outputs, its input, speaker preset and meters, and the channel
// actions.

#include "zan/preset/tiaddr.h"

#include <QWidget>

#include <memory>

class QAction;

namespace Qel {
class DCRUniversal;
class SyncManagerAmp2;
} // namespace Qel
namespace Qel::Cus {
class DeviceWatcher;
}
namespace Zan {
class DPreset;
class MonitoringData;
// The fixed underlying type lets the enum be passed by value while only declared; it has to match
// the definition.
enum class ChangeType : int;
} // namespace Zan
namespace ZanGui {
class JcCusConConnector;
}

namespace KrelCon {

class ActionManager;

class TabLogicalChannel : public QWidget
{
    Q_OBJECT
public:
    TabLogicalChannel(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager, const Qel::Cus::DeviceWatcher *watcher,
                      ZanGui::JcCusConConnector *cusConConnector, const Qel::DCRUniversal *dcr,
                      QAction *showPhaseAction, ActionManager *actionManager, Zan::TIAddr channelAddr,
                      QWidget *parent = nullptr);
    // Defined out of line because the unique_ptr member can only destroy Private where that struct
    // is complete.
    ~TabLogicalChannel() override;

    Zan::TIAddr channel() const { return m_channel; }
    void displayMonitoringData(const Zan::MonitoringData &data, float value);

signals:
    void inputSettingsRequested();
    void outputSettingsRequested();
    void changeSpeakerPresetRequested(const Zan::TIAddr &channel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void onPresetStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child);
    void onPresetValueChanged(const Zan::TIAddr &address);
    void updateInputMixText();
    void updateOutputSettingText();
    void updateSpeakerPresetText();
    void updateMuteButtonStyles();
    void updateAddEqActionState();
    void onInputMuteClicked(bool checked);
    void flattenEq();
    void toggleEq();
    void updateEqBypassEffectsState();
    void updateDelayBypassEffectState();
    void openEqContextMenu(const QPoint &pos);
    void onShowPhaseToggled(bool on);
    void onEqModeToggled(int mode);
    void showCopyToast();
    void alignWidgetsWithLeftEqAxis();
    bool hasChannel() const;

    struct Private;
    // Owns the struct alone; the widgets it points to belong to their Qt parents.
    std::unique_ptr<Private> d;
    Zan::DPreset *m_preset;
    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::TIAddr m_channel;
    ActionManager *m_actionManager;
    bool m_writingMutes = false;
};

} // namespace KrelCon
