/*
 * Shows one device of the scenario at a time and lets the user edit it in a tool box whose pages
 * depend on the kind of device. A selection in the header arrives in setObjectInternal, which
 * binds the helpers and signals to the new object; updateUiStructure then gives the sub-editors
 * their object and collects in a UiStructure what is to be visible, and setUiStructure applies it.
 * Later changes come back through onObjectChanged and the preset's signals, each refreshing just
 * the affected part. While the manager reloads, selection and structure updates are skipped.
 */
#include "app/system/deviceeditor/deviceeditor.h"

#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/deviceeditor/deviceeditor_p.h"
#include "app/system/deviceeditor/devicedspglassoverlay.h"
#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/devicewarninglistmodel.h"
#include "app/system/deviceeditor/dsppreseteditor.h"
#include "app/system/deviceeditor/filtersetselectormodel.h"
#include "app/system/kit/objecteditorheader.h"
#include "app/system/kit/syncstatedelegate.h"
#include "app/system/kit/systemsetuplistmodel.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/clustercomponenteditor.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/singlespeakereditor.h"
#include "app/system/rigging/speakergroupeditordsp.h"
#include "app/system/rigging/speakergroupeditorsimulation.h"
#include "app/system/rigging/speakergroupeditorspeaker.h"
#include "app/system/rigging/speakergroupmemberlistmodel.h"
#include "app/system/sync/kepdevicepresetlibrarywidget.h"
#include "app/system/sync/kepsyncwidget.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/inputselectormodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/filtermodelnovirtualmatrix.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/eq/eqgui.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/input/validators.h"
#include "zangui/scaling/scaler.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBox>

namespace {

// The model column of the devices' names.
constexpr int NameColumn = 2;
// Limit handed to the name validator, which updateUiStructure puts on the header only for devices
// with a DSP; for others it takes the validator off.
constexpr int MaxNameLength = 32;

QIcon styleIcon(const char *name, Zan::IconColourScheme scheme)
{
    // Without a style instance the result is an empty icon, so the widgets still work, only
    // without a picture.
    ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), scheme) : QIcon();
}

} // namespace

