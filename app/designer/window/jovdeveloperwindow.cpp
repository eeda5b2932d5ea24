#include "app/designer/window/jovdeveloperwindow.h"

#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/windowplacement.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/document/simulationcurvesource.h"
#include "app/designer/editors/jovchanneleditor.h"
#include "app/designer/export/curvewriter.h"
#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/export/exportkt5groupbox.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "app/designer/window/designerworkingsettings.h"
#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/widgets/palette.h"
#include "app/designer/window/designerfilecommands.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/widgets/verticalscrollarea.h"
#include "app/logging.h"

#include "qel/devicetypeids.h"
#include "qel/preset/devoutputs.h"
#include "qel/project/projectdefaults.h"
#include "zan/devices/device.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/binary/jov/dddnonexportable.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Device types whose presets the designer cannot flash or export as images, and without input pages.
bool isFlashless(Zan::DeviceTypeId type) { return type == Qel::Dti::Kt5 || type == Qel::Dti::KrelAmp; }

constexpr int MaxWidgetSize = 16777215;
// The page column's width in design pixels: what the widest page needs at the desktop's font, the custom
// crossover with a filter row, its remove button whole.
constexpr int EditorWidth = 430;

// The page column: its design width whatever its pages hold, so that a page change, another crossover type
// or a filter row moves no column of the window (a page whose contents need more scrolls sideways); the
// plots take the rest.
class PageColumn : public QTabWidget
{
public:
    explicit PageColumn(QWidget *parent) : QTabWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize minimumSizeHint() const override
    {
        QSize hint = QTabWidget::minimumSizeHint();
        hint.setWidth(qMax(hint.width(), ZanGui::Scaler(this).px(EditorWidth)));
        return hint;
    }
    QSize sizeHint() const override
    {
        QSize hint = QTabWidget::sizeHint();
        hint.setWidth(minimumSizeHint().width());
        return hint;
    }
};
constexpr int MaxVirtualLayoutOutputs = 6;
constexpr int PresetType6500 = 6500;
constexpr int GenericModelId = 0xFFFF;

// What keeps the project from being exported as a device definition, as the user can mend it; empty when
// nothing does.
QString dddExportBlocker(Zan::DeviceTypeId type, Zan::VendorId vendor, int modelId)
{
    if (std::find(Jov::DddNonExportable.begin(), Jov::DddNonExportable.end(), type) != Jov::DddNonExportable.end())
        return JovDeveloperWindow::tr("Projects of this device type are not exported as device definitions.");
    if (modelId != GenericModelId)
        return {};
    if (Qel::isSpecialVendorId(vendor))
        return JovDeveloperWindow::tr("Needs a vendor and a model id: choose a vendor other than \"NOT SET\" and "
                                      "0x01 in the Project panel (those carry no model id), then a model id other "
                                      "than 0xFFFF, the generic one, which is not exported.");
    return JovDeveloperWindow::tr("Needs a model id: set one other than 0xFFFF, the generic model id, in the "
                                  "Project panel.");
}

} // namespace

