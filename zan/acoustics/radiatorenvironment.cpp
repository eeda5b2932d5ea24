#include "zan/acoustics/radiatorenvironment.h"

#include "zan/response/speedofsound.h"

#include <cmath>

namespace Zan {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double ZeroCelsiusK = 273.15;
constexpr double ReferenceTemperatureK = 293.15;
constexpr double ReferencePressureKPa = 101.325;
// ln(10) / 20: dB of amplitude to nepers.
constexpr double DbToNeper = 0.1151292546497023;

} // namespace

RadiatorEnvironment::RadiatorEnvironment(double temperature)
    : m_temperature(temperature)
    , m_speedOfSound(Zan::speedOfSound(temperature))
{
    // Without this the terms would stay zero until someone sets temperature or humidity, and switching
    // absorption on first would silently give no absorption.
    updateCachedTerms();
}

void RadiatorEnvironment::setTemperature(double temperature)
{
    m_temperature = temperature;
    m_speedOfSound = Zan::speedOfSound(temperature);
    updateCachedTerms();
}

void RadiatorEnvironment::setHumidity(double humidity)
{
    m_humidity = humidity;
    updateCachedTerms();
}

void RadiatorEnvironment::updateCachedTerms()
{
    const double tK = m_temperature + ZeroCelsiusK;
    const double tau = tK / ReferenceTemperatureK;
    // Saturation vapour pressure by the Magnus formula, kPa; h is the molar concentration of water
    // vapour in %.
    const double pSat = 0.61078 * std::exp(17.27 * m_temperature / (237.3 + m_temperature));
    const double h = m_humidity * pSat / ReferencePressureKPa;
    const double sqrtTau = std::sqrt(tau);

    m_frO = 24.0 + 40400.0 * h * (0.02 + h) / (0.391 + h);
    m_frN = (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(tau, -1.0 / 3.0) - 1.0))) / sqrtTau;
    m_classicalTerm = 1.84e-11 * sqrtTau;
    m_oxygenTerm = 0.01275 * std::exp(-2239.1 / tK);
    m_nitrogenTerm = 0.1068 * std::exp(-3352.0 / tK);
    m_temperaturePower = sqrtTau * tau * tau;
}

double RadiatorEnvironment::attenuationForFrequency(double freqHz) const
{
    const double f2 = freqHz * freqHz;
    const double relaxation = m_oxygenTerm / (m_frO + f2 / m_frO) + m_nitrogenTerm / (m_frN + f2 / m_frN);
    return 8.686 * f2 * (m_classicalTerm + relaxation / m_temperaturePower);
}

double RadiatorEnvironment::attenuationForOmg(double omega) const
{
    return attenuationForFrequency(omega / (2.0 * Pi));
}

double RadiatorEnvironment::dampingFactor(double omega, double distance) const
{
    if (!m_airAbsorption)
        return 1.0;
    return std::exp(-attenuationForOmg(omega) * distance * DbToNeper);
}

} // namespace Zan
