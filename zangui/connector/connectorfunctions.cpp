/*
 * Stateless helpers for the connector: a checker for visibility and conversions for values. The
 * order pair is mutually inverse: row 0 becomes order 1, and order 1 row 0.
 */
#include "zangui/connector/connectorfunctions.h"

namespace ZanGui {

UiPresetConnector::ElementState hideIfInvalid(const UiPresetConnector::PresetProxy &proxy)
{
    return proxy.read(proxy.myAddress()).isValid() ? UiPresetConnector::Enabled : UiPresetConnector::Hidden;
}

QVariant invert(const QVariant &value)
{
    return !value.toBool();
}

QVariant swapSign(const QVariant &value)
{
    return -value.toDouble();
}

QVariant orderUiToPreset(const QVariant &row)
{
    return row.toInt() + 1;
}

QVariant orderPresetToUi(const QVariant &order)
{
    return order.toInt() - 1;
}

} // namespace ZanGui
