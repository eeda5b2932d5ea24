#pragma once

// Lets the user choose whether an Amp2 amplifier of the scenario (name, audio settings, preset library) or the device mapped to it wins: everything one way at once, or
// per aspect behind "Custom...". The choice goes to the mapped device's sync.

#include "qel/store/kepenums.h"

#include <QDialog>

#include <memory>

namespace Qel {
class MappedAmplifier2;
}

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace SyncDirection {
struct AspectRow;
struct Frame;
struct StackedForm;
} // namespace SyncDirection

class KepSyncAmp2Dialog : public QDialog
{
    Q_OBJECT
public:
    // The mapped device is not owned; it outlives the dialog's run.
    KepSyncAmp2Dialog(Qel::MappedAmplifier2 *device, QWidget *parent = nullptr);
    ~KepSyncAmp2Dialog() override;

    // Syncs in the chosen directions; only while the device is ready to sync (the buttons are disabled
    // otherwise, so that a closed dialog never reads as a sync that did not happen).
    void accept() override;

private:
    void onSyncStateChanged(Qel::Kep::SyncState state);
    void updateLabels();
    void updateEnabledState();
    void syncAll(Qel::Kep::SyncDirection direction);

    std::unique_ptr<SyncDirection::Frame> m_frame;
    std::unique_ptr<SyncDirection::StackedForm> m_form;
    std::unique_ptr<SyncDirection::AspectRow[]> m_rows;
    ZanGui::ExtendedBusyAnimation *m_busy;
    Qel::MappedAmplifier2 *m_device;
};
