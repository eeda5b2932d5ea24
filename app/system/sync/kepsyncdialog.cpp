/*
 * Fills four rows with scenario values against device values and turns the side picked in each row
 * into one sync call. The constructor builds the rows and runs both update methods once; after
 * that the mapped device's stateChanged signal drives the dialog. A state change resets which
 * controls are usable, while the texts and row states are read again only on arrival at
 * ReadyToSync. Accepting passes the row directions to the mapped device; refetching asks it to
 * read the device's state anew.
 */
#include "app/system/sync/kepsyncdialog.h"

#include "app/common/deviceselectors.h"
#include "app/system/sync/syncdirectionframe_p.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/preset/designcomparison.h"
#include "qel/preset/deviceaudiodescription.h"
#include "qel/preset/deviceinputs.h"
#include "qel/preset/devicemastergain.h"
#include "qel/preset/pup.h"
#include "qel/scenario/amplifierobject.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using State = Qel::Kep::SyncState;
// The values serve twice: as indexes into m_rows and as bit positions in the array from
// areAreasInSync(). Reordering them would tie a row to another area's in-sync flag, so a new
// aspect has to fit the bit order as well.
enum Aspect { Name, Audio, Input, Gain, NAspects };

// What each state makes of the controls; the states not listed leave them as they are, but for
// "Perform Sync", which syncs only in ReadyToSync.
struct StateLook
{
    State state;
    bool okay;
    bool refetchShown;
    bool refetchEnabled;
    bool frame;
    bool busy;
};
// SyncLost is the one state in which the fetch button can be clicked. In FetchingState and Offline
// it stays visible but greyed, so the button does not vanish the moment a fetch starts.
constexpr StateLook Looks[] = {
    {State::Offline, false, true, false, false, false},
    {State::FetchingState, false, true, false, false, true},
    {State::ReadyToSync, true, false, false, true, false},
    {State::Syncing, false, false, false, false, false},
    {State::InSync, false, false, false, false, false},
    {State::SyncLost, false, true, true, false, false},
};

QString gainText(double db)
{
    return KepSyncDialog::tr("%1 dB").arg(QString::number(db, 'f', 1));
}

} // namespace

