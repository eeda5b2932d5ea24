#pragma once

// Lets the user choose, per aspect (name, audio settings, input, master gain), whether a DSP amplifier of
// the scenario or the device mapped to it wins, and hands the choice to the mapped device's sync.

#include "qel/store/kepenums.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace Qel {
class MappedAmplifier;
}

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace SyncDirection {
struct AspectRow;
struct Frame;
} // namespace SyncDirection

class KepSyncDialog : public QDialog
{
    Q_OBJECT
public:
    // The mapped device is not owned; it outlives the dialog's run.
    KepSyncDialog(Qel::MappedAmplifier *device, QWidget *parent = nullptr);
    ~KepSyncDialog() override;

    // Syncs in the chosen directions; only while the device is ready to sync (the button is disabled
    // otherwise, so that a closed dialog never reads as a sync that did not happen).
    void accept() override;

private:
    void onSyncStateChanged(Qel::Kep::SyncState state);
    void updateLabels();
    void updateEnabledState();
    void refetch();

    std::unique_ptr<SyncDirection::Frame> m_frame;
    std::unique_ptr<SyncDirection::AspectRow[]> m_rows;
    ZanGui::ExtendedBusyAnimation *m_busy;
    Qel::MappedAmplifier *m_device;
    QPushButton *m_refetchButton;
    QPushButton *m_okayButton;
    QPushButton *m_cancelButton;
};
