#pragma once

// Weighted sample points of listener objects and the arithmetic of averaging groups over them.

#include <QPair>
#include <QRectF>
#include <QVector>
#include <QVector3D>

namespace Qel {

// Points with weights that sum to 1; the simulation averages its responses over them.
using WeightedSamples = QVector<QPair<QVector3D, double>>;

// Each point with the weight 1/n.
WeightedSamples equallyWeighted(const QVector<QVector3D> &points);

// One existing member of a group: its own weighted samples and its weight in the group.
struct GroupMemberSamples
{
    WeightedSamples samples;
    double weight = 0.0;
};

// The samples of all members in member order, each member's weights scaled by w / W, W the sum of the
// weights of the members that give samples (so that the result weighs 1 in sum); no samples at all when
// W is not positive or not finite, or such a member's weight is negative.
WeightedSamples groupSamples(const QVector<GroupMemberSamples> &members);

// Whether a group yields samples: some member of positive weight has samples of its own, none of negative
// weight has, and the weights of the members with samples sum to a positive finite W.
bool groupHasSamples(const QVector<QPair<bool, double>> &memberHasSamplesAndWeight);

// The union of the members' rectangles in order: a rectangle so far without positive width and height
// is replaced by the next one; no members give the null rectangle.
QRectF groupBoundingRect(const QVector<QRectF> &memberRects);

} // namespace Qel
