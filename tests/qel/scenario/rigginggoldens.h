/*
 * Reads the reference JSON and turns its nodes into the value types the rigging tests hand to the
 * code under test. A test picks a case object out of all() and passes single nodes to the
 * converters, of which the larger ones build on point(). A missing or mistyped node raises no
 * error here, because QJson answers with an empty object, an empty array, false or 0.0.
 */
#pragma once

#include "qel/scenario/componenttrafos.h"
#include "support/testdata.h"
#include "zan/measurement/affinetransformation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector3D>

// Reading the numpy reference values of tests/data/loudspeaker/rigging_goldens.json.
namespace RiggingGoldens {

inline QJsonObject all()
{
    return QJsonDocument::fromJson(TestData::read(QStringLiteral("loudspeaker/rigging_goldens.json"))).object();
}

// The third element is optional: [1, 2] becomes (1, 2, 0) and [1, 2, 3] keeps its z.
inline Zan::Point point(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return {a[0].toDouble(), a[1].toDouble(), a.size() > 2 ? a[2].toDouble() : 0.0};
}

// Values are narrowed to float here, so results built on them need a tolerance.
inline QVector3D vector3D(const QJsonValue &v)
{
    const Zan::Point p = point(v);
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

inline Zan::AffineTransformation trafo(const QJsonObject &o)
{
    const QJsonArray angles = o[QStringLiteral("angles")].toArray();
    return Zan::AffineTransformation(angles[0].toDouble(), angles[1].toDouble(), angles[2].toDouble(),
                                     point(o[QStringLiteral("origin")]), o[QStringLiteral("mirror")].toBool());
}

inline Qel::Kep::ComponentPlacement placement(const QJsonObject &g)
{
    Qel::Kep::ComponentPlacement p;
    p.groundPosition = point(g[QStringLiteral("ground")]);
    p.move = point(g[QStringLiteral("move")]);
    const QJsonArray r = g[QStringLiteral("rotate")].toArray();
    p.phiDeg = r[0].toDouble();
    p.thetaDeg = r[1].toDouble();
    p.psiDeg = r[2].toDouble();
    p.turnedOnGround = g[QStringLiteral("turned")].toBool();
    return p;
}

inline QVector<Qel::Kep::ChainLink> chain(const QJsonArray &components)
{
    QVector<Qel::Kep::ChainLink> links;
    for (const QJsonValue &v : components) {
        const QJsonObject g = v.toObject();
        links.append({placement(g), g[QStringLiteral("mount")].toDouble(), point(g[QStringLiteral("pivot")])});
    }
    return links;
}

} // namespace RiggingGoldens
