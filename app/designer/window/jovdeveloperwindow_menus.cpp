// The designer window's menus and the operations behind its own entries: preset and project exports,
// the curve export, flashing, the demo-device parameters and the rescue points.

#include "app/designer/window/jovdeveloperwindow.h"

#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/export/curvewriter.h"
#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/export/flashlogbox.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "app/designer/widgets/chosehwversiondialog.h"
#include "app/designer/window/rescuepointhelper.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "zan/common/exception.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

const QString BinaryPathKey = QStringLiteral("binaryPath");
const QString SpkExportPathKey = QStringLiteral("spkExportPath");
constexpr quint64 HwVersion4Feature = 0x100;

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

void JovDeveloperWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(tr("&File"));
    // A disabled command's tooltip says what it lacks.
    m_fileMenu->setToolTipsVisible(true);
    QAction *newProject = m_fileMenu->addAction(QIcon(QStringLiteral("://resources/mono/paper32.png")), tr("New Project"));
    newProject->setShortcut(QKeySequence::New);
    connect(newProject, &QAction::triggered, m_projects, [this](bool checked) { m_projects->newProject(checked); });
    QAction *open = m_fileMenu->addAction(QIcon(QStringLiteral("://resources/mono/folder32.png")), tr("Open Project..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, m_projects, &ProjectManagementUI::openProject);
    m_fileMenu->addMenu(m_projects->recentProjectsMenu());
    QAction *import = m_fileMenu->addAction(tr("Import Presets from Project..."));
    import->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(import, &QAction::triggered, m_projects, &ProjectManagementUI::importPresets);
    m_fileMenu->addAction(m_saveProject);
    m_saveProject->setShortcut(QKeySequence::Save);
    connect(m_saveProject, &QAction::triggered, m_projects, &ProjectManagementUI::saveProject);
    QAction *saveAs = m_fileMenu->addAction(tr("Save Project as..."));
    saveAs->setShortcut(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, m_projects, &ProjectManagementUI::saveProjectAs);
    // The style's icon, which has a dimmed drawing for the disabled command (the plain white one stayed white).
    m_exportDdd = m_fileMenu->addAction(
        ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("bag32"), Zan::IconColourScheme::Button),
        tr("Export DDD for Dispatch..."));
    connect(m_exportDdd, &QAction::triggered, m_projects, &ProjectManagementUI::exportDdd);
    m_fileMenu->addSeparator();
    connect(m_fileMenu->addAction(tr("Restore/Manage Rescue Points...")), &QAction::triggered, this,
            &JovDeveloperWindow::runRestoreRescuePointDialog);

    m_deviceMenu = bar->addMenu(tr("&Device"));
    connect(m_deviceMenu->addAction(tr("Device Parameters...")), &QAction::triggered, this, &JovDeveloperWindow::openDemoDevDialog);
    m_deviceMenu->addSeparator();
    m_deviceMenu->addAction(m_flashProject);
    connect(m_flashProject, &QAction::triggered, this, &JovDeveloperWindow::flashProject);

    m_viewMenu = bar->addMenu(tr("&View"));
    auto addToggle = [this](const QString &text, const QString &shortcut, bool checked) {
        QAction *action = m_viewMenu->addAction(text);
        action->setShortcut(QKeySequence(shortcut));
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    m_projectView = addToggle(tr("Project View"), QStringLiteral("Alt+0"), true);
    connect(m_projectView, &QAction::toggled, this, [this](bool on) {
        m_leftColumn->setVisible(on);
        updateWindowSizeRestrictions();
    });
    m_presetEditorView = addToggle(tr("Preset Editor View"), QStringLiteral("Alt+1"), true);
    connect(m_presetEditorView, &QAction::toggled, this, [this](bool on) {
        m_tabs->setVisible(on);
        updateWindowSizeRestrictions();
    });
    m_plotView = addToggle(tr("Plot View"), QStringLiteral("Alt+2"), true);
    connect(m_plotView, &QAction::toggled, this, [this](bool on) {
        m_plotGroup->setVisible(on);
        updateWindowSizeRestrictions();
    });
    m_viewMenu->addSeparator();
    m_signalFlowView = addToggle(tr("Signal Flow"), QStringLiteral("Alt+4"), false);
    connect(m_signalFlowView, &QAction::toggled, this, [this](bool on) {
        if (on)
            m_signalFlow->showNormal();
        else
            m_signalFlow->close();
    });
    connect(m_signalFlow, &SignalFlowWindow::visibilityChanged, m_signalFlowView, &QAction::setChecked);
    m_viewMenu->addSeparator();
    connect(m_viewMenu->addAction(tr("Show %1").arg(moduleName())), &QAction::triggered, this,
            [this] { ZanGui::showAndRaise(m_startWindow); });

    m_presetMenu = bar->addMenu(tr("&Preset"));
    const QIcon plus(QStringLiteral("://resources/mono/plus32.png"));
    const QIcon remove(QStringLiteral(":/zan_icons/remove_icon"));
    auto addVirtual = [this](const QIcon &icon, const QString &text, bool add, bool above) {
        QAction *action = m_presetMenu->addAction(icon, text);
        connect(action, &QAction::triggered, this, [this, add, above] { changeVirtualOutputNumber(add, above); });
        return action;
    };
    m_addAbove = addVirtual(plus, tr("Add virtual output above"), true, true);
    m_addBelow = addVirtual(plus, tr("Add virtual output below"), true, false);
    m_removeAbove = addVirtual(remove, tr("Remove virtual output above"), false, true);
    m_removeBelow = addVirtual(remove, tr("Remove virtual output below"), false, false);

    QMenu *developer = bar->addMenu(tr("&Developer"));
    connect(developer->addAction(tr("Export Curves as spks...")), &QAction::triggered, this, &JovDeveloperWindow::saveCurves);
    developer->addSeparator();
    developer->addAction(m_exportProjectToBinary);
    connect(m_exportProjectToBinary, &QAction::triggered, this, &JovDeveloperWindow::exportProjectToBinary);
    connect(developer->addAction(tr("Export current Preset to binary...")), &QAction::triggered, this,
            &JovDeveloperWindow::exportPresetToBinary);
    connect(developer->addAction(tr("Export current Preset to xml...")), &QAction::triggered, this,
            &JovDeveloperWindow::exportPresetToXml);
}

QAction *JovDeveloperWindow::action(const QString &text) const
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *candidate : actions)
        if (withoutMnemonic(candidate->text()) == text)
            return candidate;
    return nullptr;
}

