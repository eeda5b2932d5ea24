// The designer window's menus; the operations behind its own file and device entries are its file commands.

#include "app/designer/window/jovdeveloperwindow.h"

#include "app/common/modulename.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "app/designer/window/designerfilecommands.h"

#include "zan/common/iconcolourscheme.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QMenuBar>

namespace {

// Strips every ampersand, so "&File" becomes "File" and a doubled "&&" vanishes too. The text
// comes in by value because remove() edits it in place.
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

// The project UI, the file commands, the signal flow window and the save, flash and binary export
// actions must exist before this runs, since they are used here without a null check. It may run
// only once per window: a second call would add a second set of menus and connect the shared
// actions again, so that one Save would call saveProject twice.
void JovDeveloperWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(tr("&File"));
    // A disabled command's tooltip says what it lacks.
    m_fileMenu->setToolTipsVisible(true);
    QAction *newProject = m_fileMenu->addAction(QIcon(QStringLiteral("://resources/mono/paper32.png")), tr("New Project"));
    newProject->setShortcut(QKeySequence::New);
    // The lambda works through this window, but the connection's context is m_projects, so it ends
    // when that object is destroyed. The action is not checkable, so checked arrives as false.
    connect(newProject, &QAction::triggered, m_projects, [this](bool checked) { m_projects->newProject(checked); });
    QAction *open = m_fileMenu->addAction(QIcon(QStringLiteral("://resources/mono/folder32.png")), tr("Open Project..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, m_projects, &ProjectManagementUI::openProject);
    m_fileMenu->addMenu(m_projects->recentProjectsMenu());
    QAction *import = m_fileMenu->addAction(tr("Import Presets from Project..."));
    import->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(import, &QAction::triggered, m_projects, &ProjectManagementUI::importPresets);
    // Unlike its neighbours this action is not made here; it only gets its place, its shortcut and
    // its handler.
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
    connect(m_fileMenu->addAction(tr("Restore/Manage Rescue Points...")), &QAction::triggered, m_fileCommands,
            &DesignerFileCommands::runRestoreRescuePointDialog);

    m_deviceMenu = bar->addMenu(tr("&Device"));
    connect(m_deviceMenu->addAction(tr("Device Parameters...")), &QAction::triggered, m_fileCommands, &DesignerFileCommands::openDemoDevDialog);
    m_deviceMenu->addSeparator();
    m_deviceMenu->addAction(m_flashProject);
    connect(m_flashProject, &QAction::triggered, m_fileCommands, &DesignerFileCommands::flashProject);

    m_viewMenu = bar->addMenu(tr("&View"));
    // The tick is set before the caller connects to toggled, so building the menu runs no show or
    // hide code. The initial state passed in must therefore match what the window shows at the
    // start.
    auto addToggle = [this](const QString &text, const QString &shortcut, bool checked) {
        QAction *action = m_viewMenu->addAction(text);
        action->setShortcut(QKeySequence(shortcut));
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    m_projectView = addToggle(tr("Project View"), QStringLiteral("Alt+0"), true);
    // Bound to toggled and not to triggered, so a setChecked() from code moves the column just as
    // a click does. The size restrictions are updated after the visibility change, when the new
    // set of visible parts is in place.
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
    // Brings the window's own visibility reports back to the tick. The two connections cannot
    // chase each other for ever, because setChecked() with the state the action already has emits
    // no toggled.
    connect(m_signalFlow, &SignalFlowWindow::visibilityChanged, m_signalFlowView, &QAction::setChecked);
    m_viewMenu->addSeparator();
    connect(m_viewMenu->addAction(tr("Show %1").arg(moduleName())), &QAction::triggered, this,
            [this] { ZanGui::showAndRaise(m_startWindow); });

    m_presetMenu = bar->addMenu(tr("&Preset"));
    const QIcon plus(QStringLiteral("://resources/mono/plus32.png"));
    const QIcon remove(QStringLiteral(":/zan_icons/remove_icon"));
    // Both flags are captured by value, since the lambda runs long after addVirtual has returned.
    // The four entries differ in these flags alone: "Remove virtual output above" ends in
    // changeVirtualOutputNumber(false, true).
    auto addVirtual = [this](const QIcon &icon, const QString &text, bool add, bool above) {
        QAction *action = m_presetMenu->addAction(icon, text);
        connect(action, &QAction::triggered, this, [this, add, above] { changeVirtualOutputNumber(add, above); });
        return action;
    };
    m_addAbove = addVirtual(plus, tr("Add virtual output above"), true, true);
    m_addBelow = addVirtual(plus, tr("Add virtual output below"), true, false);
    m_removeAbove = addVirtual(remove, tr("Remove virtual output above"), false, true);
    m_removeBelow = addVirtual(remove, tr("Remove virtual output below"), false, false);

    // The pointer can stay local because the menu bar owns the menu and nothing outside this
    // method uses it.
    QMenu *developer = bar->addMenu(tr("&Developer"));
    connect(developer->addAction(tr("Export Curves as spks...")), &QAction::triggered, m_fileCommands, &DesignerFileCommands::saveCurves);
    developer->addSeparator();
    developer->addAction(m_exportProjectToBinary);
    connect(m_exportProjectToBinary, &QAction::triggered, m_fileCommands, &DesignerFileCommands::exportProjectToBinary);
    connect(developer->addAction(tr("Export current Preset to binary...")), &QAction::triggered, m_fileCommands,
            &DesignerFileCommands::exportPresetToBinary);
    connect(developer->addAction(tr("Export current Preset to xml...")), &QAction::triggered, m_fileCommands,
            &DesignerFileCommands::exportPresetToXml);
}

// Finds an action anywhere below the window by its visible text. The match is exact, including
// case, translation and trailing dots, so "Open Project..." is found and "Open Project" is not. If
// several actions share a text the first one found wins, and an empty text can match a separator.
// Callers must expect null when nothing matches.
QAction *JovDeveloperWindow::action(const QString &text) const
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *candidate : actions)
        if (withoutMnemonic(candidate->text()) == text)
            return candidate;
    return nullptr;
}
