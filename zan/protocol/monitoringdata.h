#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QtGlobal>

namespace Zan {

// Bit numbers of the status word of the system-status extension (kind 7).
struct tSystemStatusExtensionHeader
{
    enum StatusBit {
        Lock0 = 0,
        Lock1 = 1,
        Connected = 2,
        Muted = 3,
        ProtectionTemp0 = 6,
        ProtectionTemp1 = 7,
        ProtectionTemp2 = 8,
        ProtectionTemp3 = 9,
        WarningFan0 = 10,
        WarningFan1 = 11,
        WarningTemp0 = 12,
        WarningTemp1 = 13,
        WarningTemp2 = 14,
        WarningTemp3 = 15,
        WarningVoltage0 = 16,
        WarningVoltage1 = 17,
        WarningVoltage2 = 18,
        WarningVoltage3 = 19,
    };
};

// Per-output limiter state that follows the levels when the signal-summary extension is present.
struct tSignalSummaryExtensionBlock
{
    static constexpr int Size = 12;

    float gainFactorA = 1.0f;
    float gainFactorB = 1.0f;
    quint8 flags = 0;
};

// One monitoring packet of a device in live mode: level counts, extension descriptors, extension
// blocks, input and output levels, and per-output blocks. Parsed at construction; never throws.
// Accessors read only bytes inside the packet and answer their default for anything missing.
class MonitoringData
{
public:
    enum ExtensionKind {
        SystemLoad = 1,
        SpeakerSummary = 2,
        ThresholdsShort = 3,
        SignalSummary = 4,
        ThresholdsLong = 5,
        HardwareInputs = 6,
        SystemStatus = 7,
    };

    struct ExtensionDesc
    {
        qint64 offset = 0; // absolute, in the packet
        qint64 size = 0;   // as the descriptor announces it
    };

    explicit MonitoringData(const QByteArray &packet = QByteArray());

    bool isValid() const { return m_valid; }
    qint64 extensionStart() const { return m_extensionStart; }
    qint64 levelStart() const { return m_levelStart; }
    qint64 levelEnd() const { return m_levelEnd; }

    bool hasExtension(int kind) const { return m_extensions.contains(kind); }
    QVector<float> inputLevels() const;
    QVector<float> outputLevels() const;
    qint64 inputBlockSize() const;
    qint64 outputBlockSize() const;
    qint64 extensionBlocksSize() const;

    quint8 cpuWorkload() const;
    quint8 mem1Utilistion() const;
    quint8 mem2Utilistion() const;
    quint16 fanSpeed_rpm(int i) const;
    quint16 voltage(int i) const;
    int temperature_degC(int i) const;
    bool systemStatusFlag(tSystemStatusExtensionHeader::StatusBit bit) const;

    float minPeakLimiterFactor() const;
    float minThermoLimiterFactor() const;
    float minPowerLimiterFactor() const;
    quint8 thermoTemp() const;
    quint8 powerSupplyTemp() const;

    bool isOmcAboveThreshold(int i) const;
    bool isCompressorAboveThreshold(int i) const;
    bool isCompressorOutAboveThreshold(int i) const;

    int signalState(int i) const;
    quint8 effHwiPerInput(int i) const;
    int signalStatePerHwi(int i) const;
    tSignalSummaryExtensionBlock signalSummaryExtensionBlock(int i) const;

private:
    int nIn() const;
    int nOut() const;
    // Absolute offset of a field of a kind's block, or -1 when the kind is absent, its block is
    // smaller than minSize or the field lies outside the block or the packet.
    qint64 fieldOffset(int kind, qint64 minSize, qint64 fieldOffset, qint64 fieldSize) const;
    quint8 byteField(int kind, qint64 minSize, qint64 offsetInBlock, quint8 absent) const;
    QVector<float> floats(qint64 offset, int count) const;
    bool wordBit(int kind, qint64 minSize, qint64 fieldOffset, int bit) const;
    int signalStateOf(int kind, qint64 minSize, qint64 signalOffset, qint64 stateOffset, int fieldSize, int i) const;

    QByteArray m_data;
    qint64 m_extensionStart = -1;
    qint64 m_levelStart = -1;
    qint64 m_levelEnd = -1;
    QHash<int, ExtensionDesc> m_extensions;
    bool m_valid = false;
};

} // namespace Zan