// The manager, the connected devices and the configuration must not be null. The simulation, the
// EQ plot and the window factory may be: their connections are then left out, and without the
// factory the channel buttons are disabled.
DeviceEditor::DeviceEditor(Qel::ScenarioDbManager *manager, Qel::SystemConnectedDevicesModel *connectedDevices,
                           Qel::ScenarioConfiguration *configuration, DeviceActionManager *actionManager,
                           Qel::Simulation *simulation, ZanGui::EqGui *eqPlot, const AbstractConWindowFactory *windowFactory,
                           QList<QAction *> headerActions, QWidget *parent)
    : QWidget(parent), d(std::make_unique<DeviceEditorPrivate>())
{
    Q_ASSERT(manager && connectedDevices && configuration);
    d->manager = manager;
    d->devices = manager->part<Qel::DevicesModel>();
    Q_ASSERT(d->devices);
    d->objects = new Qel::FilterModelNoVirtualMatrix(d->devices, this);
    d->simulation = simulation;
    d->configuration = configuration;
    d->mapper = connectedDevices->mapper();
    d->windowFactory = windowFactory;
    d->connector = new WidgetModelConnector(this);
    d->warningModel = new DeviceWarningListModel(this);
    d->inputModel = new Qel::InputSelectorModel(this);
    d->filtersetModel = new FiltersetSelectorModel(this);
    d->memberModel = new SpeakerGroupMemberListModel(d->mapper, this);
    d->setupModel = new SystemSetupListModel(manager->part<Qel::SpeakerLibrary>(), this);
    d->nameValidator = new ZanGui::NameValidator(MaxNameLength, this);

    // Has to run before anything that uses the form's widgets: the overlay and the group pages
    // take pageDsp and toolBox as parents, and the connector binds the boxes created here.
    d->buildForm(this);
    d->overlay = new DeviceDspGlassOverlay(d->pageDsp);
    d->groupDspPage = new SpeakerGroupEditorDsp(manager, d->toolBox);
    d->groupSpeakerPage = new SpeakerGroupEditorSpeaker(actionManager, manager, d->toolBox);
    d->groupSimulationPage = new SpeakerGroupEditorSimulation(manager, d->toolBox);
    // The tag names a page's section independently of the page itself. openSection reports it and
    // setUiStructure looks for it, so the open section can carry over from one kind of device to
    // another whose page bears the same tag.
    const std::pair<QWidget *, const char *> groupPages[] = {
        {d->groupDspPage, "audio"}, {d->groupSpeakerPage, "hw"}, {d->groupSimulationPage, "sim"}};
    for (const auto &page : groupPages) {
        page.first->hide();
        page.first->setProperty("tag", QLatin1String(page.second));
    }
    // Until the structure takes them in, the pages are loose children of the tool box.
    for (QWidget *page : {d->pageDsp, d->pagePreset, d->pageSpeaker, d->pageSubsystem, d->pageRouting})
        page->hide();
    d->beamButtonSteer->setIcon(styleIcon("wand32", Zan::IconColourScheme::Button));
    d->autoEqButton->setIcon(styleIcon("wand32", Zan::IconColourScheme::Button));
    d->beamDialog = new BeamsteeringDialog(manager, this);

    d->cloneAction = new QAction(tr("Clone Current Device"), this);
    // The list was passed by value, so the clone action joins only this copy, which goes to the
    // header at the end of the constructor.
    headerActions.append(d->cloneAction);
    d->warningList->setItemDelegate(new ZanGui::HtmlDelegate(d->warningList));
    // The aliasing constructor with an empty owner gives a shared_ptr that points to the facade
    // but never deletes it. The facade must therefore outlive the copies of this pointer.
    d->builtInFacade = std::shared_ptr<Qel::DsdDddFacade>(std::shared_ptr<void>(), configuration->dsdDddFacadeBuiltInLib());
    d->dspPresetEditor->init(windowFactory, d->mapper, d->builtInFacade, manager->scenario());
    d->riggingSubEditor->init(actionManager, manager);
    d->routingEditor->init(manager);
    d->presetLibWidget->init(manager->part<Qel::PresetsSystemModel>(), d->mapper);
    d->warningList->setModel(d->warningModel);
    initSamplerateSelector();
    if (auto *autoEqs = manager->part<Qel::AutoEqsModel>()) {
        d->subsystemBox->setModel(autoEqs);
        d->subsystemBox->setModelColumn(1);
    }
    d->filtersetSelector->setModel(d->filtersetModel);
    d->setupBox->setModel(d->setupModel);

    // Ties each field key to its widget. These bindings are made once and stay; setObjectInternal
    // only changes the object behind them.
    WidgetModelConnector *c = d->connector;
    c->add(Qel::LsField::PosX, d->xBox);
    c->add(Qel::LsField::PosY, d->yBox);
    c->add(Qel::LsField::PosZ, d->zBox);
    c->add(Qel::LsField::DirPhi, d->phiBox);
    c->add(Qel::LsField::Gain, d->gainBox);
    c->add(Qel::LsField::IsMute, d->muteButton);
    c->add(Qel::LsField::IsSolo, d->soloButton);
    c->add(Qel::LsField::AutoEqId, d->subsystemBox);
    c->addReadonly(Qel::CalcField::SystemTypeName, d->systemTypeDisplay);
    c->addReadonly(Qel::CalcField::DeviceType, d->typeDisplay);
    c->add(Qel::CalcField::BaseSetup, d->setupBox);
    c->add(Qel::CalcField::Filterset, d->filtersetSelector);
    c->add(Qel::DspField::MasterGain, d->dspGainBox);
    c->add(Qel::DspField::UserInput, d->dspInputSelector);
    updateFilterStateLed();

    d->syncWidget->init(connectedDevices);
    d->dspInputSelector->setModel(d->inputModel);
    d->groupMemberList->setModel(d->memberModel);
    new SyncStateDelegate(d->groupMemberList, QSize(12, 12));

    connect(d->cloneAction, &QAction::triggered, this, &DeviceEditor::cloneCurrentDevice);
    connect(d->warningModel, &QAbstractItemModel::modelReset, this, &DeviceEditor::updateWarningListVisibility);
    connect(d->basePresetSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceEditor::onBasePresetSelectorChanged);
    connect(d->header, &ObjectEditorHeader::objectSelected, this, &DeviceEditor::onObjectSelected);
    connect(d->header, &ObjectEditorHeader::removeRequested, this, [this] {
        // A removal takes the whole system with its components, routing and open dialogs: asked first.
        if (d->object
            && Prompter::current().confirmDestructive(this, tr("Remove Device"),
                                                      tr("Remove \"%1\" and everything it holds from the scenario?")
                                                          .arg(d->object->name().toHtmlEscaped()),
                                                      tr("Remove")))
            d->object->remove();
    });
    // The scenario's own library model comes first; the configuration's model serves only when the
    // manager has none.
    QAbstractItemModel *library = manager->part<Qel::SpeakerLibraryModel>();
    if (!library)
        library = configuration->speakerLibraryModel();
    if (library)
        connect(library, &QAbstractItemModel::modelReset, this, [this] {
            // After a library reset a system's definition may have appeared or gone, so the
            // structure is worked out again, including the missing-definition notice, before the
            // type selectors are refreshed.
            updateUiStructure();
            d->riggingSubEditor->forceUpdateTypeSelectors();
        });
    // A newly added device is shown at once; when several rows arrive together, it is the first of
    // them.
    connect(d->objects, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) { d->header->setCurrentRow(first); });
    connect(manager, &Qel::ScenarioDbManager::modelsReloaded, this, [this] {
        // During the reload setObjectInternal returned without doing anything, so the last row is
        // selected now and its object is passed on explicitly, without relying on the header to
        // report a changed row.
        d->header->setCurrentRow(d->objects->rowCount() - 1);
        setObjectInternal(qobject_cast<Qel::DeviceObject *>(d->header->currentObject()));
    });
    if (simulation) {
        connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this, &DeviceEditor::updateHeadroomValue);
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &DeviceEditor::updateHeadroomValue);
    }
    connect(d->dspPresetEditor, &DspPresetEditor::currentEqChanged, this, &DeviceEditor::currentEqChanged);
    connect(d->dspPresetEditor, &DspPresetEditor::autoEqDialogRequested, this,
            &DeviceEditor::triggerOpeningAutoEqForCurrentSpeaker);
    connect(d->groupDspPage, &SpeakerGroupEditorDsp::uiStateChanged, this, &DeviceEditor::currentEqChanged);
    connect(d->groupDspPage, &SpeakerGroupEditorDsp::autoEqDialogRequested, this, &DeviceEditor::autoEqDialogRequested);
    connect(d->groupSimulationPage, &SpeakerGroupEditorSimulation::autoEqDialogRequested, this,
            &DeviceEditor::autoEqDialogRequested);
    connect(d->groupDspPage, &SpeakerGroupEditorDsp::simulationTabRequested, this, &DeviceEditor::switchToSimulationTab);
    // Hovering is linked both ways: an element hovered in the preset editor is highlighted in the
    // plot, and one hovered in the plot is marked in the current EQ model.
    if (eqPlot) {
        connect(d->dspPresetEditor, &DspPresetEditor::eqElementHovered, eqPlot, &ZanGui::EqGui::setHighlightEq);
        connect(eqPlot, &ZanGui::EqGui::eqHovered, this, &DeviceEditor::onEqGuiHovered);
    }
    connect(d->beamButtonSteer, &QPushButton::clicked, this, &DeviceEditor::runBeamsteeringDialog);
    connect(d->autoEqButton, &QPushButton::clicked, this, &DeviceEditor::triggerOpeningAutoEqForCurrentSpeaker);
    connect(d->configInputButton, &QPushButton::clicked, this, &DeviceEditor::runInputConfigDialog);
    connect(d->configOutputButton, &QPushButton::clicked, this, &DeviceEditor::runOutputConfigDialog);
    connect(d->addChannelButton, &QPushButton::clicked, this, &DeviceEditor::runAddChannelDialog);
    // Without the controller windows the logical-channel dialogs are not in this build: say so.
    if (!windowFactory) {
        for (QPushButton *button : {d->configInputButton, d->configOutputButton, d->addChannelButton}) {
            button->setEnabled(false);
            button->setToolTip(moduleAbsentText(tr("Controller Windows")));
        }
    }
    connect(d->syncWidget, &KepSyncWidget::upmRequestedForDevice, this, &DeviceEditor::upmRequestedForDevice);
    connect(d->syncWidget, &KepSyncWidget::deviceDoctorRequested, this, &DeviceEditor::deviceDoctorRequested);
    connect(d->presetLibWidget, &KepDevicePresetLibraryWidget::deviceDoctorRequested, this,
            &DeviceEditor::deviceDoctorRequested);
    connect(d->syncWidget, &KepSyncWidget::resized, this, &DeviceEditor::updateDspGlassOverlayOffset);
    connect(d->toolBox, &QToolBox::currentChanged, this, &DeviceEditor::updateToolBoxIcons);
    // Follows the connection of objectSelected, so that a row selected from here on reaches
    // onObjectSelected.
    d->header->init(d->connector, d->objects, NameColumn, headerActions);

    // Brings the form into a consistent state even if no device has been selected so far.
    updateWarningListVisibility();
    updateUiStructure();
    updateHeadroomValue();
}

