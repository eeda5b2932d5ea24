#pragma once

#include "qel/store/uimode.h"
#include "zangui/widgets/plotcontrol.h"

#include <QPointer>

class QComboBox;
class QPushButton;
class SideViewObjectsModel;

namespace Qel {
class AbstractPersistentObject;
class ListenerPosition;
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// The strip on the side view's canvas: the link button (the plane follows the object being edited),
// the plane selector over the systems and positions, and the move-mode button.
class SideViewPlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    SideViewPlotControl(Qel::ScenarioDbManager *manager, QWidget *parent);
    ~SideViewPlotControl() override;

    // The objects model's section type of the current row.
    int sectionType() const;
    Qel::LoudspeakerSystemObject *currentLoudspeakerSystem() const;
    Qel::ListenerPosition *currentListenerPosition() const;
    bool isLinked() const;
    Qel::Kep::UiMode mode() const;
    // Only Move shows as a checked button; one modeChanged per call.
    void setMode(Qel::Kep::UiMode mode);
    void notifyCurrentObjectChangedInEditor(const Qel::AbstractPersistentObject *object);

    SideViewObjectsModel *objectsModel() const { return m_objectsModel; }
    QPushButton *linkButton() const { return m_linkButton; }
    QComboBox *planeSelector() const { return m_planeSelector; }
    QPushButton *moveButton() const { return m_moveButton; }

signals:
    void modeChanged(Qel::Kep::UiMode mode);
    void planeSelected();

public slots:
    void updateLinkedObject();

private:
    void emitModeChange();
    QVariant currentObject() const;

    QPushButton *m_linkButton;
    QComboBox *m_planeSelector;
    QPushButton *m_moveButton;
    SideViewObjectsModel *m_objectsModel;
    QPointer<const Qel::AbstractPersistentObject> editedObject;
    bool blockModeSignal = false;
};
