#pragma once

#include "zan/common/point.h"
#include "zan/device/dsdid.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

class FrameDescription;
class GeomJsonRenderer;
class SpeakerSystemDescription;

// The mechanical side of one component or rigging frame of a definition file: name, weight, cabinet
// drawing, picture, pivot of the next element, centre of gravity and the rigging connections that
// say what may follow it and at which splay angles. A value: copies share the cabinet drawing.
class SystemComponentGeometry
{
public:
    using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;
    // (to-id, configuration id); an empty configuration id holds with any frame.
    using ConnectionKey = QPair<ComponentId, ComponentId>;

    struct Connection
    {
        QVector<double> allowedAngles; // degrees
        QStringList allowedAngleNames;
        Zan::Point shift;
        std::optional<double> loadLimit; // only a limit above 0
        Zan::Point rearAnchor;
    };

    SystemComponentGeometry() = default;
    // dsdFile: the definition archive whose members "cabinet" and "picture" name. Throws
    // Zan::ConfigurationError (and subclasses) on the first fault.
    SystemComponentGeometry(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                            const ComponentId &id, const QString &dsdFile);

    static QPair<ConnectionKey, Connection> parseConnection(const Zan::JsonObjWithPath &json,
                                                            const DsdId::IdType<DsdId::DsdPhantom> &dsdId);

    // Length of nextPivot.
    double height() const;
    Connection connectionTo(const SystemComponentGeometry &next, const FrameDescription &frame) const;
    QStringList allowedAngleNamesTo(const SystemComponentGeometry &next, const FrameDescription &frame) const;
    QList<ComponentId> allowedNextComponentIds(const SpeakerSystemDescription &system,
                                               const FrameDescription &frame) const;
    Zan::Point pivotForConnectionTo(const SystemComponentGeometry &next, const FrameDescription &frame) const;

    ComponentId id;
    QString name;
    double weight = 0.0;
    bool isTurnedOnGround = true;
    bool isHiddenInPartsList = false;
    std::shared_ptr<GeomJsonRenderer> cabinet;
    QImage picture;
    QMap<ConnectionKey, Connection> connections;
    Zan::Point nextPivot;
    Zan::Point gravityCentre;
    Zan::Point groundPosition;
    Zan::Point move;
    // "rotate" reversed: rotation[0] is the array's last number.
    std::array<double, 3> rotation{{0.0, 0.0, 0.0}};
};

} // namespace Qel
