#pragma once

#include <QList>
#include <QMetaObject>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
namespace ZanGui {
class ScaleLevelMeter;
}

namespace Zan {
class Device;
class DeviceConfigRepo;
class MonitoringData;
} // namespace Zan

// The meters of one device: its input level, and per DSP component the speaker and power-supply RMS
// limiters, the limiter gain reduction and the output level, fed by the device's monitoring packets.
class DeviceMeterWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxComponents = 20;

    explicit DeviceMeterWidget(QWidget *parent = nullptr);

    // Before setDevice: tells how many components a device has.
    void setRepository(const Zan::DeviceConfigRepo *repository) { m_repository = repository; }
    void setDevice(Zan::Device *device);
    void updateUiStructure();
    void setNComponentsVisible(int n);

    ZanGui::ScaleLevelMeter *inputMeter() const { return m_inputMeter; }
    ZanGui::ScaleLevelMeter *outputMeter(int component) const { return m_outputMeters.at(component); }
    ZanGui::ScaleLevelMeter *limiterMeter(int component) const { return m_limiterMeters.at(component); }
    ZanGui::ScaleLevelMeter *speakerRmsMeter(int component) const { return m_speakerRmsMeters.at(component); }
    ZanGui::ScaleLevelMeter *psuRmsMeter(int component) const { return m_psuRmsMeters.at(component); }

public slots:
    void displayMonitoringData(Zan::Device *device, const Zan::MonitoringData &data, int component);

private:
    void buildLevelMeters();
    ZanGui::ScaleLevelMeter *addMeter(int row, int column, const QString &toolTip, const QString &caption, int rowSpan = 1);

    const Zan::DeviceConfigRepo *m_repository = nullptr;
    Zan::Device *m_device = nullptr;
    ZanGui::ScaleLevelMeter *m_inputMeter = nullptr;
    QVector<ZanGui::ScaleLevelMeter *> m_outputMeters;
    QVector<ZanGui::ScaleLevelMeter *> m_limiterMeters;
    QVector<ZanGui::ScaleLevelMeter *> m_speakerRmsMeters;
    QVector<ZanGui::ScaleLevelMeter *> m_psuRmsMeters;
    QVector<QList<QLabel *>> m_captions;
    QGridLayout *m_layout;
    QMetaObject::Connection m_deviceConnection;
    QLabel *m_lastCaption = nullptr;
};
