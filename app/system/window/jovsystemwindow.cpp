/*
 * Builds the system-design window and keeps its panes in step: editor tabs on the left, the
 * rigging plot and top view at the upper right, and the side view, spectrum and delay alignment in
 * tabs below. A double-click in a view arrives at showListener or showDevice, which select the
 * object in its editor and bring that tab forward. A changed tab or a newly shown object then runs
 * updateCurrentObject, which hands the object back to both plan views and refreshes the EQ and FIR
 * curves. The panes share one scenario manager, and what they show depends on the current editor
 * tab.
 */
#include "app/system/window/jovsystemwindow.h"

#include "app/common/windowplacement.h"
#include "app/logging.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/editors/addspeakersystemdialog.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/editors/listenerobjecteditor.h"
#include "app/system/editors/scenarioeditor.h"
#include "app/system/editors/scenariopropertiesdialog.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/presetlib/presetlibraryeditor.h"
#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/rigging/riggingplotcontrol.h"
#include "app/system/sync/addconnecteddevicesdialog.h"
#include "app/system/views/delayalignmentanalyser.h"
#include "app/system/views/delayalignmentwidget.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/routingeditor.h"
#include "app/system/window/scenariorescuepoints.h"
#include "app/system/window/systemworkingsettings.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/device.h"
#include "zan/device/presetinfolist.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QAction>
#include <QFileInfo>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>

namespace {

QIcon styleIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Table);
}

// Reserves at least this many pixels for the labels of the left axis, so the canvas does not shift
// while the labels stay within them. It is a minimum: longer labels can still widen the axis.
void setLeftAxisRoom(QwtPlot *plot, int extent)
{
    if (QwtScaleDraw *draw = plot->axisScaleDraw(QwtPlot::yLeft))
        draw->setMinimumExtent(extent);
}

} // namespace

JovSystemWindow::JovSystemWindow(Qel::ScenarioDbManager *manager, DsdManagerWindow *dsdManager,
                                 DddManagerWindow *dddManager, const AbstractConWindowFactory *factory,
                                 Qel::ScenarioConfiguration *configuration,
                                 Qel::SystemConnectedDevicesModel *connectedDevices, QWidget *startWindow,
                                 QWidget *parent)
    : SystemWindow(parent)
    , m_scenarioPropertiesAction(new QAction(styleIcon(QStringLiteral("gear32")), tr("Scenario Properties"), this))
    , m_configuration(configuration)
    , m_manager(manager)
    , m_simulation(manager->part<Qel::Simulation>())
    , m_dsdManager(dsdManager)
    , m_dddManager(dddManager)
    , m_propertiesDialog(new ScenarioPropertiesDialog(manager, this))
    , m_projects(new SystemProjectManagementUI(manager, this))
    , m_startWindow(startWindow)
{
    // A file is classified against the same speaker definitions the working scenario is read with.
    m_projects->setReadonlyMaker([manager](const QString &fnam) {
        return makeReadonlyScenarioLike(*manager, fnam, Qel::buildScenarioModelsForCheck);
    });
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_editorTabs = new QTabWidget(this);
    m_editorTabs->setObjectName(QStringLiteral("editorTabs"));
    m_viewTabs = new QTabWidget(this);
    m_viewTabs->setObjectName(QStringLiteral("viewTabs"));
    // The order matters: connectPanes and layOutPanes use the panes that buildPanes creates. The
    // tabs are also filled before their signals are connected, so adding the first one runs no
    // slot here.
    buildPanes(factory, connectedDevices);
    connectPanes();
    layOutPanes();
    // Installing or removing speaker definitions changes what the rigging plot draws.
    auto *speakerModel = m_manager->part<Qel::SpeakerLibraryModel>();
    // The scenario's own model comes first and the configuration's stands in for it. With neither,
    // the rigging plot gets no such update.
    if (!speakerModel && m_configuration)
        speakerModel = m_configuration->speakerLibraryModel();
    if (speakerModel)
        connect(speakerModel, &QAbstractItemModel::modelReset, m_riggingPlot, &RiggingPlot::forceUpdate);
    initBusyOverlay();
    initMenus();
    setCentralWidget(m_mainSplitter);
    setAcceptDrops(true);
    // The panes were filled before their signals were connected, so the first state is set by hand
    // here.
    updateSpeakerViewVisibility();
    updateCurrentObject();
    onProjectStateChanged();
    // The saved settings come last, when the panes, the menus and the central widget exist.
    SystemWorkingSettings::read().applyTo(*this);
    qCDebug(lcApp) << "KEP construction finished";
}

