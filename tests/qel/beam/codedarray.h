#pragma once

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/momtypes.h"

#include <functional>
#include <memory>
#include <vector>

// A small beam-steering array of rigid pistons, coded rather than read from a library: one speaker, one
// element (one piston) per channel that is not a placeholder, the DSP channels' stacks with distinct
// gains, delays and one inverted polarity. The default layout is the one
// tests/data/beam/make_beam_rating_reference.py computes its reference ratings for.
namespace BeamTest {

enum class Kind { Beam, Sub, Dummy };

const std::vector<Kind> &referenceLayout();

// elementZ: height of element i in speaker coordinates (elements counted over the non-placeholder
// channels); element i is tilted by i x tiltStep radians.
std::unique_ptr<Qel::BeamsteeringArray> buildArray(const std::vector<Kind> &channels,
                                                   const std::function<double(int)> &elementZ,
                                                   double tiltStep = 0.03);
std::unique_ptr<Qel::BeamsteeringArray> referenceArray();

// The reference areas of the fixture.
std::vector<Qel::Mom::SoundAreaDefinition> referenceSoundAreas();
std::vector<Qel::Mom::SilentAreaDefinition> referenceSilentAreas();

// The beam filter of the k-th steered channel in the fixture: gain 1 - 0.1 k, delay 0.2 k ms, phase 0.2 k.
std::vector<std::shared_ptr<const Zan::Filter>> referenceSubstitutes(int count);

} // namespace BeamTest
