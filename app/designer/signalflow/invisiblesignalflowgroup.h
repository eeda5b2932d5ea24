#pragma once

#include "app/designer/signalflow/abstractsignalflowgroup.h"

#include <QList>
#include <QObject>

// A group that draws nothing: its members share their state, and a click on any of them is the group's.
class InvisibleSignalFlowGroup : public QObject, public AbstractSignalFlowGroup
{
    Q_OBJECT

public:
    InvisibleSignalFlowGroup(const SignalFlow::ComponentId &id, QObject *parent = nullptr);

    void addMember(SignalFlowElement *element) override;
    void setActive(bool active) override;
    SignalFlow::ComponentId componentId() const override { return m_id; }

    const QList<SignalFlowElement *> &members() const { return m_members; }

signals:
    void clicked(const SignalFlow::ComponentId &id);

private:
    QList<SignalFlowElement *> m_members;
    SignalFlow::ComponentId m_id;
};
