#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QStackedWidget;
class WidgetModelConnector;

namespace Qel {
class AutoEqObject;
class AutoEqsModel;
class LoudspeakerSystemObject;
class ScenarioDbManager;
class SpeakerGroupObject;
} // namespace Qel

namespace ZanGui {
class PlaceholderComboBox;
}

// The simulation tab of a speaker group: mute, solo and the auto-EQ subsystem of every member at once,
// and the way to that subsystem's auto-EQ dialog.
class SpeakerGroupEditorSimulation : public QWidget
{
    Q_OBJECT

public:
    SpeakerGroupEditorSimulation(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~SpeakerGroupEditorSimulation() override;

    void setObject(Qel::SpeakerGroupObject *group);
    void updateUiState();

    void onMuteButtonToggled(bool on);
    void onSoloButtonToggled(bool on);
    void onResetSimStateClicked();
    void triggerOpeningAutoEqForCurrentSpeaker();

signals:
    void autoEqDialogRequested(Qel::AutoEqObject *autoEq);

private:
    void writeMember(const QString &key, bool on);

    QStackedWidget *m_simStateStack;
    QWidget *m_pageSimStateReset;
    QWidget *m_pageSimMuteSolo;
    QPushButton *m_muteButton;
    QPushButton *m_soloButton;
    ZanGui::PlaceholderComboBox *m_subsystemSelector;
    QPushButton *m_autoEqButton;
    Qel::AutoEqsModel *m_autoEqs;
    QPointer<Qel::SpeakerGroupObject> m_group;
    WidgetModelConnector *m_connector;
    bool m_updating = false;
    bool m_writing = false;
};
