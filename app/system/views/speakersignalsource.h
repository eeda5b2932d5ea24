#pragma once

#include <QFuture>
#include <QVector3D>

#include <complex>
#include <optional>
#include <vector>

namespace Qel {
class LoudspeakerSystemObject;
}

namespace Zan {
class SamplingMetaData;
}

// What the delay alignment asks of the simulation about one loudspeaker system alone; tests give
// futures they finish by hand.
class SpeakerSignalSource
{
public:
    virtual ~SpeakerSignalSource() = default;
    // Its band level at the point, dB.
    virtual QFuture<double> level_dB(const QVector3D &point, Qel::LoudspeakerSystemObject *system) = 0;
    // When its sound arrives at the point, s from the system input; fails for a silent system.
    virtual QFuture<double> arrival_s(const QVector3D &point, const Qel::LoudspeakerSystemObject *system) = 0;
    // The delay of the chain feeding it, s.
    virtual std::optional<double> nominalDelay_s(const Qel::LoudspeakerSystemObject *system) const = 0;
    virtual std::vector<std::complex<double>> complexField(const QVector3D &point,
                                                           const Qel::LoudspeakerSystemObject *system,
                                                           const Zan::SamplingMetaData &grid) const = 0;
};
