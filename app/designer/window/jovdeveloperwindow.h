/*
 * Signals of the document and the database end in slots that work out enabled and visible state
 * afresh. Page changes set the highlight in the signal-flow diagram, and picks there change the
 * page. Construction has an order to keep: the menus are made before the first
 * updateUIStructure(), which reads their view actions, and the pages' own selection signals are
 * connected only once the shown page is filled.
 */
#pragma once

#include "app/designer/plots/selectedinputsource.h"
#include "app/designer/signalflow/signalflowtypes.h"
#include "app/designer/window/designerpages.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class CurveWriter;
class DemoDeviceEditorDialog;
class DesignerFileCommands;
class DesignerPageFilling;
class ExportKt5GroupBox;
class JovChannelEditor;
class JovDevGlassOverlay;
class PlotGroup;
class PresetManager;
class ProjectManagementUI;
class QAction;
class QGroupBox;
class QMenu;
class QTabWidget;
class SignalFlowWindow;
class SimulationCurveSource;

namespace Qel {
class DbManager;
class DCRUniversal;
} // namespace Qel

namespace Zan {
class TIAddr;
}

// The preset designer: project panel, configuration pages, response plots and the signal-flow window
// over one PresetManager, kept in step with the project's device type and the working preset.
class JovDeveloperWindow : public QMainWindow, public SelectedInputSource
{
    Q_OBJECT

public:
    // When the pages are filled: in the constructor, or once the window has painted itself, under its busy
    // panel (the start window's button: the window is seen at once, the pages take the longest).
    enum class PagesFilled { AtOnce, AfterFirstPaint };

    // projectDb and presetManager are used at once and kept, so they must be non-null and outlive
    // the window. The factory is called here and must return pages.
    JovDeveloperWindow(Qel::DCRUniversal *repository, Qel::DbManager *projectDb, PresetManager *presetManager,
                       QWidget *startWindow, const DesignerPagesFactory &pages, QWidget *parent = nullptr,
                       PagesFilled filled = PagesFilled::AtOnce);
    ~JovDeveloperWindow() override;

    // Goes by the last suffix, in any case: "a.JOVP" passes, "a.jovp.bak" does not.
    static bool isFileTypeSupported(const QString &path);
    void processFileOpenRequest(const QString &path);

    int currentlySelectedInput() const override;

    void saveStateToSettings() const;
    void restoreStateFromSettings();

    ProjectManagementUI *projectManagement() const { return m_projects; }
    DesignerPages *pages() const { return m_pages; }
    QTabWidget *tabWidget() const { return m_tabs; }
    QWidget *leftColumn() const { return m_leftColumn; }
    QGroupBox *outputRoutingBox() const { return m_outputRoutingBox; }
    ExportKt5GroupBox *kt5ExportBox() const { return m_kt5Box; }
    PlotGroup *plotGroup() const { return m_plotGroup; }
    SignalFlowWindow *signalFlowWindow() const { return m_signalFlow; }
    JovDevGlassOverlay *glassOverlay() const { return m_overlay; }
    CurveWriter *curveWriter() const { return m_curveWriter; }
    DemoDeviceEditorDialog *demoDeviceDialog() const { return m_demoDialog; }
    DesignerPageFilling *pageFilling() const { return m_pageFilling; }
    DesignerFileCommands *fileCommands() const { return m_fileCommands; }
    // By its text without mnemonics ("Save Project", "Plot View", ...); null when there is none.
    QAction *action(const QString &text) const;

public slots:
    void updateUIStructure();
    void onProjectStateChanged();
    // Adding needs a preset off the device, of type 6500, with fewer than 6 outputs: at 5 one more
    // fits, at 6 both add actions are disabled.
    void onOutputLayoutChanged();
    // With the plots shown the width is free above a minimum of 1024 design pixels; without them
    // it is fixed at 640, or at 220 when the pages are hidden too. The screen's room caps each.
    void updateWindowSizeRestrictions();
    void updateExportDddActionState();
    void updateSignalFlowActiveComponent();
    // A ChannelEq pick opens the Speakers page, as a Speaker pick does; an Input pick changes
    // nothing.
    void onSignalFlowActiveComponentChanged(const SignalFlow::ComponentId &id);
    void changeVirtualOutputNumber(bool add, bool above);

signals:
    void currentlySelectedInputChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenus();
    void connectDocument();
    void finishStartupWhenCurvesComplete();
    // Tries the forms in order and stops at the first that fits; if none does, the last one stays.
    void fitCurvesColumn();
    // Stores the new width before refitting, so a layout request during the refit that finds the
    // same width ends here.
    void updatePageColumnMinimum();
    void onShownPageFilled();
    void onWorkingPresetValueChanged(const Zan::TIAddr &address);
    bool onDevice() const;

    Qel::DCRUniversal *m_repository;
    Qel::DbManager *m_projectDb;
    PresetManager *m_presetManager;
    SimulationCurveSource *m_curves;
    CurveWriter *m_curveWriter;
    QWidget *m_startWindow;
    ProjectManagementUI *m_projects;
    DesignerPages *m_pages;
    QGroupBox *m_outputRoutingBox;
    JovChannelEditor *m_channelEditor;
    ExportKt5GroupBox *m_kt5Box;
    QGroupBox *m_projectBox;
    QTabWidget *m_tabs;
    int m_pageColumnNeedsPx = 0;
    QWidget *m_leftColumn;
    PlotGroup *m_plotGroup;
    JovDevGlassOverlay *m_overlay;
    DemoDeviceEditorDialog *m_demoDialog;
    SignalFlowWindow *m_signalFlow;
    DesignerPageFilling *m_pageFilling;
    DesignerFileCommands *m_fileCommands;

    QAction *m_saveProject;
    QAction *m_flashProject;
    QAction *m_exportProjectToBinary;
    QAction *m_exportDdd = nullptr;
    QAction *m_projectView = nullptr;
    QAction *m_presetEditorView = nullptr;
    QAction *m_plotView = nullptr;
    QAction *m_signalFlowView = nullptr;
    QAction *m_addAbove = nullptr;
    QAction *m_addBelow = nullptr;
    QAction *m_removeAbove = nullptr;
    QAction *m_removeBelow = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_deviceMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_presetMenu = nullptr;
    // True while updateSignalFlowActiveComponent() sets the highlight, so that
    // onSignalFlowActiveComponentChanged() ignores the echo.
    bool m_settingHighlight = false;
};
