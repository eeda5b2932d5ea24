#pragma once

namespace Zan {

// The air of a scenario: speed of sound from the temperature and, when switched on, atmospheric
// absorption after ISO 9613-1 at the reference pressure. Built and set on one thread, then shared as a
// constant object by all radiators of a system.
class RadiatorEnvironment
{
public:
    // Humidity 60 %, absorption off; the absorption terms are ready at once.
    explicit RadiatorEnvironment(double temperature);

    double temperature() const { return m_temperature; }
    double humidity() const { return m_humidity; }
    bool airAbsorption() const { return m_airAbsorption; }
    double speedOfSound() const { return m_speedOfSound; }
    // Relaxation frequencies of oxygen and nitrogen, Hz.
    double frO() const { return m_frO; }
    double frN() const { return m_frN; }

    // Degrees Celsius; recomputes the speed of sound and the absorption terms.
    void setTemperature(double temperature);
    // Relative humidity in %; recomputes the absorption terms.
    void setHumidity(double humidity);
    void setAirAbsorption(bool on) { m_airAbsorption = on; }
    void updateCachedTerms();

    // Absorption coefficient in dB/m, whether or not absorption is switched on.
    double attenuationForFrequency(double freqHz) const;
    double attenuationForOmg(double omega) const;
    // Amplitude factor after distance metres at omega rad/s; 1 with absorption off.
    double dampingFactor(double omega, double distance) const;
    // Its exponent per metre in nepers, dampingFactor = exp(-dampingRate * distance); 0 with absorption off.
    double dampingRate(double omega) const;

private:
    double m_temperature;
    double m_humidity = 60.0;
    bool m_airAbsorption = false;
    double m_speedOfSound;
    double m_frO = 0.0;
    double m_frN = 0.0;
    double m_classicalTerm = 0.0;
    double m_oxygenTerm = 0.0;
    double m_nitrogenTerm = 0.0;
    double m_temperaturePower = 0.0;
};

} // namespace Zan
