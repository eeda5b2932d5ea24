#pragma once

#include "zangui/widgets/glassoverlay.h"

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Qel {
class AbstractSyncManager;
}

namespace Zan {
class Device;
}

namespace ZanGui {

// The glass over a controller window while its device is out of step with the program: why, the
// progress of a sync, and the button that synchronises again, retries or takes the device over from
// another control unit. Shows the state it is made in; a device or sync manager that goes away leaves
// "No connection to" the device's last name and a disabled button.
class JcGlassOverlay : public GlassOverlay
{
    Q_OBJECT

public:
    // Neither is owned.
    JcGlassOverlay(Zan::Device *device, Qel::AbstractSyncManager *syncManager, QWidget *parent = nullptr);
    ~JcGlassOverlay() override;

    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *button() const { return m_button; }

public slots:
    void update();
    // fraction 0..1; the bar shows per cent, halves away from zero.
    void updateProgressBar(double fraction);

private:
    void onButtonClicked();
    void onPresetSyncStarted();
    void updateButtonEnabled();
    // The device's name while it lives, else the last one it had.
    QString deviceName();
    void showRow(const QString &text, bool progressShown, const QString &buttonText);
    void fitButton();

    QPointer<Zan::Device> m_device;
    QPointer<Qel::AbstractSyncManager> m_syncManager;
    QString m_lastName;
    QLabel *m_label;
    QProgressBar *m_progressBar;
    QPushButton *m_button;
};

} // namespace ZanGui
