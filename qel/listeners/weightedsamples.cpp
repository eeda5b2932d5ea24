#include "qel/listeners/weightedsamples.h"

#include <cmath>

namespace Qel {

namespace {

bool usableTotal(double total)
{
    return std::isfinite(total) && total > 0.0;
}

} // namespace

WeightedSamples equallyWeighted(const QVector<QVector3D> &points)
{
    WeightedSamples samples;
    samples.reserve(points.size());
    const double weight = 1.0 / points.size();
    for (const QVector3D &point : points)
        samples.append({point, weight});
    return samples;
}

WeightedSamples groupSamples(const QVector<GroupMemberSamples> &members)
{
    // Only members that give samples share the weight: one without (a closed sector, an empty group)
    // would take its share out of every averaged value.
    double total = 0.0;
    for (const GroupMemberSamples &member : members) {
        if (member.samples.isEmpty())
            continue;
        // A negative weight would give its samples negative weights: the group is refused, as for a
        // weight that is no number.
        if (member.weight < 0.0)
            return {};
        total += member.weight;
    }
    if (!usableTotal(total))
        return {};
    WeightedSamples samples;
    for (const GroupMemberSamples &member : members) {
        const double scale = member.weight / total;
        for (const auto &sample : member.samples)
            samples.append({sample.first, sample.second * scale});
    }
    return samples;
}

bool groupHasSamples(const QVector<QPair<bool, double>> &memberHasSamplesAndWeight)
{
    double total = 0.0;
    bool anyWeighted = false;
    for (const auto &member : memberHasSamplesAndWeight) {
        if (!member.first)
            continue;
        if (member.second < 0.0)
            return false;
        total += member.second;
        anyWeighted = anyWeighted || member.second > 0.0;
    }
    return anyWeighted && usableTotal(total);
}

QRectF groupBoundingRect(const QVector<QRectF> &memberRects)
{
    QRectF rect(0.0, 0.0, 0.0, 0.0);
    for (const QRectF &member : memberRects)
        rect = rect.width() > 0.0 && rect.height() > 0.0 ? rect.united(member) : member;
    return rect;
}

} // namespace Qel
