/*
 * Shows how one scenario object stands with its physical device and offers the actions on that
 * link: identify, sync, detach, and pick, save or repair presets. init() has to come first, as it
 * supplies the mapper on which the lookups rest; setObject() then moves the signal connections to
 * the new object and its mapped device. Those signals lead to update(), which applies the table
 * row for the current state and refreshes the dependent controls. Saving a preset runs
 * asynchronously, from the name field through an upload request to a finish or failure handler.
 */
#include "app/system/sync/kepsyncwidget.h"

#include "app/common/deviceselectors.h"
#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/sync/bsachanneltestdialog.h"
#include "app/system/sync/identifydevicedialog.h"
#include "app/system/sync/kepsyncamp2dialog.h"
#include "app/system/sync/kepsyncdialog.h"
#include "app/system/sync/kepsyncspeakerdialog.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/diagnosticmsgs.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetnamevalidator.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/popupexplicationicon.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using State = Qel::Kep::SyncState;
using Scheme = Zan::IconColourScheme;
constexpr int BlinkPeriodMs = 1000;
const Zan::TIAddr PresetName{Zan::DeviceTag, Zan::NameTag};

// Names roles, not colours: colourOf() asks the style for the colour each time, so the table below
// holds nothing that depends on a style being present.
enum class Led { Background, OutOfSync, Syncing, InSync };
// What each state shows; -1 leaves the sync button as it is.
struct StateLook
{
    State state;
    const char *label;          // null: the progress bar with progressFormat
    const char *progressFormat;
    Led led;
    // Without a value the LED is steady; with one it alternates between led and this, as
    // ReadyToSync does between the Syncing and InSync colours.
    std::optional<Led> blinkTo;
    const char *toolTip;
    // 0 disables and 1 enables. Only Unmapped uses -1, where the button stack shows the identify
    // page and the sync button is out of sight.
    int syncButton;
    bool shown;
    bool actions;
};
// The texts are only marked for translation here and translated on use, because the table is built
// at static initialisation, before a translator can be installed. update() finds its row by the
// state field, so the order of the rows is free.
const StateLook Looks[] = {
    {State::Unmapped, QT_TRANSLATE_NOOP("KepSyncWidget", "Not Identified"), nullptr, Led::Background, std::nullopt,
     QT_TRANSLATE_NOOP("KepSyncWidget", "Object is not associated to a physical device"), -1, false, false},
    {State::Offline, QT_TRANSLATE_NOOP("KepSyncWidget", "Offline"), nullptr, Led::OutOfSync, std::nullopt,
     QT_TRANSLATE_NOOP("KepSyncWidget", "Physical device associated with this object is unreachable"), 0, false, false},
    {State::Inconsistent, QT_TRANSLATE_NOOP("KepSyncWidget", "Inconsistent"), nullptr, Led::Background, Led::OutOfSync,
     QT_TRANSLATE_NOOP("KepSyncWidget",
                       "Object state is inconsistent\nwith the physical device found\nand cannot be synchronised"),
     0, true, false},
    {State::FetchingState, nullptr, QT_TRANSLATE_NOOP("KepSyncWidget", "Communicating..."), Led::Syncing, std::nullopt,
     QT_TRANSLATE_NOOP("KepSyncWidget", "Communicating with device..."), 0, true, false},
    {State::ReadyToSync, QT_TRANSLATE_NOOP("KepSyncWidget", "Ready to Sync"), nullptr, Led::Syncing, Led::InSync,
     QT_TRANSLATE_NOOP("KepSyncWidget",
                       "Connection to the physical device is established.\nClick \"Sync\" to synchronise."),
     1, true, true},
    {State::Syncing, nullptr, QT_TRANSLATE_NOOP("KepSyncWidget", "Syncing..."), Led::Syncing, std::nullopt,
     QT_TRANSLATE_NOOP("KepSyncWidget", "Syncing state with physical device..."), 0, true, false},
    {State::InSync, QT_TRANSLATE_NOOP("KepSyncWidget", "In Sync"), nullptr, Led::InSync, std::nullopt,
     QT_TRANSLATE_NOOP("KepSyncWidget", "In sync with state of physical device"), 0, true, true},
    {State::SyncLost, QT_TRANSLATE_NOOP("KepSyncWidget", "Out of Sync"), nullptr, Led::OutOfSync, Led::Syncing,
     QT_TRANSLATE_NOOP("KepSyncWidget",
                       "Synchronisation to physical device has been lost.\nClick \"Sync\" to re-establish."),
     1, true, true},
};