// A window hidden earlier has written its settings in hideEvent, and one never shown writes none,
// so the stored ones stay. The write has to happen in this destructor: when the base class hides
// the window later, the override of hideEvent is no longer reached.
JovSystemWindow::~JovSystemWindow()
{
    qCDebug(lcApp) << "Destroying KEP";
    // The program may end with the window open: it is never hidden before it goes.
    if (isVisible())
        SystemWorkingSettings::of(*this).write();
}

void JovSystemWindow::hideEvent(QHideEvent *event)
{
    // Qt also sends a hide event when the window is minimised, so this can run several times in
    // the life of a window.
    SystemWorkingSettings::of(*this).write();
    SystemWindow::hideEvent(event);
}

void JovSystemWindow::buildPanes(const AbstractConWindowFactory *factory,
                                 Qel::SystemConnectedDevicesModel *connectedDevices)
{
    m_topView = new TopViewWidget(m_manager, m_simulation, this);
    m_sideView = new SideViewWidget(m_manager, m_simulation, this);
    m_delayAlignment = new DelayAlignmentWidget(m_manager, this);
    m_delayAnalyser = new DelayAlignmentAnalyser(m_manager, this);
    m_riggingPlot = new RiggingPlot(this);
    qCDebug(lcApp) << "Creating KEP...";
    new RiggingPlotControl(m_riggingPlot);
    m_delayAnalyser->setControls(m_delayAlignment->controls());

    // The action lists are made once, before the editors, and the same QAction objects go to
    // several of them: the listener actions to the scenario and listener editors, the device
    // actions to the scenario and device editors. A change to an action shows in each place that
    // uses it.
    const QList<QAction *> listenerActions = buildAddListenerObjectActions();
    const QList<QAction *> deviceActions = buildAddDeviceActions(connectedDevices);
    auto *actionManager = new DeviceActionManager(m_manager, this);

    auto *scenarioEditor = new ScenarioEditor(m_manager, listenerActions, deviceActions, m_scenarioPropertiesAction, this);
    m_listenerEditor = new ListenerObjectEditor(m_manager, listenerActions, this);
    // The spectrum has to exist before the device editor, which takes it as an argument.
    m_spectrum = new Spectrum(m_manager, m_simulation, this);
    m_deviceEditor = new DeviceEditor(m_manager, connectedDevices, m_configuration, actionManager, m_simulation,
                                      m_spectrum, factory, deviceActions, this);
    m_autoEqEditor = new AutoEqEditor(m_manager, connectedDevices, this);
    m_presetLibraryEditor = new PresetLibraryEditor(m_manager, connectedDevices, this);

    // The order is EditorTab's.
    m_editorTabs->addTab(scenarioEditor, tr("Scenario"));
    m_editorTabs->addTab(m_listenerEditor, tr("Audience"));
    m_editorTabs->addTab(m_deviceEditor, tr("Device"));
    m_editorTabs->addTab(new RoutingEditor(m_manager, this), tr("Routing (DEV)"));
    m_editorTabs->addTab(m_autoEqEditor, tr("Subsystem"));
    m_editorTabs->addTab(m_presetLibraryEditor, tr("Preset Lib"));
}

