#pragma once

#include "zan/fft/fftbuffer.h"
#include "zan/response/samplingmetadata.h"

#include <memory>
#include <vector>

namespace Zan {

class FirFilter;

// Builds many FIR filters on one grid with a single FFT plan and one set of scratch arrays. Like its
// buffer it serves one thread at a time; the filters it builds keep no reference to it.
class FastFirFactory
{
public:
    // Throws Zan::Exception when the grid's bin count has no real FFT.
    explicit FastFirFactory(const SamplingMetaData &meta);
    ~FastFirFactory();

    const SamplingMetaData &samplingMetaData() const { return m_meta; }
    const FftBuffer &fftBuffer() const { return m_fft; }

    // A FIR on the factory's grid from a copy of taps, declared to delay by delay samples.
    std::unique_ptr<FirFilter> build(const std::vector<float> &taps, int delay) const;

private:
    SamplingMetaData m_meta;
    FftBuffer m_fft;
};

} // namespace Zan