// Returns an invalid colour when there is no style instance to ask. The return after the switch
// covers a value outside the enum.
QColor colourOf(Led led)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    if (!style)
        return QColor();
    switch (led) {
    case Led::Background:
        return style->meterBackground();
    case Led::OutOfSync:
        return style->linkIndicatorOutOfSync();
    case Led::Syncing:
        return style->linkIndicatorSyncing();
    case Led::InSync:
        return style->linkIndicatorInSync();
    }
    return QColor();
}

QIcon icon(const QString &name, Scheme scheme)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(name, scheme) : QIcon();
}

// The context has to match the one given to QT_TRANSLATE_NOOP in the table, or the lookup finds
// nothing and the source text appears.
QString trWidget(const char *text)
{
    return QCoreApplication::translate("KepSyncWidget", text);
}

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A page of a stack whose layout holds the widgets, without margins.
template <class Layout>
QWidget *page(QStackedWidget *stack, const char *name, const char *layoutName, std::initializer_list<QWidget *> widgets)
{
    auto *made = named(new QWidget, name);
    auto *layout = named(new Layout(made), layoutName);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // Layout and stack take over parenthood: widgets made without a parent become children of the
    // page, and the page a child of the stack. A page's index is its place in the order of calls,
    // which the setCurrentIndex() calls elsewhere count on: for the state display, 0 is the label
    // and 1 the progress bar.
    stack->addWidget(made);
    return made;
}

} // namespace

