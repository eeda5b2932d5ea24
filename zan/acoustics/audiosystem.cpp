/*
 * Turns the wiring of sources, DSPs and speakers into filter chains, and those chains into sound
 * fields and levels at a point. Handles name an input or output by its owner's record address plus
 * an index, and the connections map leads from an input back to the output feeding it. Starting at
 * a speaker input, two mutually recursive methods walk upstream along that map and collect output
 * filters, sums over the routing and input filters. The field methods multiply each radiator's
 * response by its chain, add up the radiators of a speaker, then add the speakers either as
 * complex values or as energies, depending on frequency. Level methods convert the squared sums to
 * decibels.
 */
#include "zan/acoustics/audiosystem.h"

#include "zan/acoustics/audiosystem_p.h"
#include "zan/acoustics/excitationspectrumfilter.h"
#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/parallelfilter.h"
#include "zan/response/serialfilter.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Zan {

namespace {

using AudioSystemDetail::atIndex;
using AudioSystemDetail::squaredMagnitude;

// This is ln(10) / 20, so exp(g * DbToNeper) equals 10^(g / 20): 20 dB gives a factor of 10, 6 dB
// about 1.995.
constexpr double DbToNeper = 0.1151292546497023;
constexpr double ReferencePressure = 2e-5;

// The id is the address of the owner's record, so the text tells owners apart only within one run
// of the program.
std::string describe(const char *kind, const void *owner, std::uint64_t index, const char *flag)
{
    std::ostringstream s;
    s << kind << "(id=" << owner << ", index=" << index << ", " << flag << ")";
    return s.str();
}

// The transformation is rebuilt from angles because only the z angle changes. The x angle is
// recovered from its stored sine and cosine with atan2, which keeps the right quadrant; note the
// argument order y, z, x.
AffineTransformation withAngleZ(const AffineTransformation &t, double angleZ)
{
    return AffineTransformation(t.angleY(), angleZ, std::atan2(t.sinX(), t.cosX()), t.origin(), t.mirrorZ());
}

} // namespace

// --- handles ---

bool AudioSystem::Input::operator==(const Input &other) const
{
    return _isSpeaker == other._isSpeaker && owner == other.owner && index == other.index;
}

bool AudioSystem::Input::operator<(const Input &other) const
{
    // Speaker inputs sort before DSP inputs. The three steps together form the strict ordering
    // that the connections map relies on, and they compare the same three members as operator==.
    if (_isSpeaker != other._isSpeaker)
        return _isSpeaker;
    // The built-in < is unspecified for pointers to unrelated objects, while std::less guarantees
    // a total order. Which of two owners comes first depends on their addresses and may differ
    // between runs.
    if (owner != other.owner)
        return std::less<const void *>()(owner, other.owner);
    return index < other.index;
}

bool AudioSystem::Input::belongsTo(const DSP &dsp) const
{
    // Comparing the record is enough, since a speaker's record and a DSP's record are distinct
    // objects with distinct addresses.
    return owner == dsp._itl.get();
}

std::string AudioSystem::Input::toString() const
{
    return describe("AudioSystem::Input", owner, index, _isSpeaker ? "speaker" : "dsp");
}

bool AudioSystem::Output::operator==(const Output &other) const
{
    return _isSource == other._isSource && owner == other.owner && index == other.index;
}

bool AudioSystem::Output::operator<(const Output &other) const
{
    // Sources sort before DSP outputs; otherwise the order follows the same scheme as for inputs.
    if (_isSource != other._isSource)
        return _isSource;
    if (owner != other.owner)
        return std::less<const void *>()(owner, other.owner);
    return index < other.index;
}

std::string AudioSystem::Output::toString() const
{
    return describe("AudioSystem::Output", owner, index, _isSource ? "source" : "dsp");
}

// --- speakers and DSPs ---

AudioSystem::Speaker::Speaker(std::vector<std::shared_ptr<Radiator>> radiators)
    : radiators(std::move(radiators))
    , internal(std::make_shared<Internal>())
{
}