// Defined here because the unique_ptr needs the complete DeviceEditorPrivate to delete it, and the
// private header is included in this source file.
DeviceEditor::~DeviceEditor() = default;

// With no page in the tool box, the section last asked for is returned, so a caller that stores it
// doesn't lose the preference while no device is shown.
QString DeviceEditor::openSection() const
{
    const QWidget *page = d->toolBox->currentWidget();
    return page ? page->property("tag").toString() : d->preferredSection;
}

void DeviceEditor::setOpenSection(const QString &tag)
{
    // Remembered even if no page has this tag at the moment: updateUiStructure falls back on it
    // when the tool box has no current page.
    d->preferredSection = tag;
    for (int i = 0; i < d->toolBox->count(); ++i)
        if (d->toolBox->widget(i)->property("tag").toString() == tag)
            d->toolBox->setCurrentIndex(i);
}

void DeviceEditor::selectObject(Qel::DeviceObject *object)
{
    // Goes through the header rather than setting the object directly, so that the header's
    // selection and the editor stay in step.
    d->header->setCurrentRow(d->objects->rowForObject(object));
}

QObject *DeviceEditor::currentObject() const
{
    return d->object.data();
}

// The group test comes first because a group's EQ model belongs to its own page, not to the preset
// editor. A device without a DSP yields null, which callers must expect.
ZanGui::AbstractTreeTableModel *DeviceEditor::currentEq() const
{
    if (qobject_cast<Qel::SpeakerGroupObject *>(d->object.data()))
        return d->groupDspPage->eqModel();
    if (hasDsp())
        return d->dspPresetEditor->currentEqModel();
    return nullptr;
}

