#pragma once

// Lets the user choose whether a beam-steering loudspeaker system of the scenario (name, audio settings) or the device mapped to it wins: everything one way at once, or
// per aspect behind "Custom...". The choice goes to the mapped device's sync.

#include "qel/store/kepenums.h"

#include <QDialog>

#include <memory>

namespace Qel {
class MappedSpeaker;
}

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace SyncDirection {
struct AspectRow;
struct Frame;
struct StackedForm;
} // namespace SyncDirection

class KepSyncSpeakerDialog : public QDialog
{
    Q_OBJECT
public:
    // The mapped device is not owned; it outlives the dialog's run.
    KepSyncSpeakerDialog(Qel::MappedSpeaker *device, QWidget *parent = nullptr);
    ~KepSyncSpeakerDialog() override;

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
    Qel::MappedSpeaker *m_device;
};
