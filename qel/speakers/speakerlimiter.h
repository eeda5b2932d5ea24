#pragma once

#include <QVector>

#include <memory>

namespace Zan {
class BiquadFilter;
}

namespace Qel {

// A limiter of a definition file as amplifier presets take it: peak and RMS bands, each with the EQs
// that shape its detector. Components know it as SpeakerComponentDescription::Limiter.
struct SpeakerLimiter
{
    struct Band
    {
        double powerThreshold = 0.0;
        QVector<std::shared_ptr<Zan::BiquadFilter>> eqs;
    };

    struct RmsBand
    {
        double powerThreshold = 0.0;
        double timeConstant = 0.0;
        double releaseRate = 0.0;
        QVector<std::shared_ptr<Zan::BiquadFilter>> eqs;
    };

    double ampMaxPower = 0.0;      // W
    double speakerImpedance = 0.0; // ohm
    QVector<Band> bands;
    QVector<RmsBand> rmsBands;
};

} // namespace Qel