JovDeveloperWindow::JovDeveloperWindow(Qel::DCRUniversal *repository, Qel::DbManager *projectDb,
                                       PresetManager *presetManager, QWidget *startWindow,
                                       const DesignerPagesFactory &pages, QWidget *parent, PagesFilled filled)
    // The window's flags and its style sheet come before its widgets: set on a window that holds them, each
    // polishes every widget in it again, and the pages alone hold thousands.
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint)
    , m_repository(repository)
    , m_projectDb(projectDb)
    , m_presetManager(presetManager)
    , m_curves(new SimulationCurveSource(presetManager->signalFlowSim(), this))
    , m_curveWriter(new CurveWriter(presetManager->signalFlowSim(), this))
    , m_startWindow(startWindow)
    , m_projects(new ProjectManagementUI(presetManager, this))
    , m_saveProject(new QAction(tr("Save Project"), this))
    , m_flashProject(new QAction(tr("Flash Project to (non-USB) DSP-module..."), this))
    , m_exportProjectToBinary(new QAction(tr("Export Project to Binary..."), this))
{
    setStyleSheet(Palette::JovDeveloperStyleSheet);
    // Each widget made inside the tree it stays in: one moved into a styled window is polished again.
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *centralLayout = new QHBoxLayout(central);
    // The project column scrolls up and down where the window is shorter than its rows need (a high scale):
    // squeezed, its rows overlapped and could not be read or clicked.
    auto *leftScroll = new VerticalScrollArea(central);
    m_leftColumn = leftScroll;
    auto *leftContent = new QWidget(leftScroll);
    m_tabs = new PageColumn(central);
    m_projectBox = new QGroupBox(tr("Project"), leftContent);
    m_outputRoutingBox = new QGroupBox(tr("Output Routing"), leftContent);
    m_channelEditor = new JovChannelEditor(m_outputRoutingBox);
    m_kt5Box = new ExportKt5GroupBox(presetManager, leftContent);
    m_presetManager->withViewsAdapting([&] { m_pages = pages(presetManager, m_projects, this); });
    Q_ASSERT(m_pages);
    m_plotGroup = new PlotGroup(m_curves, projectDb, this, central);
    m_overlay = new JovDevGlassOverlay(this);
    m_demoDialog = new DemoDeviceEditorDialog(projectDb->demoDeviceTable(), projectDb->projectSettings(), this);
    m_signalFlow = new SignalFlowWindow(m_curves, presetManager->workingPreset(), this);
    // A window of its own beside the designer, not a child inside it.
    m_signalFlow->setWindowFlags(Qt::Window);
    m_pageFilling = new DesignerPageFilling({this, m_pages, m_tabs, m_overlay, presetManager});
    // The working view of the last run first: its page is the one filled now.
    connect(m_pageFilling, &DesignerPageFilling::aboutToFillPages, this, [this] { DesignerWorkingSettings::read().applyTo(*this); });
    connect(m_pageFilling, &DesignerPageFilling::shownPageFilled, this, &JovDeveloperWindow::onShownPageFilled);
    m_fileCommands =
        new DesignerFileCommands({this, repository, projectDb, presetManager, m_projects, m_curveWriter, m_demoDialog});
    const ZanGui::Scaler scaler(this);

    if (m_presetManager->deviceType()->tryRepairPresets())
        Prompter::current().tell(this, Prompter::Icon::Information, tr("Presets Were Adapted"),
                                 tr("The Presets in the current working Project have been adapted to the new "
                                    "application version. Please verify that all of the settings are as desired!"));

    auto *projectLayout = new QHBoxLayout(m_projectBox);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *overview = m_pages->presetOverview();
    projectLayout->addWidget(overview);
    QWidget *resources = m_pages->resourceOverview();
    if (auto *box = qobject_cast<QGroupBox *>(resources))
        box->setTitle(tr("Preset Status"));
    auto *routingLayout = new QVBoxLayout(m_outputRoutingBox);
    routingLayout->addWidget(m_channelEditor);
    m_channelEditor->init(m_presetManager->workingPreset());
    auto *leftLayout = new QVBoxLayout(leftContent);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_projectBox, 1);
    leftLayout->addWidget(m_outputRoutingBox);
    leftLayout->addWidget(m_kt5Box);
    leftLayout->addWidget(resources);
    // The columns take their design widths where the window has room; on a screen too small for them
    // (a high scale) they give way down to what their contents need, and the plots keep theirs.
    overview->setMaximumWidth(scaler.px(210 - 10));
    m_kt5Box->setMaximumWidth(scaler.px(210));
    m_outputRoutingBox->setMaximumWidth(scaler.px(210));
    m_projectBox->setMaximumWidth(scaler.px(210));
    resources->setMaximumWidth(scaler.px(210));
    leftContent->setMaximumWidth(scaler.px(210));
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setWidget(leftContent);
    // Its bar takes room only while it shows (a page change never brings it): at a high scale the window
    // has none to spare.
    leftScroll->setMaximumWidth(scaler.px(210) + leftScroll->verticalScrollBar()->sizeHint().width());
    m_leftColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    for (int i = 0; i < DesignerPages::PageCount; ++i) {
        const auto page = DesignerPages::Page(i);
        m_tabs->addTab(m_pages->page(page), m_pages->title(page));
    }

    updatePageColumnMinimum();
    m_tabs->installEventFilter(this);
    centralLayout->addWidget(m_leftColumn);
    centralLayout->addWidget(m_tabs);
    centralLayout->addWidget(m_plotGroup);
    m_saveProject->setEnabled(false);
    createMenus();
    connectDocument();

    onOutputLayoutChanged();
    onProjectStateChanged();
    // Wide enough for the response plots beside the editor; the screen bounds it.
    WindowPlacement::remember(this, QStringLiteral("designer"), scaler.size(QSize(1280, 800)));
    setAcceptDrops(true);
    updateUIStructure();
    m_projects->restoreStateFromSettings();
    finishStartupWhenCurvesComplete();
    if (filled == PagesFilled::AtOnce)
        m_pageFilling->fillNow();
    else
        m_pageFilling->fillAfterFirstPaint();
}

