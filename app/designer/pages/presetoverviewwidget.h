#pragma once

#include <QPair>
#include <QWidget>

class DeviceTypeSelector;
class JovPresetListView;
class PresetManager;
class ProjectManagementUI;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTimer;

namespace Qel {
class PresetListSqlModel;
class ProjectSettings;
} // namespace Qel
namespace Zan {
class Device;
}

// The designer's project panel: the device type, the required hardware version, the model identity of
// exported device definitions (vendor, model id, model name), the bridging mode and the ordered list of
// the project's presets with adding, cloning, renaming, deleting and reordering. It keeps no copy of
// project values: it reads the settings row and writes single columns.
class PresetOverviewWidget : public QWidget
{
    Q_OBJECT

public:
    // The model id is written this long after its last change.
    static constexpr int ModelIdDelayMs = 90;

    PresetOverviewWidget(PresetManager *manager, Qel::ProjectSettings *settings, ProjectManagementUI *projectUi,
                         QWidget *parent = nullptr);
    ~PresetOverviewWidget() override;

    int currentPresetRow() const;
    void selectFirstPreset();

    JovPresetListView *presetList() const { return m_presetList; }
    QComboBox *vendorBox() const { return m_vendorBox; }
    QSpinBox *modelIdBox() const { return m_modelId; }
    QLineEdit *modelNameEdit() const { return m_modelName; }
    QLabel *modelNameLabel() const { return m_modelLabel; }
    QWidget *modelUi() const { return m_modelUi; }
    QComboBox *hardwareVersionBox() const { return m_hardwareVersion; }
    QComboBox *bridgingModeBox() const { return m_bridgingMode; }
    QAction *defaultPresetAction() const { return m_defaultAction; }
    QAction *cloneAction() const { return m_cloneAction; }

public slots:
    void startAddingNewDefaultPreset();
    void startAddingNewClonedPreset();
    void switchVendorId();
    void onCurrentChanged(const QModelIndex &index);
    void onEditingFinished(QWidget *editor);
    void deletePreset(int row);
    void swapPresets(int rowA, int rowB);
    void updateAvailableVendorIds();
    void switchBridgingMode();
    void switchHwVersion(int index);
    void onProjectLoaded();
    void onWorkingPresetAddrChanged(const QPair<Zan::Device *, int> &addr);
    void restoreSelection();
    void updateButtonState();
    void updateBridgingBoxState();
    void updateBridgingBoxValue();
    void updateHwVersionBoxState();
    void updateModelUiVisibility();
    void updateModelIdentUi();
    void updateModelIdSelector();

private:
    void startAdding(bool withDefaultPreset);
    void storeName(int row, const QString &typed);
    void setCurrentRow(int row);
    void tellStoreFailed(const QString &text);

    PresetManager *m_manager;
    Qel::ProjectSettings *m_settings;
    Qel::PresetListSqlModel *m_presets;
    ProjectManagementUI *m_projectUi;
    DeviceTypeSelector *m_deviceType;
    QComboBox *m_hardwareVersion;
    QWidget *m_modelUi;
    QComboBox *m_vendorBox;
    QLabel *m_idLabel;
    QSpinBox *m_modelId;
    QLabel *m_modelLabel;
    QLineEdit *m_modelName;
    QComboBox *m_bridgingMode;
    JovPresetListView *m_presetList;
    QPushButton *m_newButton;
    QAction *m_defaultAction;
    QAction *m_cloneAction;
    QTimer *m_modelIdTimer;
    bool m_adding = false;
    bool m_storing = false;
};