void AudioSystem::Speaker::setPosition(Point position)
{
    // A reference to the very object being overwritten: the new value is complete before the
    // assignment, so the old angles are still intact when read. Writing through the shared record
    // moves every copy of this speaker, including one already added to a system.
    const AffineTransformation &t = internal->transformation;
    internal->transformation = AffineTransformation(t.angleY(), std::atan2(t.sinZ(), t.cosZ()),
                                                    std::atan2(t.sinX(), t.cosX()), position, t.mirrorZ());
}

void AudioSystem::Speaker::setPhi(double phi)
{
    // Sets the angle outright instead of adding to the previous one; position, mirroring and the
    // other two angles stay.
    internal->transformation = withAngleZ(internal->transformation, phi);
}

void AudioSystem::Speaker::setNormalizeGain(double gainDb)
{
    // Stored as a linear amplitude factor, so 0 dB becomes 1. It takes effect in
    // addFiltersForInput, not in the field methods below.
    internal->normalizeGain = std::exp(gainDb * DbToNeper);
}

AudioSystem::Input AudioSystem::Speaker::input(std::size_t i) const
{
    // The index is not checked here but when the handle is used. The handle does not keep the
    // record alive.
    return Input{true, internal.get(), i};
}

std::vector<std::complex<double>> AudioSystem::Speaker::fieldVectorAt(const std::vector<double> &omegas, Point p,
                                                                      std::size_t i) const
{
    // The point goes through the speaker's transformation before the radiator sees it. The
    // normalize gain is left out on purpose of the result's meaning: it belongs to the signal
    // chain, and adding it here would count it twice in chainedField.
    const Radiator &radiator = *atIndex(radiators, i);
    std::vector<std::complex<double>> v =
        radiator.responseVectorAt(omegas, internal->transformation.transformPoint(p));
    // A radiator without an internal filter keeps its bare response.
    if (const Filter *filter = radiator.internalFilter().get())
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] *= filter->valueAt(omegas[k]);
    return v;
}

std::vector<std::complex<double>> AudioSystem::Speaker::fieldVectorLFS(const LogFrequencySet &set, Point p,
                                                                       std::size_t i) const
{
    const Radiator &radiator = *atIndex(radiators, i);
    std::vector<std::complex<double>> v = radiator.responseVectorLFS(set, internal->transformation.transformPoint(p));
    // Values are matched to set.omegas by position, so the response must not be longer than that
    // list.
    if (const Filter *filter = radiator.internalFilter().get())
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] *= filter->valueAt(set.omegas[k]);
    return v;
}

AudioSystem::DSP::DSP(FilterList inFilters, FilterList outFilters, std::vector<std::vector<std::size_t>> routing)
    : _itl(std::make_shared<Internal>())
{
    Q_ASSERT_X(outFilters.size() == routing.size(), "AudioSystem::DSP", "outs.size() == routing.size()");
    // Must run before outFilters is moved from, because its size is needed here. Each output
    // starts with an empty list of limiters.
    _itl->limiters.resize(outFilters.size());
    _itl->inFilters = std::move(inFilters);
    _itl->outFilters = std::move(outFilters);
    _itl->routing = std::move(routing);
}

void AudioSystem::DSP::setInputClips_dB(std::vector<double> clips)
{
    // Until this is called the clip list is empty; afterwards entry i belongs to input filter i.
    Q_ASSERT_X(clips.size() == _itl->inFilters.size(), "setInputClips_dB", "clips.size() == _itl->inFilters.size()");
    _itl->inputClips = std::move(clips);
}

void AudioSystem::DSP::setOutFilters(FilterList filters)
{
    Q_ASSERT_X(filters.size() == _itl->outFilters.size(), "setOutFilters", "filters.size() == _itl->outFilters.size()");
    // Replaces the list inside the shared record, so copies of this DSP see the new filters, and
    // existing input and output handles stay valid because the record's address does not change.
    _itl->outFilters = std::move(filters);
}

AudioSystem::Input AudioSystem::DSP::input(std::size_t i) const
{
    return Input{false, _itl.get(), i};
}

AudioSystem::Output AudioSystem::DSP::output(std::size_t i) const
{
    return Output{false, _itl.get(), i};
}

// --- the system ---

