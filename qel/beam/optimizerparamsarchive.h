/*
 * Lets cereal save and load the optimiser settings through one function, with the same list of
 * named fields serving both directions.
 */
#pragma once

#include "qel/beam/momtypes.h"

#include <cereal/cereal.hpp>

#include <cstdint>

namespace Qel {
namespace Mom {

// Stored with the beam filters in device presets; the field names are the archive's keys.
template <class Archive>
void serialize(Archive &archive, OptimizerParams &p, const std::uint32_t /*version*/)
{
    // Archives that store names, such as JSON, look a field up by its key, while binary ones
    // depend on the order alone. Renaming or moving an entry therefore breaks presets already
    // stored. The version is not consulted, so each field is expected in whatever is loaded.
    archive(CEREAL_NVP_("nBeams", p.nBeams), CEREAL_NVP_("order", p.order),
            CEREAL_NVP_("loudnessWeight", p.loudnessWeight), CEREAL_NVP_("silenceWeight", p.silenceWeight),
            CEREAL_NVP_("sampleSpacing", p.sampleSpacing), CEREAL_NVP_("sampleSpacingMRad", p.sampleSpacingMRad),
            CEREAL_NVP_("inertiaWeight", p.inertiaWeight), CEREAL_NVP_("frequencyWeighting", p.frequencyWeighting),
            CEREAL_NVP_("gaussAmplitude", p.gaussAmplitude), CEREAL_NVP_("useOneKHzTarget", p.useOneKHzTarget),
            CEREAL_NVP_("localOptimization", p.localOptimization), CEREAL_NVP_("nFreqNodes", p.nFreqNodes),
            CEREAL_NVP_("notBelowFrequency", p.notBelowFrequency), CEREAL_NVP_("relativePhase", p.relativePhase),
            CEREAL_NVP_("useLegacyRef", p.useLegacyRef), CEREAL_NVP_("goStrategy", p.goStrategy),
            CEREAL_NVP_("goPopulation", p.goPopulation), CEREAL_NVP_("goReducedAnsatz", p.goReducedAnsatz),
            CEREAL_NVP_("deParF", p.deParF), CEREAL_NVP_("goInitBounds", p.goInitBounds),
            CEREAL_NVP_("itpStrategy", p.itpStrategy), CEREAL_NVP_("tightenUlf", p.tightenUlf),
            CEREAL_NVP_("fixedGaussTaper", p.fixedGaussTaper));
}

} // namespace Mom
} // namespace Qel

// The macro specialises a template in cereal's own namespace and so has to stand at global scope.
CEREAL_CLASS_VERSION(Qel::Mom::OptimizerParams, 1)
