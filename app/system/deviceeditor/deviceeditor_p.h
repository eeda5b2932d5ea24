/*
 * Keeps the state that the update functions, commands and form builder share. buildForm fills the
 * widget pointers, and the update functions and commands then dereference them without a null
 * test, so the form has to exist before any of them runs. The shown object is read afresh through
 * the object pointer on each call: updates copy its values into widgets, while edits and dialogs
 * go back to its preset through presetProvider.
 */
#pragma once

// The device editor's parts: its widgets, the models it owns and the pointers it is handed.

#include "app/system/deviceeditor/deviceeditor.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <memory>

class BeamsteeringDialog;
class ClusterComponentEditor;
class DeviceDspGlassOverlay;
class DeviceInputRoutingEditor;
class DeviceWarningListModel;
class DspPresetEditor;
class FiltersetSelectorModel;
class KepDevicePresetLibraryWidget;
class KepSyncWidget;
class ObjectEditorHeader;
class RiggingSubEditor;
class SingleSpeakerEditor;
class SpeakerGroupEditorDsp;
class SpeakerGroupEditorSimulation;
class SpeakerGroupEditorSpeaker;
class SpeakerGroupMemberListModel;
class SystemSetupListModel;
class WidgetModelConnector;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolBox;
class QValidator;

namespace ZanGui {
class CautiousComboBox;
class CautiousDoubleSpinBox;
class LedIndicator;
} // namespace ZanGui

namespace Qel {
class DeviceMapper;
class DsdDddFacade;
class DevicesModel;
class FilterModelNoVirtualMatrix;
class InputSelectorModel;
class PresetProviderA2o;
} // namespace Qel

// What the tool box and the optional widgets show for the shown object.
struct DeviceEditor::UiStructure
{
    // Every flag starts false, so a default-made structure asks for no page and no optional row;
    // whoever fills it sets just what the shown object needs.
    bool audioControl = false;
    bool presetLibrary = false;
    bool inputRouting = false;
    bool speaker = false;
    bool simulation = false;
    bool groupMemberList = false;
    bool groupAudioControl = false;
    bool groupSpeaker = false;
    bool groupSimulation = false;
    bool cloneEnabled = false;
    bool missingDefinition = false;
    bool speakerGain = false;
    bool beamGroup = false;
    bool amplifierRow = false;
    bool logicalChannelRow = false;
    bool filtersetVisible = false;
    bool filtersetEnabled = false;
    QString currentTag;
};

class DeviceEditorPrivate
{
public:
    // A provider of the shown object's preset and, when it has one, of its mapped device.
    std::unique_ptr<Qel::PresetProviderA2o> presetProvider() const;
    // Builds the widgets of the form; no connection, no binding.
    void buildForm(DeviceEditor *editor);

    // These are borrowed pointers. The export, clone and output commands use manager, devices and
    // configuration without a test, so those three must be set; simulation, mapper and
    // windowFactory are tested before use and may stay null.
    Qel::ScenarioDbManager *manager = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::FilterModelNoVirtualMatrix *objects = nullptr;
    Qel::Simulation *simulation = nullptr;
    Qel::ScenarioConfiguration *configuration = nullptr;
    Qel::DeviceMapper *mapper = nullptr;
    const AbstractConWindowFactory *windowFactory = nullptr;
    // Lives as long as the configuration, which outlives the editor.
    std::shared_ptr<Qel::DsdDddFacade> builtInFacade;

