#pragma once

// The dashboard of an amplifier's controller window: a strip per logical channel in use, in channel
// order, or a note that there is none.

#include "zan/preset/tiaddr.h"

#include <QVector>
#include <QWidget>

class QHBoxLayout;

namespace Qel {
class SyncManagerAmp2;
}
namespace Zan {
class DPreset;
class Device;
class MonitoringData;
} // namespace Zan
namespace ZanGui {
class JcCusConConnector;
}

namespace KrelCon {

class ActionManager;
class EmptyPresetOverlay;
class LogicalChannelControl;

class TabMain : public QWidget
{
    Q_OBJECT
public:
    TabMain(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager, ZanGui::JcCusConConnector *cusConConnector,
            ActionManager *actionManager, QWidget *parent = nullptr);
    ~TabMain() override;

    // Rebuilds every strip.
    void updateLayout();
    // maxima: the held level of each monitored input.
    void displayMonitoringData(const Zan::MonitoringData &packet, const QVector<float> &maxima);

    const QVector<LogicalChannelControl *> &strips() const { return m_strips; }
    EmptyPresetOverlay *overlay() const { return m_overlay; }

signals:
    void openTabRequested(const Zan::TIAddr &channel);
    void inputSettingsRequested();
    void outputSettingsRequested();
    void changeSpeakerPresetRequested(const Zan::TIAddr &channel);

private:
    QHBoxLayout *m_layout;
    QVector<LogicalChannelControl *> m_strips;
    EmptyPresetOverlay *m_overlay;
    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::Device *m_device;
    Zan::DPreset *m_preset;
    ZanGui::JcCusConConnector *m_cusConConnector;
    ActionManager *m_actionManager;
};

} // namespace KrelCon
