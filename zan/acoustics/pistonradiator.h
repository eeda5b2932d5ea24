#pragma once

#include "zan/acoustics/radiator.h"

namespace Zan {

class MeasuredFilter;

// A rigid circular piston in an infinite baffle whose on-axis magnitude is corrected to a measured
// response at 1 m: the piston model supplies directivity, distance law, air damping and propagation
// phase, the measurement the magnitude.
class PistonRadiator : public Radiator
{
public:
    explicit PistonRadiator(double radius);
    ~PistonRadiator() override;

    std::unique_ptr<Radiator> clone() const override;
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Point &p) const override;
    // The frequency terms resolved once, read per point without touching the shared cache.
    std::unique_ptr<const RadiatorFieldKernel> fieldKernel(const std::vector<double> &omegas) const override;
    std::unique_ptr<const RadiatorFieldKernel> fieldKernelLFS(const LogFrequencySet &set) const override;

    // What every value of a point needs: its distance, the sine of its angle off the axis and 1 / r.
    struct PassGeometry
    {
        double r;
        double sinTheta;
        double inverse;
    };

    double radius() const { return m_radius; }
    double responseStep() const { return m_responseStep; }
    const std::shared_ptr<const MeasuredFilter> &frequencyResponse() const { return m_frequencyResponse; }
    const std::vector<float> &correction() const { return m_correction; }

    void setFrequencyResponse(std::shared_ptr<const MeasuredFilter> response);
    // Sets the radius; the correction follows when a response is set.
    void setExtension(double radius);
    void updateFreqRespCorrection();

    // The uncorrected piston field.
    std::complex<double> geometricFactor(double omega, const Point &p) const;
    // The corrected field; 0 (with a warning on standard error) outside the measured range. On the axis
    // at 1 m its magnitude is the measured one, interpolated linearly between bins.
    std::complex<double> fieldInMyCoords(double omega, const Point &p) const;
    // 2 J1(x) / x with x = k * radius * s; 1 for x <= 0.
    double directivity(double k, double s) const;

protected:
    PistonRadiator(const PistonRadiator &other);

private:
    // What the field needs of a point, whatever the frequency.
    struct PointGeometry
    {
        double r;
        double sinTheta;
    };
    // What it needs of a frequency, wherever the point.
    struct FrequencyTerm
    {
        double k;           // wave number
        double dampingRate; // nepers per metre
        double scale;       // source strength times the measured correction; 0 out of range
        bool outOfRange;
    };
    // The terms of one frequency list; reused while the list and the environment stay the same.
    struct FrequencyTerms;
    class FieldKernel;

    static PointGeometry geometryOf(const Point &p);

    std::complex<double> geometricFactor(double omega, const PointGeometry &g) const;
    // The uncorrected piston's term.
    FrequencyTerm sourceTerm(double omega, const RadiatorEnvironment &env) const;
    FrequencyTerm frequencyTerm(double omega, const RadiatorEnvironment &env) const;
    std::complex<double> field(double omega, const FrequencyTerm &term, const PointGeometry &g) const;
    std::shared_ptr<const FrequencyTerms> frequencyTerms(const std::vector<double> &omegas) const;
    // Value j of a point by the plain evaluation: the library's functions where the kernels do not take
    // the arguments.
    // Out of line, so that the vectorised passes do not fuse its operations.
    __attribute__((noinline)) std::complex<double> valueAt(const FrequencyTerms &t, std::size_t j, const PassGeometry &g) const;
    // The field at each of nPoints points for each of the terms' frequencies into out, point after point;
    // each value's bits are the same in whichever pass and place it is computed.
    void fieldsInto(const FrequencyTerms &terms, const Point *p, std::size_t nPoints, std::complex<double> *out) const;
    // The same values added, times factor (one per frequency; null: 1), to sum, each product as
    // std::complex's operator* gives it.
    void addFieldsInto(const FrequencyTerms &terms, const Point *p, std::size_t nPoints, const std::complex<double> *factor,
                       std::complex<double> *sum) const;
    // Whether other with its terms computes every value as this one with t: the two may share a pass.
    bool sharesPassesWith(const FrequencyTerms &t, const PistonRadiator &other, const FrequencyTerms &otherTerms) const;
    // This piston's values at p and other's at q added to sum in one pass (other sharing it), each as
    // addFieldsInto adds them, this one's first.
    void addPairFieldsInto(const FrequencyTerms &t, const PistonRadiator &other, const Point *p, const Point *q,
                           std::size_t nPoints, const std::complex<double> *factor, const std::complex<double> *otherFactor,
                           std::complex<double> *sum) const;

    double m_radius;
    double m_responseStep = 0.0;
    std::shared_ptr<const MeasuredFilter> m_frequencyResponse;
    std::vector<float> m_correction;
    // The measured magnitudes of the first two bins: below the first bin above 0 rad/s the correction
    // follows from them at each frequency, since the bin at 0 rad/s holds only the cap.
    float m_magnitudeAtZero = 0.0f;
    float m_magnitudeAtFirstBin = 0.0f;
    // Read and replaced atomically: threads evaluating the radiator at once may each rebuild it.
    mutable std::shared_ptr<const FrequencyTerms> m_frequencyTerms;
};

} // namespace Zan
