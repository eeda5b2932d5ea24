#pragma once

#include "app/common/systemmodule.h"

#include <QList>
#include <functional>
#include <QPointer>

class AbstractConWindowFactory;
class AutoEqEditor;
class DddManagerWindow;
class DelayAlignmentAnalyser;
class DelayAlignmentWidget;
class DeviceEditor;
class DsdManagerWindow;
class ListenerObjectEditor;
class PresetLibraryEditor;
class QAction;
class QPixmap;
class QSize;
class QDragEnterEvent;
class QDropEvent;
class QHideEvent;
class QSplitter;
class QTabWidget;
class RiggingPlot;
class ScenarioPropertiesDialog;
class SideViewWidget;
class Spectrum;
class SystemProjectManagementUI;
class TopViewWidget;

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace Qel {
class AbstractPersistentObject;
class DeviceObject;
class ListenerObject;
class LoudspeakerSystemObject;
class ScenarioConfiguration;
class ScenarioDbManager;
class Simulation;
class SystemConnectedDevicesModel;
} // namespace Qel

// The system-design window of one scenario: the editors on the left, the plan view with the rigging plot
// above the side view, spectrum and delay alignment. An object picked in any pane opens in its editor,
// and the views highlight what the current editor shows. Menus, title and file commands are in
// jovsystemwindow_menus.cpp.
class JovSystemWindow : public SystemWindow
{
    Q_OBJECT

public:
    // The editor tabs, in their order.
    enum EditorTab { ScenarioTab, AudienceTab, DeviceTab, RoutingTab, SubsystemTab, PresetLibTab };

    // None of the arguments is owned; all outlive the window. startWindow is the one "Open %1" raises.
    JovSystemWindow(Qel::ScenarioDbManager *manager, DsdManagerWindow *dsdManager, DddManagerWindow *dddManager,
                    const AbstractConWindowFactory *factory, Qel::ScenarioConfiguration *configuration,
                    Qel::SystemConnectedDevicesModel *connectedDevices, QWidget *startWindow, QWidget *parent);
    ~JovSystemWindow() override;

    bool tryOpenProject(const QString &fnam, bool isTemporary) override;
    void setSimulationActive(bool active) override;

    void showListener(Qel::ListenerObject *obj);
    void showDevice(Qel::DeviceObject *obj);
    void updateCurrentObject();
    void updateEqGui();
    void updateFirCurve();
    void updateSpeakerViewVisibility();

    void onProjectStateChanged();
    void updateActionsEnabled();
    void generateReport();
    void viewPresetLimiters();
    void runRestoreRescuePointDialog();
    bool isFileTypeSupported(const QString &fnam) const;
    void processFileOpenRequest(const QString &fnam);

    // Where the report asks for its file (parent, caption, proposal, filter); empty for none. Tests hand
    // in their own.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &proposal,
                                                  const QString &filter)>;
    void setReportFileChooser(SaveFileChooser chooser) { m_reportFileChooser = std::move(chooser); }

    // A system as the report's section shows it: the rigging plot's drawing, 300 x 600 design pixels.
    QPixmap reportDrawing(const Qel::LoudspeakerSystemObject *system) const;
    // The plot behind it, in print colours and at that size in device pixels: a rigged system from the
    // side, any other obliquely (from the side it would show a bare line of boxes without its rigging).
    static void showInReportPlot(RiggingPlot &plot, Qel::LoudspeakerSystemObject *system, const QSize &sizePx);

    // The object the views highlight: what the Device or Audience tab shows, null on the other tabs.
    Qel::AbstractPersistentObject *currentObject() const;

    Qel::ScenarioDbManager *manager() const { return m_manager; }
    QTabWidget *editorTabs() const { return m_editorTabs; }
    QTabWidget *viewTabs() const { return m_viewTabs; }
    SystemProjectManagementUI *projectManagement() const { return m_projects; }
    ScenarioPropertiesDialog *propertiesDialog() const { return m_propertiesDialog; }
    DeviceEditor *deviceEditor() const { return m_deviceEditor; }
    ListenerObjectEditor *listenerEditor() const { return m_listenerEditor; }
    AutoEqEditor *autoEqEditor() const { return m_autoEqEditor; }
    TopViewWidget *topView() const { return m_topView; }
    SideViewWidget *sideView() const { return m_sideView; }
    Spectrum *spectrum() const { return m_spectrum; }
    DelayAlignmentWidget *delayAlignment() const { return m_delayAlignment; }
    DelayAlignmentAnalyser *delayAnalyser() const { return m_delayAnalyser; }
    RiggingPlot *riggingPlot() const { return m_riggingPlot; }
    ZanGui::ExtendedBusyAnimation *busyOverlay() const { return m_busy; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *exportXglcAction() const { return m_exportXglcAction; }
    QAction *exportBinaryAction() const { return m_exportBinaryAction; }
    QAction *exportXmlAction() const { return m_exportXmlAction; }
    QAction *limiterDetailsAction() const { return m_limiterDetailsAction; }

    QList<QAction *> buildAddDeviceActions(Qel::SystemConnectedDevicesModel *connectedDevices);
    QList<QAction *> buildAddListenerObjectActions();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initMenus();
    void buildPanes(const AbstractConWindowFactory *factory, Qel::SystemConnectedDevicesModel *connectedDevices);
    void connectPanes();
    void layOutPanes();
    void initBusyOverlay();
    bool isTabCurrent(EditorTab tab) const;

    QAction *m_scenarioPropertiesAction;
    Qel::ScenarioConfiguration *m_configuration;
    Qel::ScenarioDbManager *m_manager;
    Qel::Simulation *m_simulation;
    DsdManagerWindow *m_dsdManager;
    DddManagerWindow *m_dddManager;
    ScenarioPropertiesDialog *m_propertiesDialog;
    SystemProjectManagementUI *m_projects;
    QPointer<QWidget> m_startWindow;
    QSplitter *m_mainSplitter = nullptr;
    QTabWidget *m_editorTabs = nullptr;
    QTabWidget *m_viewTabs = nullptr;
    ZanGui::ExtendedBusyAnimation *m_busy = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_exportXglcAction = nullptr;
    QAction *m_exportBinaryAction = nullptr;
    QAction *m_exportXmlAction = nullptr;
    QAction *m_limiterDetailsAction = nullptr;
    ListenerObjectEditor *m_listenerEditor = nullptr;
    AutoEqEditor *m_autoEqEditor = nullptr;
    DeviceEditor *m_deviceEditor = nullptr;
    PresetLibraryEditor *m_presetLibraryEditor = nullptr;
    TopViewWidget *m_topView = nullptr;
    SideViewWidget *m_sideView = nullptr;
    Spectrum *m_spectrum = nullptr;
    DelayAlignmentWidget *m_delayAlignment = nullptr;
    DelayAlignmentAnalyser *m_delayAnalyser = nullptr;
    RiggingPlot *m_riggingPlot = nullptr;
    SaveFileChooser m_reportFileChooser;
};