JovDeveloperWindow::~JovDeveloperWindow()
{
    // The program may end with the window open: it is never hidden before it goes. Before its pages are
    // filled it shows nothing of the kept view, which stays as it was.
    if (isVisible() && m_pageFilling->arePagesReady())
        DesignerWorkingSettings::of(*this).write();
}

void JovDeveloperWindow::hideEvent(QHideEvent *event)
{
    if (m_pageFilling->arePagesReady())
        DesignerWorkingSettings::of(*this).write();
    QMainWindow::hideEvent(event);
}

void JovDeveloperWindow::connectDocument()
{
    connect(m_projects, &ProjectManagementUI::projectStateChanged, this, &JovDeveloperWindow::onProjectStateChanged);
    connect(m_presetManager, &PresetManager::projectLoaded, m_plotGroup, &PlotGroup::reloadSettings);
    connect(m_presetManager->working(), &WorkingPresetKeeper::savingPreset, m_overlay, &JovDevGlassOverlay::beginBlockingForFirComputation);
    connect(m_presetManager->working(), &WorkingPresetKeeper::finishedSavingPreset, m_overlay, &JovDevGlassOverlay::endBlocking);
    connect(m_presetManager->working(), &WorkingPresetKeeper::downloadingPreset, m_overlay, &JovDevGlassOverlay::beginBlockingForDownload);
    connect(m_presetManager->working(), &WorkingPresetKeeper::finishedDownloadingPreset, m_overlay, &JovDevGlassOverlay::endBlocking);
    connect(m_presetManager, &PresetManager::deviceTypeChanged, this, &JovDeveloperWindow::updateUIStructure);
    connect(m_presetManager, &PresetManager::workingPresetAddrChanged, this, &JovDeveloperWindow::updateUIStructure);
    // An address taken without loading changes no preset value, yet decides the virtual-output entries.
    connect(m_presetManager, &PresetManager::workingPresetAddrChanged, this, &JovDeveloperWindow::onOutputLayoutChanged);
    connect(m_curveWriter, &CurveWriter::savingCurves, m_overlay, &JovDevGlassOverlay::beginBlockingForFirComputation);
    connect(m_curveWriter, &CurveWriter::finishedSavingCurves, m_overlay, &JovDevGlassOverlay::endBlocking);
    connect(m_signalFlow, &SignalFlowWindow::activeComponentChanged, this, &JovDeveloperWindow::onSignalFlowActiveComponentChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        updateSignalFlowActiveComponent();
        emit currentlySelectedInputChanged();
    });
    connect(this, &JovDeveloperWindow::currentlySelectedInputChanged, m_plotGroup, &PlotGroup::checkUpdateInputSelector);
    connect(m_projectDb->projectSettings(), &Qel::ProjectSettings::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("model_id") || key == QLatin1String("vendor_id"))
            updateExportDddActionState();
    });
    connect(m_presetManager->presetListModel(), &QAbstractItemModel::modelReset, m_pages, &DesignerPages::updateResourceValues);
    Zan::DPreset *working = m_presetManager->workingPreset();
    connect(working, &Zan::DPreset::valueChanged, this, &JovDeveloperWindow::onWorkingPresetValueChanged);
    connect(working, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &address) {
        if (address.level() == 1 && address.last().first == Zan::DeviceTag)
            onOutputLayoutChanged();
    });
    connect(working, &Zan::DPreset::presetChanged, this, &JovDeveloperWindow::onOutputLayoutChanged);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &JovDeveloperWindow::saveStateToSettings);
}

