/*
 * Computes the sound field of a loudspeaker system whose DSP channel filters are exchanged again
 * and again. Stacks are installed through replaceFilters, which keeps the DSP and m_current on the
 * same objects. For a search, cacheRadResponseForPointsAndFrequency is called once per frequency,
 * then setBeamSubstituteFilters and normResponseAtCachedPoints for each candidate. Two flags guard
 * the shortcuts on that path: whether the installed stacks are private to this array, and whether
 * the precomputed stage values still hold. Const methods write these caches too, so threads must
 * not share one array; clone() provides separate ones.
 */
#include "qel/beam/beamsteeringarray.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/logging.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/radiator.h"
#include "zan/response/serialfilter.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Qel {

namespace {

constexpr double Pi = 3.141592653589793;

Zan::Point scaled(const Zan::Point &p, double f)
{
    return {p.x * f, p.y * f, p.z * f};
}

double distance(const Zan::Point &a, const Zan::Point &b)
{
    const Zan::Point d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// All or nothing: a single filter of another type gives an empty list, which the constructor
// recognises by its size and answers by installing the base stacks.
Mom::ConstStackVector installedStacks(const Zan::AudioSystem::DSP &dsp)
{
    Mom::ConstStackVector stacks;
    for (const auto &filter : dsp._itl->outFilters) {
        auto stack = std::dynamic_pointer_cast<const ChannelFilterStack>(filter);
        if (!stack)
            return {};
        stacks.push_back(std::move(stack));
    }
    return stacks;
}

} // namespace

BeamsteeringArray::BeamsteeringArray(Zan::AudioSystem audioSystem, Zan::AudioSystem::DSP dsp,
                                     std::vector<Mom::CfsPtrPlus> baseStacks)
    : m_audioSystem(std::move(audioSystem))
    , m_dsp(std::move(dsp))
    , m_baseStacks(std::move(baseStacks))
{
    // Later code uses one index for base stacks, DSP outputs and current stacks alike, so the
    // counts must agree from the start.
    if (m_baseStacks.size() != m_dsp._itl->outFilters.size())
        throw BeamArrayError(QStringLiteral("A beam-steering array needs one channel entry per DSP output (%1 for %2)")
                                 .arg(m_baseStacks.size())
                                 .arg(m_dsp._itl->outFilters.size()));
    m_current = installedStacks(m_dsp);
    // The builders install stacks; anything else is replaced by the base stacks.
    if (m_current.size() != m_baseStacks.size())
        replaceFilters(Mom::toCfsConstVector(m_baseStacks));
    qCDebug(Qel::lcBeam) << "Building BSA" << m_baseStacks.size() << "filters (" << nChannelsBeamsteering()
                         << "for beamsteering)";
}

BeamsteeringArray::BeamsteeringArray(const BeamsteeringArray &other, CloneTag)
    : m_audioSystem(other.m_audioSystem)
    , m_dsp(other.m_dsp)
    , m_baseStacks(other.m_baseStacks)
    , m_cachedResponse(other.m_cachedResponse)
    , m_cachedOmega(other.m_cachedOmega)
{
    // Gives the clone its own DSP internals; with shared ones, filters installed in the clone
    // would also appear in the original.
    m_dsp._itl = std::make_shared<Zan::AudioSystem::DSP::Internal>(*other.m_dsp._itl);
    // The copied audio system still refers to the other array's DSP. It is pointed at the new one
    // only after that has its own internals, so that fields are computed with the clone's filters.
    m_audioSystem.replaceDsp(other.m_dsp, m_dsp);
    Mom::ConstStackVector copies;
    copies.reserve(other.m_current.size());
    // Copies the stack objects, while the filters inside them remain shared with the original.
    for (const auto &stack : other.m_current)
        copies.push_back(std::make_shared<const ChannelFilterStack>(*stack));
    replaceFilters(copies);
}

BeamsteeringArray::~BeamsteeringArray() = default;

std::unique_ptr<BeamsteeringArray> BeamsteeringArray::clone() const
{
    return std::unique_ptr<BeamsteeringArray>(new BeamsteeringArray(*this, CloneTag{}));
}

int BeamsteeringArray::nChannelsBeamsteering() const
{
    int n = 0;
    for (const Mom::CfsPtrPlus &entry : m_baseStacks)
        n += entry.steers() ? 1 : 0;
    return n;
}

bool BeamsteeringArray::isBeamsteeringChannel(int i) const
{
    return m_baseStacks.at(static_cast<std::size_t>(i)).steers();
}

// Translates a count among the steering channels into a DSP output index. If channels 1 and 2 of
// three steer, k = 1 gives 2. A k that is too large gives nChannels(), which is not a valid index,
// so callers keep k below nChannelsBeamsteering().
int BeamsteeringArray::iChanFromIBsChan(int k) const
{
    int seen = 0;
    for (int i = 0; i < nChannels(); ++i) {
        if (!isBeamsteeringChannel(i))
            continue;
        if (seen == k)
            return i;
        ++seen;
    }
    return nChannels();
}

// The coordinate methods refer to the first speaker only; null means the system has none.
const Zan::AudioSystem::Speaker *BeamsteeringArray::speaker() const
{
    const auto &speakers = m_audioSystem.speakers();
    return speakers.empty() ? nullptr : &speakers.front();
}

// A channel that feeds no input or several has no single radiator to stand for it. Callers then
// give it no position and no response.
std::optional<Zan::AudioSystem::Input> BeamsteeringArray::soleInputOf(std::size_t channel) const
{
    const std::vector<Zan::AudioSystem::Input> inputs = m_audioSystem.inputsConnectedFromOutput(m_dsp.output(channel));
    if (inputs.size() != 1)
        return std::nullopt;
    return inputs.front();
}

std::optional<Zan::Point> BeamsteeringArray::radiatorPosInternal(int k) const
{
    const int i = iChanFromIBsChan(k);
    const std::optional<Zan::AudioSystem::Input> input = soleInputOf(static_cast<std::size_t>(i));
    if (!input)
        return std::nullopt;
    const Zan::Radiator *element = m_audioSystem.radiatorForInput(*input);
    if (!element) {
        qCCritical(lcBeam) << "Unexpected AudioSystem structure, channel" << i << "(" << k << ")";
        return std::nullopt;
    }
    // A composite element is represented by the origin of its first part, any other element by its
    // own origin.
    Zan::Point driver;
    if (const auto *composite = dynamic_cast<const Zan::CompositeRadiator *>(element))
        driver = composite->radiators().at(0)->transformation().origin();
    return element->transformation().inverseTransformPoint(driver);
}

// Channels without a position are skipped, so there may be fewer visits than steering channels and
// visitors have to count for themselves.
void BeamsteeringArray::iterateRadiatorPositionsBSA(const std::function<void(const Zan::Point &)> &visit) const
{
    const int n = nChannelsBeamsteering();
    for (int k = 0; k < n; ++k)
        if (const std::optional<Zan::Point> p = radiatorPosInternal(k))
            visit(*p);
}

Zan::Point BeamsteeringArray::centreInSpeakerTiltedCoords() const
{
    Zan::Point sum;
    int count = 0;
    iterateRadiatorPositionsBSA([&](const Zan::Point &p) {
        sum = sum + p;
        ++count;
    });
    // Divides by the positions actually visited; without any, the default point is returned
    // instead of dividing by zero.
    return count == 0 ? Zan::Point{} : scaled(sum, 1.0 / count);
}

std::pair<double, double> BeamsteeringArray::extensionBSA() const
{
    // Both ends start unbounded, so an array hanging wholly below z = 0 measures itself, not its
    // distance from the origin.
    constexpr double Inf = std::numeric_limits<double>::infinity();
    Zan::Point highest{0.0, 0.0, -Inf};
    Zan::Point lowest{0.0, 0.0, Inf};
    bool any = false;
    iterateRadiatorPositionsBSA([&](const Zan::Point &p) {
        any = true;
        // Two separate tests, not an else branch: the first point has to set both ends.
        if (p.z > highest.z)
            highest = p;
        if (p.z < lowest.z)
            lowest = p;
    });
    // Without a position both ends are still infinite, and so would be their distance.
    if (!any)
        return {0.0, 0.0};
    // The full distance between the two end points, not just their height difference: (0, 0, 0)
    // and (0.3, 0, -0.4) give 0.5 and, squared, 0.25.
    const double d = distance(highest, lowest);
    return {d, d * d};
}

Zan::Point BeamsteeringArray::fromSpeakerCoordinates(const Zan::Point &p) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    return s ? s->internal->transformation.inverseTransformPoint(p) : p;
}