AudioSystem::AudioSystem()
    : m_inputSignal(std::make_shared<ExcitationSpectrumFilter>(StandardGrid))
    , m_environment(std::make_shared<RadiatorEnvironment>(20.0))
{
}

void AudioSystem::addSpeaker(Speaker speaker)
{
    // Radiators are held by shared pointers, so this also reaches other speakers using the same
    // radiator: its environment is that of the system it was added to last.
    for (const std::shared_ptr<Radiator> &radiator : speaker.radiators)
        radiator->setEnvironment(m_environment);
    _speakers.push_back(std::move(speaker));
}

void AudioSystem::addDsp(DSP dsp)
{
    _dsps.push_back(std::move(dsp));
}

void AudioSystem::replaceDsp(const DSP &oldDsp, DSP newDsp)
{
    Q_ASSERT_X(oldDsp.nInputs() == newDsp.nInputs(), "replaceDsp", "oldDsp.nInputs() == newDsp.nInputs()");
    // Identity is the shared record, so a copy of the DSP finds its place as well as the original
    // does.
    const auto dspIt = std::find_if(_dsps.begin(), _dsps.end(),
                                    [&](const DSP &d) { return d._itl == oldDsp._itl; });
    Q_ASSERT_X(dspIt != _dsps.end(), "replaceDsp", "dspIt != _dsps.end()");
    if (dspIt == _dsps.end())
        return;
    // This loop has to come before newDsp is moved into the list, since the move leaves
    // newDsp._itl null and the connections would then get a null owner.
    for (auto connIt = connections.begin(); connIt != connections.end(); ++connIt) {
        // Inputs are the map's keys and cannot be changed in place, which is why a DSP that is fed
        // through the map is not accepted.
        Q_ASSERT_X(!connIt->first.belongsTo(oldDsp), "replaceDsp", "!connIt->first.belongsTo(oldDsp)");
        Output &source = connIt->second;
        // Only the owner changes and the index is kept: an input fed by output 2 of the old DSP is
        // afterwards fed by output 2 of the new one, which must therefore exist.
        if (!source._isSource && source.owner == oldDsp._itl.get())
            source.owner = newDsp._itl.get();
    }
    *dspIt = std::move(newDsp);
}

void AudioSystem::setInputSignal(const ExcitationSpectrum *spectrum)
{
    m_inputSignal->setExcitationSpectrum(spectrum);
}

void AudioSystem::setInputVoltage(double volts)
{
    m_inputSignal->setSignalVoltage(volts);
}

double AudioSystem::inputVoltage() const
{
    // Dividing the normalisation out of the filter's scale leaves the voltage, so no separate copy
    // of it is kept in this class.
    return m_inputSignal->scale() / m_inputSignal->normalisation();
}

bool AudioSystem::isInputExcitationOn() const
{
    // The answer also selects the divisor in integrateOverOmgs.
    return m_inputSignal->excitationSpectrum() != nullptr;
}

SamplingMetaData AudioSystem::inputMeta() const
{
    return m_inputSignal->samplingMetaData();
}

const AudioSystem::Speaker &AudioSystem::speakerForInput(const Input &input) const
{
    // A DSP input matches nothing here and ends in the exception. The returned reference points
    // into _speakers, so adding a speaker may invalidate it.
    for (const Speaker &speaker : _speakers)
        if (input._isSpeaker && speaker.internal.get() == input.owner)
            return speaker;
    throw AudioSystemInconsistency("Input doesn't belong to speaker");
}

const AudioSystem::DSP &AudioSystem::dspForInput(const Input &input) const
{
    for (const DSP &dsp : _dsps)
        if (!input._isSpeaker && dsp._itl.get() == input.owner)
            return dsp;
    throw AudioSystemInconsistency("Input doesn't belong to DSP");
}

const AudioSystem::DSP &AudioSystem::dspForOutput(const Output &output) const
{
    // An output marked as a source matches no DSP and ends in the exception, as does one whose DSP
    // is not in this system.
    for (const DSP &dsp : _dsps)
        if (!output._isSource && dsp._itl.get() == output.owner)
            return dsp;
    throw AudioSystemInconsistency("Broken Output Connection");
}