// The pages' selection is routed from now on; the window's structure and the plots' input follow the
// shown page's contents.
void JovDeveloperWindow::onShownPageFilled()
{
    connect(m_pages, &DesignerPages::currentInputChanged, this, [this](DesignerPages::Page page) {
        if (page == DesignerPages::Eq)
            updateSignalFlowActiveComponent();
        emit currentlySelectedInputChanged();
    });
    connect(m_pages, &DesignerPages::currentOutputTabChanged, this, &JovDeveloperWindow::updateSignalFlowActiveComponent);
    updateUIStructure();
    updateSignalFlowActiveComponent();
    emit currentlySelectedInputChanged();
}

void JovDeveloperWindow::onWorkingPresetValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    const QString tag = address.last().first;
    if (tag == Zan::VirtualTag)
        onOutputLayoutChanged();
    else if (tag == Zan::MuteTag)
        m_plotGroup->updateControlHeaders();
}

void JovDeveloperWindow::finishStartupWhenCurvesComplete()
{
    if (m_plotGroup->allCurvesComplete()) {
        qCDebug(lcApp) << "Designer startup complete";
        Rescue::removeStartupMarker(Rescue::DesignerMarker);
        return;
    }
    qCDebug(lcApp) << "Designer startup incomplete, waiting for curves...";
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_plotGroup, &PlotGroup::curveComputationCompleted, this, [connection] {
        qCDebug(lcApp) << "Curves completed, marking Designer startup finished.";
        Rescue::removeStartupMarker(Rescue::DesignerMarker);
        QObject::disconnect(*connection);
    });
}

bool JovDeveloperWindow::isFileTypeSupported(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("jovp");
}

void JovDeveloperWindow::processFileOpenRequest(const QString &path)
{
    m_projects->openProjectFile(path, false);
}

int JovDeveloperWindow::currentlySelectedInput() const
{
    switch (m_tabs->currentIndex()) {
    case DesignerPages::Crossover:
        return m_pages->currentInput(DesignerPages::Crossover);
    case DesignerPages::Eq:
        return m_pages->currentInput(DesignerPages::Eq);
    default:
        return -1;
    }
}

void JovDeveloperWindow::saveStateToSettings() const { m_projects->saveStateToSettings(); }

void JovDeveloperWindow::restoreStateFromSettings() { m_projects->restoreStateFromSettings(); }

bool JovDeveloperWindow::onDevice() const { return m_presetManager->workingPresetAddr().first != nullptr; }

void JovDeveloperWindow::onProjectStateChanged()
{
    const QString base = tr("%1 Designer").arg(QCoreApplication::applicationName());
    const QString project = m_projects->currentProjectTitle();
    if (project.isEmpty())
        setWindowTitle(base);
    else if (m_projects->isProjectDirty())
        setWindowTitle(tr("%1* - %2").arg(project, base));
    else
        setWindowTitle(tr("%1 - %2").arg(project, base));
    m_saveProject->setEnabled(!project.isEmpty());
}