Zan::Point BeamsteeringArray::toSpeakerCoordinates(const Zan::Point &p) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    return s ? s->internal->transformation.transformPoint(p) : p;
}

Zan::Point BeamsteeringArray::fromSpeakerTiltedCoordinates(const Zan::Point &p) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    if (!s || s->radiators.empty())
        return fromSpeakerCoordinates(p);
    // The first element's orientation stands for the tilt of the whole speaker. It is applied to p
    // as a direction, and only the speaker's own transformation treats the outcome as a point.
    return fromSpeakerCoordinates(s->radiators.front()->transformation().inverseTransformDirection(p));
}

Zan::Point BeamsteeringArray::fromCentreBSA(const Zan::Point &p) const
{
    // The centre is given in tilted coordinates, so it has to be added before the transformation.
    return fromSpeakerTiltedCoordinates(p + centreInSpeakerTiltedCoords());
}

Zan::Point BeamsteeringArray::fromSpeakerCentre(const Zan::Point &p) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    Zan::Point centre;
    if (s && !s->radiators.empty()) {
        // Averages every element of the speaker, whether its channel steers or not, unlike the
        // centre used by fromCentreBSA.
        for (const auto &element : s->radiators)
            centre = centre + element->transformation().origin();
        centre = scaled(centre, 1.0 / static_cast<double>(s->radiators.size()));
    }
    return fromSpeakerCoordinates(p + centre);
}

