#pragma once

// One logical channel on the dashboard as a narrow strip: a header in the channel's colour, the gain as
// fader, scale and box, mute and polarity buttons, the meters of its outputs and its footer.

#include "zan/preset/tiaddr.h"

#include <QWidget>

#include <memory>

namespace Qel {
class SyncManagerAmp2;
}
namespace Zan {
class DPreset;
class MonitoringData;
class XoverPresetInfoList;
} // namespace Zan
namespace ZanGui {
class JcCusConConnector;
class UiPresetConnector;
} // namespace ZanGui

namespace KrelCon {

class ActionManager;

class LogicalChannelControl : public QWidget
{
    Q_OBJECT
public:
    LogicalChannelControl(Zan::DPreset *preset, const Qel::SyncManagerAmp2 *syncManager, Zan::TIAddr channel,
                          ZanGui::JcCusConConnector *cusConConnector, const ActionManager *actionManager,
                          QWidget *parent = nullptr);
    ~LogicalChannelControl() override;

    Zan::TIAddr channel() const { return m_channel; }

    void displayMonitoringData(const Zan::MonitoringData &packet, float level_dB);
    void updateBasicStructure(const Zan::XoverPresetInfoList &catalogue);
    void updateHeader();
    void updateFooter();
    void updateMuteButtonStyle();
    void updateSpeakerPresetAlarmState();
    void updateOutputAssociations();

signals:
    void openTabRequested(const Zan::TIAddr &channel);
    void inputSettingsRequested();
    void outputSettingsRequested();
    void changeSpeakerPresetRequested(const Zan::TIAddr &channel);

public slots:
    // Mutes or unmutes every output of the channel together.
    void onInputMuteClicked(bool checked);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onValueChanged(const Zan::TIAddr &address);
    bool hasChannel() const;

    struct Form;
    std::unique_ptr<Form> m_form;
    Zan::DPreset *m_preset;
    Zan::TIAddr m_channel;
    const Qel::SyncManagerAmp2 *m_syncManager;
    ZanGui::UiPresetConnector *m_connector;
    ZanGui::JcCusConConnector *m_cusConConnector;
    bool m_writingMutes = false;
};

} // namespace KrelCon