KepSyncDialog::KepSyncDialog(Qel::MappedAmplifier *device, QWidget *parent)
    : QDialog(parent)
    , m_frame(std::make_unique<SyncDirection::Frame>())
    , m_rows(std::make_unique<SyncDirection::AspectRow[]>(NAspects))
    , m_busy(SyncDirection::makeBusyOverlay(this))
    , m_device(device)
    , m_refetchButton(new QPushButton(tr("Fetch State From Device"), this))
    , m_okayButton(new QPushButton(tr("Perform Sync"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    Q_ASSERT(device);
    SyncDirection::setUpDialog(this, "KepSyncDialog", 478, 323);
    m_frame->setUp(this);
    m_rows[Name] = m_frame->addRow(1, QStringLiteral("name"), QStringLiteral("label"), tr("<b>Name</b>"), this);
    m_rows[Audio] = m_frame->addRow(2, QStringLiteral("audio"), QStringLiteral("label_4"), tr("<b>Audio Settings</b>"), this);
    m_rows[Input] = m_frame->addRow(3, QStringLiteral("input"), QStringLiteral("label_5"), tr("<b>Input</b>"), this);
    m_rows[Gain] = m_frame->addRow(4, QStringLiteral("gain"), QStringLiteral("label_11"), tr("<b>Master Gain</b>"), this);
    for (int aspect = 0; aspect < NAspects; ++aspect) {
        ZanGui::setStyleProperty(m_rows[aspect].kep, "fake_check", true);
        ZanGui::setStyleProperty(m_rows[aspect].device, "fake_check", true);
    }

    m_refetchButton->setObjectName(QStringLiteral("refetchButton"));
    m_okayButton->setObjectName(QStringLiteral("okayButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okayButton->setIcon(SyncDirection::icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    m_okayButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(m_frame->frame, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(m_refetchButton);
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_okayButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_device, &Qel::AbstractMappedDevice::stateChanged, this, &KepSyncDialog::onSyncStateChanged);
    for (int aspect = 0; aspect < NAspects; ++aspect) {
        // The lambda keeps this address, which holds because the array is allocated once at its
        // full size and is not replaced later.
        SyncDirection::AspectRow *row = &m_rows[aspect];
        connect(row->kep->group(), &QButtonGroup::buttonToggled, this, [row] { row->updateArrow(); });
    }
    connect(m_refetchButton, &QPushButton::clicked, this, &KepSyncDialog::refetch);
    connect(m_okayButton, &QPushButton::clicked, this, &KepSyncDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The state the device already has sends no signal, so the first fill is done by hand, after
    // the rows and buttons exist.
    updateLabels();
    updateEnabledState();
}

KepSyncDialog::~KepSyncDialog() = default;

// Enabling follows every state change, but the texts are reread only at ReadyToSync. During
// Syncing or after a loss the rows keep showing the values the user last chose between.
void KepSyncDialog::onSyncStateChanged(Qel::Kep::SyncState state)
{
    updateEnabledState();
    if (state == State::ReadyToSync)
        updateLabels();
}

void KepSyncDialog::updateLabels()
{
    const Qel::AmplifierObject *amp = m_device->databaseAmp();
    const Zan::Device *device = m_device->physicalDevice();
    const Zan::DPreset *preset = m_device->databasePreset();
    if (amp) {
        m_frame->devIcon->setPixmap(amp->icon().pixmap(SyncDirection::SyncIconSize, SyncDirection::SyncIconSize));
        m_rows[Name].kep->setText(amp->name());
        m_rows[Audio].kep->setText(Qel::Kep::audioDescription(preset));
        m_rows[Input].kep->setText(Qel::nameForUserInput(Zan::UserInputType(amp->dspUserInput())));
        m_rows[Gain].kep->setText(gainText(amp->dspMasterGain()));
    }
    if (device) {
        m_rows[Name].device->setText(device->name());
        m_rows[Audio].device->setText(Qel::deviceAudioDescription(device->presetListSyncer(), tr("(Unnamed Preset)")));
        m_rows[Input].device->setText(Qel::activeInputNameForDevice(device));
        // The device's gain is looked up through the description of the scenario's preset, so
        // without that preset the text is left alone.
        if (preset)
            m_rows[Gain].device->setText(gainText(Qel::gainAndMuteForDevice(device, preset->presetDescription()).second));
    }

    const QBitArray inSync = m_device->areAreasInSync();
    for (Aspect aspect : {Name, Audio, Gain}) {
        m_rows[aspect].setEnabled(!inSync.testBit(aspect));
        m_rows[aspect].setInSync(inSync.testBit(aspect));
    }
    // True when the device lists the input the scenario asks for. If not, the row is disabled even
    // though the two differ: with the input out of sync and missing on the device, the in-sync
    // test passes, inputAvailable is false, and setEnabled gets false.
    const bool inputAvailable =
        amp && device && Qel::availableInputIds(device->deviceData()).contains(Zan::UserInputType(amp->dspUserInput()));
    m_rows[Input].kep->setVisible(amp && Qel::Pup::hasSelectableInput(amp->basePreset()));
    m_rows[Input].setEnabled(!inSync.testBit(Input) && inputAvailable);
    ZanGui::setStyleProperty(m_rows[Input].kep, "fake_check", inputAvailable);
    m_rows[Input].setInSync(inSync.testBit(Input));
    // Arrows come last because enabling a row or marking it in sync need not toggle a button, and
    // only toggles reach the connection made in the constructor.
    for (int aspect = 0; aspect < NAspects; ++aspect)
        m_rows[aspect].updateArrow();
}

void KepSyncDialog::updateEnabledState()
{
    const State state = m_device->state();
    // Set outside the table so that states without an entry, Unmapped and Inconsistent, still
    // disable it.
    m_okayButton->setEnabled(state == State::ReadyToSync);
    for (const StateLook &look : Looks) {
        if (look.state != state)
            continue;
        m_refetchButton->setVisible(look.refetchShown);
        m_refetchButton->setEnabled(look.refetchEnabled);
        m_frame->frame->setEnabled(look.frame);
        m_busy->setBusy(look.busy);
    }
}

void KepSyncDialog::accept()
{
    if (m_device->state() != State::ReadyToSync)
        return;
    m_device->sync(m_rows[Name].direction(), m_rows[Audio].direction(), m_rows[Input].direction(),
                   m_rows[Gain].direction());
    QDialog::accept();
}

// The result of the call is not used; the dialog reacts to the state changes that follow.
void KepSyncDialog::refetch()
{
    m_device->refetchState([this](const Zan::Device *device) { return Kos::askIfDeviceTakeOver(device, this); });
}
