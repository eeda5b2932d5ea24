#pragma once

#include "zan/device/vendorid.h"

#include <QComboBox>

class PresetManager;
class ProjectManagementUI;

namespace Zan {
class PresetDescription;
}

// The designer project's device type as a combo box: follows the document when a project is loaded or
// its type changes; a choice by the user changes the document's type, in a project with presets only
// after the device-type question (convert, or start a new project); a refused choice is put back.
class DeviceTypeSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit DeviceTypeSelector(QWidget *parent = nullptr);

    void init(PresetManager *presetManager, ProjectManagementUI *projectManagement);

    int currentDeviceType() const;
    int idxByDeviceTypeId(Zan::DeviceTypeId id) const;
    const Zan::PresetDescription *presetDescriptionForRow(int row) const;

private:
    void syncFromPresetManager();
    void syncToPresetManager();
    void onCurrentIndexChanged();
    void selectRowSyncing(int row);

    PresetManager *m_presetManager = nullptr;
    ProjectManagementUI *m_projectManagement = nullptr;
    int m_lastIndex = -1;
    bool m_syncing = false;
};