int JovDeveloperWindow::runDialog(QDialog &dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec(); }

namespace {

// The preset manager's file exports raise on a target they cannot write; the window says so once.
template<typename Export>
void reportingPresetSaveFailure(QWidget *parent, Export &&run)
{
    try {
        run();
    } catch (const Zan::Exception &error) {
        qCWarning(lcApp) << "Preset export failed:" << error.message();
        Prompter::current().tell(parent, Prompter::Icon::Critical, QObject::tr("Error exporting preset"), error.message());
    }
}

} // namespace

void JovDeveloperWindow::exportPresetToBinary()
{
    const QString file = m_saveFileChooser ? m_saveFileChooser(this, tr("Export preset as binary"), QStringLiteral("jov-testfile.bin"),
                                                               tr("bin-Presets (*.bin)"))
                                           : ZanGui::getSaveFileName(this, tr("Export preset as binary"),
                                                                     QStringLiteral("jov-testfile.bin"), tr("bin-Presets (*.bin)"));
    if (file.isEmpty())
        return;
    reportingPresetSaveFailure(this, [&] { m_presetManager->exports()->exportBinaryWorkingPreset(file); });
}

void JovDeveloperWindow::exportPresetToXml()
{
    const QString file = m_saveFileChooser ? m_saveFileChooser(this, tr("Export preset as xml"), QStringLiteral("jov-preset.xml"),
                                                               tr("xml-Presets (*.xml)"))
                                           : ZanGui::getSaveFileName(this, tr("Export preset as xml"),
                                                                     QStringLiteral("jov-preset.xml"), tr("xml-Presets (*.xml)"));
    if (file.isEmpty())
        return;
    reportingPresetSaveFailure(this, [&] { m_presetManager->exports()->exportXmlWorkingPreset(file); });
}

