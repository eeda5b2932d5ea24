/*
 * Samples the array's level on a semicircle, angle by frequency, and hands Qwt a matrix of levels
 * relative to one reference per frequency. buildPoints lays out the points and blanks the matrix,
 * computeRawLevels evaluates the array at every point, and normalise subtracts the references and
 * publishes the result. The raw levels stay between calls, so setNormalisation needs only
 * normalise after it, while setGeometry needs computeRawLevels.
 */
#include "app/system/beam/directivitydata.h"

#include "qel/beam/beamsteeringarray.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double MinFrequencyHz = 100.0;
constexpr double MaxFrequencyHz = 20000.0;
constexpr double ReferenceSquaredPressure = 4.0e-10; // (20 µPa)²

} // namespace

DirectivityData::DirectivityData(std::shared_ptr<const Qel::BeamsteeringArray> array)
    : m_array(std::move(array)), m_frequencies(frequenciesHz())
{
    Q_ASSERT(m_array);
    // Set here and not in the initialiser list, because m_centre is declared before m_array and
    // would be initialised while m_array is still null. buildPoints below already needs it.
    m_centre = m_array->centreInSpeakerTiltedCoords();
    setInterval(Qt::XAxis, QwtInterval(MinFrequencyHz, MaxFrequencyHz));
    setInterval(Qt::YAxis, QwtInterval(-90.0, 90.0));
    setInterval(Qt::ZAxis, QwtInterval(-30.0, 3.0));
    setResampleMode(BilinearInterpolation);
    buildPoints();
}

DirectivityData::~DirectivityData() = default;

QVector<double> DirectivityData::frequenciesHz()
{
    QVector<double> f(NFrequencies);
    // Each cell is 19900 / 300 = 66.33 Hz wide, so the first centre is 133.17 Hz and the last
    // 19966.83 Hz.
    for (int i = 0; i < NFrequencies; ++i)
        f[i] = MinFrequencyHz + (i + 0.5) * (MaxFrequencyHz - MinFrequencyHz) / NFrequencies;
    return f;
}

int DirectivityData::angleCount(double stepDeg)
{
    const int n = int(std::ceil(180.0 / stepDeg));
    // A step of 1° gives 180, which is even, so 181 angles result.
    return n % 2 == 0 ? n + 1 : n;
}

double DirectivityData::angleDeg(int j, int nAngles)
{
    // Rows are cell centres, as Qwt expects for a matrix: with 181 angles, j = 90 gives 90.5 * 180
    // / 181 - 90 = 0°, and ±90° are cell edges, not samples.
    return (j + 0.5) * 180.0 / nAngles - 90.0;
}

double DirectivityData::levelDb(double squaredPressure)
{
    // The floor keeps a pressure of zero from becoming minus infinity, which would turn the later
    // subtraction of two such levels into NaN.
    return 10.0 * std::log10(std::max(squaredPressure / ReferenceSquaredPressure, std::numeric_limits<double>::min()));
}

QVector<double> DirectivityData::maximumReferences(const QVector<double> &raw, int nAngles, int nFrequencies)
{
    Q_ASSERT(raw.size() == nAngles * nFrequencies);
    QVector<double> refs(nFrequencies);
    std::vector<double> column(static_cast<std::size_t>(nAngles));
    for (int i = 0; i < nFrequencies; ++i) {
        for (int j = 0; j < nAngles; ++j)
            column[std::size_t(j)] = raw[i + nFrequencies * j];
        // The partial sort below needs two elements, so a single angle is its own reference.
        if (nAngles < 2) {
            refs[i] = nAngles == 1 ? column[0] : 0.0;
            continue;
        }
        std::partial_sort(column.begin(), column.begin() + 2, column.end(), std::greater<double>());
        refs[i] = 0.5 * (column[0] + column[1]);
    }
    return refs;
}

Zan::Point DirectivityData::circlePoint(double angleRad) const
{
    // The offset is added after the conversion, so the array's tilt can move the centre but does
    // not turn the semicircle: 0° points along +x and 90° along +z.
    const Zan::Point w = m_array->fromSpeakerTiltedCoordinates(m_centre);
    return Zan::Point{w.x + m_radiusM * std::cos(angleRad), w.y, w.z + m_radiusM * std::sin(angleRad)};
}

void DirectivityData::buildPoints()
{
    const int n = angleCount(AngleStepDeg);
    m_points.clear();
    m_points.reserve(std::size_t(n));
    for (int j = 0; j < n; ++j)
        m_points.push_back(circlePoint(angleDeg(j, n) * M_PI / 180.0));
    m_rawLevels.resize(n * NFrequencies);
    // Until the next evaluation the raster shows nothing (a NaN cell is drawn transparent); an empty
    // matrix would be read out of bounds by a paint that comes first.
    setValueMatrix(QVector<double>(n * NFrequencies, std::numeric_limits<double>::quiet_NaN()), NFrequencies);
}

void DirectivityData::setGeometry(const Zan::Point &centreTilted, double radiusM)
{
    m_centre = centreTilted;
    m_radiusM = radiusM;
    buildPoints();
}

void DirectivityData::setNormalisation(int strategy, double axisDeg)
{
    // Only stores the settings; the matrix keeps the old normalisation until normalise runs.
    m_strategy = strategy;
    m_axisCos = std::cos(axisDeg * M_PI / 180.0);
    m_axisSin = std::sin(axisDeg * M_PI / 180.0);
}

void DirectivityData::computeRawLevels()
{
    for (std::size_t j = 0; j < m_points.size(); ++j)
        for (int i = 0; i < NFrequencies; ++i)
            m_rawLevels[i + NFrequencies * int(j)] = levelDb(m_array->normResponseAt(2.0 * M_PI * m_frequencies[i], m_points[j]));
    normalise();
}

void DirectivityData::normalise()
{
    const int nAngles = int(m_points.size());
    QVector<double> refs;
    if (m_strategy == NormaliseToMaximum) {
        refs = maximumReferences(m_rawLevels, nAngles, NFrequencies);
    } else {
        // The axis angle need not fall on a sampled row, so its level is evaluated at a point of
        // its own on the same circle, once per frequency.
        const Zan::Point w = m_array->fromSpeakerTiltedCoordinates(m_centre);
        const Zan::Point axisPoint{w.x + m_radiusM * m_axisCos, w.y, w.z + m_radiusM * m_axisSin};
        refs.resize(NFrequencies);
        for (int i = 0; i < NFrequencies; ++i)
            refs[i] = levelDb(m_array->normResponseAt(2.0 * M_PI * m_frequencies[i], axisPoint));
    }
    QVector<double> normalised(m_rawLevels.size());
    // Rows lie one after another, so the remainder is the frequency column: k = 301 is angle 1,
    // frequency 1, and uses refs[1].
    for (int k = 0; k < m_rawLevels.size(); ++k)
        normalised[k] = m_rawLevels[k] - refs[k % NFrequencies];
    setValueMatrix(normalised, NFrequencies);
}
