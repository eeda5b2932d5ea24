#pragma once

#include "qel/beam/areatype.h"
#include "qel/beam/momtypes.h"

#include <QByteArray>
#include <QMap>

namespace Qel::Mom {

// The beam-steering settings stored beside the beam filters in a device preset. A fresh record holds
// the values a reader keeps for fields an older record lacks.
struct BeamBlob
{
    QMap<int, AreaType> areaTypeMap; // listener-area id to its role
    int splDistribution = Minus3dBPerDoubling;
    Quality quality = Quick;
    OptimizerParams optimizerParams;
    VirtualAreas virtualAreas;
    QByteArray scenarioHash; // fingerprint of the scenario the filters were computed for
    int contrast = -1;       // slider value 0 ... 4, -1 when the record has none
};

} // namespace Qel::Mom
