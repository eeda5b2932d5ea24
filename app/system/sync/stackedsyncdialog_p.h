#pragma once

#include "qel/store/kepenums.h"

#include <QDialog>

#include <memory>

namespace Qel {
class MappedAmplifier2;
class MappedSpeaker;
} // namespace Qel

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace SyncDirection {

struct AspectRow;
struct Frame;
struct StackedForm;

// The sync direction dialog of the two-page form for a mapped device that syncs its name and its audio
// settings (Mapped::sync(name, audio)): "Sync to Device" and "Sync from Device" sync both one way,
// "Perform Sync" in the directions chosen per aspect; only while the device is ready to sync (the
// buttons are disabled otherwise, so that a closed dialog never reads as a sync that did not happen).
// A family adds its rows and says what they show.
template <class Mapped>
class StackedDialog : public QDialog
{
public:
    ~StackedDialog() override;

    // Syncs in the chosen directions.
    void accept() override;

protected:
    // nAspects rows, of which nameRow and audioRow are the two the sync takes. The mapped device is not
    // owned; it outlives the dialog's run.
    StackedDialog(Mapped *device, int nAspects, int nameRow, int audioRow, QWidget *parent);
    // Sets up the frame and the form; the family's rows go between the two steps.
    void setUpFrame(const char *objectName, int width, int height);
    void setUpForm();
    // The buttons and the device's state connected, the labels and the enabled state shown.
    void finishSetUp();

    virtual void updateLabels() = 0;
    virtual void updateEnabledState() = 0;

    std::unique_ptr<Frame> m_frame;
    std::unique_ptr<StackedForm> m_form;
    std::unique_ptr<AspectRow[]> m_rows;
    ZanGui::ExtendedBusyAnimation *m_busy;
    Mapped *m_device;

private:
    void onSyncStateChanged(Qel::Kep::SyncState state);
    void syncAll(Qel::Kep::SyncDirection direction);

    int m_nameRow;
    int m_audioRow;
};

extern template class StackedDialog<Qel::MappedAmplifier2>;
extern template class StackedDialog<Qel::MappedSpeaker>;

} // namespace SyncDirection