void JovSystemWindow::connectPanes()
{
    // The scenario editor has no member of its own and is found by its tab index. If the tabs were
    // added in another order, the cast would give null and the connections below would fail.
    auto *scenarioEditor = qobject_cast<ScenarioEditor *>(m_editorTabs->widget(ScenarioTab));
    connect(scenarioEditor, &ScenarioEditor::listenerDoubleClicked, this, &JovSystemWindow::showListener);
    connect(scenarioEditor, &ScenarioEditor::deviceDoubleClicked, this, &JovSystemWindow::showDevice);
    connect(m_autoEqEditor, &AutoEqEditor::deviceDoubleClicked, this, &JovSystemWindow::showDevice);
    connect(m_autoEqEditor, &AutoEqEditor::showingObject, this, &JovSystemWindow::updateEqGui);
    connect(m_topView, &TopViewWidget::listenerSelected, this, &JovSystemWindow::showListener);
    // The top view also sends this when its speaker selection changes and holds members, so
    // selecting speakers there brings the Device tab forward too, without a double-click.
    connect(m_topView, &TopViewWidget::deviceSelected, this, &JovSystemWindow::showDevice);
    connect(m_sideView, &SideViewWidget::listenerDoubleClicked, this, &JovSystemWindow::showListener);
    connect(m_sideView, &SideViewWidget::deviceDoubleClicked, this, &JovSystemWindow::showDevice);
    connect(m_delayAlignment, &DelayAlignmentWidget::deviceDoubleClicked, this, &JovSystemWindow::showDevice);
    // Two slots hang on the tab change, here and below. Qt runs them in the order of connection,
    // so the rigging plot is updated before the current object is passed on.
    connect(m_editorTabs, &QTabWidget::currentChanged, this, &JovSystemWindow::updateSpeakerViewVisibility);
    connect(m_deviceEditor, &DeviceEditor::deviceMayBeDisplayedInPlotChanged, this,
            &JovSystemWindow::updateSpeakerViewVisibility);
    connect(m_editorTabs, &QTabWidget::currentChanged, this, &JovSystemWindow::updateCurrentObject);
    connect(m_deviceEditor, &DeviceEditor::showingObject, this, &JovSystemWindow::updateCurrentObject);
    connect(m_deviceEditor, &DeviceEditor::currentEqChanged, this, &JovSystemWindow::updateEqGui);
    connect(m_deviceEditor, &DeviceEditor::currentFirChanged, this, &JovSystemWindow::updateFirCurve);
    connect(m_deviceEditor, &DeviceEditor::autoEqDialogRequested, m_autoEqEditor,
            &AutoEqEditor::showAutoEqDialogForObject);
    connect(m_deviceEditor, &DeviceEditor::upmRequestedForDevice, this, &JovSystemWindow::upmRequestedForDevice);
    connect(m_deviceEditor, &DeviceEditor::deviceDoctorRequested, this, &JovSystemWindow::deviceDoctorRequested);
    connect(m_listenerEditor, &ListenerObjectEditor::showingObject, this, &JovSystemWindow::updateCurrentObject);
    connect(m_projects, &SystemProjectManagementUI::projectStateChanged, this, &JovSystemWindow::onProjectStateChanged);
}

