#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AbstractConWindowFactory;
class DeviceActionManager;
class QAction;

namespace Zan {
class DPreset;
class Device;
class FirFilter;
} // namespace Zan

namespace ZanGui {
class AbstractTreeTableModel;
class EqGui;
} // namespace ZanGui

namespace Qel {
class AmplifierObject;
class AutoEqObject;
class DeviceObject;
class ScenarioConfiguration;
class ScenarioDbManager;
class Simulation;
class SystemConnectedDevicesModel;
} // namespace Qel

class DeviceEditorPrivate;

// The system window's pane for one amplifier, loudspeaker system or speaker group of the scenario: its
// pages follow the kind of the shown object.
class DeviceEditor : public QWidget
{
    Q_OBJECT

public:
    DeviceEditor(Qel::ScenarioDbManager *manager, Qel::SystemConnectedDevicesModel *connectedDevices,
                 Qel::ScenarioConfiguration *configuration, DeviceActionManager *actionManager,
                 Qel::Simulation *simulation, ZanGui::EqGui *eqPlot, const AbstractConWindowFactory *windowFactory,
                 QList<QAction *> headerActions, QWidget *parent);
    ~DeviceEditor() override;

    // An object the editor does not list (the virtual matrix among them) shows nothing.
    void selectObject(Qel::DeviceObject *object);
    // Null when none is shown.
    QObject *currentObject() const;
    ZanGui::AbstractTreeTableModel *currentEq() const;
    QString currentEqName() const;
    std::shared_ptr<const Zan::FirFilter> currentFir() const;
    bool hasDsp() const;
    Qel::AmplifierObject *ampObject() const;
    // The open section of the tool box by its tag ("audio", "preset", "hw", "sim", ...); empty for none.
    // Without an object shown, the one set last.
    QString openSection() const;
    // Opens the section with this tag now, or when the first object that has it is shown.
    void setOpenSection(const QString &tag);

public slots:
    void exportCurrentDbPresetToBinary();
    void exportCurrentDbPresetToXml();
    void exportXglc();

signals:
    // After every change of the shown object; null when none.
    void showingObject(Qel::DeviceObject *obj);
    void currentEqChanged();
    void currentFirChanged();
    void deviceMayBeDisplayedInPlotChanged();
    void autoEqDialogRequested(Qel::AutoEqObject *obj);
    void deviceDoctorRequested(Zan::Device *device);
    void upmRequestedForDevice(Zan::Device *device);

private:
    struct UiStructure;

    void setObjectInternal(Qel::DeviceObject *object);
    void onObjectSelected(int row);
    void onObjectChanged(const QString &key);
    void connectPreset(Zan::DPreset *preset);
    void updateUiStructure();
    void setUiStructure(const UiStructure &structure);
    void insertIntoToolboxIfNotInside(QWidget *page, int index, const QString &title);
    void removeFromToolboxIfInside(QWidget *page);
    void updateToolBoxIcons();
    void updateHeadroomValue();
    void updateCurrentFir();
    void updateDspsView();
    void updateFilterStateLed();
    void updatePresetSelection();
    void updateInputSelection();
    void onBasePresetSelectorChanged(int index);
    void initSamplerateSelector();
    void updateSrSelector();
    void updateSrSelectorValue();
    void onSamplerateEdited();
    void updateAddChannelButtonState();
    void updateSetupSelectionEnabled();
    void updateWarningListVisibility();
    void updateDspGlassOverlayOffset();
    void onEqGuiHovered(int eq);
    void cloneCurrentDevice();
    void triggerOpeningAutoEqForCurrentSpeaker();
    void switchToSimulationTab();
    void runBeamsteeringDialog();
    void runInputConfigDialog();
    void runOutputConfigDialog();
    void runAddChannelDialog();

    std::unique_ptr<DeviceEditorPrivate> d;
};
