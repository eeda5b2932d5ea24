/*
 * Builds the rules that decide which parts of a limiter group show and which can be changed. Each
 * function captures its addresses by value and returns a lambda, so the rule outlives the call and
 * reads the flags and the type afresh through the proxy on every run. Nothing is cached here.
 */
#include "app/designer/editors/limiterhelper.h"

#include "zan/preset/treetags.h"

namespace LimiterHelper {

namespace {

using State = ZanGui::UiPresetConnector::ElementState;
using Proxy = ZanGui::UiPresetConnector::PresetProxy;

constexpr int Simple = 0;
constexpr int Custom = 2;
constexpr int Off = 3;

} // namespace

Checker eqChecker(const Zan::TIAddr &limiter, const Zan::TIAddr &limiterType)
{
    return [limiter, limiterType](Proxy proxy) {
        const bool active = proxy.read(limiter.child(Zan::ActiveTag)).toBool();
        return active && proxy.read(limiterType).toInt() == Custom ? State::Enabled : State::Hidden;
    };
}

Checker widgetChecker(const Zan::TIAddr &limiter)
{
    return [limiter](Proxy proxy) {
        const QVariant active = proxy.read(limiter.child(Zan::ActiveTag));
        // A missing flag reads as an invalid variant and leaves the rows shown; testing toBool
        // alone would hide them for limiters without the flag.
        return active.isValid() && !active.toBool() ? State::Hidden : State::Enabled;
    };
}

Checker inactiveLabelChecker(const Zan::TIAddr &limiter)
{
    return [limiter](Proxy proxy) {
        const QVariant active = proxy.read(limiter.child(Zan::ActiveTag));
        return active.isValid() && !active.toBool() ? State::Enabled : State::Hidden;
    };
}

Checker eqElementChecker(const Zan::TIAddr &limiter, const Zan::TIAddr &limiterType)
{
    return [limiter, limiterType](Proxy proxy) {
        const bool active = proxy.read(limiter.child(Zan::EqTag).child(Zan::ActiveTag)).toBool();
        return active && proxy.read(limiterType).toInt() != Custom ? State::Enabled : State::Hidden;
    };
}

Checker groupChecker(const Zan::TIAddr &limiterType, int band)
{
    return [limiterType, band](Proxy proxy) {
        const int type = proxy.read(limiterType).toInt();
        // Bands count from 0. Type 1 has no constant here: it passes this test on any band and
        // ends as Disabled, visible but locked.
        if (type == Off || (type == Simple && band > 0))
            return State::Hidden;
        return type == Custom ? State::Enabled : State::Disabled;
    };
}

} // namespace LimiterHelper