void JovSystemWindow::layOutPanes()
{
    const ZanGui::Scaler scaler(this);
    m_topView->setMinimumWidth(scaler.px(200));
    m_topView->setMinimumHeight(scaler.px(200));
    // Every tab whole: the pane is never narrower than its tab bar, whatever the font makes of the texts.
    QTabBar *editorBar = m_editorTabs->tabBar();
    editorBar->setUsesScrollButtons(false);
    editorBar->setElideMode(Qt::ElideNone);
    // Style and font are applied now, so that the size hint below measures the tab texts as they
    // will be drawn.
    m_editorTabs->ensurePolished();
    // The bar alone: the pages' own minimum sizes would widen the pane past what the Part gives it.
    const int tabsWidth = editorBar->sizeHint().width();
    // The tab bar can override both limits. If px() returned its argument unchanged, a bar of 320
    // pixels would give a pane of 320 to 400, while a bar of 450 would give 450 for both limits, a
    // fixed width.
    m_editorTabs->setMinimumWidth(qMax(scaler.px(288), tabsWidth));
    m_editorTabs->setMaximumWidth(qMax(scaler.px(400), tabsWidth));

    connect(m_topView, &TopViewWidget::splLimitsChanged, m_sideView, &SideViewWidget::setSplLimits);
    // The signal reports later changes only, so the side view takes the present limits here.
    m_sideView->setSplLimits(m_topView->splLimits());

    m_viewTabs->addTab(m_sideView, tr("Side View"));
    m_viewTabs->addTab(m_spectrum, tr("Spectrum"));
    m_viewTabs->addTab(m_delayAlignment, tr("Delay Alignment"));
    m_viewTabs->setMinimumHeight(100);

    auto *upper = new QSplitter(Qt::Horizontal, this);
    upper->setObjectName(QStringLiteral("upperSplitter"));
    upper->addWidget(m_riggingPlot);
    upper->addWidget(m_topView);
    // With a stretch of 0 the rigging plot keeps its width when the window is resized, and the top
    // view takes the difference. The main splitter does the same for the editor tabs.
    upper->setStretchFactor(0, 0);
    upper->setStretchFactor(1, 1);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->setObjectName(QStringLiteral("rightSplitter"));
    right->addWidget(upper);
    right->addWidget(m_viewTabs);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 1);
    m_mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    m_mainSplitter->addWidget(m_editorTabs);
    m_mainSplitter->addWidget(right);
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setContentsMargins(3, 3, 3, 3);

    setLeftAxisRoom(m_topView, scaler.px(40));
    setLeftAxisRoom(m_spectrum, scaler.px(40) - 4);
    setLeftAxisRoom(m_sideView, scaler.px(40) - 4);

    WindowPlacement::remember(this, QStringLiteral("system"), scaler.size(QSize(1024, 768)));
    // The sizes are made for the default window: 352 + 672 = 1024 across and 400 + 368 = 768 down.
    // QSplitter spreads any difference from the real size by relative weight, so in a window of
    // another size they work as proportions.
    upper->setSizes({scaler.px(200), scaler.px(460)});
    right->setSizes({scaler.px(400), scaler.px(368)});
    m_mainSplitter->setSizes({scaler.px(352), scaler.px(672)});
}

void JovSystemWindow::initBusyOverlay()
{
    m_busy = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), m_topView);
    m_busy->setExplanation(tr("Loading Measurements..."));
    // As with the speaker model, the scenario's own library comes first and the configuration's
    // second. Without either, nothing here ever sets the overlay busy.
    const Qel::SpeakerLibrary *library = m_manager->part<Qel::SpeakerLibrary>();
    if (!library && m_configuration)
        library = m_configuration->speakerLib();
    if (!library)
        return;
    connect(library, &Qel::SpeakerLibrary::startedLoadingSpeakers, this, [this] { m_busy->setBusy(true); });
    connect(library, &Qel::SpeakerLibrary::finishedLoadingSpeakers, this, [this] { m_busy->setBusy(false); });
    // A load that began before the connections above has already sent its start signal, so the
    // state is asked for once. Its end still arrives through finishedLoadingSpeakers.
    if (library->isLoadingSpeakers())
        m_busy->setBusy(true);
}

bool JovSystemWindow::tryOpenProject(const QString &fnam, bool isTemporary)
{
    return m_projects->openProjectFile(fnam, isTemporary);
}

void JovSystemWindow::setSimulationActive(bool active)
{
    // Without a simulation part in the scenario the call does nothing.
    if (m_simulation)
        m_simulation->setActive(active);
}

