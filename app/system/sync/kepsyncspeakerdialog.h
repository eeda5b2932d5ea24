#pragma once

// Lets the user choose whether a beam-steering loudspeaker system of the scenario (name, audio settings) or the device mapped to it wins: everything one way at once, or
// per aspect behind "Custom...". The choice goes to the mapped device's sync.

#include "app/system/sync/stackedsyncdialog_p.h"

class KepSyncSpeakerDialog : public SyncDirection::StackedDialog<Qel::MappedSpeaker>
{
    Q_OBJECT
public:
    // The mapped device is not owned; it outlives the dialog's run.
    KepSyncSpeakerDialog(Qel::MappedSpeaker *device, QWidget *parent = nullptr);
    ~KepSyncSpeakerDialog() override;

private:
    void updateLabels() override;
    void updateEnabledState() override;
};