QString DeviceEditor::currentEqName() const
{
    if (auto *group = qobject_cast<Qel::SpeakerGroupObject *>(d->object.data())) {
        if (!group->get(Qel::CalcField::EqSyncState).toBool())
            return QLatin1String("");
        return tr("%1: EQ").arg(group->name());
    }
    if (hasDsp())
        return d->object->name() + QStringLiteral(": ") + d->dspPresetEditor->currentEqName();
    return QString();
}

std::shared_ptr<const Zan::FirFilter> DeviceEditor::currentFir() const
{
    // A cached result of updateCurrentFir, which runs when the shown object changes, when its
    // preset changes and when the value of the first input's FIR changes.
    return d->currentFir;
}

// Ids count from 0, so 0 is a DSP as well; a negative id means that there is none.
bool DeviceEditor::hasDsp() const
{
    return d->object && d->object->dspId() >= 0;
}

Qel::AmplifierObject *DeviceEditor::ampObject() const
{
    return qobject_cast<Qel::AmplifierObject *>(d->object.data());
}

void DeviceEditor::onObjectSelected(int row)
{
    setObjectInternal(d->objects->deviceObject(row));
}

void DeviceEditor::setObjectInternal(Qel::DeviceObject *object)
{
    // Nothing is bound during a reload; the handler of modelsReloaded selects an object again once
    // it has finished.
    if (d->manager->isReloading())
        return;
    // These four get the object even when it is the one already shown; the more costly rebinding
    // further on is skipped in that case.
    d->connector->setObject(object);
    d->warningModel->setDevice(object);
    d->overlay->setObject(object);
    d->syncWidget->setObject(object && object->dspId() >= 0 ? object : nullptr);
    if (object == d->object.data())
        return;

    // Must happen while d->object is still the old object, because its preset is reached through
    // it. Otherwise the old device and preset would keep refreshing an editor that shows another
    // one, and selecting them again would connect everything twice.
    if (d->object) {
        disconnect(d->object.data(), nullptr, this, nullptr);
        if (Zan::DPreset *preset = d->object->preset())
            disconnect(preset, nullptr, this, nullptr);
    }
    d->object = object;
    if (object) {
        connect(object, &Qel::AbstractPersistentObject::somethingChanged, this, &DeviceEditor::onObjectChanged);
        updateDspsView();
        if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(object))
            connect(beam, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this, &DeviceEditor::updateDspsView);
        if (Zan::DPreset *preset = object->preset())
            connectPreset(preset);
        if (auto *group = qobject_cast<Qel::SpeakerGroupObject *>(object)) {
            connect(group, &Qel::SpeakerGroupObject::mayBeDisplayedInPlotChanged, this,
                    &DeviceEditor::deviceMayBeDisplayedInPlotChanged);
        } else {
            // A transient selection group goes once a real object is shown.
            QTimer::singleShot(0, d->devices, [devices = d->devices] { devices->dropTransientSelection(); });
        }
    }
    // From here on d->object is the new object, or null, and these functions read it from there,
    // so they can't run before the assignment.
    updateCurrentFir();
    updateUiStructure();
    updateHeadroomValue();
    updateDspGlassOverlayOffset();
    if (object && object->preset()) {
        updateAddChannelButtonState();
        updateSrSelector();
    }
    // Sent last, so that receivers asking for the current EQ, its name or the FIR get those of the
    // new object.
    emit showingObject(object);
    emit deviceMayBeDisplayedInPlotChanged();
}

