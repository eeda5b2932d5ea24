#pragma once

#include "qel/beam/cachedfieldmatrix.h"
#include "qel/beam/momtypes.h"
#include "zan/acoustics/audiosystem.h"

#include <armadillo>

#include <complex>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Qel {

// The acoustic model of one beam-steered array as the beam optimiser sees it: one speaker whose
// elements are the array's radiators, fed by one DSP with a filter stack on every output. Radiator
// responses at a set of points are cached per frequency, so that rating a new set of filters costs one
// complex matrix-vector product. Not synchronised: give each thread its own clone().
class BeamsteeringArray
{
public:
    BeamsteeringArray(Zan::AudioSystem audioSystem, Zan::AudioSystem::DSP dsp, std::vector<Mom::CfsPtrPlus> baseStacks);
    ~BeamsteeringArray();

    // Own DSP, own current stacks (copies owning their gain/delay/phase stage) and own cache; the base
    // stacks stay shared.
    std::unique_ptr<BeamsteeringArray> clone() const;

    const Zan::AudioSystem &audioSystem() const { return m_audioSystem; }
    const Zan::AudioSystem::DSP &dsp() const { return m_dsp; }
    int nChannels() const { return static_cast<int>(m_baseStacks.size()); }
    int nChannelsBeamsteering() const;
    bool isBeamsteeringChannel(int i) const;
    // The channel of the k-th beam-steering channel; the channel count when there is none.
    int iChanFromIBsChan(int k) const;
    const std::vector<Mom::CfsPtrPlus> &baseStacks() const { return m_baseStacks; }

    // Speaker coordinates of the first driver of the k-th beam-steering channel's element.
    std::optional<Zan::Point> radiatorPosInternal(int k) const;
    void iterateRadiatorPositionsBSA(const std::function<void(const Zan::Point &)> &visit) const;
    // The origin when no channel has a position.
    Zan::Point centreInSpeakerTiltedCoords() const;
    // Distance and squared distance between the highest and the lowest radiator; 0 without radiators.
    std::pair<double, double> extensionBSA() const;

    Zan::Point fromSpeakerCoordinates(const Zan::Point &p) const;
    Zan::Point toSpeakerCoordinates(const Zan::Point &p) const;
    Zan::Point fromSpeakerTiltedCoordinates(const Zan::Point &p) const;
    Zan::Point fromCentreBSA(const Zan::Point &p) const;
    Zan::Point fromSpeakerCentre(const Zan::Point &p) const;
    Zan::Point fromSpeakerTop(const Zan::Point &p) const;

    // omega in rad/s.
    double absResponseAt(double omega, const Zan::Point &p) const;
    double normResponseAt(double omega, const Zan::Point &p) const;
    double dBResponseAtFreqBand(const std::vector<double> &omegas, const Zan::Point &p) const;

    // freqHz in Hz. Channels that feed no input or several inputs keep zero columns.
    void cacheRadResponseForPointsAndFrequency(double freqHz, const std::vector<Zan::Point> &points);
    // Squared field magnitude at each cached point with the filters installed now.
    arma::vec normResponseAtCachedPoints() const;
    // The same into out, through buffers the array keeps: no allocation once out has its size.
    void normResponseAtCachedPoints(arma::vec &out) const;
    // The installed stacks' responses at the cached frequency, one per channel.
    void channelResponsesAtCachedOmega(arma::cx_vec &out) const;
    // The squared field magnitudes for given channel responses instead of the installed stacks' (an
    // array caching the same frequency with the same stacks need not compute them again).
    void normResponseAtCachedPoints(const arma::cx_vec &channelResponses, arma::vec &out) const;
    double cachedOmega() const { return m_cachedOmega; }

    // The stacks handed out here (and the chains built from them) never change afterwards.
    Mom::ConstStackVector currentFilters() const;
    std::unique_ptr<Zan::SerialFilter> currentFilterTotalForSpeaker(std::size_t input) const;
    // One stack per DSP output; another count throws Qel::BeamArrayError.
    void replaceFilters(const Mom::StackVector &stacks);
    void replaceFilters(const Mom::ConstStackVector &stacks);
    void resetBeamFirs();
    // Copies of the base stacks whose beam-steering channels get filters[k] in place of their FIR; fewer
    // filters than beam-steering channels throw std::out_of_range, surplus ones are ignored. The copies
    // are made once and then changed in place while nobody else holds them: rating a candidate copies
    // no stack and allocates nothing. A filter installed already in its channel stays (a filter
    // changed in place since is read as it is now).
    void setBeamSubstituteFilters(const std::vector<std::shared_ptr<const Zan::Filter>> &filters);
    bool hasBeamFirs() const;

private:
    struct CloneTag
    {
    };
    BeamsteeringArray(const BeamsteeringArray &other, CloneTag);
    BeamsteeringArray(const BeamsteeringArray &) = delete;
    BeamsteeringArray &operator=(const BeamsteeringArray &) = delete;

    const Zan::AudioSystem::Speaker *speaker() const;
    void fixStageValues() const;
    std::optional<Zan::AudioSystem::Input> soleInputOf(std::size_t channel) const;

    Zan::AudioSystem m_audioSystem;
    Zan::AudioSystem::DSP m_dsp;
    std::vector<Mom::CfsPtrPlus> m_baseStacks;
    Mom::ConstStackVector m_current;
    // The copies setBeamSubstituteFilters made and changes in place; only while they are installed and
    // have not been handed out.
    Mom::StackVector m_substituteStacks;
    mutable bool m_substituteStacksPrivate = false;
    Mom::CachedFieldMatrix m_cachedResponse;
    mutable arma::cx_vec m_channelResponse;
    // While the private substitute stacks are installed: per channel the product of the stages before
    // the substitute at the cached frequency (of all stages where no substitute changes), and the
    // values of the stages after it, so that a rating evaluates only the substitutes. Stages other than
    // the substitutes are shared filters, which never change once shared.
    struct FixedStages
    {
        std::complex<double> before;
        // The stack whose stage at slot is evaluated per rating; null where nothing changes.
        const ChannelFilterStack *varying = nullptr;
        std::size_t slot = 0;
        std::vector<std::complex<double>> after;
    };
    mutable std::vector<FixedStages> m_fixedStages;
    mutable bool m_fixedStagesValid = false;
    double m_cachedOmega = 0.0;
};

} // namespace Qel