void JovSystemWindow::showListener(Qel::ListenerObject *obj)
{
    // The object is selected before the tab changes, so when the tab change runs
    // updateCurrentObject the editor already holds the new object. If the tab is current already,
    // setCurrentIndex sends no signal, and the update then rests on the editor's showingObject.
    m_listenerEditor->selectObject(obj);
    m_editorTabs->setCurrentIndex(AudienceTab);
}

void JovSystemWindow::showDevice(Qel::DeviceObject *obj)
{
    // The same order as in showListener, for the same reason.
    m_deviceEditor->selectObject(obj);
    m_editorTabs->setCurrentIndex(DeviceTab);
}

bool JovSystemWindow::isTabCurrent(EditorTab tab) const
{
    return m_editorTabs->currentIndex() == tab;
}

Qel::AbstractPersistentObject *JovSystemWindow::currentObject() const
{
    // The cast gives null for an object that is not persistent as well as for no object.
    if (isTabCurrent(DeviceTab))
        return qobject_cast<Qel::AbstractPersistentObject *>(m_deviceEditor->currentObject());
    if (isTabCurrent(AudienceTab))
        return m_listenerEditor->currentObject();
    // The scenario, routing, subsystem and preset library tabs have no current object.
    return nullptr;
}

void JovSystemWindow::updateCurrentObject()
{
    // Built in order: the tabs report changes before the last pane exists.
    if (!m_deviceEditor || !m_listenerEditor || !m_topView || !m_sideView)
        return;
    Qel::AbstractPersistentObject *current = currentObject();
    // Null is passed on as well, so that an object from the tab just left does not remain the
    // current one in the views.
    m_topView->setCurrentObject(current);
    m_sideView->setCurrentObject(current);
    updateEqGui();
    updateFirCurve();
    updateActionsEnabled();
}

void JovSystemWindow::updateEqGui()
{
    if (!m_spectrum || !m_deviceEditor || !m_autoEqEditor)
        return;
    // The spectrum has one EQ model and two possible sources, the device editor and the subsystem
    // editor. The tab decides which one feeds it, so a change reported by the editor in the
    // background does not replace what is shown.
    if (isTabCurrent(DeviceTab)) {
        m_spectrum->setEqModel(m_deviceEditor->currentEq());
        m_spectrum->mainCurve()->setTitle(m_deviceEditor->currentEqName());
    } else if (isTabCurrent(SubsystemTab)) {
        m_spectrum->setEqModel(m_autoEqEditor->currentEq());
        m_spectrum->mainCurve()->setTitle(m_autoEqEditor->currentEqName());
    } else {
        // The other tabs have no EQ to show, so the model is taken away.
        m_spectrum->setEqModel(nullptr);
    }
}

void JovSystemWindow::updateFirCurve()
{
    if (!m_spectrum || !m_deviceEditor)
        return;
    // Only the Device tab supplies a FIR curve. On the Subsystem tab the spectrum gets an EQ model
    // but no FIR.
    m_spectrum->setCurrentFirCurve(isTabCurrent(DeviceTab) ? m_deviceEditor->currentFir() : nullptr);
}

void JovSystemWindow::updateSpeakerViewVisibility()
{
    if (!m_riggingPlot || !m_deviceEditor)
        return;
    // Stays null, which hides the plot, unless the Device tab shows a loudspeaker system or a
    // group that one system can stand for.
    Qel::LoudspeakerSystemObject *shown = nullptr;
    if (isTabCurrent(DeviceTab)) {
        QObject *current = m_deviceEditor->currentObject();
        if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(current)) {
            shown = system;
        } else if (auto *group = qobject_cast<Qel::SpeakerGroupObject *>(current)) {
            const QVector<Qel::LoudspeakerSystemObject *> members = group->members();
            // The plot draws a single system, so a group is shown through its first member, and
            // only if its members are rigged alike: three identical members show the first, three
            // different ones hide the plot. The check for an empty group protects first(), which
            // needs at least one element.
            if (group->hasIdenticalRigging() && !members.isEmpty())
                shown = members.first();
        }
    }
    m_riggingPlot->setVisible(shown != nullptr);
    m_riggingPlot->setSpeakerObject(shown);
}