// Picks the smallest refresh for the changed key. Changed group members need the whole structure,
// since they decide which group pages appear; a key not named here refreshes only the model
// display.
void DeviceEditor::onObjectChanged(const QString &key)
{
    if (key == Qel::DspField::UserPreset) {
        updatePresetSelection();
        updateInputSelection();
    } else if (key == Qel::DspField::UniqueId) {
        updateSetupSelectionEnabled();
    } else if (key == QLatin1String("m2m.members")) {
        updateUiStructure();
    } else if (key == Qel::CalcField::FilterStateEff) {
        updateFilterStateLed();
    } else {
        updateDspsView();
    }
}

// Connects with this editor as context, which lets setObjectInternal drop all of it with one
// disconnect when another object is shown.
void DeviceEditor::connectPreset(Zan::DPreset *preset)
{
    connect(preset, &Zan::DPreset::presetChanged, this, [this] {
        updateCurrentFir();
        updateAddChannelButtonState();
        updateSrSelector();
    });
    // Only a change directly under a device node matters, so the last step of the parent's address
    // is tested. The check for an empty address must come first, as last() needs an element.
    connect(preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
        if (!parent.isEmpty() && parent.last().first == Zan::DeviceTag) {
            updateAddChannelButtonState();
            updateSrSelector();
        }
    });
    // The FIR is compared by its full address, so only that of input 0 counts, while a sample rate
    // is recognised by its last step wherever it sits in the tree.
    connect(preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &address) {
        if (address == Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::FirTag})
            updateCurrentFir();
        if (!address.isEmpty() && address.last().first == Zan::SampleRateTag)
            updateSrSelectorValue();
    });
}

