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

} // namespace ZanGui
