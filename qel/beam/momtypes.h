#pragma once

#include "zan/common/point.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zan {
class BeamsteeringMultiBeamFilter;
class Filter;
} // namespace Zan

namespace Qel {

class BeamsteeringArray;
class ChannelFilterStack;

namespace Mom {

// A stretch of listeners that should hear the array; the target level falls from levelAtStart by
// levelDrop towards end (dB, relative to the level at 5 m).
struct SoundAreaDefinition
{
    Zan::Point start;
    Zan::Point end;
    double levelAtStart = 0.0;
    double levelDrop = 0.0;
};

// A stretch that should stay quiet; weight scales its samples in the silence term.
struct SilentAreaDefinition
{
    Zan::Point start;
    Zan::Point end;
    double weight = 1.0;
};

// How the level should fall with distance over the sound areas (the dialog's item data).
enum SplDistribution : int {
    Minus3dBPerDoubling = 0,
    ConstantLevel = 1,
    Minus1dBPerDoubling = 2,
    Minus2dBPerDoubling = 3,
    Minus4dBPerDoubling = 4,
    Minus5dBPerDoubling = 5,
    Minus6dBPerDoubling = 6,
};

// The optimisation effort the beam-steering dialog offers; Custom takes the advanced panel as it is.
enum Quality : int { Quick = 0, Medium = 1, Best = 2, Custom = 3, SplitBeam = 4, SplitBeamAlternative = 5 };

// The level fall in dB per doubling of distance; 3 for a value outside the enumeration.
double levelFallPerDoubling(int splDistribution);

struct VirtualAreas
{
    bool muteCeiling = false;
    bool muteFloor = false;
    bool muteWall = false;
};

// One channel of a beam-steering array: its base filter stack, whether it drives a subwoofer and
// whether it is a muted placeholder for a channel that had no stack.
struct CfsPtrPlus
{
    std::shared_ptr<ChannelFilterStack> cfs;
    bool isSub = false;
    bool isDummy = false;

    // Whether the channel takes part in the beam steering.
    bool steers() const { return !isSub && !isDummy; }
};

std::vector<std::shared_ptr<const ChannelFilterStack>> toCfsConstVector(const std::vector<CfsPtrPlus> &v);

struct OptimizerParams
{
    int nBeams = 1;
    int order = 4;
    double loudnessWeight = 0.7;
    double silenceWeight = 0.4;
    double sampleSpacing = 0.15;
    double sampleSpacingMRad = 15.0;
    double inertiaWeight = 0.05;
    bool frequencyWeighting = true;
    bool gaussAmplitude = false;
    bool useOneKHzTarget = false;
    bool localOptimization = true;
    int nFreqNodes = 15;
    double notBelowFrequency = 100.0;
    bool relativePhase = true;
    bool useLegacyRef = false;
    int goStrategy = 0;
    int goPopulation = 300;
    bool goReducedAnsatz = false;
    double deParF = 0.8;
    double goInitBounds = 0.125;
    int itpStrategy = 0;
    bool tightenUlf = false;
    bool fixedGaussTaper = false;
};

// Lower is better in every term.
struct OptimizerScore
{
    double level = 0.0;
    double shape = 0.0;
    double silence = 0.0;
    double total = 0.0;
};

// The Gaussian taper exp(-(u - centre)^2 / width) of a beam at one frequency.
struct AbstractAmplitudeProfile
{
    double width = 0.0;
    double centre = 0.0;
};

struct OptimizerResult
{
    std::vector<std::shared_ptr<Zan::BeamsteeringMultiBeamFilter>> beamFilters;
    std::function<AbstractAmplitudeProfile(double freqHz)> amplitudeProfile;
    std::vector<std::pair<double, OptimizerScore>> scores; // ascending by frequency
    double bestValue = std::numeric_limits<double>::max();
};

using StackVector = std::vector<std::shared_ptr<ChannelFilterStack>>;
using ConstStackVector = std::vector<std::shared_ptr<const ChannelFilterStack>>;

// Copies of the base stacks, one per DSP output, with the filters (one per beam-steering channel, in
// channel order) in the FIR's place of the beam-steering channels. Too few filters throw
// std::out_of_range.
ConstStackVector withBeamFilters(const std::vector<CfsPtrPlus> &stacks,
                                 const std::vector<std::shared_ptr<const Zan::Filter>> &filters);

// The FIR-converted stacks, one per DSP output, and the score of those stacks at a frequency in Hz.
using FirResult = std::pair<StackVector, std::function<OptimizerScore(double freqHz)>>;

// What every background task of a beam optimisation receives a copy of.
struct OptimizationProblem
{
    std::vector<SoundAreaDefinition> soundAreas;
    std::vector<SilentAreaDefinition> silentAreas;
    OptimizerParams params;
    std::shared_ptr<const BeamsteeringArray> array;
};

} // namespace Mom
} // namespace Qel
