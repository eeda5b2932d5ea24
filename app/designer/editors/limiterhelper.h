#pragma once

#include "zan/preset/tiaddr.h"
#include "zangui/connector/uipresetconnector.h"

// The rules of the limiter group editors, each over the limiter's address (and the output's limiter-type
// address): which parts of a group show, for which limiter type and "active" flags.
namespace LimiterHelper {

using Checker = ZanGui::UiPresetConnector::Checker;

// The full side-chain EQ table: only for an active limiter of the "Custom" type.
Checker eqChecker(const Zan::TIAddr &limiter, const Zan::TIAddr &limiterType);
// The rows: hidden while "active" is there and false.
Checker widgetChecker(const Zan::TIAddr &limiter);
// The "inactive" label: shown exactly then.
Checker inactiveLabelChecker(const Zan::TIAddr &limiter);
// The band cutoff fields: while the first side-chain filter is active, for every type but "Custom".
Checker eqElementChecker(const Zan::TIAddr &limiter, const Zan::TIAddr &limiterType);
// The group box: hidden for "Off" and for the second band of "Simple", switchable only for "Custom".
Checker groupChecker(const Zan::TIAddr &limiterType, int band);

} // namespace LimiterHelper
