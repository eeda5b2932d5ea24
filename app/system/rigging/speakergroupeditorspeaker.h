#pragma once

#include "app/system/rigging/speakergroupeditorpage.h"

class ClusterComponentEditor;
class DeviceActionManager;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RiggingSubEditor;
class SingleSpeakerEditor;
class SystemSetupListModel;

namespace Qel {
class ScenarioDbManager;
class SpeakerGroupObject;
} // namespace Qel

namespace ZanGui {
class PlaceholderComboBox;
}

// The speaker tab of a speaker group: the members' common type, setup and height, a pair's stereo
// positioning, and their common rigging in the editor their system category calls for. Where the
// members differ it shows a placeholder or a sync button.
class SpeakerGroupEditorSpeaker : public SpeakerGroupEditorPage
{
    Q_OBJECT

public:
    SpeakerGroupEditorSpeaker(DeviceActionManager *actions, Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~SpeakerGroupEditorSpeaker() override;

    void updateUiState() override;
    void execRiggingSync();
    void execZSync();
    void execStereoSync();

protected:
    bool showsMemberKey(const QString &key) const override;
    bool showsGroupKey(const QString &key) const override;

private:
    void showRiggingEditor(QWidget *page);

    QLineEdit *m_systemTypeDisplay;
    QLabel *m_setupLabel;
    ZanGui::PlaceholderComboBox *m_setupBox;
    QStackedWidget *m_zStack;
    QWidget *m_editorZPage;
    QWidget *m_syncZPage;
    QDoubleSpinBox *m_zBox;
    QStackedWidget *m_stereoStack;
    QWidget *m_pageSyncStereo;
    QWidget *m_pageStereoEditor;
    QStackedWidget *m_riggingStack;
    QWidget *m_syncRiggingPage;
    RiggingSubEditor *m_riggingSubEditor;
    ClusterComponentEditor *m_clusterEditor;
    SingleSpeakerEditor *m_singleSpeakerEditor;
    SystemSetupListModel *m_setupModel;
};
