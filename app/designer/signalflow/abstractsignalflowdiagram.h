#pragma once

#include "app/designer/signalflow/signalflowtypes.h"

#include <QGraphicsView>
#include <QList>

class AbstractSignalFlowGroup;
class QPicture;
class SignalFlowElement;
class SwitchElement;

// A scene of blocks joined by wires. Exactly one component is active: its standalone block, or every
// member of its group.
class AbstractSignalFlowDiagram : public QGraphicsView
{
    Q_OBJECT

public:
    explicit AbstractSignalFlowDiagram(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Standalone blocks and groups only; group members are not searched.
    bool hasComponent(const SignalFlow::ComponentId &id) const;
    // Nothing without a standalone block of that id.
    void setPixmapOnElement(const SignalFlow::ComponentId &id, const QPicture &picture);
    SignalFlowElement *elementByComponentId(const SignalFlow::ComponentId &id) const;
    // Every block of the type, group members included.
    void setComponentTypeEnabled(SignalFlow::ComponentType type, bool enabled);

    void addWire(const SignalFlowElement *from, const SignalFlowElement *to, const QPen &pen);
    void addWire(const QPointF &start, const QPointF &end, const QPen &pen);
    // A cubic from start to end that leaves and enters horizontally.
    static QPainterPath getConnectionPath(const QPointF &start, const QPointF &end);

    SignalFlow::ComponentId activeComponent() const { return m_active; }
    const QList<SignalFlowElement *> &allElements() const { return m_allElements; }
    const QList<AbstractSignalFlowGroup *> &groups() const { return m_groups; }

public slots:
    // Emits activeComponentChanged, also for the id already active.
    void setActiveComponent(const SignalFlow::ComponentId &id);

signals:
    void activeComponentChanged(const SignalFlow::ComponentId &id);

protected:
    SignalFlowElement *createStandaloneElement(const QString &text, const QPointF &pos, const SignalFlow::ComponentId &id);
    SignalFlowElement *createGroupElement(const QString &text, const QPointF &pos, AbstractSignalFlowGroup *group,
                                          const SignalFlow::ComponentId &id);
    AbstractSignalFlowGroup *createInvisibleGroup(const SignalFlow::ComponentId &id);
    AbstractSignalFlowGroup *createGroup(const QPointF &pos, QSizeF size, const SignalFlow::ComponentType &type);
    SwitchElement *createSwitchElement(const QPointF &pos);

private:
    QGraphicsScene *m_scene;
    QList<AbstractSignalFlowGroup *> m_groups;
    QList<SignalFlowElement *> m_standaloneElements;
    QList<SignalFlowElement *> m_allElements;
    SignalFlow::ComponentId m_active{SignalFlow::None, 0};
};
