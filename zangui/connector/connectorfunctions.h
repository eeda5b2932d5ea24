#pragma once

// Checkers and value transformations that several windows hand to a UiPresetConnector.

#include "zangui/connector/uipresetconnector.h"

namespace ZanGui {

// Shown and enabled while the preset has a valid value at the widget's own address, hidden otherwise.
UiPresetConnector::ElementState hideIfInvalid(const UiPresetConnector::PresetProxy &proxy);

// The negated boolean: both transformations of a box that shows a bypass flag as "active".
QVariant invert(const QVariant &value);

// The value as a double, negated: both transformations of a box that shows a gain as a sensitivity.
QVariant swapSign(const QVariant &value);

// An order combo box lists the filter orders from 1 on: the row is the stored order less one.
QVariant orderUiToPreset(const QVariant &row);
QVariant orderPresetToUi(const QVariant &order);

} // namespace ZanGui
