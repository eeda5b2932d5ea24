#pragma once

// Folder-internal: the synchronous reading of a component's element tree. Every JSON read and every
// library lookup of a radiator build happens here, on the library's thread, in the order of the
// element keys; what is left for later is only the assembly of radiators from the plan.

#include "qel/speakers/speakerlibrary.h"
#include "zan/common/point.h"

#include <QFuture>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace Zan {
class Filter;
class MeasuredFilter;
} // namespace Zan

namespace Qel {

class SpeakerComponentDescription;

struct ElementPlan
{
    enum Kind { Piston, Measured, Composite };

    Kind kind = Piston;
    double radius = 0.0;                                // piston
    std::shared_ptr<const Zan::MeasuredFilter> response; // piston
    QString measurementId;                              // measured
    QFuture<SpeakerLibrary::MeasurementPtr> measurement; // measured, outside the structural pass
    std::vector<ElementPlan> children;                  // composite, in radiator order
    Zan::Point position;                                // with the repetition offset added
    std::array<double, 3> directionDeg{{0.0, 0.0, 0.0}}; // as written: [h, v, r]
    double maxPowerAes = 0.0;
    double impedance = 0.0;
    std::shared_ptr<const Zan::Filter> filter; // null for "bypass"
};

struct ComponentPlan
{
    QStringList names;
    std::vector<ElementPlan> radiators;
};

// structural: measured entries are only checked (a DAT member is read and decoded there); a failure
// of measured data, a composite of nothing and a component of nothing throw "Test build failed" at
// "speaker_component". Otherwise measurement loads are requested and their futures kept.
ComponentPlan planComponent(const SpeakerComponentDescription &component, int filterSettingIndex, bool structural);

} // namespace Qel
