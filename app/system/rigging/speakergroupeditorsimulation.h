#pragma once

#include "app/system/rigging/speakergroupeditorpage.h"
#include "qel/store/fieldspec.h"

class QPushButton;
class QStackedWidget;

namespace Qel {
class AutoEqObject;
class AutoEqsModel;
class ScenarioDbManager;
class SpeakerGroupObject;
} // namespace Qel

namespace ZanGui {
class PlaceholderComboBox;
}

// The simulation tab of a speaker group: mute, solo and the auto-EQ subsystem of every member at once,
// and the way to that subsystem's auto-EQ dialog.
class SpeakerGroupEditorSimulation : public SpeakerGroupEditorPage
{
    Q_OBJECT

public:
    SpeakerGroupEditorSimulation(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~SpeakerGroupEditorSimulation() override;

    void updateUiState() override;

    void onMuteButtonToggled(bool on);
    void onSoloButtonToggled(bool on);
    void onResetSimStateClicked();
    void triggerOpeningAutoEqForCurrentSpeaker();

signals:
    void autoEqDialogRequested(Qel::AutoEqObject *autoEq);

protected:
    bool showsMemberKey(const QString &key) const override;

private:
    void writeMember(Qel::FieldKey<bool> key, bool on);

    QStackedWidget *m_simStateStack;
    QWidget *m_pageSimStateReset;
    QWidget *m_pageSimMuteSolo;
    QPushButton *m_muteButton;
    QPushButton *m_soloButton;
    ZanGui::PlaceholderComboBox *m_subsystemSelector;
    QPushButton *m_autoEqButton;
    Qel::AutoEqsModel *m_autoEqs;
    bool m_updating = false;
    bool m_writing = false;
};
