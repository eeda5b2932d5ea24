/*
 * Lets the user pick a sync direction for one mapped device. The derived class calls setUpFrame(),
 * fills m_rows, then calls setUpForm() and finishSetUp(). From then on the device's stateChanged
 * keeps the buttons current, and a click leads to one sync() on the device and closes the dialog,
 * provided the device is ReadyToSync at that moment.
 */
#include "app/system/sync/stackedsyncdialog_p.h"

#include "app/system/sync/syncdirectionframe_p.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/scenario/deviceobject.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

namespace SyncDirection {

template <class Mapped>
StackedDialog<Mapped>::StackedDialog(Mapped *device, int nAspects, int nameRow, int audioRow, QWidget *parent)
    : QDialog(parent)
    , m_frame(std::make_unique<Frame>())
    , m_form(std::make_unique<StackedForm>())
    , m_rows(std::make_unique<AspectRow[]>(size_t(nAspects)))
    , m_busy(makeBusyOverlay(this))
    , m_device(device)
    , m_nameRow(nameRow)
    , m_audioRow(audioRow)
{
    Q_ASSERT(device);
}

// Defaulted here, where Frame, StackedForm and AspectRow are complete types; the header only
// declares them, and unique_ptr cannot delete an incomplete type.
template <class Mapped>
StackedDialog<Mapped>::~StackedDialog() = default;

template <class Mapped>
void StackedDialog<Mapped>::setUpFrame(const char *objectName, int width, int height)
{
    setUpDialog(this, objectName, width, height);
    m_frame->setUp(this);
}

template <class Mapped>
void StackedDialog<Mapped>::setUpForm()
{
    m_form->setUp(this, *m_frame);
}

template <class Mapped>
void StackedDialog<Mapped>::finishSetUp()
{
    connect(m_device, &Qel::AbstractMappedDevice::stateChanged, this, &StackedDialog::onSyncStateChanged);
    // Both rows must be filled and grouped by now, since group() is null for an ungrouped button.
    // The lambda keeps a pointer into m_rows, which is never reallocated.
    for (int aspect : {m_nameRow, m_audioRow}) {
        AspectRow *row = &m_rows[aspect];
        connect(row->kep->group(), &QButtonGroup::buttonToggled, this, [row] { row->updateArrow(); });
    }
    connect(m_form->okayButton, &QPushButton::clicked, this, &StackedDialog::accept);
    connect(m_form->syncToButton, &QPushButton::clicked, this, [this] { syncAll(Qel::Kep::SyncDirection::ToDevice); });
    connect(m_form->syncFromButton, &QPushButton::clicked, this,
            [this] { syncAll(Qel::Kep::SyncDirection::ToApplication); });
    updateLabels();
    updateEnabledState();
}

template <class Mapped>
void StackedDialog<Mapped>::onSyncStateChanged(Qel::Kep::SyncState state)
{
    updateEnabledState();
    if (state == Qel::Kep::SyncState::ReadyToSync)
        updateLabels();
}

template <class Mapped>
void StackedDialog<Mapped>::accept()
{
    if (m_device->state() != Qel::Kep::SyncState::ReadyToSync)
        return;
    m_device->sync(m_rows[m_nameRow].direction(), m_rows[m_audioRow].direction());
    QDialog::accept();
}

template <class Mapped>
void StackedDialog<Mapped>::syncAll(Qel::Kep::SyncDirection direction)
{
    if (m_device->state() != Qel::Kep::SyncState::ReadyToSync)
        return;
    m_device->sync(direction, direction);
    // The base version, because this class's accept() would sync a second time, in the rows'
    // directions.
    QDialog::accept();
}

// The member definitions are visible only in this file, so another device type needs its own line
// here to link.
template class StackedDialog<Qel::MappedAmplifier2>;
template class StackedDialog<Qel::MappedSpeaker>;

} // namespace SyncDirection
