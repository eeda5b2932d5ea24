#pragma once

#include "zan/preset/tiaddr.h"

#include <QVector>
#include <QWidget>

#include <utility>
#include <vector>

class QSpacerItem;
class QwtScaleWidget;

namespace Zan {
class DPreset;
class MonitoringData;
} // namespace Zan

namespace ZanGui {
class LevelMeter;
}

namespace Qel {
class SyncManagerAmp2;
}

// The level-meter control of a custom controller: the input level of one logical channel of an Amp2
// device under a dB scale, and below it a thin meter per output the channel drives (by speaker-component
// channel id), greyed while that output is silenced. Routing and mutes come from the device's live preset;
// without an Amp2 syncer that knows the channel the widget stays disabled.
class CusConMeterWidget : public QWidget
{
    Q_OBJECT
    // Design pixels; the style sheet may set them.
    Q_PROPERTY(int widthMainMeter READ widthMainMeter WRITE setWidthMainMeter)
    Q_PROPERTY(int widthOutMeter READ widthOutMeter WRITE setWidthOutMeter)
    Q_PROPERTY(int spacingMain READ spacingMain WRITE setSpacingMain)
    Q_PROPERTY(int spacingOuts READ spacingOuts WRITE setSpacingOuts)

public:
    static constexpr double MinDb = -60.0;
    static constexpr double MaxDb = 0.0;

    explicit CusConMeterWidget(QWidget *parent = nullptr);

    void setAddress(const Zan::TIAddr &address);
    const Zan::TIAddr &address() const { return m_address; }
    void setSyncerForRouting(const Qel::SyncManagerAmp2 *syncer);
    const Qel::SyncManagerAmp2 *syncerForRouting() const { return m_syncer; }
    bool isActive() const { return m_active; }

    int widthMainMeter() const { return m_widthMainMeter; }
    void setWidthMainMeter(int px) { m_widthMainMeter = px; }
    int widthOutMeter() const { return m_widthOutMeter; }
    void setWidthOutMeter(int px) { m_widthOutMeter = px; }
    int spacingMain() const { return m_spacingMain; }
    void setSpacingMain(int px) { m_spacingMain = px; }
    int spacingOuts() const { return m_spacingOuts; }
    void setSpacingOuts(int px) { m_spacingOuts = px; }

    ZanGui::LevelMeter *mainMeter() const { return m_mainMeter; }
    int nOutMeters() const { return int(m_outMeters.size()); }
    ZanGui::LevelMeter *outMeter(int i) const { return m_outMeters.at(std::size_t(i)).first; }
    const Zan::TIAddr &outAddress(int i) const { return m_outMeters.at(std::size_t(i)).second; }
    // The height kept free under the scale for the meters.
    int reservedHeight() const;
    QwtScaleWidget *scaleWidget() const { return m_scale; }

public slots:
    void displayMonitoringData(const QVector<float> &inputLevels, const QVector<float> &outputLevels,
                               const Zan::MonitoringData &data);
    void updateMeterLayout();
    void adjustMetersToScale();
    void updateMuteStates();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZanGui::LevelMeter *buildOutMeter();
    const Zan::DPreset *routingPreset() const;
    void onPresetValueChanged(const Zan::TIAddr &address);

    int m_widthMainMeter = 22;
    int m_widthOutMeter = 6;
    int m_spacingMain = 3;
    int m_spacingOuts = 1;
    QwtScaleWidget *m_scale;
    ZanGui::LevelMeter *m_mainMeter;
    std::vector<std::pair<ZanGui::LevelMeter *, Zan::TIAddr>> m_outMeters;
    Zan::TIAddr m_address;
    const Qel::SyncManagerAmp2 *m_syncer = nullptr;
    QVector<QMetaObject::Connection> m_syncerConnections;
    bool m_active = false;
    QSpacerItem *m_spacer;
};
