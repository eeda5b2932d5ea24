// The system window's menus, its title, the actions that follow the current device, and the commands
// the window runs itself: the report, the limiter viewer, the rescue points and dropped files.
#include "app/system/window/jovsystemwindow.h"

#include "app/common/kepconfig.h"
#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/logging.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/editors/scenariopropertiesdialog.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/views/delayalignmentanalyser.h"
#include "app/system/window/presetlimiterviewer.h"
#include "app/system/window/scenarioreportgenerator.h"
#include "app/system/window/scenariorescuepoints.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <qwt_plot_renderer.h>

namespace {

// Read to propose a folder for the report and written only after a PDF has been generated.
const QString ReportPathKey = QStringLiteral("systemReportPath");

QIcon styleIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Table);
}

} // namespace

// Builds the menu bar and wires each entry to the object that does the work. The panes have to
// exist by then: m_deviceEditor and m_delayAnalyser start as null, and connect() makes no
// connection to a null receiver. The actions kept in members are those whose state changes later
// or that the accessors hand out; the others are reachable only through their menus.
void JovSystemWindow::initMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    QAction *newProject = file->addAction(styleIcon(QStringLiteral("paper32")), tr("New Project"));
    newProject->setShortcut(QKeySequence::New);
    connect(newProject, &QAction::triggered, m_projects, &SystemProjectManagementUI::newProject);
    QAction *open = file->addAction(styleIcon(QStringLiteral("folder32")), tr("Open Project..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, m_projects, &SystemProjectManagementUI::openProject);
    m_saveAction = file->addAction(tr("Save Project"));
    m_saveAction->setShortcut(QKeySequence::Save);
    connect(m_saveAction, &QAction::triggered, m_projects, &SystemProjectManagementUI::saveProject);
    QAction *saveAs = file->addAction(tr("Save Project as..."));
    saveAs->setShortcut(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, m_projects, &SystemProjectManagementUI::saveProjectAs);
    file->addMenu(m_projects->recentProjectsMenu());
    file->addSeparator();
    connect(file->addAction(tr("Restore/Manage Rescue Points...")), &QAction::triggered, this,
            &JovSystemWindow::runRestoreRescuePointDialog);
    file->addSeparator();
    connect(file->addAction(styleIcon(QStringLiteral("notecheck32")), tr("Generate Report...")), &QAction::triggered,
            this, &JovSystemWindow::generateReport);
    m_exportXglcAction = file->addAction(tr("Export current Speaker to XGLC..."));
    connect(m_exportXglcAction, &QAction::triggered, m_deviceEditor, &DeviceEditor::exportXglc);
    file->addSeparator();
    QAction *install = file->addAction(styleIcon(QStringLiteral("plus32")), tr("Install Speaker Definition..."));
    QAction *manage = file->addAction(tr("Manage Speaker Definitions..."));
    // The manager may be null. Both entries then stay visible but disabled, so the menu keeps its
    // shape and nothing dereferences the pointer.
    if (m_dsdManager) {
        connect(install, &QAction::triggered, this, [this] { m_dsdManager->runDsdImport(this); });
        connect(manage, &QAction::triggered, m_dsdManager, &QWidget::showNormal);
    } else {
        install->setEnabled(false);
        manage->setEnabled(false);
    }
    file->addSeparator();
    // This action is a member rather than made here, and addAction() with an existing action does
    // not take ownership of it.
    file->addAction(m_scenarioPropertiesAction);
    connect(m_scenarioPropertiesAction, &QAction::triggered, m_propertiesDialog, &QWidget::showNormal);

    QMenu *view = bar->addMenu(tr("&View"));
    // The start window belongs to others and is held in a QPointer, which turns null when the
    // window is destroyed. The test when the entry is triggered makes it do nothing in that case.
    connect(view->addAction(tr("Open %1").arg(moduleName())), &QAction::triggered, this, [this] {
        if (m_startWindow)
            ZanGui::showAndRaise(m_startWindow);
    });

    QMenu *developer = bar->addMenu(tr("&Developer"));
    m_exportBinaryAction = developer->addAction(tr("Export current DB Preset to binary..."));
    connect(m_exportBinaryAction, &QAction::triggered, m_deviceEditor, &DeviceEditor::exportCurrentDbPresetToBinary);
    m_exportXmlAction = developer->addAction(tr("Export current DB Preset to xml..."));
    connect(m_exportXmlAction, &QAction::triggered, m_deviceEditor, &DeviceEditor::exportCurrentDbPresetToXml);
    m_limiterDetailsAction = developer->addAction(tr("View Limiter/Preset Details..."));
    connect(m_limiterDetailsAction, &QAction::triggered, this, &JovSystemWindow::viewPresetLimiters);
    developer->addSeparator();
    connect(developer->addAction(tr("Show Delay Alignment Analyser")), &QAction::triggered, m_delayAnalyser,
            &QWidget::show);
}

// Renders off screen: showInReportPlot() prepares a local plot that is never shown, and the Qwt
// renderer then paints it into the pixmap that is returned. generateReport() passes this on as the
// callback that draws a system.
QPixmap JovSystemWindow::reportDrawing(const Qel::LoudspeakerSystemObject *system) const
{
    // A plot of its own, so that the window's keeps its object; in design pixels, so that the scales'
    // text keeps its room at every scale.
    RiggingPlot plot;
    // Converts design pixels to device pixels with this window's scale; at a factor of 1.5, 300 x
    // 600 becomes 450 x 900. The plot and the pixmap share the result, so the drawing fills the
    // pixmap exactly.
    const QSize size = ZanGui::Scaler(this).size(QSize(300, 600));
    // The plot takes a non-const object, hence the cast. It holds the pointer only until this
    // function returns.
    showInReportPlot(plot, const_cast<Qel::LoudspeakerSystemObject *>(system), size);
    QPixmap pixmap(size);
    // A new QPixmap has undefined content, and the flags below keep the renderer from painting
    // backgrounds, so this fill supplies the white behind the drawing.
    pixmap.fill(Qt::white);
    QwtPlotRenderer renderer;
    renderer.setDiscardFlags(QwtPlotRenderer::DiscardBackground | QwtPlotRenderer::DiscardCanvasBackground
                             | QwtPlotRenderer::DiscardCanvasFrame);
    renderer.renderTo(&plot, pixmap);
    return pixmap;
}

// The order matters: colours first, then the size and layout, then the object, and the perspective
// last, because that step fits the scales to the size and object set before it.
void JovSystemWindow::showInReportPlot(RiggingPlot &plot, Qel::LoudspeakerSystemObject *system, const QSize &sizePx)
{
    // Print colours: the page is white.
    QPalette print = plot.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        print.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        print.setColor(role, Qt::white);
    plot.setPalette(print);
    // Over the program's sheet, which colours the scales for the dark windows.
    plot.setStyleSheet(QStringLiteral("* { color: black; background-color: white; }"));
    // Qt normally polishes a widget just before it is first shown. A plot that is only rendered
    // never gets there, so the style is applied explicitly.
    plot.ensurePolished();
    plot.setGridColor(QColor(210, 210, 210));
    plot.setSpeakerEdgeColor(Qt::black);
    plot.setGravityCenterColor(Qt::black);
    plot.setGravityCenterBrush(Qt::white);
    plot.setPinPointColor(Qt::black);
    plot.setPinPointBrush(Qt::white);
    // A hidden widget gets its resize event only when shown, so the layout is recomputed by hand
    // to place canvas and scales for the new size.
    plot.resize(sizePx);
    plot.updateLayout();
    // The system may be null; the test below checks for that before asking about rigging and falls
    // back to the oblique view.
    plot.setSpeakerObject(system);
    // Fits the scales and replots in the chosen perspective.
    plot.setPerspective(system && system->hasRigging() ? RiggingPlot::Side : RiggingPlot::Oblique);
}

// Sets the title from the project's name and dirty state. A project "Tour" shows as "Tour* - "
// plus the module title when changed and without the asterisk when not; an untitled one shows
// "(unsaved) - " plus the module title when changed, otherwise the module title alone.
void JovSystemWindow::onProjectStateChanged()
{
    const QString title = m_projects->currentProjectTitle();
    const bool dirty = m_projects->isProjectDirty();
    const QString module = Config::Kep::WindowTitle;
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a project title containing "%2" would itself be expanded.
    if (!title.isEmpty())
        setWindowTitle((dirty ? QStringLiteral("%1* - %2") : QStringLiteral("%1 - %2")).arg(title, module));
    else
        setWindowTitle(dirty ? tr("(unsaved) - ") + module : module);
    // The action is null until initMenus() has run. Saving depends on the project having a title,
    // not on its being dirty.
    if (m_saveAction)
        m_saveAction->setEnabled(!title.isEmpty());
}

// Enables the exports to match the Device tab; on any other tab they are all disabled, even if the
// device editor still holds an object.
void JovSystemWindow::updateActionsEnabled()
{
    // This one check covers all three exports, since initMenus() creates them in the same run.
    if (!m_exportBinaryAction)
        return;
    // The editor's current object need not be a device; the cast gives null for any other type and
    // for null.
    const auto *device = isTabCurrent(DeviceTab) ? qobject_cast<const Qel::DeviceObject *>(m_deviceEditor->currentObject())
                                                 : nullptr;
    // The two preset exports need a device with a preset, whereas the XGLC export depends only on
    // what the device itself reports.
    const bool hasPreset = device && device->preset();
    m_exportBinaryAction->setEnabled(hasPreset);
    m_exportXmlAction->setEnabled(hasPreset);
    m_exportXglcAction->setEnabled(device && device->hasXglcExport());
}

// Asks for a file, writes the PDF and remembers its folder. An empty answer means cancelled and
// leaves everything unchanged.
void JovSystemWindow::generateReport()
{
    QSettings settings;
    // Until a report has succeeded there is no stored folder, and the user's documents folder is
    // proposed.
    const QString folder =
        settings.value(ReportPathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
    const QString name = m_manager->scenario() ? m_manager->scenario()->get(Qel::CommonField::Name) : QString();
    const QString proposal = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    const QString caption = tr("Generate Report");
    const QString filter = tr("PDF - Portable Document Format (*.pdf)");
    const QString answer = m_reportFileChooser ? m_reportFileChooser(this, caption, proposal, filter)
                                               : ZanGui::getSaveFileName(this, caption, proposal, filter);
    if (answer.isEmpty())
        return;
    // Comes after the test for an empty answer, so that a cancelled dialog is still recognised.
    // The path written, remembered and named in the error is this one, not the raw answer.
    const QString fnam = ZanGui::withFilterSuffix(answer, filter);
    const ScenarioReportGenerator generator(m_manager, [this](const Qel::LoudspeakerSystemObject *system) {
        return reportDrawing(system);
    });
    // The folder is stored only on success, so a location that could not be written to does not
    // become the next proposal.
    if (generator.generatePdf(fnam)) {
        settings.setValue(ReportPathKey, QFileInfo(fnam).absolutePath());
        return;
    }
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Generating Report"),
                             tr("Oh no, I failed to write the report to %1... We may want to try again at a different "
                                "storage location.")
                                 .arg(fnam));
}

// open() returns at once, so the viewer must live on the heap. It deletes itself when closed, or
// goes with this window as its parent.
void JovSystemWindow::viewPresetLimiters()
{
    auto *viewer = new PresetLimiterViewer(m_manager, this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->open();
}

// exec() blocks until the dialog closes, so both objects can live on the stack. The model is
// declared first and therefore outlives the dialog that uses it.
void JovSystemWindow::runRestoreRescuePointDialog()
{
    RescuePointsModel model(Rescue::rescueDir(), Rescue::ScenarioTag, makeScenarioRescuePointHelper(m_manager, m_projects),
                            styleIcon(QStringLiteral("minus32")));
    RestoreRescuePointDialog dialog(&model, this);
    dialog.exec();
}

// Uses the same classification as processFileOpenRequest(), so a new file kind accepted here also
// needs a case there.
bool JovSystemWindow::isFileTypeSupported(const QString &fnam) const
{
    return Config::Kep::fileKind(fnam) != Config::Kep::FileKind::Other;
}

void JovSystemWindow::processFileOpenRequest(const QString &fnam)
{
    // Comes before the file is handled, so that the window is already in front when the import or
    // the project loading starts.
    activateWindow();
    raise();
    // There is no default case, which lets compilers warn when a file kind is added without being
    // handled here.
    switch (Config::Kep::fileKind(fnam)) {
    case Config::Kep::FileKind::SpeakerDefinition:
        // Without a manager the request is dropped, in line with the disabled install entry in the
        // File menu.
        if (m_dsdManager)
            m_dsdManager->tryImportDsd(fnam, this);
        break;
    case Config::Kep::FileKind::Project:
        m_projects->openProjectFile(fnam, false);
        break;
    case Config::Kep::FileKind::Other:
        break;
    }
}

// Accepts a drag only if it carries exactly one local file of a supported kind. Qt delivers no
// drop for a drag that was not accepted, so this is the filter for dropEvent(). The size is tested
// before first(), which must not be called on an empty list.
void JovSystemWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return;
    // A folder named like a project is no project.
    const QString path = data->urls().first().toLocalFile();
    if (isFileTypeSupported(path) && !QFileInfo(path).isDir())
        event->acceptProposedAction();
}

// Relies on dragEnterEvent() for the file's kind and number, and checks only that there is a URL
// to take.
void JovSystemWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    qCDebug(lcApp) << "Dropped on System:" << urls.first().toLocalFile();
    processFileOpenRequest(urls.first().toLocalFile());
}