const Radiator *AudioSystem::radiatorForInput(const Input &input) const
{
    if (!input._isSpeaker)
        return nullptr;
    return atIndex(speakerForInput(input).radiators, input.index).get();
}

std::vector<AudioSystem::Input> AudioSystem::inputsConnectedFromOutput(const Output &output) const
{
    // The map is keyed by input, so finding the inputs of one output takes a full scan. The result
    // comes in the order of Input, speakers first.
    std::vector<Input> result;
    for (const auto &connection : connections)
        if (connection.second == output)
            result.push_back(connection.first);
    return result;
}

// --- signal flow ---

void AudioSystem::addFiltersForInput(const Input &input, SerialFilter &chain, const OnInput &onInput,
                                     const OnOutput &onOutput, std::vector<Output> &path) const
{
    // An input without a connection adds nothing upstream, which means that it receives the source
    // signal directly.
    const auto connection = connections.find(input);
    if (connection != connections.end())
        addFiltersForOutput(connection->second, chain, onInput, onOutput, path);
    if (input._isSpeaker) {
        // The gain is added after the upstream filters and before the callback, so the callback at
        // a speaker input sees the signal with normalization included.
        const double gain = speakerForInput(input).internal->normalizeGain;
        if (AudioSystemDetail::hasGainStage(gain))
            chain.addFilter(std::make_shared<GainDelayPhaseFilter>(StandardGrid, 0.0, gain, 0.0));
    }
    // For a DSP input this happens before its own input filter is added, so the callback gets the
    // signal as it arrives at the input.
    onInput(input, &chain);
}

void AudioSystem::addFiltersForOutput(const Output &output, SerialFilter &chain, const OnInput &onInput,
                                      const OnOutput &onOutput, std::vector<Output> &path) const
{
    const DSP &dsp = dspForOutput(output);
    // Connections are inserted by the system's owner; a loop among them would recurse for ever.
    if (std::find(path.begin(), path.end(), output) != path.end())
        throw AudioSystemInconsistency("Routing loop through " + output.toString());
    // The path holds only the outputs being expanded right now, not those visited earlier. Two
    // branches may therefore reach the same output without counting as a loop; it is then
    // expanded, and reported, once per route.
    path.push_back(output);

    chain.addFilter(atIndex(dsp._itl->outFilters, output.index));
    auto sum = std::make_shared<ParallelFilter>(StandardGrid);
    // With routing {0, 2} the chain gains the output filter times the sum of two branches, one for
    // input 0 and one for input 2. Each branch starts empty, so callbacks inside it see just the
    // signal of that input, not its siblings or the output filter downstream.
    for (std::size_t j : atIndex(dsp._itl->routing, output.index)) {
        auto branch = std::make_shared<SerialFilter>(StandardGrid);
        addFiltersForInput(dsp.input(j), *branch, onInput, onOutput, path);
        branch->addFilter(atIndex(dsp._itl->inFilters, j));
        sum->addFilter(std::move(branch));
    }
    chain.addFilter(std::move(sum));
    // Called once the output filter and the sum are both in the chain, so the callback sees the
    // signal leaving the output.
    onOutput(output, &chain);
    path.pop_back();
}

std::unique_ptr<SerialFilter> AudioSystem::signalForInput(const Input &input, bool withExcitation) const
{
    auto chain = std::make_unique<SerialFilter>(StandardGrid);
    // Added once at the head of the main chain and not in the branches, so the excitation
    // multiplies the whole sum exactly once.
    if (withExcitation)
        chain->addFilter(m_inputSignal);
    std::vector<Output> path;
    // The callbacks do nothing but must exist, because calling an empty std::function throws.
    addFiltersForInput(input, *chain, [](const Input &, const SerialFilter *) {},
                       [](const Output &, const SerialFilter *) {}, path);
    return chain;
}

