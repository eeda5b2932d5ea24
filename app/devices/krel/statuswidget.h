#pragma once

// The status bar of an amplifier's controller window: the link state, and the system state from the
// monitoring packets with the full system information a click away.

#include <QWidget>

class QLabel;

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

class SystemInfoDialog;

// "OK", the one condition that holds ("Protected", "Fan", "Temperature", "Voltage"), or "Warning" for
// two or more.
QString systemStateWord(bool protection, bool fan, bool temperature, bool voltage);

class StatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StatusWidget(Qel::SyncManagerAmp2 *syncManager, QWidget *parent = nullptr);
    ~StatusWidget() override;

    // Packets without the system status leave the state as it was.
    void displayMonitoringData(const Zan::MonitoringData &data);
    SystemInfoDialog *systemInfoDialog() const { return m_systemInfo; }

public slots:
    void updateLinkStateIndicator();

private:
    ZanGui::LedIndicator *m_linkIndicator;
    QLabel *m_linkLabel;
    ZanGui::LedIndicator *m_systemStateIndicator;
    QLabel *m_systemStateLabel;
    Qel::SyncManagerAmp2 *m_syncManager;
    SystemInfoDialog *m_systemInfo;
};

} // namespace KrelCon
