// Fuzzes the .dat directivity reader and its lookups. The first four bytes choose the coverage, the
// vertical and horizontal steps and the number of frequencies; the rest is the file. Construction gives
// a measurement or Zan::MeasurementInconsistency; a measurement answers every lookup without a crash.
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/radiatormeasurementdat.h"
#include "zan/response/logfrequencyset.h"

#include "measurementfuzz.h"

#include <cmath>
#include <sstream>

namespace {

constexpr float Pi = 3.14159265f;

template <int Min, int Max>
void fuzzDat(const std::string &file, int vStep, int hStep, int frequencies)
{
    const Zan::LogFrequencySet set(frequencies, -20, 3);
    try {
        const Zan::RadiatorMeasurementDat<Min, Max> dat(std::make_unique<std::istringstream>(file, std::ios::binary),
                                                        vStep, hStep, 1.5f, set, 0.001f);
        const float angles[][2] = {{0, 0}, {Pi, Pi}, {Pi, -Pi}, {1.0f, -2.5f}, {0.3f, 1.7f}, {Pi / 2, -Pi / 2}};
        for (const auto &a : angles) {
            for (const double omega : {0.0, -1.0, 1e9, double(NAN), set.omegas.front(), set.omegas.back()})
                dat.fieldAtAngle(float(omega), a[0], a[1]);
            MeasurementFuzz::check(dat.fieldsAtAngleLFS(set, a[0], a[1]).first.n_elem == set.omegas.size());
            const Zan::LogFrequencySet other(3, -18, 6);
            MeasurementFuzz::check(dat.fieldsAtAngleLFS(other, a[0], a[1]).second.n_elem == 3);
        }
    } catch (const Zan::MeasurementInconsistency &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // Steps around the interesting range (0 and above the coverage included), up to 20 frequencies.
    const int vStep = int(data[1]) * 2;
    const int hStep = int(data[2]);
    const int frequencies = data[3] % 21;
    const std::string file(reinterpret_cast<const char *>(data) + 4, size - 4);
    switch (data[0] % 3) {
    case 0:
        fuzzDat<0, 90>(file, vStep, hStep, frequencies);
        break;
    case 1:
        fuzzDat<-90, 90>(file, vStep, hStep, frequencies);
        break;
    default:
        fuzzDat<0, 360>(file, vStep, hStep, frequencies);
        break;
    }
    return 0;
}