void AudioSystem::traverseSignalFlowToInput(const Input &input, const OnInput &onInput,
                                            const OnOutput &onOutput) const
{
    // The chains under construction carry no excitation. It goes into a copy for each callback;
    // adding it to the chain itself would multiply it in again at each further stage.
    const auto withExcitation = [this](const SerialFilter *chain) {
        SerialFilter copy(*chain);
        copy.addFilter(m_inputSignal);
        return copy;
    };
    SerialFilter chain(StandardGrid);
    std::vector<Output> path;
    addFiltersForInput(
        input, chain,
        [&](const Input &in, const SerialFilter *c) {
            // The copy lives only until the callback returns, so the receiver must not keep the
            // pointer.
            const SerialFilter copy = withExcitation(c);
            onInput(in, &copy);
        },
        [&](const Output &out, const SerialFilter *c) {
            const SerialFilter copy = withExcitation(c);
            onOutput(out, &copy);
        },
        path);
}

// --- fields and levels ---

std::vector<std::complex<double>> AudioSystem::responseAtInput(const std::vector<double> &omegas, const Point &p,
                                                               const Input &input) const
{
    Q_ASSERT(input._isSpeaker);
    // Gives the radiator's field alone, without the signal chain, normalize gain or excitation.
    return speakerForInput(input).fieldVectorAt(omegas, p, input.index);
}

namespace {

template <typename FieldOf>
std::vector<std::complex<double>> chainedField(const AudioSystem &system, const std::vector<double> &omegas,
                                               const AudioSystem::Speaker &speaker, bool withExcitation,
                                               FieldOf fieldOf)
{
    std::vector<std::complex<double>> result(omegas.size());
    // Radiators of one speaker are added as complex values at every frequency, whatever
    // coherentThresholdOmg says. The speaker must be in the system, or a copy sharing its record,
    // for its inputs to be found; one without radiators gives zeros.
    for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
        const std::unique_ptr<SerialFilter> chain = system.signalForInput(speaker.input(i), withExcitation);
        const std::vector<std::complex<double>> f = fieldOf(i);
        for (std::size_t k = 0; k < result.size(); ++k)
            result[k] += chain->valueAt(omegas[k]) * f[k];
    }
    return result;
}

} // namespace

std::vector<std::complex<double>> AudioSystem::complexFieldForSpeaker(const std::vector<double> &omegas,
                                                                      const Point &p, const Speaker &speaker,
                                                                      bool withExcitation) const
{
    return chainedField(*this, omegas, speaker, withExcitation,
                        [&](std::size_t i) { return speaker.fieldVectorAt(omegas, p, i); });
}

std::vector<std::complex<double>> AudioSystem::complexFieldForSpeakerLFS(const LogFrequencySet &set,
                                                                         const Point &p, const Speaker &speaker,
                                                                         bool withExcitation) const
{
    return chainedField(*this, set.omegas, speaker, withExcitation,
                        [&](std::size_t i) { return speaker.fieldVectorLFS(set, p, i); });
}

namespace {

// field(i, k): field i's value at omegas[k], k < n.
template <typename Field>
void sumFields(std::size_t nFields, const double *omegas, std::size_t n, double coherentThresholdOmg, Field field,
               double *out)
{
    for (std::size_t k = 0; k < n; ++k) {
        // Two equal fields of 1 give |1 + 1|² = 4 up to the threshold but 1 + 1 = 2 above it;
        // fields of 1 and -1 give 0 and 2. A frequency equal to the threshold is summed
        // coherently. The default threshold of about 1570.8 rad/s is 250 Hz.
        if (omegas[k] > coherentThresholdOmg) {
            double total = 0.0;
            for (std::size_t i = 0; i < nFields; ++i)
                total += squaredMagnitude(field(i, k));
            out[k] = total;
        } else {
            std::complex<double> sum;
            for (std::size_t i = 0; i < nFields; ++i)
                sum += field(i, k);
            out[k] = squaredMagnitude(sum);
        }
    }
}

} // namespace

std::vector<double> AudioSystem::sumFieldsForOmgs(const std::vector<std::vector<std::complex<double>>> &fields,
                                                  const std::vector<double> &omegas) const
{
    // Every inner vector needs at least omegas.size() values, as the lengths are not checked.
    std::vector<double> result(omegas.size(), 0.0);
    sumFields(fields.size(), omegas.data(), omegas.size(), coherentThresholdOmg,
              [&](std::size_t i, std::size_t k) -> const std::complex<double> & { return fields[i][k]; }, result.data());
    return result;
}