// Builds the controls without connecting their actions; clicks on the buttons lead nowhere until
// init() has run. Widgets created here without a parent get theirs when page() places them.
KepSyncWidget::KepSyncWidget(QWidget *parent)
    : QFrame(parent)
    , m_manageAction(new QAction(tr("Manage User Presets..."), this))
    , m_channelTestAction(new QAction(tr("Test Channels..."), this))
    , m_validator(new Qel::UserPresetNameValidator(this))
    , m_channelTest(new BsaChannelTestDialog(this))
    , m_led(named(new ZanGui::LedIndicator(this), "connectionLED"))
    , m_stateDisplay(named(new QStackedWidget(this), "stateDisplay"))
    , m_stateLabel(named(new QLineEdit, "stateLabel"))
    , m_progressBar(named(new QProgressBar, "progressBar"))
    , m_buttonStack(named(new QStackedWidget(this), "buttonStack"))
    , m_identifyButton(named(new QPushButton(tr("Identify...")), "identifyButton"))
    , m_syncButton(named(new QPushButton(tr("Sync")), "syncButton"))
    , m_detachButton(named(new QPushButton(tr("Detach")), "detachButton"))
    , m_diagnosticIcon(named(new ZanGui::PopUpExplicationIcon(this), "diagnosticIcon"))
    , m_presetSelectorStack(named(new QStackedWidget(this), "presetSelectorStack"))
    , m_presetSelector(named(new QComboBox, "presetSelector"))
    , m_inconsistentListLabel(named(new QLabel(tr("<a href=\"#\">Repair</a> preset lib")), "inconsistentListLabel"))
    , m_newPresetButton(named(new QPushButton(tr("Save"), this), "newPresetButton"))
    , m_menuButton(named(new QPushButton(this), "menuButton"))
    , m_presetUploadStack(named(new QStackedWidget(this), "presetUploadStack"))
    , m_presetAddingLineEdit(named(new QLineEdit, "presetAddingLineEdit"))
    , m_presetUploadProgressBar(named(new QProgressBar, "presetUploadProgressBar"))
{
    setObjectName(QStringLiteral("KepSyncWidget"));
    setFrameShape(QFrame::Box);
    resize(424, 134);
    auto *grid = named(new QGridLayout(this), "gridLayout");
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setContentsMargins(6, 6, 6, 6);

    m_led->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_led->setMinimumSize(24, 24);
    m_stateLabel->setReadOnly(true);
    m_stateLabel->setMaxLength(20);
    m_stateLabel->setMinimumWidth(100);
    m_stateLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_progressBar->setAlignment(Qt::AlignCenter);
    page<QHBoxLayout>(m_stateDisplay, "labelPage", "horizontalLayout_4", {m_stateLabel});
    page<QHBoxLayout>(m_stateDisplay, "progressPage", "horizontalLayout_5", {m_progressBar});
    page<QHBoxLayout>(m_buttonStack, "unmappedPage", "horizontalLayout_2", {m_identifyButton});
    page<QHBoxLayout>(m_buttonStack, "mappedPage", "horizontalLayout_3", {m_syncButton, m_detachButton});
    m_diagnosticIcon->setText(QStringLiteral("W"));
    m_diagnosticIcon->setPixmap(icon(QStringLiteral("warning32"), Scheme::Table).pixmap(20, 20));
    page<QVBoxLayout>(m_presetSelectorStack, "pageSelector", "verticalLayout_3", {m_presetSelector});
    QWidget *warning = page<QHBoxLayout>(m_presetSelectorStack, "pagePresetInconsistentWarning", "horizontalLayout",
                                         {m_inconsistentListLabel});
    warning->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    m_inconsistentListLabel->setProperty("isAlert", true);
    m_newPresetButton->setToolTip(tr("save current KEP state to new preset on device"));
    m_menuButton->setToolTip(tr("more..."));
    m_menuButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *menu = new QMenu(m_menuButton);
    menu->addAction(m_manageAction);
    menu->addAction(m_channelTestAction);
    m_menuButton->setMenu(menu);
    m_presetAddingLineEdit->setPlaceholderText(tr("Enter a preset name"));
    m_presetAddingLineEdit->setValidator(m_validator);
    m_presetAddingLineEdit->installEventFilter(this);
    ZanGui::registerLineEditForStyleUpdate(m_presetAddingLineEdit);
    m_presetUploadProgressBar->setFormat(tr("Uploading Preset: %p%"));
    m_presetUploadProgressBar->setAlignment(Qt::AlignCenter);
    page<QVBoxLayout>(m_presetUploadStack, "pagePresetName", "verticalLayout", {m_presetAddingLineEdit});
    page<QVBoxLayout>(m_presetUploadStack, "pageUpload", "verticalLayout_2", {m_presetUploadProgressBar});

    grid->addWidget(m_led, 0, 0);
    grid->addWidget(m_stateDisplay, 0, 1, 1, 2);
    grid->addWidget(m_buttonStack, 0, 3, 1, 2);
    grid->addWidget(m_diagnosticIcon, 1, 0);
    grid->addWidget(m_presetSelectorStack, 1, 1, 1, 2);
    grid->addWidget(m_newPresetButton, 1, 3);
    grid->addWidget(m_menuButton, 1, 4);
    grid->addWidget(m_presetUploadStack, 2, 0, 1, 5);

    m_identifyButton->setIcon(icon(QStringLiteral("attach32"), Scheme::Button));
    m_syncButton->setIcon(icon(QStringLiteral("exchange32"), Scheme::Button));
    m_detachButton->setIcon(icon(QStringLiteral("detach32"), Scheme::Button));
    m_newPresetButton->setIcon(icon(QStringLiteral("plus32"), Scheme::Button));
    m_menuButton->setIcon(icon(QStringLiteral("gear32"), Scheme::Button));
    m_manageAction->setIcon(icon(QStringLiteral("smile32"), Scheme::Table));
    m_channelTestAction->setIcon(icon(QStringLiteral("linedpapercheck32"), Scheme::Table));
    m_led->setBrush(colourOf(Led::Background));
    m_presetUploadStack->hide();
}

KepSyncWidget::~KepSyncWidget() = default;