void DeviceEditor::updateUiStructure()
{
    if (d->manager->isReloading())
        return;
    d->header->updateEnabledStates();
    UiStructure s;
    // Noted before any page is taken out, since removing the current page makes the tool box move
    // on to another. With the tag \"sim\" noted, for example, setUiStructure reopens whichever
    // page of the new set carries \"sim\".
    if (QWidget *page = d->toolBox->currentWidget())
        s.currentTag = page->property("tag").toString();
    if (s.currentTag.isEmpty())
        s.currentTag = d->preferredSection;
    Qel::DeviceObject *object = d->object.data();
    if (!object) {
        setUiStructure(s);
        return;
    }
    auto *group = qobject_cast<Qel::SpeakerGroupObject *>(object);
    if (group && group->isEmpty()) {
        // Nothing of the object shown before may stay bound: its pages would edit it under the group's
        // header.
        d->memberModel->setObject(group);
        d->dspPresetEditor->setPreset(nullptr);
        d->presetLibWidget->setDevice(nullptr);
        d->routingEditor->setObject(nullptr);
        d->riggingSubEditor->setObject(nullptr);
        d->singleSpeakerEditor->setObject(nullptr);
        d->clusterSubEditor->setObject(nullptr);
        setUiStructure(s);
        return;
    }
    s.cloneEnabled = object->isCloneable();
    d->routingEditor->setObject(object);
    // Both pages start from the DSP alone; a loudspeaker system without a definition loses audio
    // control again further on but keeps the preset library.
    const bool dsp = object->dspId() >= 0;
    s.audioControl = s.presetLibrary = dsp;
    if (dsp) {
        d->header->setNameValidator(d->nameValidator);
        d->dspPresetEditor->setDevice(object);
        d->presetLibWidget->setDevice(object);
    } else {
        d->header->setNameValidator(nullptr);
    }

    if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(object)) {
        const Qel::SpeakerSystemDescription description = system->description();
        // An empty id means that no speaker definition was found for the system. The notice is
        // shown and the speaker and simulation pages are not requested, as they would have no
        // description to work from.
        if (description.id.isEmpty()) {
            s.audioControl = false;
            s.cloneEnabled = false;
            s.missingDefinition = true;
            setUiStructure(s);
            return;
        }
        if (description.hasFiltersets()) {
            s.filtersetVisible = true;
            // The rules choose the filterset.
            s.filtersetEnabled = !description.hasFiltersetRules();
        }
        s.speaker = s.simulation = true;
        // A beam-steered system gets the beam group in place of the input routing page and the
        // speaker gain box.
        const bool beam = system->hasBeamsteering();
        s.inputRouting = s.speakerGain = !beam;
        s.beamGroup = beam;
        d->dspsLabel->setVisible(dsp);
        d->dspsView->setVisible(dsp);
        d->dspPresetEditor->setMinimumHeight(ZanGui::Scaler(this).px(200));

        // Categories 1 and 4 use the cluster editor, 2 the single speaker editor and any other
        // value the rigging editor. Category 4, for example, shows the cluster editor, and 3 falls
        // through to rigging.
        const int category = system->systemCategory();
        QWidget *shown = category == 1 || category == 4 ? static_cast<QWidget *>(d->clusterSubEditor)
                         : category == 2                ? static_cast<QWidget *>(d->singleSpeakerEditor)
                                                        : static_cast<QWidget *>(d->riggingSubEditor);
        d->setupLabel->setVisible(shown != d->singleSpeakerEditor);
        d->setupBox->setVisible(shown != d->singleSpeakerEditor);
        d->speakerStack->setCurrentWidget(shown);
        // Only the editor on show holds the system; the other two are given null, so that they
        // don't keep working on a system shown elsewhere.
        d->riggingSubEditor->setObject(shown == d->riggingSubEditor ? system : nullptr);
        d->singleSpeakerEditor->setObject(shown == d->singleSpeakerEditor ? system : nullptr);
        d->clusterSubEditor->setObject(shown == d->clusterSubEditor ? system : nullptr);
        {
            // Refilling the model can move the combo box's current index. With its signals
            // blocked, that isn't taken for a choice made by the user.
            const QSignalBlocker blockFiltersets(d->filtersetSelector);
            d->filtersetModel->setSpeakerSystem(description);
        }
        {
            const QSignalBlocker blockSetups(d->setupBox);
            d->setupModel->setSpeakerSystem(description);
        }
        updateSetupSelectionEnabled();
    } else if (group) {
        s.groupMemberList = true;
        d->memberModel->setObject(group);
        d->groupDspPage->setObject(group);
        d->groupSimulationPage->setObject(group);
        d->groupSpeakerPage->setObject(group);
        const QVector<Qel::LoudspeakerSystemObject *> members = group->members();
        // all_of is true for an empty range, so without this check a group with no members would
        // get the audio page. With DSP ids 3, 5 and -1 the group gets the speaker and simulation
        // pages but no audio control.
        if (!members.isEmpty()) {
            s.groupAudioControl = std::all_of(members.begin(), members.end(),
                                              [](const Qel::LoudspeakerSystemObject *m) { return m->dspId() >= 0; });
            s.groupSpeaker = s.groupSimulation = true;
        }
    } else if (qobject_cast<Qel::Amplifier2Object *>(object)) {
        s.logicalChannelRow = true;
    } else {
        // The same preset editor serves all devices, so its minimum height is set anew for each
        // kind: 400 here, against 200 for a loudspeaker system, both scaled.
        d->dspPresetEditor->setMinimumHeight(ZanGui::Scaler(this).px(400));
        s.amplifierRow = true;
        updatePresetSelection();
        updateInputSelection();
    }
    setUiStructure(s);
    updateToolBoxIcons();
    // Runs after the combo boxes have their new models, which were filled with signals blocked, so
    // that the bound widgets show the object's values again.
    d->connector->updateUi();
    updateFilterStateLed();
}

