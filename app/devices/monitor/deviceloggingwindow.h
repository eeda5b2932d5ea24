#pragma once

#include "app/devices/monitor/devicelogbuffer.h"
#include "qel/sync/abstractsyncmanager.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class QFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Qel {
class DeviceManager;
}

namespace Zan {
class Device;
class MonitoringData;
} // namespace Zan

// Logs, while it is open and its LOG button is checked, the temperatures and protection flags of every
// online device into a file: one indented JSON document per interval. A file that cannot be written ends
// the run with one message.
class DeviceLoggingWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DefaultIntervalMs = 5000;

    DeviceLoggingWindow(Qel::DeviceManager *manager, QWidget *parent = nullptr);
    ~DeviceLoggingWindow() override;

    QString findPathnameSuggestion() const;
    void startLogging();
    void stopLogging();
    void connectDevice(Zan::Device *device);
    bool isLogging() const { return bool(m_file); }

    // For tests: the interval between entries and the clock of their time stamps.
    void setIntervalMs(int intervalMs);
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void onLoggingToggled(bool on);
    void updateLogButtonState();
    void browse();
    void onDeviceFound(Zan::Device *device);
    void writeLogEntry();
    void onMonitoringDataReceived(Zan::Device *device, const Zan::MonitoringData &data);
    void reject() override;

private:
    void failWith(const QString &fileName);

    QLineEdit *m_pathEdit;
    QPushButton *m_browseButton;
    QPushButton *m_logButton;
    QLabel *m_closeWarning;
    Qel::DeviceManager *m_manager;
    QTimer *m_timer;
    QHash<Zan::Device *, DeviceLogBuffer> m_buffers;
    std::vector<Qel::SyncInterest> m_interests;
    std::unique_ptr<QFile> m_file;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
