#include "zan/acoustics/cachedfieldsum.h"

#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/response/serialfilter.h"

#include <algorithm>

namespace Zan {

namespace {

std::vector<std::complex<double>> responseOf(const Filter &filter, const std::vector<double> &omegas)
{
    std::vector<std::complex<double>> response;
    response.reserve(omegas.size());
    for (double omega : omegas)
        response.push_back(filter.valueAt(omega));
    return response;
}

} // namespace

CachedFieldSum::CachedFieldSum(const AudioSystem &system, const std::vector<double> &omegas, const KernelOf &kernelOf)
    : m_nOmegas(omegas.size())
    , m_nSpeakers(system.speakers().size())
{
    for (std::size_t s = 0; s < system.speakers().size(); ++s) {
        const AudioSystem::Speaker &speaker = system.speakers()[s];
        for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
            const std::shared_ptr<Radiator> &radiator = speaker.radiators[i];
            Input input{s, &speaker.internal->transformation, radiator, kernelOf(*radiator),
                        responseOf(*system.signalForInput(speaker.input(i), true), omegas), {}};
            if (const Filter *filter = radiator->internalFilter().get())
                input.filter = responseOf(*filter, omegas);
            m_inputs.push_back(std::move(input));
        }
    }
}

CachedFieldSum::~CachedFieldSum() = default;

void CachedFieldSum::speakerFieldsAt(const Point &p, std::complex<double> *out) const
{
    const std::size_t n = m_nOmegas;
    std::fill(out, out + m_nSpeakers * n, std::complex<double>());
    // The one radiator field a thread evaluates at a time; kept, so that points allocate nothing.
    thread_local std::vector<std::complex<double>> field;
    if (field.size() < n)
        field.resize(n);
    for (const Input &input : m_inputs) {
        input.kernel->fieldInMyCoords(input.radiator->transformation().transformPoint(
                                          input.speakerTransformation->transformPoint(p)),
                                      field.data());
        if (!input.filter.empty())
            for (std::size_t k = 0; k < n; ++k)
                field[k] *= input.filter[k];
        std::complex<double> *sum = out + input.speaker * n;
        for (std::size_t k = 0; k < n; ++k)
            sum[k] += input.chain[k] * field[k];
    }
}

} // namespace Zan