Zan::Point BeamsteeringArray::fromSpeakerTop(const Zan::Point &p) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    Zan::Point top;
    if (s) {
        for (const auto &element : s->radiators) {
            const Zan::Point &origin = element->transformation().origin();
            if (origin.z > 0.0 && origin.z > top.z)
                top = origin;
        }
    }
    return fromSpeakerCoordinates(p + top);
}

double BeamsteeringArray::absResponseAt(double omega, const Zan::Point &p) const
{
    return m_audioSystem.absFieldAt({omega}, p).front();
}

double BeamsteeringArray::normResponseAt(double omega, const Zan::Point &p) const
{
    return m_audioSystem.normFieldAt({omega}, p).front();
}

double BeamsteeringArray::dBResponseAtFreqBand(const std::vector<double> &omegas, const Zan::Point &p) const
{
    return m_audioSystem.dBAtFreqBand(omegas, p);
}

// Fills one row per point and one column per DSP output. The channel filters are applied later as
// a vector, so a new candidate needs no new matrix. The angular frequency is kept with it, 100 Hz
// as 628.3 rad/s, because the filters must be evaluated at the same one.
void BeamsteeringArray::cacheRadResponseForPointsAndFrequency(double freqHz, const std::vector<Zan::Point> &points)
{
    m_cachedOmega = 2.0 * Pi * freqHz;
    const std::size_t nOutputs = m_dsp._itl->outFilters.size();
    // Filled with zeros because a channel without a sole input is skipped below and must add
    // nothing to the sum.
    arma::cx_mat responses(points.size(), nOutputs, arma::fill::zeros);
    const std::vector<double> omegas{m_cachedOmega};
    for (std::size_t i = 0; i < nOutputs; ++i) {
        const std::optional<Zan::AudioSystem::Input> input = soleInputOf(i);
        if (!input)
            continue;
        for (std::size_t j = 0; j < points.size(); ++j)
            responses(j, i) = m_audioSystem.responseAtInput(omegas, points[j], *input).front();
    }
    m_cachedResponse.assign(responses);
    // The precomputed stage values belong to the previous frequency.
    m_fixedStagesValid = false;
}