void AudioSystem::sumFieldsForOmgs(const std::complex<double> *fields, std::size_t nFields,
                                   const std::vector<double> &omegas, double *out) const
{
    // Fields packed without gaps are the special case where the stride equals the number of
    // frequencies.
    sumFieldsForOmgs(fields, nFields, omegas.size(), omegas, out);
}

#ifdef __SSE2__
namespace {

// Two frequencies' values of one field as their real parts and their imaginary parts.
struct Parts
{
    // The low lane belongs to the first frequency of the pair, the high lane to the second.
    __m128d re, im;
};

inline Parts partsOf(const std::complex<double> *z)
{
    // The standard lays out a complex<double> as two doubles, real part first, which permits the
    // cast. Unaligned loads are used because a pair may start at an address that is not a multiple
    // of 16.
    const __m128d a = _mm_loadu_pd(reinterpret_cast<const double *>(z));
    const __m128d b = _mm_loadu_pd(reinterpret_cast<const double *>(z + 1));
    return {_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b)};
}

// squaredMagnitude of both: infinite where either part is.
inline __m128d squaredMagnitudes(Parts z)
{
    const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
    const __m128d sign = _mm_set1_pd(-0.0);
    // Clearing the sign bit gives the absolute value, so both infinities match. The test is needed
    // for a value such as (inf, NaN), whose plain sum of squares would be NaN.
    const __m128d isInf = _mm_or_pd(_mm_cmpeq_pd(_mm_andnot_pd(sign, z.re), inf), _mm_cmpeq_pd(_mm_andnot_pd(sign, z.im), inf));
    const __m128d sum = _mm_add_pd(_mm_mul_pd(z.re, z.re), _mm_mul_pd(z.im, z.im));
    // Selects per lane: infinity where the mask is set, the computed sum elsewhere.
    return _mm_or_pd(_mm_and_pd(isInf, inf), _mm_andnot_pd(isInf, sum));
}

// sumFields over fields at a stride, two frequencies at a time where both are summed alike (a pair
// across the threshold and a frequency left over one by one): each frequency's sum over the fields in
// the fields' order, so every number is sumFields' own.
void sumStridedFields(const std::complex<double> *fields, std::size_t nFields, std::size_t stride,
                      const std::vector<double> &omegas, double coherentThresholdOmg, double *out)
{
    const std::size_t n = omegas.size();
    // Hands a short run starting at k to the scalar code. Its index j counts from k, so
    // frequencies, fields and output are all shifted by k.
    const auto oneByOne = [&](std::size_t k, std::size_t count) {
        sumFields(nFields, omegas.data() + k, count, coherentThresholdOmg,
                  [&](std::size_t i, std::size_t j) -> const std::complex<double> & { return fields[i * stride + k + j]; },
                  out + k);
    };
    std::size_t k = 0;
    // Written as k + 2 <= n because n - 2 would wrap around for fewer than two frequencies. With n
    // = 5 the pairs are 0-1 and 2-3, and frequency 4 is left for the call after the loop.
    for (; k + 2 <= n; k += 2) {
        const bool energetic = omegas[k] > coherentThresholdOmg;
        if (energetic != (omegas[k + 1] > coherentThresholdOmg)) {
            oneByOne(k, 2);
            continue;
        }
        if (energetic) {
            __m128d total = _mm_setzero_pd();
            for (std::size_t i = 0; i < nFields; ++i)
                total = _mm_add_pd(total, squaredMagnitudes(partsOf(fields + i * stride + k)));
            _mm_storeu_pd(out + k, total);
        } else {
            // Here a holds the real and imaginary part for the first frequency and b for the
            // second. Complex addition works on the parts separately, so regrouping them can wait
            // until after the loop.
            __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd();
            for (std::size_t i = 0; i < nFields; ++i) {
                const double *z = reinterpret_cast<const double *>(fields + i * stride + k);
                a = _mm_add_pd(a, _mm_loadu_pd(z));
                b = _mm_add_pd(b, _mm_loadu_pd(z + 2));
            }
            _mm_storeu_pd(out + k, squaredMagnitudes({_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b)}));
        }
    }
    // One frequency remains when n is odd; otherwise the count is 0 and nothing is written.
    oneByOne(k, n - k);
}

} // namespace
#endif