// To be called once with a non-null model; the assertion guards this in debug builds only. A
// second call would double the button connections, and one click would run each action twice.
void KepSyncWidget::init(Qel::SystemConnectedDevicesModel *model)
{
    Q_ASSERT(model && !m_model);
    m_model = model;
    m_mapper = model->mapper();
    connect(m_mapper, &Qel::DeviceMapper::availableDevicesChanged, this, &KepSyncWidget::updateIdentifyEnabledState);
    connect(m_identifyButton, &QPushButton::clicked, this, &KepSyncWidget::runDeviceIdentification);
    connect(m_syncButton, &QPushButton::clicked, this, &KepSyncWidget::onSyncClicked);
    connect(m_detachButton, &QPushButton::clicked, this, &KepSyncWidget::onDetachClicked);
    connect(m_newPresetButton, &QPushButton::clicked, this, &KepSyncWidget::startPresetInsertion);
    // Looks the device up when triggered, so the action needs no new connection when the object
    // changes.
    connect(m_manageAction, &QAction::triggered, this, [this] { emit upmRequestedForDevice(currentDevice()); });
    connect(m_channelTestAction, &QAction::triggered, this, &KepSyncWidget::openChannelTest);
    connect(m_presetAddingLineEdit, &QLineEdit::editingFinished, this, &KepSyncWidget::onPresetNameEditingFinished);
    connect(m_presetSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &KepSyncWidget::onPresetSelected);
    connect(m_inconsistentListLabel, &QLabel::linkActivated, this, [this] { emit deviceDoctorRequested(currentDevice()); });
}

// Null without a mapper or an object; the two lookups below keep the same rule.
Qel::AbstractMappedDevice *KepSyncWidget::mappedDevice() const
{
    return m_mapper && m_object ? m_mapper->mappedDevice(m_object) : nullptr;
}

Zan::Device *KepSyncWidget::currentDevice() const
{
    return m_mapper && m_object ? m_mapper->physicalDeviceForObject(m_object) : nullptr;
}

Qel::AbstractSyncManager *KepSyncWidget::currentSyncer() const
{
    return m_mapper && m_object ? m_mapper->syncerForObject(m_object) : nullptr;
}

void KepSyncWidget::setObject(Qel::DeviceObject *object)
{
    if (object == m_object)
        return;
    // The old connections go while the members still point to the old senders. Disconnecting by
    // receiver also removes the lambdas, since they were connected with this as context.
    if (m_object)
        disconnect(m_object, nullptr, this, nullptr);
    if (m_mapped)
        disconnect(m_mapped, nullptr, this, nullptr);
    m_object = object;
    // Depends on m_object, so it has to follow the assignment above.
    m_mapped = mappedDevice();
    connectObject();
    update();
}

void KepSyncWidget::connectObject()
{
    if (!m_object)
        return;
    // These two fields and the component type below are the changes after which the search for a
    // compatible device is repeated; other edits are ignored.
    connect(m_object, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
        if (key == Qel::CalcField::NComponentsWoBaseframe || key == Qel::CalcField::BaseSetup)
            updateIdentifyEnabledState();
    });
    if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(m_object.data()))
        connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this, [this](const QString &key) {
            if (key == Qel::ComponentField::ComponentType)
                updateIdentifyEnabledState();
        });
    if (!m_mapped)
        return;
    connect(m_mapped, &Qel::AbstractMappedDevice::stateChanged, this, &KepSyncWidget::update);
    // Progress arrives as a fraction and is rounded to whole per cent: 0.426 becomes 43.
    connect(m_mapped, &Qel::AbstractMappedDevice::syncProgressed, this,
            [this](double p) { m_progressBar->setValue(int(std::lround(p * 100))); });
    connect(m_mapped, &Qel::AbstractMappedDevice::deviceMappingChanged, this, &KepSyncWidget::update);
    // A change of the preset list can make it consistent or not, which decides both the selector's
    // page and whether selecting and saving are allowed.
    connect(m_mapped, &Qel::AbstractMappedDevice::phDevPresetStateChanged, this, [this] {
        updatePresetSelector();
        updatePresetListDependentControlsEnabledState();
    });
    connect(m_mapped, &Qel::AbstractMappedDevice::phDevDataChanged, this, &KepSyncWidget::updateDiagnosticDisplay);
    connect(m_mapped, &Qel::AbstractMappedDevice::linkStateChanged, this,
            &KepSyncWidget::updatePresetListDependentControlsEnabledState);
}