void JovDeveloperWindow::updateUIStructure()
{
    const Zan::DeviceTypeId type = m_presetManager->currentDeviceTypeId();
    qCDebug(lcApp) << "Updating UI structure... Current device type is:" << Qt::hex << int(type.value());
    const bool device = onDevice();
    m_tabs->setTabEnabled(DesignerPages::Inputs, !isFlashless(type));
    m_tabs->setTabEnabled(DesignerPages::Speakers, !device);
    m_tabs->setTabEnabled(DesignerPages::Crossover, !device);
    m_tabs->setTabEnabled(DesignerPages::Eq, type != Qel::Dti::Kt5);
    m_tabs->setTabEnabled(DesignerPages::Limiter, true);
    m_kt5Box->setVisible(type == Qel::Dti::Kt5);
    m_outputRoutingBox->setVisible(type == Qel::Dti::JovModule65 || type == Qel::Dti::GenericJovModule
                                   || type == Qel::Dti::JovModule154);
    m_flashProject->setVisible(true);
    m_flashProject->setEnabled(!isFlashless(type));
    m_exportProjectToBinary->setEnabled(!isFlashless(type));
    updateExportDddActionState();
    m_signalFlow->setComponentTypeEnabled(SignalFlow::Speaker, !device);
    m_signalFlow->setComponentTypeEnabled(SignalFlow::ChannelEq, !device);
    m_signalFlow->setComponentTypeEnabled(SignalFlow::Crossover, !device);
    m_signalFlow->setComponentTypeEnabled(SignalFlow::MasterEq, !isFlashless(type));
    m_signalFlow->setComponentTypeEnabled(SignalFlow::Limiter, true);
    m_leftColumn->setVisible(m_projectView->isChecked());
    m_tabs->setVisible(m_presetEditorView->isChecked());
    m_plotGroup->setVisible(m_plotView->isChecked());
    m_projectBox->show();
    updateWindowSizeRestrictions();
}

void JovDeveloperWindow::updateExportDddActionState()
{
    const Qel::ProjectSettings *settings = m_projectDb->projectSettings();
    const QString blocker =
        dddExportBlocker(m_presetManager->currentDeviceTypeId(), settings->vendorId(), settings->modelId());
    m_exportDdd->setEnabled(blocker.isEmpty());
    // A disabled command says why; an enabled one shows its own text.
    m_exportDdd->setToolTip(blocker);
    m_exportDdd->setStatusTip(blocker);
}

void JovDeveloperWindow::onOutputLayoutChanged()
{
    const Zan::DPreset *preset = m_presetManager->workingPreset();
    const bool editable = !onDevice() && preset->presetTypeId() == PresetType6500;
    const bool room = editable && Zan::TreeItemAddressHelper::nOutputs(preset) < MaxVirtualLayoutOutputs;
    m_addAbove->setEnabled(room);
    m_addBelow->setEnabled(room);
    m_removeAbove->setEnabled(editable && Qel::Dev::nVirtualOutputsAbove(preset) > 0);
    m_removeBelow->setEnabled(editable && Qel::Dev::nVirtualOutputsBelow(preset) > 0);
    m_plotGroup->updateControlHeaders();
}

void JovDeveloperWindow::changeVirtualOutputNumber(bool add, bool above)
{
    qCDebug(lcApp).noquote() << (add ? "add" : "remove") << "virtual output" << (above ? "above" : "below") << "speaker.";
    Zan::DPreset *preset = m_presetManager->workingPreset();
    if (add) {
        if (above)
            Qel::Dev::addVirtualOutputAbove(preset);
        else
            Qel::Dev::addVirtualOutputBelow(preset);
        Qel::Dev::restoreDefaultXoverLockSetup(preset);
        Qel::Dev::restoreConsistencyAfterAddingChannels(preset);
    } else {
        if (above)
            Qel::Dev::removeVirtualOutputAbove(preset);
        else
            Qel::Dev::removeVirtualOutputBelow(preset);
        Qel::Dev::restoreDefaultXoverLockSetup(preset);
    }
}

void JovDeveloperWindow::updateSignalFlowActiveComponent()
{
    using P = DesignerPages;
    // The diagram reports a highlight set from here as a pick; that echo would send the pages to the
    // output the highlight showed before the user's own pick.
    const QScopedValueRollback<bool> echo(m_settingHighlight, true);
    switch (m_tabs->currentIndex()) {
    case P::Inputs:
        m_signalFlow->setActiveComponent({SignalFlow::Input, 0});
        break;
    case P::Speakers:
        m_signalFlow->setActiveComponent({SignalFlow::Speaker, m_pages->currentOutputTab(P::Speakers)});
        break;
    case P::Crossover:
        m_signalFlow->setActiveComponent({SignalFlow::Crossover, m_pages->currentOutputTab(P::Crossover)});
        break;
    case P::Eq:
        m_signalFlow->setActiveComponent({SignalFlow::MasterEq, m_pages->currentInput(P::Eq)});
        break;
    case P::Limiter:
        m_signalFlow->setActiveComponent({SignalFlow::Limiter, m_pages->currentOutputTab(P::Limiter)});
        break;
    default:
        break;
    }
}

