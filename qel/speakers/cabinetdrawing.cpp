/*
 * Builds the edges of an axis-aligned box from two opposite corners, adds any extra edges and
 * returns them as compact JSON, each edge being a pair of [x, y, z] points.
 */
#include "qel/speakers/cabinetdrawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Qel {

namespace {

QJsonArray point(const Zan::Point &p)
{
    return QJsonArray{p.x, p.y, p.z};
}

} // namespace

QByteArray boxCabinetDrawing(const Zan::Point &lowM, const Zan::Point &highM,
                             const QVector<QPair<Zan::Point, Zan::Point>> &extraEdges)
{
    const Zan::Point ends[2] = {lowM, highM};
    // Each index picks the low (0) or high (1) end of its own axis, so corner(1, 0, 0) is the high
    // x with the low y and z.
    const auto corner = [&](int i, int j, int k) { return point({ends[i].x, ends[j].y, ends[k].z}); };
    QJsonArray edges;
    // Along x, y and z from each corner of the opposite face.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            // Each of the four passes adds one edge per axis, twelve in all. With a = 0 and b = 1
            // this one runs along x at low y and high z.
            edges.append(QJsonArray{corner(0, a, b), corner(1, a, b)});
            edges.append(QJsonArray{corner(a, 0, b), corner(a, 1, b)});
            edges.append(QJsonArray{corner(a, b, 0), corner(a, b, 1)});
        }
    for (const auto &edge : extraEdges)
        edges.append(QJsonArray{point(edge.first), point(edge.second)});
    return QJsonDocument(QJsonObject{{QStringLiteral("format_version"), 1}, {QStringLiteral("edges"), edges}})
        .toJson(QJsonDocument::Compact);
}

} // namespace Qel
