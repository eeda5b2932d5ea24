#pragma once

#include "qel/beam/areatype.h"

#include <QMap>
#include <QVector3D>

#include <string>

namespace Qel {

class ListenerObjectsModel;
class LoudspeakerSystemObject;
class RiggingSummary;

namespace Mom {

// The fingerprint of what a beam optimisation of one system depends on: the system's place, aim and
// rigging, and the geometry of every listener area the optimisation uses (areas marked Ignore do not
// count). Stored with the beam filters, compared to tell whether they still fit the scenario.
// The bytes hashed are those of Qt 5.12's default QDataStream; the result is the unpadded Base64 text
// of their MD5 digest, 22 characters.
std::string scenarioHash(const QVector3D &systemPos, double dirPhiDeg, const RiggingSummary &rigging,
                         const QMap<int, AreaType> &areaTypes, const ListenerObjectsModel &listeners);
// Of the system's position, aim and rigging summary.
std::string scenarioHash(const LoudspeakerSystemObject &system, const QMap<int, AreaType> &areaTypes,
                         const ListenerObjectsModel &listeners);

} // namespace Mom
} // namespace Qel
