/*
 * Shows the name and audio settings of a loudspeaker system beside those of its mapped device, and
 * narrows the choice when the device's preset cannot be read. The base class supplies the frame,
 * the rows and the form, so this code only builds two rows and decides what each side shows and
 * allows.
 */
#include "app/system/sync/kepsyncspeakerdialog.h"

#include "app/system/sync/syncdirectionframe_p.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/preset/deviceaudiodescription.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "zan/devices/device.h"
#include "zangui/scaling/widgethelpers.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

namespace {

enum Aspect { Name, Audio, NAspects };

} // namespace

KepSyncSpeakerDialog::KepSyncSpeakerDialog(Qel::MappedSpeaker *device, QWidget *parent)
    : StackedDialog(device, NAspects, Name, Audio, parent)
{
    setUpFrame("KepSyncSpeakerDialog", 444, 181);
    m_rows[Name] = m_frame->addRow(1, QStringLiteral("name"), QStringLiteral("label"), tr("<b>Name</b>"), this);
    m_rows[Audio] = m_frame->addRow(2, QStringLiteral("audio"), QStringLiteral("label_4"), tr("<b>Audio Settings</b>"), this);
    for (int aspect = 0; aspect < NAspects; ++aspect) {
        ZanGui::setStyleProperty(m_rows[aspect].kep, "fake_check", true);
        ZanGui::setStyleProperty(m_rows[aspect].device, "fake_check", true);
    }
    setUpForm();
    finishSetUp();
}

KepSyncSpeakerDialog::~KepSyncSpeakerDialog() = default;

void KepSyncSpeakerDialog::updateLabels()
{
    const Qel::BeamLoudspeakerSystemObject *speaker = m_device->databaseSpeaker();
    const Zan::Device *device = m_device->physicalDevice();
    const bool readable = m_device->isDevicePresetReadable();
    if (speaker) {
        m_frame->devIcon->setPixmap(speaker->icon().pixmap(SyncDirection::SyncIconSize, SyncDirection::SyncIconSize));
        m_rows[Name].kep->setText(speaker->name());
    }
    if (device)
        m_rows[Name].device->setText(device->name());
    m_rows[Audio].kep->setText(tr("(UI State)"));
    // Readability is decided first, so a missing device reaches the description call, as a null
    // syncer, only when the preset counts as readable.
    m_rows[Audio].device->setText(
        readable ? Qel::deviceAudioDescription(device ? device->presetListSyncer() : nullptr, tr("(Unnamed Preset)"))
                 : tr("(Not Readable)"));

    const bool nameInSync = m_device->isNameInSync();
    const bool presetInSync = m_device->isPresetInSync();
    m_rows[Name].setEnabled(!nameInSync);
    m_rows[Name].setInSync(nameInSync);
    // The two sides are enabled separately because an unreadable device preset must block only its
    // own side: out of sync and unreadable leaves the scenario side enabled and the device side
    // disabled.
    m_rows[Audio].kep->setEnabled(!presetInSync);
    m_rows[Audio].device->setEnabled(!presetInSync && readable);
    m_rows[Audio].setInSync(presetInSync);
    // A device preset that cannot be read is never the source of the audio settings.
    if (!readable)
        m_rows[Audio].kep->setChecked(true);
    ZanGui::setStyleProperty(m_rows[Audio].device, "fake_check", readable);
    // Arrows are redrawn after the forced choice above, so that they can show it.
    for (int aspect = 0; aspect < NAspects; ++aspect)
        m_rows[aspect].updateArrow();
}

void KepSyncSpeakerDialog::updateEnabledState()
{
    // The form gets the readability too, since the state alone does not tell whether the device
    // can be a source.
    m_form->applyState(m_device->state(), m_device->isDevicePresetReadable(), *m_frame, m_busy);
}
