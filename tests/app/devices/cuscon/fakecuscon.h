/*
 * Gives controls a controller to talk to without any synchronisation behind it. Data does not loop
 * back: the getters read the public fields, while what a control sends is only appended to a list,
 * so values() stays the same until the test changes vals itself. Changing a field emits no signal,
 * so the test has to trigger any refresh. addControl() extends the definition alone; matching
 * entries in vals are up to the test.
 */
#pragma once

// A controller whose states, values, devices and overflow a test sets, and which records what the
// controls send it.

#include "qel/cuscon/abstractcuscon.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/testdevice.h"

#include <QHash>
#include <QPair>
#include <QVector>

class FakeCusCon : public Qel::Cus::AbstractCusCon
{
public:
    const Zan::CusConDefinition &definition() const override { return def; }
    const Zan::CusConValues &values() const override { return vals; }
    const QSet<Zan::Device *> &devices() const override { return devs; }
    // The edit is logged in order and not applied, so a test can check how often and with what a
    // control wrote.
    void setValue(int pos, QVariant value) override { edits.append({pos, value}); }
    void setBypassCtl(int pos, bool bypass) override { bypasses.append({pos, bypass}); }
    // A bypass of the whole controller is ignored and leaves no record, unlike that of a single
    // control.
    void setBypassCusCon(bool) override {}
    Qel::Cus::DefinitionState definitionState() const override { return definitionStateValue; }
    Qel::Cus::ValueState valueState() const override { return valueStateValue; }
    // A position without an entry gives an empty set, meaning no overflow.
    QSet<Zan::Device *> devicesWithOverflowForControl(int pos) const override { return overflow.value(pos); }
    // An unknown id gives a null pointer.
    Zan::Device *deviceForUid(Zan::DeviceUniqueId uid) const override { return byUid.value(uid); }

    void addControl(const char *name, Zan::CusConCtlType type, std::vector<Zan::CusConConnection> connections = {},
                    int nBands = 0)
    {
        Zan::CusConCtlDefinition ctl;
        ctl.name = name;
        ctl.type = type;
        ctl.connections = std::move(connections);
        // Set for each type of control; with the default of 0 bands it is an EQ without bands.
        ctl.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
        def.addControl(ctl);
    }

    Zan::CusConDefinition def{QStringLiteral("Fake"), Qt::green};
    Zan::CusConValues vals;
    QSet<Zan::Device *> devs;
    Qel::Cus::DefinitionState definitionStateValue = Qel::Cus::DefinitionState::Complete;
    Qel::Cus::ValueState valueStateValue = Qel::Cus::ValueState::InSync;
    QHash<int, QSet<Zan::Device *>> overflow;
    QHash<Zan::DeviceUniqueId, Zan::Device *> byUid;
    QVector<QPair<int, QVariant>> edits;
    QVector<QPair<int, bool>> bypasses;
};

// A device with a name and a unique id of its own.
class NamedDevice : public TestDevice
{
public:
    // uid is inherited, so it is assigned in the body; a constructor can only initialise its own
    // members in the list.
    NamedDevice(const QString &name, Zan::DeviceUniqueId uniqueId) : m_name(name) { uid = uniqueId; }
    QString name() const override { return m_name; }

private:
    QString m_name;
};