std::optional<int> JovDeveloperWindow::determineHwVersionWithUserHelp()
{
    if (!Qel::DCRUniversal::hasHwVersions(m_presetManager->currentDeviceTypeId()))
        return 0;
    if (m_projectDb->projectSettings()->requiredHwFeatures() & HwVersion4Feature)
        return 1;
    if (m_hwVersionAsker)
        return m_hwVersionAsker(this);
    ChoseHwVersionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedVersion() ? 1 : 0;
}

void JovDeveloperWindow::exportProjectToBinary()
{
    QSettings settings;
    const QString start = existingStart(settings.value(BinaryPathKey, documentsFolder()).toString());
    const QString caption = tr("Export Project to Binary");
    const QString filter = tr("Binary flash files (*.flash)");
    const QString file = m_saveFileChooser ? m_saveFileChooser(this, caption, start, filter)
                                           : ZanGui::getSaveFileName(this, caption, start, filter);
    if (file.isEmpty())
        return;
    const std::optional<int> version = determineHwVersionWithUserHelp();
    if (!version)
        return;
    m_presetManager->exports()->exportBinaryProject(
        file, *version,
        [file] {
            qCDebug(lcApp) << "Exported Project as" << file;
            QSettings().setValue(BinaryPathKey, file);
        },
        [this, file] {
            qCWarning(lcApp) << "Failed to export project" << file;
            Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error saving project"),
                                     tr("The project could not be exported to \"%1\".\n%2")
                                         .arg(file, m_presetManager->exports()->lastExportError()));
        });
}

void JovDeveloperWindow::flashProject()
{
    const std::optional<int> version = determineHwVersionWithUserHelp();
    if (!version)
        return;
    FlashLogBox box(m_presetManager, *version, this);
    runDialog(box);
}

void JovDeveloperWindow::saveCurves()
{
    QSettings settings;
    const QString start = settings.value(SpkExportPathKey, documentsFolder()).toString();
    const QString caption = tr("Export Curves as spks");
    FolderChoice choice;
    if (m_folderChooser) {
        choice = m_folderChooser(this, caption, start);
    } else {
        // The curves go into a folder of their own, one file per kind: the dialog asks for that folder (a new
        // one made with its button, or an empty one), not for a file name.
        QFileDialog dialog(this, caption, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, tr("Export Here"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            choice.path = dialog.selectedFiles().first();
        choice.directory = dialog.directory().absolutePath();
    }
    qCDebug(lcApp) << "Saving curves to" << choice.path << "...";
    settings.setValue(SpkExportPathKey, choice.directory);
    if (choice.path.isEmpty())
        return;
    // A failed export is told to the user, not only logged: the folder may hold nothing or half the curves.
    const QString folder = QDir::toNativeSeparators(choice.path);
    m_curveWriter->saveAllCurves(
        choice.path,
        [this, folder](const QStringList &fileNames) {
            qCDebug(lcApp) << "Curve export successful:" << fileNames;
            Prompter::current().tell(this, Prompter::Icon::Information, tr("Curves exported"),
                                     tr("%n file(s) written into the folder \"%1\": %2", nullptr, fileNames.size())
                                         .arg(folder, fileNames.join(QStringLiteral(", "))));
        },
        [this](const QString &message) {
            qCDebug(lcApp) << "Curve export failed:" << message;
            Prompter::current().tell(this, Prompter::Icon::Critical, tr("Curve export failed"), message);
        });
}

void JovDeveloperWindow::openDemoDevDialog()
{
    m_presetManager->deviceType()->patchProjectSettingsForCurrentDti();
    m_demoDialog->open();
}

void JovDeveloperWindow::runRestoreRescuePointDialog()
{
    static const QIcon removeIcon(QStringLiteral(":/zan_icons/remove_icon"));
    auto helper = std::make_unique<RescuePointHelper>(Rescue::DesignerTag, m_repository, m_projects);
    RescuePointsModel model(Rescue::rescueDir(), Rescue::DesignerTag, std::move(helper), removeIcon);
    RestoreRescuePointDialog dialog(&model, this);
    runDialog(dialog);
}
