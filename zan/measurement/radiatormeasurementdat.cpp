/*
 * Loads a directivity from one headerless block of floats into two cubes, frequency by h angle by
 * meridian, and interpolates in them. The constructor checks the steps and frequencies, derives
 * the expected byte count from them and fills magnitudes before phases. Queries turn a direction
 * into one index and weight per axis. A query for a run of the own frequencies skips the frequency
 * axis and blends whole columns; other sets go through the base class, one frequency at a time.
 */
#include "zan/measurement/radiatormeasurementdat.h"

#include "zan/measurement/binarystream.h"
#include "zan/measurement/directivitygrid.h"
#include "zan/measurement/measurementerrors.h"

#include <istream>

namespace Zan {

namespace {

constexpr bool isFull(int min, int max)
{
    return min == 0 && max == 360;
}

// Trilinear interpolation in single precision at the corners that the three weights select.
float trilinear(const arma::Cube<float> &cube, const AxisWeight<float> &row, const AxisWeight<float> &col,
                const AxisWeight<float> &slice)
{
    const auto plane = [&](arma::uword s) {
        const auto alongRows = [&](arma::uword c) {
            return (1.0f - row.t) * cube(row.index, c, s) + row.t * cube(row.index + 1, c, s);
        };
        return (1.0f - col.t) * alongRows(col.index) + col.t * alongRows(col.index + 1);
    };
    // Each axis reads index and index + 1, so every cube dimension must be at least 2; the
    // constructor's checks see to that.
    return (1.0f - slice.t) * plane(slice.index) + slice.t * plane(slice.index + 1);
}

} // namespace

template <int Min, int Max>
int RadiatorMeasurementDat<Min, Max>::nHAngles(int step)
{
    return step < 1 ? 0 : 180 / step + 1;
}

template <int Min, int Max>
int RadiatorMeasurementDat<Min, Max>::nVAngles(int step)
{
    return step < 1 ? 0 : (Max - Min) / step + 1;
}

template <int Min, int Max>
int RadiatorMeasurementDat<Min, Max>::nHAnglesExpectedInDat(int step)
{
    return nHAngles(step);
}

template <int Min, int Max>
int RadiatorMeasurementDat<Min, Max>::nVAnglesExpectedInDat(int step)
{
    if (step < 1)
        return 0;
    // At a 10 degree step the full coverage stores 36 meridians, 0 to 350, while nVAngles counts
    // 37 with the closing one.
    return isFull(Min, Max) ? 360 / step : (Max - Min) / step + 1;
}

template <int Min, int Max>
RadiatorMeasurementDat<Min, Max>::RadiatorMeasurementDat(std::unique_ptr<std::istream> stream, int vStepDeg,
                                                         int hStepDeg, float scale, LogFrequencySet frequencySet,
                                                         float delay)
    : hStep(DirectivityGrid::radians(hStepDeg))
    , vStep(DirectivityGrid::radians(vStepDeg))
    , frequencySet(std::move(frequencySet))
{
    DirectivityGrid::requireStep(hStepDeg, 180, "horizontal");
    DirectivityGrid::requireStep(vStepDeg, Max - Min, "vertical");
    DirectivityGrid::requireScale(scale);
    // Otherwise the file would lack the meridian 360 that closes the sphere, and hold one more meridian
    // than nVAnglesExpectedInDat announces.
    if (isFull(Min, Max) && 360 % vStepDeg != 0)
        throw MeasurementInconsistency("Expecting a vertical step that divides 360 degrees!");
    // The parameter of the same name was moved from in the initialiser list, so the member has to
    // be named through this.
    const std::vector<double> &omegas = this->frequencySet.omegas;
    if (omegas.size() < 2)
        throw MeasurementInconsistency("Expecting at least two frequencies!");

    const arma::uword rows = omegas.size();
    const arma::uword cols = arma::uword(nHAngles(hStepDeg));
    const arma::uword slices = arma::uword(nVAngles(vStepDeg));
    // True only for the closing meridian of the full coverage, slice 36 at a 10 degree step; the
    // other coverages span at most 180 degrees.
    const auto repeatsFirst = [&](arma::uword s) { return int(s) * vStepDeg == 360; };
    const arma::uword storedSlices = slices - (isFull(Min, Max) ? 1 : 0);

    // The whole file is read before anything is allocated for it, so its length bounds the cubes.
    const qint64 bytes = 2 * qint64(storedSlices) * qint64(cols) * qint64(rows) * 4;
    // A null stream ends in the same error as a short one.
    const std::optional<QByteArray> data = stream ? BinaryStream::readExactly(*stream, bytes) : std::nullopt;
    if (!data)
        throw MeasurementInconsistency("Could not read dat file");

    magnitudes.set_size(rows, cols, slices);
    phases.set_size(rows, cols, slices);
    // Runs on through both cubes without a reset, so the loops must nest in the file's order:
    // cube, meridian, h angle, frequency.
    int offset = 0;
    for (arma::Cube<float> *cube : {&magnitudes, &phases}) {
        const bool isPhase = cube == &phases;
        for (arma::uword s = 0; s < slices; ++s) {
            if (repeatsFirst(s)) {
                // Slice 0 is already filled, and offset stays put because the file holds no data
                // for this meridian.
                cube->slice(s) = cube->slice(0);
                continue;
            }
            for (arma::uword c = 0; c < cols; ++c) {
                for (arma::uword r = 0; r < rows; ++r, offset += 4) {
                    // The delay term is added in double and rounded once: 1000 rad/s with a delay
                    // of 0.002 s adds 2 radians. Phases are not divided by scale.
                    const float value = BinaryStream::f32At(*data, offset);
                    (*cube)(r, c, s) = isPhase ? static_cast<float>(double(value) + omegas[r] * double(delay))
                                               : value / scale;
                }
            }
        }
    }
}

template <int Min, int Max>
RadiatorMeasurementDat<Min, Max>::~RadiatorMeasurementDat() = default;

template <int Min, int Max>
std::pair<float, float> RadiatorMeasurementDat<Min, Max>::fieldAtAngle(float omega, float theta, float phi) const
{
    // The row position comes from the frequency set itself, not from a division by a fixed step as
    // on the two angle axes.
    const AxisWeight<float> row =
        clampedAxisWeight(static_cast<float>(frequencySet.indexForOmg(omega)), magnitudes.n_rows);
    const AxisWeight<float> col = clampedAxisWeight(theta / hStep, magnitudes.n_cols);
    const AxisWeight<float> slice =
        clampedAxisWeight(DirectivityGrid::mappedPhi<Min, Max>(phi) / vStep, magnitudes.n_slices);
    return {trilinear(magnitudes, row, col, slice), trilinear(phases, row, col, slice)};
}

template <int Min, int Max>
std::pair<arma::Col<float>, arma::Col<float>>
RadiatorMeasurementDat<Min, Max>::fieldsAtAngleLFS(const LogFrequencySet &set, float theta, float phi) const
{
    // The run is a pair of first and last row, both inclusive.
    const std::optional<std::pair<int, int>> run = frequencySet.subItv(set);
    if (!run)
        return RadiatorMeasurement::fieldsAtAngleLFS(set, theta, phi);
    // An inclusive row range cannot describe an empty selection, so an empty set must leave before
    // the rows are taken.
    if (set.omegas.empty())
        return {arma::Col<float>(), arma::Col<float>()};

    const arma::uword first = arma::uword(run->first);
    const arma::uword last = arma::uword(run->second);
    const AxisWeight<float> col = clampedAxisWeight(theta / hStep, magnitudes.n_cols);
    const AxisWeight<float> slice =
        clampedAxisWeight(DirectivityGrid::mappedPhi<Min, Max>(phi) / vStep, magnitudes.n_slices);
    // The lambdas name arma::Col as their return type to force evaluation: Armadillo expressions
    // are lazy and would otherwise refer to temporaries that are gone after the return.
    const auto rowsOf = [&](const arma::Cube<float> &cube) -> arma::Col<float> {
        const auto alongH = [&](arma::uword s) -> arma::Col<float> {
            return (1.0f - col.t) * cube.slice(s).col(col.index).rows(first, last)
                   + col.t * cube.slice(s).col(col.index + 1).rows(first, last);
        };
        return (1.0f - slice.t) * alongH(slice.index) + slice.t * alongH(slice.index + 1);
    };
    return {rowsOf(magnitudes), rowsOf(phases)};
}

template class RadiatorMeasurementDat<0, 90>;
template class RadiatorMeasurementDat<-90, 90>;
template class RadiatorMeasurementDat<0, 360>;

} // namespace Zan
