/*
 * Keeps a hash from address to value that the overridden lookups read, so a test's writes are at
 * once what readers see.
 */
#include "support/settablepresetcontext.h"
#include "zan/preset/treetags.h"

SettablePresetContext::SettablePresetContext(QObject *parent)
    : Zan::PresetContext(parent)
{
}

void SettablePresetContext::setValue(const Zan::TIAddr &address, const QVariant &value)
{
    // Stored before the signal, so a slot that reads back gets the new value; setting an equal
    // value signals again.
    m_values.insert(address, value);
    emit valueChanged(address);
}

void SettablePresetContext::setMeasurementDelay(int measurementId, double delayMs)
{
    setValue(Zan::TIAddr{Zan::ContextTag, Zan::MeasurementDelayTag, measurementId}, delayMs);
}

QVariant SettablePresetContext::readValue(const Zan::TIAddr &address) const
{
    return m_values.value(address);
}

bool SettablePresetContext::hasAddress(const Zan::TIAddr &address) const
{
    return m_values.contains(address);
}
