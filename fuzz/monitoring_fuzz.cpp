// Fuzzes monitoring packets: parsing and every accessor with indices in and out of range.
// Nothing here may throw; a valid packet must hold every level it announces.
#include "zan/protocol/monitoringdata.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const Zan::MonitoringData m(input);
    const auto in = m.inputLevels();
    const auto out = m.outputLevels();
    if (m.isValid()) {
        check(in.size() * 4 == m.inputBlockSize());
        check(out.size() * 4 == m.outputBlockSize());
        check(m.levelEnd() + m.extensionBlocksSize() <= input.size());
    }
    m.cpuWorkload();
    m.mem1Utilistion();
    m.mem2Utilistion();
    m.minPeakLimiterFactor();
    m.minThermoLimiterFactor();
    m.minPowerLimiterFactor();
    m.thermoTemp();
    m.powerSupplyTemp();
    for (int i = -2; i < 40; ++i) {
        m.hasExtension(i);
        m.fanSpeed_rpm(i);
        m.voltage(i);
        m.temperature_degC(i);
        m.isOmcAboveThreshold(i);
        m.isCompressorAboveThreshold(i);
        m.isCompressorOutAboveThreshold(i);
        m.signalState(i);
        m.effHwiPerInput(i);
        m.signalStatePerHwi(i);
        m.signalSummaryExtensionBlock(i);
    }
    // A StatusBit holds 0..31, the bits its enumerators need; casting anything else to it is undefined.
    for (int bit = 0; bit < 32; ++bit)
        m.systemStatusFlag(static_cast<Zan::tSystemStatusExtensionHeader::StatusBit>(bit));
    return 0;
}
