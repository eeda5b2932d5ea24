#pragma once

#include "qel/sync/abstractsyncmanager.h"

#include <QDialog>

#include <memory>

class DeviceMeterWidget;
class QLabel;
class QLineEdit;
class QTextBrowser;

namespace Qel {
class DCRUniversal;
class DeviceTypeExpert;
} // namespace Qel

namespace Zan {
class Device;
}

namespace ZanGui {
class LedIndicator;
}

// The live view of one device: its meters, the state of the link, its self-diagnostics and a report on its
// DSPs. The device sends monitoring data only while the window is shown.
class SimpleMonitoringWindow : public QDialog
{
    Q_OBJECT

public:
    SimpleMonitoringWindow(Qel::AbstractSyncManager *syncManager, const Qel::DCRUniversal *dcr,
                           std::shared_ptr<const Qel::DeviceTypeExpert> expert, QWidget *parent = nullptr);
    ~SimpleMonitoringWindow() override;

    QString compileDspReport(const Zan::Device *device) const;
    DeviceMeterWidget *meters() const { return m_meters; }
    // The monitoring interest the window holds now (empty while hidden).
    const Qel::SyncInterest &interest() const { return m_interest; }

public slots:
    void updateTitle();
    void updateDiagnostics();
    void updateDspReport();
    void updateLinkStateLED();
    void onDeviceDataChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Zan::Device *device() const { return m_syncManager->device(); }

    Qel::AbstractSyncManager *m_syncManager;
    const Qel::DCRUniversal *m_dcr;
    std::shared_ptr<const Qel::DeviceTypeExpert> m_expert;
    Qel::SyncInterest m_interest;
    QLabel *m_heading;
    DeviceMeterWidget *m_meters;
    QTextBrowser *m_dspReport;
    ZanGui::LedIndicator *m_linkLed;
    QLineEdit *m_linkState;
    QTextBrowser *m_diagnostics;
};
