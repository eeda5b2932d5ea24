#pragma once

#include <QMetaType>

namespace Zan {

// One cell of a routing matrix: whether the input feeds the output, whether the cell takes part
// in delay processing, and the connection's gain (dB) and delay (s).
class RoutingItem
{
public:
    bool onOffState() const { return m_onOffState; }
    bool excludeFromDelay() const { return m_excludeFromDelay; }
    double gain() const { return m_gain; }
    double delay() const { return m_delay; }

    // Each stores the value when it differs from the current one and answers whether it did;
    // a NaN always counts as different.
    bool setGain(double gainDb);
    bool setDelay(double delayS);
    bool setOnOffState(bool on);
    bool setExcludeFromDelay(bool exclude);

    // Gains and delays compare with a relative tolerance of 1e-12, so an exact 0 equals only 0.
    friend bool operator==(const RoutingItem &a, const RoutingItem &b);
    friend bool operator!=(const RoutingItem &a, const RoutingItem &b) { return !(a == b); }

private:
    bool m_onOffState = false;
    bool m_excludeFromDelay = false;
    double m_gain = 0.0;
    double m_delay = 0.0;
};

} // namespace Zan

// Registered as "Zan::RoutingItem" on first use (QVariant::fromValue / qMetaTypeId).
Q_DECLARE_METATYPE(Zan::RoutingItem)
