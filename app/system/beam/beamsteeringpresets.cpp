/*
 * Derives a full set of optimiser parameters from a quality and a contrast, and decides what the
 * contrast slider shows and which dialog state a filter state maps to. The functions keep no
 * state, so a result depends on the arguments alone.
 */
#include "app/system/beam/beamsteeringpresets.h"

#include "qel/store/kepenums.h"

#include <QtGlobal>

#include <array>

Qel::Mom::OptimizerParams qualityPresetParams(Qel::Mom::Quality quality, int contrast)
{
    using namespace Qel::Mom;
    static constexpr std::array<double, 5> SilenceWeight{0.0, 0.13, 0.13, 0.27, 0.4};
    static constexpr std::array<int, 5> Population{200, 200, 300, 300, 300};
    // Clamped before the cast, as -1 would turn into a huge index; 7 reads entry 4. Medium at
    // contrast 3 thus gets silence weight 0.27 and population 300.
    const std::size_t c = std::size_t(qBound(0, contrast, 4));
    const bool split = quality == SplitBeam || quality == SplitBeamAlternative;
    OptimizerParams p;
    p.nBeams = split ? 2 : 1;
    p.order = quality == Quick ? 2 : quality == Medium ? 4 : quality == Best ? 6 : 3;
    p.loudnessWeight = 0.7;
    p.silenceWeight = quality == Quick ? 0.3 : SilenceWeight[c];
    p.sampleSpacing = split ? 0.05 : 0.15;
    p.sampleSpacingMRad = 15.0;
    p.inertiaWeight = quality == Best ? 1.0 : 0.05;
    p.frequencyWeighting = true;
    p.gaussAmplitude = quality != Quick && c >= 2;
    p.useOneKHzTarget = true;
    p.localOptimization = true;
    p.nFreqNodes = quality == Quick ? 10 : quality == Best ? 100 : 30;
    p.notBelowFrequency = quality == Quick ? 200.0 : 100.0;
    p.relativePhase = quality != SplitBeamAlternative;
    p.useLegacyRef = false;
    p.goStrategy = split ? 1 : 0;
    p.goPopulation = quality == Quick ? 200 : quality == Medium ? Population[c] : 300;
    p.goReducedAnsatz = split;
    p.deParF = 0.8;
    p.goInitBounds = split ? 0.13 : 0.125;
    p.itpStrategy = 0;
    p.tightenUlf = false;
    p.fixedGaussTaper = false;
    return p;
}

ContrastRule contrastRule(Qel::Mom::Quality quality, bool silent, bool setExplicitly, int current)
{
    switch (quality) {
    case Qel::Mom::Quick:
        return {silent ? 1 : 0, false, false};
    case Qel::Mom::Medium:
    case Qel::Mom::Best:
    case Qel::Mom::SplitBeam:
    case Qel::Mom::SplitBeamAlternative:
        // The returned flag comes back as setExplicitly on the next run: the first silent run
        // gives 4, later ones keep the current value, and a run without silence clears both.
        if (silent)
            return {setExplicitly ? current : 4, true, true};
        return {0, false, false};
    default:
        return {current, false, true};
    }
}

int dialogStateForFilterState(int filterState)
{
    using Qel::Kep::FilterState;
    if (filterState == int(FilterState::Off))
        return 0;
    // The last test is open-ended, so 100 and 250 both give 3, while 50 falls through to 2.
    if (filterState == int(FilterState::NeedRecompute) || filterState == int(FilterState::NotReproducible) ||
        filterState >= int(FilterState::OldAlgorithm))
        return 3;
    return 2;
}