    DeviceWarningListModel *warningModel = nullptr;
    Qel::InputSelectorModel *inputModel = nullptr;
    FiltersetSelectorModel *filtersetModel = nullptr;
    SpeakerGroupMemberListModel *memberModel = nullptr;
    SystemSetupListModel *setupModel = nullptr;
    DeviceDspGlassOverlay *overlay = nullptr;
    BeamsteeringDialog *beamDialog = nullptr;
    // Null when the shown object has no input FIR. updateCurrentFir replaces the whole pointer and
    // leaves the old filter untouched, so a holder of the previous one can go on reading it.
    std::shared_ptr<const Zan::FirFilter> currentFir;
    QAction *cloneAction = nullptr;
    // Turns null by itself when the object is destroyed elsewhere, which is why the functions
    // using it start with a test or a cast.
    QPointer<Qel::DeviceObject> object;
    QValidator *nameValidator = nullptr;
    WidgetModelConnector *connector = nullptr;
    // True while updateSrSelectorValue moves the box itself; onSamplerateEdited then returns at
    // once, so showing a rate does not write it back to the preset.
    bool samplerateGuard = false;
    // The section (page tag) to open when the tool box has none open yet: the one of an earlier run.
    QString preferredSection;
    QIcon chevronUp, chevronDown;

    // The form, top to bottom.
    ObjectEditorHeader *header = nullptr;
    // The widgets made by buildForm belong to their Qt parents; these pointers give access and own
    // nothing.
    QListView *groupMemberList = nullptr;
    QToolBox *toolBox = nullptr;
    QLabel *missingDsdLabel = nullptr;
    QListView *warningList = nullptr;

    QWidget *pageDsp = nullptr;
    KepSyncWidget *syncWidget = nullptr;
    QComboBox *filtersetSelector = nullptr;
    QWidget *beamGroup = nullptr;
    ZanGui::LedIndicator *filterStateLed = nullptr;
    QPushButton *beamButtonSteer = nullptr;
    QWidget *ampWidget = nullptr;
    QLineEdit *typeDisplay = nullptr;
    ZanGui::CautiousDoubleSpinBox *dspGainBox = nullptr;
    ZanGui::CautiousComboBox *basePresetSelector = nullptr;
    QLabel *dspInputLabel = nullptr;
    QComboBox *dspInputSelector = nullptr;
    QWidget *amp2Widget = nullptr;
    QPushButton *addChannelButton = nullptr;
    QPushButton *configInputButton = nullptr;
    QPushButton *configOutputButton = nullptr;
    QComboBox *srSelector = nullptr;
    DspPresetEditor *dspPresetEditor = nullptr;

    QWidget *pagePreset = nullptr;
    KepDevicePresetLibraryWidget *presetLibWidget = nullptr;

    QWidget *pageSpeaker = nullptr;
    QLineEdit *systemTypeDisplay = nullptr;
    QLabel *setupLabel = nullptr;
    ZanGui::CautiousComboBox *setupBox = nullptr;
    QLabel *dspsLabel = nullptr;
    QLineEdit *dspsView = nullptr;
    // buildForm sets x, y and z through the addresses of these pointers, in the coordinate table
    // of the speaker page.
    ZanGui::CautiousDoubleSpinBox *xBox = nullptr, *yBox = nullptr, *zBox = nullptr, *phiBox = nullptr;
    QStackedWidget *speakerStack = nullptr;
    RiggingSubEditor *riggingSubEditor = nullptr;
    SingleSpeakerEditor *singleSpeakerEditor = nullptr;
    ClusterComponentEditor *clusterSubEditor = nullptr;

    QWidget *pageSubsystem = nullptr;
    QPushButton *muteButton = nullptr;
    QPushButton *soloButton = nullptr;
    QLabel *speakerGainLabel = nullptr;
    ZanGui::CautiousDoubleSpinBox *gainBox = nullptr;
    // Its minimum is reserved as the mark for a headroom that was not calculated.
    ZanGui::CautiousDoubleSpinBox *headroomBox = nullptr;
    QComboBox *subsystemBox = nullptr;
    QPushButton *autoEqButton = nullptr;

    QWidget *pageRouting = nullptr;
    DeviceInputRoutingEditor *routingEditor = nullptr;

    // buildForm leaves these three untouched, so they are null until something else sets them.
    SpeakerGroupEditorDsp *groupDspPage = nullptr;
    SpeakerGroupEditorSpeaker *groupSpeakerPage = nullptr;
    SpeakerGroupEditorSimulation *groupSimulationPage = nullptr;
};
