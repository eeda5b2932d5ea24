/*
 * Rebuilds a preview definition from the creator's table whenever that table changes and keeps one
 * value per control in step with it. A model reset starts again from neutral values; inserted and
 * removed rows shift the values, so that each stays with its control. m_eqNonDefault remembers by
 * position which equalisers differ from their default, and is therefore cleared whenever positions
 * move.
 */
#include "qel/cuscon/virtualcuscon.h"

#include "qel/cuscon/definitionmodel.h"
#include "zan/cuscon/cusconeqvalue.h"

namespace Qel::Cus {

namespace {

// The preview plays no device: a mute is set or not, never of unknown or partial state, so that the
// user can choose a new controller's initial mute.
void giveMutesAState(Zan::CusConValues &values)
{
    for (Zan::CusConValue &value : values.ctlValues) {
        if (value.type == Zan::CusConCtlType::Mute
            && value.value.value<Zan::CusConMuteValue>() != Zan::CusConMuteValue::Muted)
            value.value = QVariant::fromValue(Zan::CusConMuteValue::NotMuted);
    }
}

Zan::CusConValues neutralValues(const Zan::CusConDefinition &definition)
{
    Zan::CusConValues values = definition.buildZeroValues();
    giveMutesAState(values);
    return values;
}

} // namespace

VirtualCusCon::VirtualCusCon(const DefinitionModel *model, QObject *parent)
    : AbstractCusCon(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::modelReset, this, &VirtualCusCon::fullReset);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &VirtualCusCon::onCtlsRemoved);
    connect(model, &QAbstractItemModel::rowsInserted, this, &VirtualCusCon::onCtlsAdded);
    connect(model, &QAbstractItemModel::dataChanged, this, &VirtualCusCon::onDataChanged);
    connect(model, &DefinitionModel::nEqsChanged, this, &VirtualCusCon::onNEqsChanged);
    // The model may already hold controls, for which no signal will come any more.
    fullReset();
}

void VirtualCusCon::setValue(int pos, QVariant value)
{
    if (pos < 0 || pos >= m_values.ctlValues.size())
        return;
    m_values.ctlValues[pos].value = value;
    // Any set value marks the equaliser as changed, without comparing: setting the default again
    // leaves the mark. The signal goes out only when the mark is new.
    if (m_values.ctlValues.at(pos).type == Zan::CusConCtlType::EqParametric && !m_eqNonDefault.value(pos)) {
        m_eqNonDefault.insert(pos, true);
        emit eqDefaultnessStateChanged();
    }
}

void VirtualCusCon::setBypassCtl(int pos, bool bypass)
{
    if (pos >= 0 && pos < m_values.ctlValues.size())
        m_values.ctlValues[pos].isBypass = bypass;
}

void VirtualCusCon::setBypassCusCon(bool bypass)
{
    m_values.isBypass = bypass;
}

void VirtualCusCon::setValues(const Zan::CusConValues &values)
{
    m_values = values;
    giveMutesAState(m_values);
}

// Compares on the first question only and caches the answer, also for a position out of range,
// which gives false.
bool VirtualCusCon::hasEqNonDefaultValues(int pos) const
{
    const auto cached = m_eqNonDefault.constFind(pos);
    if (cached != m_eqNonDefault.constEnd())
        return *cached;
    const bool differs = pos >= 0 && pos < m_values.ctlValues.size() && pos < int(m_definition.controls.size())
                         && m_values.ctlValues.at(pos).value.value<Zan::CusConEqValue>()
                                != m_definition.controls[std::size_t(pos)].defaultValueEq;
    m_eqNonDefault.insert(pos, differs);
    return differs;
}

void VirtualCusCon::rebuildDefinition()
{
    m_definition = *m_model->buildDefinition(QStringLiteral("preview"), Qt::blue);
    emit definitionChanged();
}

void VirtualCusCon::fullReset()
{
    rebuildDefinition();
    m_values = neutralValues(m_definition);
    m_eqNonDefault.clear();
}

void VirtualCusCon::onCtlsRemoved(const QModelIndex &, int first, int last)
{
    rebuildDefinition();
    // Removing rows 2 to 3 of five moves the value at 4 to 2, next to its control again.
    if (first >= 0 && last < m_values.ctlValues.size())
        m_values.ctlValues.remove(first, last - first + 1);
    m_eqNonDefault.clear();
}

void VirtualCusCon::onCtlsAdded(const QModelIndex &, int first, int last)
{
    rebuildDefinition();
    const Zan::CusConValues neutral = neutralValues(m_definition);
    // Ascending order puts each new value at its final place: with rows 1 to 2 inserted into
    // three, the old values 1 and 2 end at 3 and 4.
    for (int pos = first; pos <= last && pos < neutral.ctlValues.size(); ++pos)
        m_values.ctlValues.insert(pos, neutral.ctlValues.at(pos));
    m_eqNonDefault.clear();
}

void VirtualCusCon::onDataChanged()
{
    rebuildDefinition();
}

void VirtualCusCon::onNEqsChanged(const QModelIndex &index)
{
    rebuildDefinition();
    const int pos = index.row();
    const Zan::CusConValues neutral = neutralValues(m_definition);
    // Only this control falls back to its neutral value; the others keep what the user set.
    if (pos >= 0 && pos < m_values.ctlValues.size() && pos < neutral.ctlValues.size())
        m_values.ctlValues[pos] = neutral.ctlValues.at(pos);
    m_eqNonDefault.insert(pos, false);
    emit eqDefaultnessStateChanged();
}

} // namespace Qel::Cus
