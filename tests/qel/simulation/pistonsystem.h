#pragma once

// Small acoustic systems of pistons behind a DSP of gain/delay stages, for the simulation's computations.

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/audiosysteminconsistency.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QVector3D>
#include <QVector>

#include <cmath>
#include <complex>
#include <memory>

namespace PistonSystem {

using Zan::AudioSystem;

inline std::shared_ptr<const Zan::Filter> gainDelay(double gain, double delayS, double phase = 0.0)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, delayS, gain, phase);
}

// A piston whose measured response is flat (magnitude 1, phase 0): its field is the piston's alone.
inline std::shared_ptr<Zan::Radiator> piston(double radius, Zan::Point origin)
{
    std::vector<std::complex<float>> bins(Zan::StandardGrid.nSamples(), std::complex<float>(1.0f, 0.0f));
    auto p = std::make_shared<Zan::PistonRadiator>(radius);
    p->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Zan::StandardGrid)));
    p->setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, origin, false));
    return p;
}

// Two speakers of two pistons each, each speaker fed by its own DSP output with its own gain and delay;
// coherent summation below 250 Hz, energetic above.
inline AudioSystem twoByTwo()
{
    AudioSystem system;
    AudioSystem::DSP dsp({gainDelay(1.0, 0.0)}, {gainDelay(2.0, 0.003), gainDelay(0.5, 0.0015, 0.2)}, {{0}, {0}});
    system.addDsp(dsp);
    const Zan::Point positions[] = {{0.0, 0.0, 1.5}, {0.0, 4.0, 1.5}};
    for (int s = 0; s < 2; ++s) {
        AudioSystem::Speaker speaker({piston(0.1, {0.0, 0.0, 0.0}), piston(0.04, {0.0, 0.0, 0.35})});
        speaker.radiators[1]->setInternalFilter(gainDelay(0.8, 0.0002));
        speaker.setPosition(positions[s]);
        speaker.setPhi(0.4 * s);
        speaker.setNormalizeGain(s == 0 ? 0.0 : -2.0);
        system.addSpeaker(speaker);
        system.connections[speaker.input(0)] = dsp.output(static_cast<std::size_t>(s));
        system.connections[speaker.input(1)] = dsp.output(static_cast<std::size_t>(s));
    }
    return system;
}

// twoByTwo with the DSP's first output fed back into its input: no chain can be followed.
inline AudioSystem routingLoop()
{
    AudioSystem system = twoByTwo();
    const AudioSystem::DSP &dsp = system.dsps().front();
    system.connections[dsp.input(0)] = dsp.output(0);
    return system;
}

inline const QVector<QVector3D> &points()
{
    static const QVector<QVector3D> p{{5.0f, 0.0f, 1.2f}, {3.0f, 4.0f, 0.0f}, {10.0f, -2.0f, 1.7f}};
    return p;
}

// A monopole: the pressure 1/r, delayed by the time of flight. Its impulse response is one pulse (a
// piston's field rises with frequency, which spreads its impulse over many samples).
class PointSource : public Zan::Radiator
{
public:
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<PointSource>(); }
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Zan::Point &p) const override
    {
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const double c = environment()->speedOfSound();
        std::vector<std::complex<double>> field;
        for (double omega : omegas)
            field.push_back(std::polar(1.0 / r, -omega * r / c));
        return field;
    }
};

// One point source at the origin behind a DSP output with a pure delay (and a gain).
inline AudioSystem singleSource(double delayS, double gain = 1.0)
{
    AudioSystem system;
    AudioSystem::DSP dsp({gainDelay(1.0, 0.0)}, {gainDelay(gain, delayS)}, {{0}});
    system.addDsp(dsp);
    AudioSystem::Speaker speaker({std::make_shared<PointSource>()});
    system.addSpeaker(speaker);
    system.connections[speaker.input(0)] = dsp.output(0);
    return system;
}

// A radiator the model cannot evaluate behind the plane x = 0 (in its own coordinates), as an
// inconsistent system reports itself.
class FailingBehindRadiator : public Zan::Radiator
{
public:
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<FailingBehindRadiator>(); }
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Zan::Point &p) const override
    {
        if (p.x < 0.0)
            throw Zan::AudioSystemInconsistency("no field behind the radiator");
        return std::vector<std::complex<double>>(omegas.size(), std::complex<double>(0.01 / (1.0 + p.x), 0.0));
    }
};

inline AudioSystem failingBehind()
{
    AudioSystem system;
    AudioSystem::DSP dsp({gainDelay(1.0, 0.0)}, {gainDelay(1.0, 0.0)}, {{0}});
    system.addDsp(dsp);
    AudioSystem::Speaker speaker({std::make_shared<FailingBehindRadiator>()});
    system.addSpeaker(speaker);
    system.connections[speaker.input(0)] = dsp.output(0);
    return system;
}

} // namespace PistonSystem
