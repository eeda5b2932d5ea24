#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/placement_p.h"

#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace Zan {

class RadiatorFieldKernel;

// What the cached systems resolve once for a fixed list of frequencies: per speaker input, in speaker
// order, the response of its whole signal chain (excitation included), its radiator's internal filter and
// its radiator's field kernel. A point then costs the radiators' geometry and a multiply-add per
// frequency. Read-only; threads may query one object at the same time. Copies share the kernels.
class CachedFieldSum
{
public:
    using KernelOf = std::function<std::unique_ptr<const RadiatorFieldKernel>(const Radiator &)>;

    // kernelOf gives a radiator's kernel for omegas (or for the set they come from).
    CachedFieldSum(const AudioSystem &system, const std::vector<double> &omegas, const KernelOf &kernelOf);
    ~CachedFieldSum();

    std::size_t nSpeakers() const { return m_nSpeakers; }
    // Each speaker's field at the room point p, as the system's complexFieldForSpeaker with excitation:
    // nSpeakers() blocks of one value per frequency into out.
    void speakerFieldsAt(const Point &p, std::complex<double> *out) const;
    // The same for nPoints points, point after point: the same numbers as one at a time.
    void speakerFieldsAt(const Point *p, std::size_t nPoints, std::complex<double> *out) const;
    // The same numbers speaker after speaker: nSpeakers() blocks of nPoints blocks of one value per
    // frequency, as the passes make them. Cheapest for the points of one pass (passPoints).
    void speakerSumsAt(const Point *p, std::size_t nPoints, std::complex<double> *sums) const;
    // The points of each pass over nPoints points: as many passes as the values of a pass need, all of
    // about the same size and a multiple of four points but the last (a pass of few points costs nearly
    // what a full one does).
    std::size_t passPoints(std::size_t nPoints) const;

private:
    struct Input
    {
        std::size_t speaker;
        Placement speakerPlacement;
        Placement radiatorPlacement;
        std::shared_ptr<const Radiator> radiator;
        std::shared_ptr<const RadiatorFieldKernel> kernel;
        // Per frequency.
        std::vector<std::complex<double>> chain;
        std::vector<std::complex<double>> filter; // empty without an internal filter
        bool firstOfSpeaker;
    };

    // One pass's speaker sums: speaker s's at sums + s speakerStride.
    void passSumsAt(const Point *p, std::size_t nPoints, std::complex<double> *sums, std::size_t speakerStride) const;

    std::vector<std::size_t> m_silentSpeakers; // without inputs

    std::size_t m_nOmegas;
    std::size_t m_nSpeakers;
    std::size_t m_passPoints;
    std::vector<Input> m_inputs;
};

} // namespace Zan
