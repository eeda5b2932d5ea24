#pragma once

// The state of one logical-channel amplifier: link, network, per-output temperature, voltage and
// protection, fans, digital input locks, running times, serial number and firmware. A separate,
// non-modal window fed with the monitoring packets that carry the system status block.

#include "app/devices/krel/krelconstants.h"
#include <QDialog>
#include <QSize>
#include <QVector>

class QLabel;
class QStackedWidget;
class QTimer;

namespace Qel {
class SyncManagerAmp2;
}
namespace Zan {
class MonitoringData;
}
namespace ZanGui {
class LedIndicator;
}

namespace KrelCon {


// "25 h  0 m": whole hours and the minutes right-aligned in two characters.
QString uptimeText(quint32 seconds);

class SystemInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // The sync manager must outlive the dialog.
    SystemInfoDialog(const Qel::SyncManagerAmp2 *syncManager, QWidget *parent = nullptr);
    ~SystemInfoDialog() override;

    // Ignored while the dialog is hidden.
    void displayMonitoringData(const Zan::MonitoringData &data);

private:
    void buildForm();
    void updateDeviceDataLabels();
    void updateLinkIndicator();
    void updateUptimes();
    QLabel *value(const char *objectName, const char *style);

    const Qel::SyncManagerAmp2 *m_syncManager;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_mainPage = nullptr;
    ZanGui::LedIndicator *m_led = nullptr;
    QLabel *m_link = nullptr;
    QLabel *m_ip = nullptr;
    QLabel *m_mac = nullptr;
    QVector<QLabel *> m_temperatures;
    QVector<QLabel *> m_voltages;
    QVector<QLabel *> m_protections;
    QVector<QLabel *> m_fans;
    QLabel *m_aes12 = nullptr;
    QLabel *m_aes34 = nullptr;
    QLabel *m_dante = nullptr;
    QLabel *m_uptime = nullptr;
    QLabel *m_uptimeTotal = nullptr;
    QLabel *m_serial = nullptr;
    QLabel *m_firmware = nullptr;
    QTimer *m_timer;
};

} // namespace KrelCon