void DeviceEditor::setUiStructure(const UiStructure &s)
{
    const struct
    {
        QWidget *page;
        bool shown;
        const char *title;
    } pages[] = {
        {d->pageDsp, s.audioControl, QT_TR_NOOP("Audio Control")},
        {d->pagePreset, s.presetLibrary, QT_TR_NOOP("Preset Library")},
        {d->pageSpeaker, s.speaker, QT_TR_NOOP("Speaker")},
        {d->pageSubsystem, s.simulation, QT_TR_NOOP("Simulation")},
        {d->pageRouting, s.inputRouting, QT_TR_NOOP("Input Routing")},
        {d->groupDspPage, s.groupAudioControl, QT_TR_NOOP("Audio Control")},
        {d->groupSpeakerPage, s.groupSpeaker, QT_TR_NOOP("Speaker")},
        {d->groupSimulationPage, s.groupSimulation, QT_TR_NOOP("Simulation")},
    };
    // Counts only the pages shown, in table order, which makes it the right insertion position
    // whatever was in the tool box before. With audio, speaker and simulation shown but no preset
    // library, they get 0, 1 and 2; if the library is wanted later, it is inserted at 1, before
    // the speaker page.
    int index = 0;
    for (const auto &page : pages) {
        if (page.shown)
            insertIntoToolboxIfNotInside(page.page, index++, tr(page.title));
        else
            removeFromToolboxIfInside(page.page);
    }
    d->cloneAction->setEnabled(s.cloneEnabled);
    d->missingDsdLabel->setVisible(s.missingDefinition);
    d->gainBox->setVisible(s.speakerGain);
    d->speakerGainLabel->setVisible(s.speakerGain);
    d->beamGroup->setVisible(s.beamGroup);
    d->filtersetSelector->setVisible(s.filtersetVisible);
    d->filtersetSelector->setEnabled(s.filtersetEnabled);
    d->ampWidget->setVisible(s.amplifierRow);
    d->amp2Widget->setVisible(s.logicalChannelRow);
    d->groupMemberList->setVisible(s.groupMemberList);
    // Inserting and removing pages may have changed the current one, so the noted section is
    // opened again. If no page bears its tag, the tool box keeps its own choice.
    for (int i = 0; i < d->toolBox->count(); ++i) {
        if (d->toolBox->widget(i)->property("tag").toString() == s.currentTag) {
            d->toolBox->setCurrentIndex(i);
            break;
        }
    }
}

