#pragma once

#include "zan/common/point.h"

#include <qwt_matrix_raster_data.h>

#include <QVector>

#include <memory>
#include <vector>

namespace Qel {
class BeamsteeringArray;
}

// The level of a beam-steering array on a vertical semicircle over 300 frequencies, each frequency
// column normalised to the level on an axis or to the column's maximum. Rows are angles from -90° to
// +90° (0° always sampled), columns frequencies from 100 Hz to 20 kHz. The raw levels are kept, so a
// change of normalisation does not evaluate the array again.
class DirectivityData : public QwtMatrixRasterData
{
public:
    enum Strategy { NormaliseToAxis = 0, NormaliseToMaximum = 1 };
    static constexpr int NFrequencies = 300;
    static constexpr double AngleStepDeg = 1.0;
    static constexpr double DefaultRadiusM = 1000.0;

    explicit DirectivityData(std::shared_ptr<const Qel::BeamsteeringArray> array);
    ~DirectivityData() override;

    // Centres of 300 equal linear cells between 100 Hz and 20 kHz.
    static QVector<double> frequenciesHz();
    // ceil(180 / step), made odd so that 0° is a sample.
    static int angleCount(double stepDeg);
    static double angleDeg(int j, int nAngles);
    // Squared pressure (Pa²) as dB re 20 µPa, floored at the smallest normal double.
    static double levelDb(double squaredPressure);
    // The column references of "Maximum": per frequency, the mean of the two largest levels over the
    // angles; raw is row-major, one row of nFrequencies per angle.
    static QVector<double> maximumReferences(const QVector<double> &raw, int nAngles, int nFrequencies);

    const std::shared_ptr<const Qel::BeamsteeringArray> &array() const { return m_array; }
    // The centre in the array's tilted speaker coordinates.
    Zan::Point centre() const { return m_centre; }
    double radius() const { return m_radiusM; }
    int strategy() const { return m_strategy; }
    const std::vector<Zan::Point> &points() const { return m_points; }
    const QVector<double> &rawLevels() const { return m_rawLevels; }
    const QVector<double> &frequencies() const { return m_frequencies; }

    // Both rebuild the semicircle; the levels wait for computeRawLevels.
    void setGeometry(const Zan::Point &centreTilted, double radiusM);
    void setNormalisation(int strategy, double axisDeg);
    // 300 evaluations per angle on the calling thread, then normalise.
    void computeRawLevels();
    void normalise();

private:
    void buildPoints();
    Zan::Point circlePoint(double angleRad) const;

    Zan::Point m_centre;
    double m_radiusM = DefaultRadiusM;
    double m_axisCos = 1.0;
    double m_axisSin = 0.0;
    int m_strategy = NormaliseToAxis;
    std::vector<Zan::Point> m_points;
    QVector<double> m_rawLevels;
    std::shared_ptr<const Qel::BeamsteeringArray> m_array;
    QVector<double> m_frequencies;
};