// Hides QWidget::update(), so a call on this type refreshes the displayed state instead of
// scheduling a repaint. The state is read from the mapper on each call rather than taken from the
// signal; without a mapper it counts as Unmapped.
void KepSyncWidget::update()
{
    const Zan::Device *device = currentDevice();
    // Done before the early return, so that without an object the validator no longer refers to an
    // earlier device.
    m_validator->setDevice(device ? device->presetListSyncer() : nullptr);
    if (!m_object) {
        m_led->setBrush(colourOf(Led::Background));
        m_led->setToolTip(QString());
        return;
    }
    const State state = m_mapper ? m_mapper->stateForDevice(m_object) : State::Unmapped;
    for (const StateLook &look : Looks) {
        if (look.state != state)
            continue;
        if (look.label) {
            m_stateDisplay->setCurrentIndex(0);
            m_stateLabel->setText(trWidget(look.label));
        } else {
            m_stateDisplay->setCurrentIndex(1);
            // Clears the bar left by an earlier run; the formats in the table have no %p, so the
            // percentage does not appear as text.
            m_progressBar->setValue(0);
            m_progressBar->setFormat(trWidget(look.progressFormat));
        }
        if (look.blinkTo)
            m_led->setBlinkingColor(colourOf(look.led), colourOf(*look.blinkTo), BlinkPeriodMs);
        else
            m_led->setBrush(colourOf(look.led));
        m_led->setToolTip(trWidget(look.toolTip));
        m_stateDisplay->setToolTip(trWidget(look.toolTip));
        if (look.syncButton >= 0)
            m_syncButton->setEnabled(look.syncButton == 1);
        m_presetSelectorStack->setVisible(look.shown);
        m_menuButton->setVisible(look.shown);
        m_newPresetButton->setVisible(look.shown);
        // Nothing in update() shows this row again; only startPresetInsertion() does.
        if (!look.shown)
            m_presetUploadStack->hide();
        m_manageAction->setEnabled(look.actions);
        m_channelTestAction->setEnabled(look.actions);
    }
    m_buttonStack->setCurrentIndex(state == State::Unmapped ? 0 : 1);
    updateIdentifyEnabledState();
    updatePresetSelector();
    updateDiagnosticDisplay();
    updatePresetListDependentControlsEnabledState();
}

// The tooltip explains the button either way: enabled, it says what a click does; disabled, it
// lists the model ids of the DSPs the object expects. Without an object the previous tooltip
// stays.
void KepSyncWidget::updateIdentifyEnabledState()
{
    const bool enabled = m_mapper && m_object && m_mapper->hasUnmappedDeviceCompatibleWith(m_object);
    m_identifyButton->setEnabled(enabled);
    if (enabled)
        m_identifyButton->setToolTip(tr("Identify with a physical device found in the network"));
    else if (m_object)
        m_identifyButton->setToolTip(tr("Expecting DSPs:") + ZanGui::toHtmlUl(m_object->deviceSpecMini().fullModelIds()));
}

void KepSyncWidget::updatePresetListDependentControlsEnabledState()
{
    const Qel::AbstractSyncManager *syncer = currentSyncer();
    // Requires the list to be both in sync and consistent. The null tests come before the use of
    // each pointer, so a missing syncer gives false.
    const bool usable = syncer
                        && syncer->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList)
                               == Qel::AbstractSyncManager::LinkState::InSync
                        && syncer->presetListSyncer() && syncer->presetListSyncer()->presetList().isConsistent();
    const State state = m_mapper && m_object ? m_mapper->stateForDevice(m_object) : State::Unmapped;
    m_presetSelector->setEnabled(usable);
    // Saving needs a fitting state on top of a usable list: during Syncing the selector can be
    // enabled while Save is not.
    m_newPresetButton->setEnabled(usable && (state == State::ReadyToSync || state == State::InSync || state == State::SyncLost));
    // An open name entry closes; an upload under way keeps its display.
    if (!usable && m_presetAddingLineEdit->isVisibleTo(this))
        m_presetUploadStack->hide();
}

