#pragma once

#include "qel/speakers/systemcomponentgeometry.h"

#include <QMap>
#include <QVector>

#include <optional>

namespace Qel {

// A rigging frame of a definition file: its category, its geometry (read from the same object), its
// pin points and how many parts of each id it may carry.
class FrameDescription
{
public:
    using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

    FrameDescription() = default;
    // Throws Zan::ConfigurationError (and subclasses) on the first fault.
    FrameDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                     const ComponentId &id, const QString &dsdFile);

    // The most parts of that id the frame may carry; none when it sets no limit.
    std::optional<int> numberLimit(const ComponentId &id) const;

    int frameCategory = 0;
    SystemComponentGeometry geometry;
    QMap<ComponentId, int> numberLimits;
    QVector<Zan::Point> pinPoints;
};

} // namespace Qel
