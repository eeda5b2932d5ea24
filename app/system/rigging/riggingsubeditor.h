#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class DeviceActionManager;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class RiggingSubEditorLine;
class WidgetModelConnector;

namespace Qel {
class RiggableDeviceObject;
class ScenarioDbManager;
class SpeakerLibrary;
class SpeakerSystemDescription;
} // namespace Qel

namespace ZanGui {
class ActionPushButton;
class CautiousDoubleSpinBox;
class CautiousSpinBox;
} // namespace ZanGui

// The panel that builds the chain of a rigged loudspeaker system or speaker group: number of elements,
// each element's type, filter setting, gain and angle, the pin of the base frame, and the splay
// actions. Everything goes through the object's keys; nothing touches the database.
class RiggingSubEditor : public QWidget
{
    Q_OBJECT

public:
    class StaggeredLayout;

    explicit RiggingSubEditor(QWidget *parent = nullptr);
    ~RiggingSubEditor() override;

    void init(DeviceActionManager *actions, Qel::ScenarioDbManager *manager);
    void setObject(Qel::RiggableDeviceObject *object);
    Qel::RiggableDeviceObject *object() const;

    void forceUpdateTypeSelectors();
    void updateUi();
    void updateNMaxComponents();
    void resetComponentsBoxes();
    void adaptComponentsBoxes();
    void adaptLayoutDirection();
    void updatePinpointElementEnabledState();
    void updatePinpointUi();
    void updateConfigurationEnabled();
    void addComponentEdit();
    void removeComponentEdit();

    bool isSpeakerMapped() const;
    Qel::SpeakerSystemDescription systemDescription() const;
    const Qel::SpeakerLibrary *speakerLib() const;

    int lineCount() const { return int(m_lines.size()); }
    RiggingSubEditorLine *line(int index) const { return m_lines.at(size_t(index)).get(); }

public slots:
    void onSystemObjectChanged(const QString &key);
    void onSystemComponentChanged(const QString &key, int index);

private:
    ZanGui::CautiousSpinBox *m_countBox;
    QDoubleSpinBox *m_weightBox;
    QDoubleSpinBox *m_deltaBox;
    ZanGui::CautiousSpinBox *m_pinpointBox;
    QPushButton *m_manualPinpointButton;
    ZanGui::ActionPushButton *m_autoSplayButton;
    ZanGui::ActionPushButton *m_resetSplayButton;
    StaggeredLayout *m_componentsLayout;
    QList<QWidget *> m_pinpointGroup;
    std::vector<std::unique_ptr<RiggingSubEditorLine>> m_lines;
    QPointer<Qel::RiggableDeviceObject> m_object;
    WidgetModelConnector *m_connector;
    DeviceActionManager *m_actions = nullptr;
    Qel::ScenarioDbManager *m_manager = nullptr;
};
