#pragma once

// The user presets stored on one device: store the device's state as a new preset, rename and rearrange
// them (the model does the work), see how many more fit, and a repair link when the components' lists
// disagree.

#include <QDialog>

class QLabel;
class QPushButton;

namespace Qel {
class AbstractSyncManager;
class UserPresetListModel;
class UserPresetNameValidator;
} // namespace Qel

namespace Zan {
class Device;
class PresetListSyncer;
} // namespace Zan

namespace ZanGui {
class ExtendedBusyAnimation;
class UserPresetTableView;
class ValidatingDelegate;
} // namespace ZanGui

class UserPresetManagerWindow : public QDialog
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the window.
    UserPresetManagerWindow(Qel::AbstractSyncManager *syncManager, Qel::UserPresetListModel *model,
                            QWidget *parent = nullptr);

    ZanGui::UserPresetTableView *table() const { return m_table; }

signals:
    void deviceDoctorRequested(Zan::Device *device);

private slots:
    void updateTitle();
    void updateEnabledState();
    void updateFreeSpace();

private:
    void startNewPreset();
    void startRename(int row);

    Qel::AbstractSyncManager *m_syncManager;
    Zan::PresetListSyncer *m_syncer;
    Qel::UserPresetListModel *m_model;
    Qel::UserPresetNameValidator *m_validator;
    ZanGui::ExtendedBusyAnimation *m_busy;
    bool m_inconsistencyShown = false;
    QLabel *m_freeSpace;
    ZanGui::UserPresetTableView *m_table;
    QPushButton *m_newPreset;
    QLabel *m_status;
    ZanGui::ValidatingDelegate *m_nameDelegate;
};