void JovDeveloperWindow::onSignalFlowActiveComponentChanged(const SignalFlow::ComponentId &id)
{
    using P = DesignerPages;
    if (m_settingHighlight)
        return;
    switch (id.first) {
    case SignalFlow::MasterEq:
        m_tabs->setCurrentIndex(P::Eq);
        m_pages->setEqCurrentInput(id.second);
        break;
    case SignalFlow::Crossover:
        m_tabs->setCurrentIndex(P::Crossover);
        m_pages->goToOutput(P::Crossover, id.second);
        break;
    case SignalFlow::ChannelEq:
    case SignalFlow::Speaker:
        m_tabs->setCurrentIndex(P::Speakers);
        m_pages->goToOutput(P::Speakers, id.second);
        break;
    case SignalFlow::Limiter:
        m_tabs->setCurrentIndex(P::Limiter);
        m_pages->goToOutput(P::Limiter, id.second);
        break;
    default:
        break;
    }
}

void JovDeveloperWindow::updateWindowSizeRestrictions()
{
    const ZanGui::Scaler scaler(this);
    // No rule may make the window (with its frame) larger than its screen: at a high scale the design
    // sizes would.
    const QSize available = WindowPlacement::clientRoom(this);
    if (m_plotGroup->isVisibleTo(this)) {
        fitCurvesColumn();
        setMaximumWidth(MaxWidgetSize);
        setMinimumSize(scaler.size(QSize(1024, 690)).boundedTo(available));
        return;
    }
    const bool editor = m_tabs->isVisibleTo(this);
    setFixedWidth(qMin(scaler.px(editor ? 640 : 220), available.width()));
    setMinimumHeight(qMin(scaler.px(editor ? 690 : 400), available.height()));
}

void JovDeveloperWindow::fitCurvesColumn()
{
    // The curves column takes the first of its forms with which the columns are no wider than the window:
    // at a high scale on a small screen its narrow form, then its place above the plots (beside the extra
    // curve, then above it), so that every column stays whole and the plots keep their width.
    if (!m_plotGroup->isVisibleTo(this))
        return;
    using Form = PlotGroup::CurvesForm;
    for (Form form : {Form::Beside, Form::BesideNarrow, Form::Above, Form::AboveStacked}) {
        m_plotGroup->setCurvesForm(form);
        if (centralWidget()->minimumSizeHint().width() <= width())
            break;
    }
}

void JovDeveloperWindow::updatePageColumnMinimum()
{
    // What the page column needs changed: the curves column may need another form.
    const int needs = m_tabs->minimumSizeHint().width();
    if (needs == m_pageColumnNeedsPx)
        return;
    m_pageColumnNeedsPx = needs;
    fitCurvesColumn();
}

bool JovDeveloperWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::LayoutRequest)
        updatePageColumnMinimum();
    return QMainWindow::eventFilter(watched, event);
}

void JovDeveloperWindow::resizeEvent(QResizeEvent *event)
{
    m_overlay->setFixedSize(event->size());
    if (event->size().width() != event->oldSize().width())
        fitCurvesColumn();
    QMainWindow::resizeEvent(event);
}

void JovDeveloperWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile() && QFileInfo(urls.first().toLocalFile()).isFile()
        && isFileTypeSupported(urls.first().toLocalFile()))
        event->acceptProposedAction();
}

void JovDeveloperWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.first().toLocalFile();
    qCDebug(lcApp) << "Dropped on Developer:" << path;
    m_projects->openProjectFile(path, false);
}