QList<QAction *> JovSystemWindow::buildAddDeviceActions(Qel::SystemConnectedDevicesModel *connectedDevices)
{
    auto *devices = m_manager->part<Qel::DevicesModel>();
    auto *connectedDialog = new AddConnectedDevicesDialog(connectedDevices, this);
    DefinitionManagerLink dsdLink;
    // Without a definition manager both functions of the link stay empty. The lambdas capture the
    // manager's pointer and not this window, so the manager has to outlive the dialog's use of
    // them.
    if (m_dsdManager) {
        DsdManagerWindow *dsd = m_dsdManager;
        dsdLink.runImport = [dsd](QWidget *parent) { dsd->runDsdImport(parent); };
        dsdLink.show = [dsd] {
            // showNormal also brings a minimised window back, and raise puts it above the others.
            dsd->showNormal();
            dsd->raise();
        };
    }
    auto *speakerDialog = new AddSpeakerSystemDialog(m_configuration ? m_configuration->speakerLibraryModel() : nullptr,
                                                     devices, dsdLink, this);

    auto *connected = new QAction(tr("... Connected Devices"), this);
    connect(connected, &QAction::triggered, connectedDialog, &AddConnectedDevicesDialog::start);
    auto *speaker = new QAction(tr("... Speaker System"), this);
    connect(speaker, &QAction::triggered, speakerDialog, &AddSpeakerSystemDialog::start);
    auto *amp = new QAction(tr("... DSP Amp"), this);
    connect(amp, &QAction::triggered, this, [devices] {
        const Zan::DeviceSpecMini &spec = DAGlobalBin::SpecVYK260K;
        // The action exists even without a devices model, and triggering it then does nothing.
        if (devices)
            devices->addAmplifier2(spec.deviceTypeId, Zan::DeviceUniqueId(), spec.modelId(), spec.vendorId,
                                   tr("My DSP Amp"), Zan::PresetInfoList::Index(0, true, 0));
    });
    return {connected, speaker, amp};
}

QList<QAction *> JovSystemWindow::buildAddListenerObjectActions()
{
    using Type = Qel::Kep::ListenerObjectType;
    // One row per action, in menu order: seven kinds of listener object and two separators, whose
    // type is not read. QT_TR_NOOP only marks the texts for translation; tr() looks them up when
    // the actions are made.
    const struct {
        const char *text; // null for a separator
        Type type;
    } entries[] = {
        {QT_TR_NOOP("... new Listener Position"), Type::Position},
        {nullptr, Type::Position},
        {QT_TR_NOOP("... new Audience Area (Rectangular)"), Type::Rectangle},
        {QT_TR_NOOP("... new Audience Area (Trapezoidal)"), Type::Trapezium},
        {QT_TR_NOOP("... new Audience Area (Right Trapezoidal)"), Type::RightTrapezium},
        {QT_TR_NOOP("... new Audience Area (Circular Sector)"), Type::CircularSector},
        {QT_TR_NOOP("... new Audience Area (Annular Sector)"), Type::AnnularSector},
        {nullptr, Type::Position},
        {QT_TR_NOOP("... new Averaging Group"), Type::AveragingGroup},
    };
    auto *listeners = m_manager->part<Qel::ListenerObjectsModel>();
    QList<QAction *> actions;
    for (const auto &entry : entries) {
        auto *action = new QAction(this);
        if (!entry.text) {
            action->setSeparator(true);
        } else {
            action->setText(tr(entry.text));
            // The lambda runs long after this function has returned, when the table is gone, so it
            // captures a copy of the type and not the row.
            const Type type = entry.type;
            connect(action, &QAction::triggered, this, [listeners, type] {
                if (listeners)
                    listeners->addListenerObject(type);
            });
        }
        actions << action;
    }
    return actions;
}
