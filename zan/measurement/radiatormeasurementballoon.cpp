/*
 * Builds a directivity balloon by reading one polar series per meridian, and answers a direction
 * by turning it into fractional positions along meridian, h angle and bin.
 */
#include "zan/measurement/radiatormeasurementballoon.h"

namespace Zan {

namespace {

// The file of a meridian: its angle in 0 ... 359 degrees, so that meridian 360 reads the file of 0.
int fileAngle(int vDeg)
{
    if (vDeg < 0)
        return vDeg + 360;
    if (vDeg >= 360)
        return vDeg - 360;
    return vDeg;
}

} // namespace

template <int Min, int Max>
RadiatorMeasurementBalloon<Min, Max>::RadiatorMeasurementBalloon(const SpkStreamFactory &streamFactory, int vStepDeg,
                                                                 int hStepDeg, float scale)
    : hStep(DirectivityGrid::radians(hStepDeg))
    , vStep(DirectivityGrid::radians(vStepDeg))
{
    DirectivityGrid::requireStep(hStepDeg, 180, "horizontal");
    DirectivityGrid::requireStep(vStepDeg, Max - Min, "vertical");
    DirectivityGrid::requireScale(scale);

    DirectivityGrid::SpkBinGrid grid;
    // The loop order fixes the plane index: plane i belongs to Min + i * vStepDeg. The one grid
    // object makes every file match the bin count of the very first.
    for (int v = Min; v <= Max; v += vStepDeg)
        DirectivityGrid::readPolarSeries(streamFactory, fileAngle(v), hStepDeg, scale, grid,
                                         "Expecting the same number of samples in each file!", phases, magnitudes);
    omegaStep = grid.omegaStep;
}

template <int Min, int Max>
RadiatorMeasurementBalloon<Min, Max>::~RadiatorMeasurementBalloon() = default;

template <int Min, int Max>
std::pair<float, float> RadiatorMeasurementBalloon<Min, Max>::fieldAtAngle(float omega, float theta, float phi) const
{
    // mappedPhi counts from the first meridian, as the plane index does: on <-90, 90> with 10
    // degree steps, phi = 0 gives 9, the plane of meridian 0.
    const double meridian = DirectivityGrid::mappedPhi<Min, Max>(phi) / vStep;
    const double h = theta / hStep;
    const double bin = omega / omegaStep;
    return {static_cast<float>(safeInterpolate3D(magnitudes, meridian, h, bin)),
            static_cast<float>(safeInterpolate3DNgp(phases, meridian, h, bin))};
}

// The member bodies live here, so a further coverage needs its own instantiation and a branch in
// mappedPhi.
template class RadiatorMeasurementBalloon<0, 90>;
template class RadiatorMeasurementBalloon<-90, 90>;
template class RadiatorMeasurementBalloon<0, 360>;

} // namespace Zan