void KepSyncWidget::updatePresetSelector()
{
    const Zan::Device *device = currentDevice();
    if (!device || !device->presetListSyncer())
        return;
    if (!device->presetListSyncer()->presetList().isConsistent()) {
        // Page 1 holds the repair link in place of the selector, so no preset can be picked from a
        // list that is not consistent.
        m_presetSelectorStack->setCurrentIndex(1);
        return;
    }
    m_presetSelectorStack->setCurrentIndex(0);
    JovSharedUi::updatePresetSelector(device, m_presetSelector);
}

void KepSyncWidget::onPresetSelected(int index)
{
    Qel::AbstractSyncManager *syncer = currentSyncer();
    // An index of -1, as when the box is emptied, yields an invalid QVariant, which fails the
    // conversion test and selects nothing.
    const QVariant data = m_presetSelector->itemData(index, Qt::UserRole);
    if (syncer && data.canConvert<Zan::PresetInfoList::Index>())
        syncer->selectPresetByIdx(data.value<Zan::PresetInfoList::Index>());
}

void KepSyncWidget::updateDiagnosticDisplay()
{
    const Zan::Device *device = currentDevice();
    const bool shown = device && device->deviceData().diagnosticState() != 0;
    m_diagnosticIcon->setVisible(shown);
    if (shown)
        m_diagnosticIcon->setExplanation(Qel::diagnosticMsgHtml(device));
}

void KepSyncWidget::runDeviceIdentification()
{
    if (!m_model || !m_object)
        return;
    IdentifyDeviceDialog dialog(m_model, m_object, this);
    dialog.exec();
}

void KepSyncWidget::onSyncClicked()
{
    Qel::AbstractMappedDevice *mapped = mappedDevice();
    if (!mapped)
        return;
    // After a loss the device's state is fetched anew before a dialog opens, and a false return
    // ends the action without one. The order of the two conditions matters: in ReadyToSync the
    // first is false, so refetchState() is not called at all.
    if (mapped->state() == State::SyncLost
        && !mapped->refetchState([this](const Zan::Device *device) { return Kos::askIfDeviceTakeOver(device, this); }))
        return;
    // Each kind of mapped device has its own dialog, run modally on the stack with the device
    // passed as a borrowed pointer. KepSyncDialog can open while a fetch is still running, since
    // it follows the device's state itself.
    if (auto *amp = qobject_cast<Qel::MappedAmplifier *>(mapped)) {
        KepSyncDialog dialog(amp, this);
        dialog.exec();
    } else if (auto *speaker = qobject_cast<Qel::MappedSpeaker *>(mapped)) {
        KepSyncSpeakerDialog dialog(speaker, this);
        dialog.exec();
    } else if (auto *amp2 = qobject_cast<Qel::MappedAmplifier2 *>(mapped)) {
        KepSyncAmp2Dialog dialog(amp2, this);
        dialog.exec();
    } else {
        qCCritical(lcApp) << "Unsupported device type";
    }
}

void KepSyncWidget::onDetachClicked()
{
    // Clearing the stored id is all that happens here; the display changes only when the object or
    // the mapped device signals it.
    if (m_object)
        m_object->setNull(Qel::DspField::UniqueId);
}

void KepSyncWidget::openChannelTest()
{
    // Passes null when there is no mapped device or when it is not a MappedSpeaker, since
    // qobject_cast yields null in both cases.
    m_channelTest->showForSpeaker(qobject_cast<Qel::MappedSpeaker *>(mappedDevice()));
}

// The suggested name is selected as a whole, so typing replaces it and Return accepts it. Page 0
// has to be set again, because an earlier upload leaves the stack on its progress page.
void KepSyncWidget::startPresetInsertion()
{
    m_presetUploadStack->setCurrentIndex(0);
    m_presetUploadStack->show();
    m_presetAddingLineEdit->setText(Qel::Pup::dateTimeBasedPresetNamingSuggestion());
    m_presetAddingLineEdit->setFocus();
    m_presetAddingLineEdit->selectAll();
}