void AudioSystem::sumFieldsForOmgs(const std::complex<double> *fields, std::size_t nFields, std::size_t fieldStride,
                                   const std::vector<double> &omegas, double *out) const
{
#ifdef __SSE2__
    sumStridedFields(fields, nFields, fieldStride, omegas, coherentThresholdOmg, out);
#else
    sumFields(nFields, omegas.data(), omegas.size(), coherentThresholdOmg,
              [&](std::size_t i, std::size_t k) -> const std::complex<double> & { return fields[i * fieldStride + k]; }, out);
#endif
}

std::vector<double> AudioSystem::normFieldAt(const std::vector<double> &omegas, const Point &p) const
{
    std::vector<std::vector<std::complex<double>>> fields;
    fields.reserve(_speakers.size());
    // Each speaker contributes one field that already includes its chains and the excitation, so
    // the threshold applies between speakers only.
    for (const Speaker &speaker : _speakers)
        fields.push_back(complexFieldForSpeaker(omegas, p, speaker, true));
    return sumFieldsForOmgs(fields, omegas);
}

std::vector<double> AudioSystem::absFieldAt(const std::vector<double> &omegas, const Point &p) const
{
    std::vector<double> result = normFieldAt(omegas, p);
    for (double &x : result)
        x = std::sqrt(x);
    return result;
}

double AudioSystem::levelDb(double squaredPressure)
{
    constexpr double Floor = std::numeric_limits<double>::min();
    double ratio = squaredPressure / (ReferencePressure * ReferencePressure);
    // The negated comparison is also true for NaN, which a plain ratio < Floor would let through
    // to the logarithm. Infinity passes unchanged.
    if (!(ratio >= Floor))
        ratio = Floor;
    // The factor is 10, not 20, because the argument is already squared: 1 Pa² / 4e-10 Pa² = 2.5e9
    // gives about 94 dB.
    return 10.0 * std::log10(ratio);
}

std::vector<double> AudioSystem::dBVectorAt(const std::vector<double> &omegas, const Point &p) const
{
    std::vector<double> result = normFieldAt(omegas, p);
    for (double &x : result)
        x = levelDb(x);
    return result;
}

double AudioSystem::integrateOverOmgs(const std::vector<double> &ws, const std::vector<double> &values) const
{
    Q_ASSERT_X(ws.size() == values.size(), "integrateOverOmgs", "ws.size() == field.size()");
    if (ws.size() < 2 || values.size() != ws.size())
        return 0.0;
    double total = 0.0;
    // Adds trapezoids without their factor 1/2, which is applied once at the end. For ws {100,
    // 200, 300} and values {1, 3, 1} the total is 800, halved to 400.
    for (std::size_t k = 1; k < ws.size(); ++k)
        total += (values[k - 1] + values[k]) * (ws[k] - ws[k - 1]);
    // Without excitation, dividing by the covered range gives a mean: 400 / 200 = 2 in the same
    // example. With excitation the divisor is the signal's grid step, so a wider band gives a
    // larger result. The frequencies should ascend, since a descending list makes the intervals
    // negative.
    const double width = isInputExcitationOn() ? inputMeta().omegaStep() : ws.back() - ws.front();
    return total * 0.5 / width;
}

double AudioSystem::dBAtFreqBand(const std::vector<double> &omegas, const Point &p) const
{
    // With fewer than two frequencies the integral is 0, so the result is levelDb's floor and not
    // the level at that frequency.
    return levelDb(integrateOverOmgs(omegas, normFieldAt(omegas, p)));
}

double AudioSystem::dBAtFreqBandForSpeakerLFS(const LogFrequencySet &set, const Point &p,
                                              const Speaker &speaker) const
{
    const std::vector<std::complex<double>> field = complexFieldForSpeakerLFS(set, p, speaker, true);
    // Only this speaker is involved, so its radiators add coherently over the whole band and the
    // squares are taken from that sum.
    std::vector<double> norms(field.size());
    std::transform(field.begin(), field.end(), norms.begin(), squaredMagnitude);
    return levelDb(integrateOverOmgs(set.omegas, norms));
}

} // namespace Zan
