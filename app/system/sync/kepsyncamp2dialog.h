#pragma once

// Lets the user choose whether an Amp2 amplifier of the scenario (name, audio settings, preset library) or the device mapped to it wins: everything one way at once, or
// per aspect behind "Custom...". The choice goes to the mapped device's sync.

#include "app/system/sync/stackedsyncdialog_p.h"

class KepSyncAmp2Dialog : public SyncDirection::StackedDialog<Qel::MappedAmplifier2>
{
    Q_OBJECT
public:
    // The mapped device is not owned; it outlives the dialog's run.
    KepSyncAmp2Dialog(Qel::MappedAmplifier2 *device, QWidget *parent = nullptr);
    ~KepSyncAmp2Dialog() override;

private:
    void updateLabels() override;
    void updateEnabledState() override;
};
