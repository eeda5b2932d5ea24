#pragma once

#include "qel/cuscon/abstractcuscon.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QHash>

class QModelIndex;

namespace Qel::Cus {

class DefinitionModel;

// The controller being designed, as the controller views see an installed one: mirrors the creator's
// control table as a definition named "preview" and keeps values for it locally; nothing is sent.
class VirtualCusCon : public AbstractCusCon
{
    Q_OBJECT
public:
    explicit VirtualCusCon(const DefinitionModel *model, QObject *parent = nullptr);

    const Zan::CusConDefinition &definition() const override { return m_definition; }
    const Zan::CusConValues &values() const override { return m_values; }
    const QSet<Zan::Device *> &devices() const override { return m_devices; }
    void setValue(int pos, QVariant value) override;
    void setBypassCtl(int pos, bool bypass) override;
    void setBypassCusCon(bool bypass) override;
    DefinitionState definitionState() const override { return DefinitionState::Complete; }
    ValueState valueState() const override { return ValueState::InSync; }
    QSet<Zan::Device *> devicesWithOverflowForControl(int) const override { return {}; }
    Zan::Device *deviceForUid(Zan::DeviceUniqueId) const override { return nullptr; }

    // Mutes keep Muted; any other mute state becomes NotMuted (the preview has no device state to show).
    void setValues(const Zan::CusConValues &values);
    bool hasEqNonDefaultValues(int pos) const;
    void rebuildDefinition();

public slots:
    void fullReset();
    void onCtlsRemoved(const QModelIndex &parent, int first, int last);
    void onCtlsAdded(const QModelIndex &parent, int first, int last);
    void onDataChanged();
    void onNEqsChanged(const QModelIndex &index);

signals:
    void eqDefaultnessStateChanged();
    void definitionChanged();

private:
    const DefinitionModel *m_model;
    QSet<Zan::Device *> m_devices;
    Zan::CusConDefinition m_definition;
    Zan::CusConValues m_values;
    mutable QHash<int, bool> m_eqNonDefault;
};

} // namespace Qel::Cus
