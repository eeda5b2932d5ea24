#pragma once

// Covers the device editor's audio page while the shown object's DSP preset conflicts with its speaker
// definition, and offers to reset the DSP parameters.

#include "zangui/widgets/glassoverlay.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace Qel {
class DeviceObject;
}

class DeviceDspGlassOverlay : public ZanGui::GlassOverlay
{
    Q_OBJECT
public:
    explicit DeviceDspGlassOverlay(QWidget *parent = nullptr);

    // Follows the compatibility of that object (may be null: the overlay goes inactive).
    void setObject(Qel::DeviceObject *object);
    void updateState();

    QPushButton *resetButton() const { return m_resetButton; }

private:
    void onResetButtonClicked();

    QLabel *m_label = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPointer<Qel::DeviceObject> m_object;
};
