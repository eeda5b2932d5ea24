#pragma once

// What the record tests of the beam folder share: the stored texts of tests/data/beam and the settings
// make_beam_records.py writes into every record.

#include "qel/beam/momtypes.h"
#include "support/testdata.h"

#include <QString>

namespace BeamRecords {

inline QString storedText(const char *name)
{
    return QString::fromLatin1(TestData::read(QStringLiteral("beam/%1.txt").arg(QLatin1String(name))).trimmed());
}

// The settings the generator writes into every record (make_beam_records.py, PARAMS_V1).
inline Qel::Mom::OptimizerParams writtenParams(bool withVersion1Fields)
{
    Qel::Mom::OptimizerParams p;
    p.order = 3;
    p.loudnessWeight = 0.65;
    p.silenceWeight = 0.45;
    p.sampleSpacing = 0.2;
    p.sampleSpacingMRad = 12.5;
    p.inertiaWeight = 0.1;
    p.frequencyWeighting = false;
    p.gaussAmplitude = true;
    p.useOneKHzTarget = true;
    p.localOptimization = false;
    p.nFreqNodes = 9;
    p.notBelowFrequency = 63.0;
    p.deParF = 0.6;
    p.goInitBounds = 0.25;
    p.itpStrategy = 2;
    p.tightenUlf = true;
    if (withVersion1Fields) {
        p.nBeams = 2;
        p.relativePhase = false;
        p.goStrategy = 1;
        p.goPopulation = 120;
        p.goReducedAnsatz = true;
    }
    return p;
}

} // namespace BeamRecords
