/*
 * Lets the user choose, for preset library, name and audio settings, which side wins when an
 * amplifier and its scenario object differ. The constructor builds one row of two radio buttons
 * per aspect, updateLabels() fills them from the mapped amplifier and locks what is in sync or not
 * transferable, and updateEnabledState() passes the connection state to the form. The base class
 * supplies the mapped device, the frame and the rows.
 */
#include "app/system/sync/kepsyncamp2dialog.h"

#include "app/common/kepconfig.h"
#include "app/system/sync/syncdirectionframe_p.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/preset/deviceaudiodescription.h"
#include "qel/scenario/amplifier2object.h"
#include "zan/devices/device.h"
#include "zangui/scaling/widgethelpers.h"

#include <QBitArray>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

namespace {

using PresetState = Qel::MappedAmplifier2::PhysicalPresetState;
// The values index m_rows and NAspects is their count, so they must stay contiguous from 0.
enum Aspect { PresetLib, Name, Audio, NAspects };

} // namespace

KepSyncAmp2Dialog::KepSyncAmp2Dialog(Qel::MappedAmplifier2 *device, QWidget *parent)
    : StackedDialog(device, NAspects, Name, Audio, parent)
{
    setUpFrame("KepSyncAmp2Dialog", 444, 182);
    // The preset library's buttons are in no group: the only ungrouped ones in the frame, they exclude
    // each other by themselves.
    m_rows[PresetLib] = m_frame->addRow(1, QStringLiteral("presetLib"), QStringLiteral("label_5"),
                                        tr("<b>Preset Lib</b>"), this, false);
    m_rows[Name] = m_frame->addRow(2, QStringLiteral("name"), QStringLiteral("label"), tr("<b>Name</b>"), this);
    m_rows[Audio] = m_frame->addRow(3, QStringLiteral("audio"), QStringLiteral("label_4"), tr("<b>Audio Settings</b>"), this);
    setUpForm();

    // The connection keeps this pointer into m_rows, so the rows must not be moved in memory
    // afterwards.
    SyncDirection::AspectRow *lib = &m_rows[PresetLib];
    connect(lib->kep, &QRadioButton::toggled, this, [lib] { lib->updateArrow(); });
    finishSetUp();
}

KepSyncAmp2Dialog::~KepSyncAmp2Dialog() = default;

void KepSyncAmp2Dialog::updateLabels()
{
    const Qel::Amplifier2Object *amp = m_device->databaseAmp();
    const Zan::Device *device = m_device->physicalDevice();
    const PresetState presetState = m_device->physicalPresetState();
    // Amplifier object and physical device may each be null; the texts that depend on them are
    // then left as they were.
    if (amp) {
        m_frame->devIcon->setPixmap(amp->icon().pixmap(SyncDirection::SyncIconSize, SyncDirection::SyncIconSize));
        m_rows[Name].kep->setText(amp->name());
    }
    if (device)
        m_rows[Name].device->setText(device->name());
    m_rows[Audio].kep->setText(tr("(UI State)"));
    QRadioButton *audioDevice = m_rows[Audio].device;
    switch (presetState) {
    case PresetState::Usable:
        audioDevice->setText(
            Qel::deviceAudioDescription(device ? device->presetListSyncer() : nullptr, tr("(Unnamed Preset)")));
        audioDevice->setToolTip(QString());
        break;
    case PresetState::Unreadable:
        audioDevice->setText(tr("(Not Readable)"));
        audioDevice->setToolTip(QString());
        break;
    case PresetState::MissingSpeakerPresets:
        audioDevice->setText(tr("(Not Usable in %1)").arg(Config::Kep::ModuleName));
        audioDevice->setToolTip(tr("Cannot be imported because of missing Speaker Definitions"));
        break;
    }
    m_rows[PresetLib].device->setText(m_device->presetLibVersionTxtDevice());
    m_rows[PresetLib].kep->setText(m_device->presetLibVersionTxtKep());

    const QBitArray inSync = m_device->areAreasInSync();
    const bool nameInSync = inSync.testBit(Qel::MappedAmplifier2::NameArea);
    const bool audioInSync = inSync.testBit(Qel::MappedAmplifier2::PresetArea);
    const bool libInSync = inSync.testBit(Qel::MappedAmplifier2::PresetLibArea);
    m_rows[Name].setEnabled(!nameInSync);
    m_rows[Name].setInSync(nameInSync);
    ZanGui::setStyleProperty(m_rows[Name].kep, "fake_check", nameInSync);
    // The two buttons are set separately because the device side has a further condition. With
    // differing audio and an unreadable preset, the scenario side is enabled and the device side
    // is not.
    m_rows[Audio].kep->setEnabled(!audioInSync);
    audioDevice->setEnabled(!audioInSync && presetState == PresetState::Usable);
    m_rows[Audio].setInSync(audioInSync);
    ZanGui::setStyleProperty(m_rows[Audio].kep, "fake_check", audioInSync);
    m_rows[PresetLib].kep->setEnabled(!libInSync);
    // The library version on the device is shown for comparison but can never be chosen as the
    // source, so the other button is always the checked one.
    m_rows[PresetLib].device->setEnabled(false);
    m_rows[PresetLib].setInSync(libInSync);
    m_rows[PresetLib].kep->setChecked(true);
    ZanGui::setStyleProperty(m_rows[PresetLib].device, "fake_check", libInSync);
    // A device preset that cannot be read or used is never the source of the audio settings.
    if (presetState != PresetState::Usable)
        m_rows[Audio].kep->setChecked(true);
    // Done last, after the checks above have settled; setChecked() on a button that is already
    // checked sends no toggled signal that could refresh the arrow.
    for (int aspect = 0; aspect < NAspects; ++aspect)
        m_rows[aspect].updateArrow();
}

void KepSyncAmp2Dialog::updateEnabledState()
{
    // The flag is true only if the device's preset is usable and its preset library is up to date;
    // one of the two is not enough.
    m_form->applyState(m_device->state(),
                       m_device->physicalPresetState() == PresetState::Usable && m_device->isPresetLibUpToDate(),
                       *m_frame, m_busy);
}