bool KepSyncWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_presetAddingLineEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Hiding the row takes the focus from the field, which can emit editingFinished; the
        // visibility test in that handler then keeps the cancelled name from being uploaded.
        // Returning true stops Escape here, so that an enclosing dialog does not close on it.
        m_presetUploadStack->hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void KepSyncWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    emit resized();
}

// Return and loss of focus both end up here, so leaving the field with a valid name also starts
// the upload. isVisibleTo() asks only whether the field is hidden within this widget, not whether
// the window itself is on screen.
void KepSyncWidget::onPresetNameEditingFinished()
{
    if (!m_presetAddingLineEdit->isVisibleTo(this) || !m_object) {
        m_presetUploadStack->hide();
        return;
    }
    const QString name = m_presetAddingLineEdit->text();
    qCDebug(lcApp) << "Uploading Preset" << name;
    Zan::Device *device = currentDevice();
    Zan::DPreset *preset = m_object->preset();
    Qel::AbstractSyncManager *syncer = currentSyncer();
    if (!device || !preset || !syncer)
        return;
    // The object carries the new name; a failed upload gives it back its old one, so that it is never
    // named after a preset the device does not hold.
    const QVariant previousName = preset->readValue(PresetName);
    // Written before the clone is taken, so that the uploaded copy carries the new name.
    preset->writeValue(PresetName, name, false);
    m_presetUploadProgressBar->setValue(0);
    m_presetUploadStack->setCurrentIndex(1);
    // The syncer receives its own copy, so edits to the object during the upload do not reach the
    // data being sent.
    Zan::AbstractRequest *request = syncer->submitNewPreset(std::unique_ptr<Zan::DPreset>(preset->clone()));
    connect(request, &Zan::AbstractRequest::progressed, this,
            [this](double p) { m_presetUploadProgressBar->setValue(int(std::lround(p * 100))); });
    connect(request, &Zan::AbstractRequest::finished, this, [this] { m_presetUploadStack->hide(); });
    // The upload can outlast the selection or the object itself. The failure handler therefore
    // keeps the object and device it began with, rather than reading m_object, and the guarded
    // pointers turn null if either is deleted.
    const QPointer<Qel::DeviceObject> object = m_object;
    const QPointer<Zan::Device> guardedDevice = device;
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, object, guardedDevice, request, previousName, name](Zan::AbstractRequest::FailureReason reason) {
                // Restores the old name only if the new one still stands. With "A" saved as "B", a
                // failure brings back "A"; if the object was renamed "C" meanwhile, "C" stays.
                if (object && object->preset() && object->preset()->readValue(PresetName).toString() == name)
                    object->preset()->writeValue(PresetName, previousName, false);
                reportUploadFailure(guardedDevice, request, reason);
            });
}

// Closes the progress row for every reason but reports only the three named ones; any other ends
// silently. A device deleted during the upload leaves the name empty in the texts.
void KepSyncWidget::reportUploadFailure(Zan::Device *device, const Zan::AbstractRequest *request, int reason)
{
    m_presetUploadStack->hide();
    const QString deviceName = device ? device->name() : QString();
    QString paragraph;
    switch (reason) {
    case Zan::AbstractRequest::Rejected:
        paragraph = tr("<p>Request was rejected by \"%1\" (error code %2)</p>").arg(deviceName).arg(request->error().code());
        break;
    case Zan::AbstractRequest::TimedOut:
        paragraph = tr("<p>Request to \"%1\" timed out</p>").arg(deviceName);
        break;
    case Zan::AbstractRequest::ProcessingError:
        paragraph = tr("<p>Unexpected Error</p>");
        break;
    default:
        return;
    }
    Prompter::Box box;
    box.icon = Prompter::Icon::Critical;
    box.title = tr("Failed Uploading Preset to \"%1\"").arg(deviceName);
    box.text = tr("<h3>Failed Uploading Preset to \"%1\":</h3>").arg(deviceName) + paragraph;
    box.buttons = {{tr("Close"), Prompter::Role::Reject}};
    Prompter::current().show(this, box);
}
