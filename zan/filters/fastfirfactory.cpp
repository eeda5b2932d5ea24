/*
 * Makes one FFT from the grid's bin count and lends it to the constructor of each filter built,
 * which checks that the bin counts agree.
 */
#include "zan/filters/fastfirfactory.h"

#include "zan/filters/firfilter.h"

namespace Zan {

FastFirFactory::FastFirFactory(const SamplingMetaData &meta)
    : m_meta(meta)
    , m_fft(meta.nSamples())
{
}

FastFirFactory::~FastFirFactory() = default;

std::unique_ptr<FirFilter> FastFirFactory::build(const std::vector<float> &taps, int delay) const
{
    return std::make_unique<FirFilter>(m_meta, taps, m_fft, delay);
}

} // namespace Zan