arma::vec BeamsteeringArray::normResponseAtCachedPoints() const
{
    arma::vec result;
    normResponseAtCachedPoints(result);
    return result;
}

void BeamsteeringArray::normResponseAtCachedPoints(arma::vec &out) const
{
    // Uses a member as scratch space so that its memory is reused from candidate to candidate.
    channelResponsesAtCachedOmega(m_channelResponse);
    normResponseAtCachedPoints(m_channelResponse, out);
}

void BeamsteeringArray::channelResponsesAtCachedOmega(arma::cx_vec &out) const
{
    out.set_size(m_current.size());
    // The shortcut further down relies on knowing which stage may change. That is certain only for
    // stacks this array made itself, so any others are evaluated in full.
    if (!m_substituteStacksPrivate) {
        for (std::size_t i = 0; i < m_current.size(); ++i)
            out(i) = m_current[i]->valueAt(m_cachedOmega);
        return;
    }
    if (!m_fixedStagesValid)
        fixStageValues();
    // The stages multiplied in the order of SerialFilter::valueAt: the same numbers.
    for (std::size_t i = 0; i < m_fixedStages.size(); ++i) {
        const FixedStages &fixed = m_fixedStages[i];
        std::complex<double> value = fixed.before;
        if (fixed.varying) {
            // Evaluated on every call, since a candidate filter may have been changed in place
            // behind the same pointer.
            value *= fixed.varying->stages()[fixed.slot]->valueAt(m_cachedOmega);
            for (const std::complex<double> &v : fixed.after)
                value *= v;
        }
        out(i) = value;
    }
}

void BeamsteeringArray::fixStageValues() const
{
    m_fixedStages.resize(m_current.size());
    for (std::size_t i = 0; i < m_current.size(); ++i) {
        const ChannelFilterStack &stack = *m_current[i];
        const std::vector<std::shared_ptr<const Zan::Filter>> &stages = stack.stages();
        FixedStages &fixed = m_fixedStages[i];
        const bool varies = m_baseStacks[i].steers() && stack.firSlot();
        fixed.varying = varies ? &stack : nullptr;
        // A channel that does not vary gets a slot behind its last stage, so the first loop covers
        // all stages and the second none. With five stages and a varying slot 2, stages 0 and 1 go
        // into before, 3 and 4 into after.
        fixed.slot = varies ? *stack.firSlot() : stages.size();
        fixed.before = std::complex<double>(1.0, 0.0);
        for (std::size_t s = 0; s < fixed.slot; ++s)
            fixed.before *= stages[s]->valueAt(m_cachedOmega);
        fixed.after.clear();
        // Kept as single values, not as one product: floating-point multiplication is not
        // associative, so multiplying them together first could change the last digits of the
        // result.
        for (std::size_t s = fixed.slot + 1; s < stages.size(); ++s)
            fixed.after.push_back(stages[s]->valueAt(m_cachedOmega));
    }
    m_fixedStagesValid = true;
}

// Takes channel values from the caller; they must be in DSP output order, one per column of the
// cached matrix.
void BeamsteeringArray::normResponseAtCachedPoints(const arma::cx_vec &channelResponses, arma::vec &out) const
{
    m_cachedResponse.normOfProduct(channelResponses, out);
}

Mom::ConstStackVector BeamsteeringArray::currentFilters() const
{
    // The caller now shares the stacks. Clearing the flag makes the next setBeamSubstituteFilters
    // build new copies instead of changing the ones handed out.
    m_substituteStacksPrivate = false;
    return m_current;
}