// A page already inside stays untouched, so it keeps its scroll area; taking it out and in again
// on every update would rebuild that.
void DeviceEditor::insertIntoToolboxIfNotInside(QWidget *page, int index, const QString &title)
{
    if (d->toolBox->indexOf(page) < 0)
        d->toolBox->insertItem(index, page, QIcon(), title);
}

void DeviceEditor::removeFromToolboxIfInside(QWidget *page)
{
    const int index = d->toolBox->indexOf(page);
    if (index >= 0) {
        // The tool box deletes the page's scroll area only later, and until then that area keeps sizing the
        // page to its own viewport (and shows as a stray frame): a page taken in again at once would be sized
        // by two areas in turn, each resize answering the other's, until the stack runs out.
        QScrollArea *area = nullptr;
        // The search must precede removeItem, which takes the page out of this area; afterwards
        // the parents no longer lead to it. It ends at the tool box, so a scroll area around the
        // whole editor is never picked.
        for (QWidget *up = page->parentWidget(); up && up != d->toolBox && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        d->toolBox->removeItem(index);
        if (area) {
            page->removeEventFilter(area);
            area->hide();
        }
    }
    // Also needed for a page that wasn't inside: it is a loose child of the tool box and would
    // otherwise be drawn over the others.
    page->hide();
}

void DeviceEditor::updateToolBoxIcons()
{
    // Loaded on first use and then kept. If there was no style at that time, the icon is still
    // null and the next call tries again.
    if (d->chevronUp.isNull()) {
        d->chevronUp = styleIcon("chevronup32", Zan::IconColourScheme::Table);
        d->chevronDown = styleIcon("chevrondown32", Zan::IconColourScheme::Table);
    }
    for (int i = 0; i < d->toolBox->count(); ++i)
        d->toolBox->setItemIcon(i, i == d->toolBox->currentIndex() ? d->chevronUp : d->chevronDown);
}

void DeviceEditor::updateDspsView()
{
    if (!d->object)
        return;
    d->dspsView->setText(d->object->deviceSpecMini().fullModelIds().join(QStringLiteral(", ")));
    // setText leaves the cursor at the end, which would scroll a long list to its last models;
    // position 0 shows the beginning.
    d->dspsView->setCursorPosition(0);
}

// The setup can be chosen only as long as the device has no unique id. onObjectChanged calls this
// again when that id changes.
void DeviceEditor::updateSetupSelectionEnabled()
{
    d->setupBox->setEnabled(!d->object || !d->object->uniqueId().has_value());
}

void DeviceEditor::updateWarningListVisibility()
{
    d->warningList->setVisible(d->warningModel->rowCount() > 0);
}

// mapTo requires the sync panel to lie inside pageDsp. A panel whose top is at 10 and which is 120
// high gives a start of 130. The result holds only for the present layout, so it is computed again
// when the panel is resized or another object is shown.
void DeviceEditor::updateDspGlassOverlayOffset()
{
    // Below the sync panel's lower edge, margins included, so that the panel stays free.
    d->overlay->setStartYPx(d->syncWidget->mapTo(d->pageDsp, QPoint(0, d->syncWidget->height())).y());
}

void DeviceEditor::onEqGuiHovered(int eq)
{
    if (ZanGui::AbstractTreeTableModel *model = currentEq())
        model->setHoveredEq(eq);
}

// The request comes from the group's audio page, and updateUiStructure never shows that page
// without the simulation page, so the target is in the tool box by then.
void DeviceEditor::switchToSimulationTab()
{
    d->toolBox->setCurrentWidget(d->groupSimulationPage);
}
