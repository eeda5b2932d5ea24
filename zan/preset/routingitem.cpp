/*
 * The setters pass through one helper that stores a value only if it differs exactly, and its
 * answer tells the caller whether anything changed. Equality of whole cells is looser.
 */
#include "zan/preset/routingitem.h"

#include <QtGlobal>

namespace Zan {

namespace {

template<typename T>
bool assignIfDifferent(T &field, T value)
{
    // A NaN equals nothing, so it is always stored.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

bool RoutingItem::setGain(double gainDb)
{
    return assignIfDifferent(m_gain, gainDb);
}

bool RoutingItem::setDelay(double delayS)
{
    return assignIfDifferent(m_delay, delayS);
}

bool RoutingItem::setOnOffState(bool on)
{
    return assignIfDifferent(m_onOffState, on);
}

bool RoutingItem::setExcludeFromDelay(bool exclude)
{
    return assignIfDifferent(m_excludeFromDelay, exclude);
}

// Looser than the setters: gains 1.0 and 1.0 + 1e-13 are equal here, yet setGain would store the
// second and answer true.
bool operator==(const RoutingItem &a, const RoutingItem &b)
{
    return a.m_onOffState == b.m_onOffState && a.m_excludeFromDelay == b.m_excludeFromDelay
           && qFuzzyCompare(a.m_gain, b.m_gain) && qFuzzyCompare(a.m_delay, b.m_delay);
}

} // namespace Zan