std::unique_ptr<Zan::SerialFilter> BeamsteeringArray::currentFilterTotalForSpeaker(std::size_t input) const
{
    const Zan::AudioSystem::Speaker *s = speaker();
    if (!s)
        throw BeamArrayError(QStringLiteral("The beam-steering array has no speaker"));
    // The chain shares the installed stacks.
    m_substituteStacksPrivate = false;
    return m_audioSystem.signalForInput(s->input(input), false);
}

void BeamsteeringArray::replaceFilters(const Mom::StackVector &stacks)
{
    replaceFilters(Mom::ConstStackVector(stacks.begin(), stacks.end()));
}

// Installs one stack per channel; a wrong count throws before anything changes. The stacks may be
// shared with the caller, so they count as not private, and the stage values computed from the
// former stacks are dropped.
void BeamsteeringArray::replaceFilters(const Mom::ConstStackVector &stacks)
{
    if (stacks.size() != m_dsp._itl->outFilters.size())
        throw BeamArrayError(QStringLiteral("%1 filter stacks for %2 array channels")
                                 .arg(stacks.size())
                                 .arg(m_dsp._itl->outFilters.size()));
    m_dsp.setOutFilters(Zan::AudioSystem::DSP::FilterList(stacks.begin(), stacks.end()));
    m_current = stacks;
    m_substituteStacksPrivate = false;
    m_fixedStagesValid = false;
}

void BeamsteeringArray::resetBeamFirs()
{
    // Starts from the base stacks, not the current ones, so no substitute filter is carried over.
    replaceFilters(Kep::firize(Mom::toCfsConstVector(m_baseStacks)));
}

void BeamsteeringArray::setBeamSubstituteFilters(const std::vector<std::shared_ptr<const Zan::Filter>> &filters)
{
    // Expects one filter per steering channel, in channel order; surplus ones are ignored. Too few
    // throw before any stack is touched.
    if (filters.size() < static_cast<std::size_t>(nChannelsBeamsteering()))
        throw std::out_of_range("fewer substitute filters than beam-steering channels");
    if (!m_substituteStacksPrivate) {
        // Copying a stack touches the reference counts of filters that every thread's array shares:
        // done once here, not per candidate.
        Mom::StackVector copies;
        copies.reserve(m_baseStacks.size());
        for (const Mom::CfsPtrPlus &entry : m_baseStacks)
            copies.push_back(std::make_shared<ChannelFilterStack>(*entry.cfs));
        replaceFilters(copies);
        // These are the same objects that were just installed, kept here through non-const
        // pointers, so a change made through this list also shows in m_current and the DSP.
        m_substituteStacks = std::move(copies);
        // Has to follow replaceFilters, which clears the flag.
        m_substituteStacksPrivate = true;
    }
    std::size_t next = 0;
    for (std::size_t c = 0; c < m_baseStacks.size(); ++c) {
        if (!m_baseStacks[c].steers())
            continue;
        // The index advances for steering channels only: if channels 1 and 2 of three steer,
        // filters[0] goes to channel 1 and filters[1] to channel 2.
        const std::shared_ptr<const Zan::Filter> &filter = filters[next++];
        // A search that changes its candidate filters in place installs the same objects every time:
        // they stay, and no reference count is touched.
        ChannelFilterStack &stack = *m_substituteStacks[c];
        // Compares objects, not their values. A stack that holds a FIR filter or another object
        // gets the substitute, and the stage values are then worked out anew.
        if (stack.firFilter() || stack.firOrSubstitute() != filter.get()) {
            stack.setFirSubstitute(filter);
            m_fixedStagesValid = false;
        }
    }
}

bool BeamsteeringArray::hasBeamFirs() const
{
    return !m_current.empty() && m_current.front()->firFilter() != nullptr;
}

} // namespace Qel
