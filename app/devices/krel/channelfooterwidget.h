#pragma once

// The footer line under a logical channel's meters: input label or input button, signal light and sound
// text, speaker preset button, and one label button per output placed under the output's meter column.

#include "app/devices/krel/krelconstants.h"
#include "zan/common/qup.h"
#include "zan/preset/tiaddr.h"

#include <QFrame>
#include <QSize>
#include <QVector>

#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Zan {
class MonitoringData;
}
namespace ZanGui {
class LedIndicator;
}

namespace KrelCon {


// The signal state of a channel over its hardware inputs' states (0 none, 1 signal, 2 at the limit, 3 no
// information): 2 wins over 1 over 0 over 3; no states give 3.
int combinedSignalState(const QVector<int> &states);

class ChannelFooterWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ChannelFooterWidget(QWidget *parent = nullptr);
    ~ChannelFooterWidget() override;

    void init(const Zan::TIAddr &channel, bool showSelectors);
    // level_dB is the channel's level; channelMuted the channel's own "mute" value.
    void displayMonitoringData(const Zan::MonitoringData &packet, float level_dB, bool channelMuted);
    void setNoInputAlarm(bool on);
    void setNoPresetAlarm(bool on);
    void setSpeakerPresetText(const QString &text);
    // The input button's text.
    void setInLabel(const QString &text);
    void setOutLabels(const QVector<QString> &labels);
    // Global x of each output label's left edge.
    void moveOutLabels(const QVector<int> &globalXs);
    void requestSpeakerPresetChange();

    QVector<QPushButton *> outLabels() const;

signals:
    void inputSettingsRequested();
    void outputSettingsRequested();
    void changeSpeakerPresetRequested(const Zan::TIAddr &channel);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The buttons as tall as the line's room at most.
    void fitButtons();
    void updateVisibilities();
    void updateAlarmState();
    void updateSpeakerPresetButtonText();

    bool m_noInputAlarm = false;
    bool m_noPresetAlarm = false;
    bool m_showSelectors = false;
    QString m_speakerPresetText;
    QHBoxLayout *m_layout;
    QLabel *m_inputLabel;
    ZanGui::LedIndicator *m_signalLight;
    QLabel *m_soundLabel;
    std::vector<Zan::qup<QPushButton>> m_outLabels;
    QPushButton *m_inputButton;
    QLabel *m_speakerPresetLabel;
    QPushButton *m_speakerPresetButton;
    Zan::TIAddr m_channel;
};

} // namespace KrelCon
