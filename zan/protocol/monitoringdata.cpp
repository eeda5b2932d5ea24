#include "zan/protocol/monitoringdata.h"

#include "zan/protocol/wirefield.h"

#include <cstring>

namespace Zan {

namespace {

constexpr int PacketHeaderSize = 4;
constexpr int DescriptorSize = 2;
constexpr int LevelSize = 4;

// Minimum block sizes under which an accessor ignores an extension.
constexpr qint64 SystemLoadMin = 4;
constexpr qint64 SpeakerSummaryMin = 16;
constexpr qint64 ThresholdsShortMin = 8;
constexpr qint64 SignalSummaryMin = 8;
constexpr qint64 ThresholdsLongMin = 12;
constexpr qint64 HardwareInputsMin = 20;
constexpr qint64 SystemStatusMin = 32;

constexpr int HardwareInputCount = 8;
constexpr quint8 NoHardwareInput = 16;
constexpr int UnknownSignalState = 3;
constexpr int NoTemperature = -1000;
constexpr float NoLimiterFactor = -1.0f;

float floatAt(const QByteArray &bytes, qint64 offset)
{
    const quint32 raw = readWireFieldOrZero<quint32>(bytes, int(offset));
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

bool bitOf(quint32 word, int bit)
{
    return bit >= 0 && bit < 32 && (word >> bit) & 1U;
}

} // namespace

MonitoringData::MonitoringData(const QByteArray &packet) : m_data(packet)
{
    if (m_data.size() < PacketHeaderSize)
        return;
    const int nExt = quint8(m_data.at(3));
    m_extensionStart = m_levelStart = PacketHeaderSize + DescriptorSize * nExt;
    if (m_data.at(0) == 0 || m_data.size() < m_extensionStart)
        return;
    for (int i = 0; i < nExt; ++i) {
        const int at = PacketHeaderSize + DescriptorSize * i;
        const int kind = quint8(m_data.at(at));
        const qint64 size = quint8(m_data.at(at + 1));
        // A repeated kind keeps its space; the later block is the one read.
        m_extensions.insert(kind, ExtensionDesc{m_levelStart, size});
        m_levelStart += size;
    }
    m_levelEnd = m_levelStart + inputBlockSize() + outputBlockSize();
    m_valid = m_data.size() >= m_levelEnd + extensionBlocksSize();
}

int MonitoringData::nIn() const
{
    return m_data.size() > 1 ? quint8(m_data.at(1)) : 0;
}

int MonitoringData::nOut() const
{
    return m_data.size() > 2 ? quint8(m_data.at(2)) : 0;
}

qint64 MonitoringData::inputBlockSize() const
{
    return qint64(LevelSize) * nIn();
}

qint64 MonitoringData::outputBlockSize() const
{
    return qint64(LevelSize) * nOut();
}

qint64 MonitoringData::extensionBlocksSize() const
{
    return hasExtension(SignalSummary) ? qint64(tSignalSummaryExtensionBlock::Size) * nOut() : 0;
}

QVector<float> MonitoringData::floats(qint64 offset, int count) const
{
    QVector<float> values;
    if (offset < 0 || !LeBytes::fits(m_data.size(), offset, qint64(LevelSize) * count))
        return values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(floatAt(m_data, offset + qint64(LevelSize) * i));
    return values;
}

QVector<float> MonitoringData::inputLevels() const
{
    return floats(m_levelStart, nIn());
}

QVector<float> MonitoringData::outputLevels() const
{
    return m_levelStart < 0 ? QVector<float>() : floats(m_levelStart + inputBlockSize(), nOut());
}

qint64 MonitoringData::fieldOffset(int kind, qint64 minSize, qint64 offsetInBlock, qint64 fieldSize) const
{
    const auto it = m_extensions.constFind(kind);
    if (it == m_extensions.constEnd() || it->size < minSize)
        return -1;
    if (!LeBytes::fits(it->size, offsetInBlock, fieldSize))
        return -1;
    const qint64 offset = it->offset + offsetInBlock;
    return LeBytes::fits(m_data.size(), offset, fieldSize) ? offset : -1;
}

quint8 MonitoringData::byteField(int kind, qint64 minSize, qint64 offsetInBlock, quint8 absent) const
{
    const qint64 at = fieldOffset(kind, minSize, offsetInBlock, 1);
    return at < 0 ? absent : quint8(m_data.at(int(at)));
}

quint8 MonitoringData::cpuWorkload() const
{
    if (fieldOffset(SystemStatus, SystemStatusMin, 20, 1) >= 0)
        return byteField(SystemStatus, SystemStatusMin, 20, 0);
    return byteField(SystemLoad, SystemLoadMin, 0, 0);
}

quint8 MonitoringData::mem1Utilistion() const
{
    return byteField(SystemLoad, SystemLoadMin, 1, 0);
}

quint8 MonitoringData::mem2Utilistion() const
{
    return byteField(SystemLoad, SystemLoadMin, 2, 0);
}

quint16 MonitoringData::fanSpeed_rpm(int i) const
{
    const qint64 at = i < 0 ? -1 : fieldOffset(SystemStatus, SystemStatusMin, 4 + 2 * qint64(i), 2);
    return at < 0 ? 0 : readWireFieldOrZero<quint16>(m_data, int(at));
}

quint16 MonitoringData::voltage(int i) const
{
    const qint64 at = i < 0 ? -1 : fieldOffset(SystemStatus, SystemStatusMin, 8 + 2 * qint64(i), 2);
    return at < 0 ? 0 : readWireFieldOrZero<quint16>(m_data, int(at));
}

int MonitoringData::temperature_degC(int i) const
{
    const qint64 at = i < 0 ? -1 : fieldOffset(SystemStatus, SystemStatusMin, 16 + qint64(i), 1);
    return at < 0 ? NoTemperature : int(qint8(m_data.at(int(at))));
}

bool MonitoringData::wordBit(int kind, qint64 minSize, qint64 offsetInBlock, int bit) const
{
    const qint64 at = fieldOffset(kind, minSize, offsetInBlock, 4);
    return at >= 0 && bitOf(readWireFieldOrZero<quint32>(m_data, int(at)), bit);
}

bool MonitoringData::systemStatusFlag(tSystemStatusExtensionHeader::StatusBit bit) const
{
    return wordBit(SystemStatus, SystemStatusMin, 0, bit);
}

float MonitoringData::minPeakLimiterFactor() const
{
    const qint64 at = fieldOffset(SpeakerSummary, SpeakerSummaryMin, 4, 4);
    return at < 0 ? NoLimiterFactor : floatAt(m_data, at);
}

float MonitoringData::minThermoLimiterFactor() const
{
    const qint64 at = fieldOffset(SpeakerSummary, SpeakerSummaryMin, 8, 4);
    return at < 0 ? NoLimiterFactor : floatAt(m_data, at);
}

float MonitoringData::minPowerLimiterFactor() const
{
    const qint64 at = fieldOffset(SpeakerSummary, SpeakerSummaryMin, 12, 4);
    return at < 0 ? NoLimiterFactor : floatAt(m_data, at);
}

quint8 MonitoringData::thermoTemp() const
{
    return byteField(SpeakerSummary, SpeakerSummaryMin, 0, 0);
}

quint8 MonitoringData::powerSupplyTemp() const
{
    return byteField(SpeakerSummary, SpeakerSummaryMin, 1, 0);
}

bool MonitoringData::isOmcAboveThreshold(int i) const
{
    if (fieldOffset(ThresholdsLong, ThresholdsLongMin, 0, 4) >= 0)
        return wordBit(ThresholdsLong, ThresholdsLongMin, 0, i);
    return wordBit(ThresholdsShort, ThresholdsShortMin, 0, i);
}

bool MonitoringData::isCompressorAboveThreshold(int i) const
{
    if (fieldOffset(ThresholdsLong, ThresholdsLongMin, 4, 4) >= 0)
        return wordBit(ThresholdsLong, ThresholdsLongMin, 4, i);
    return wordBit(ThresholdsShort, ThresholdsShortMin, 4, i);
}

bool MonitoringData::isCompressorOutAboveThreshold(int i) const
{
    return wordBit(ThresholdsLong, ThresholdsLongMin, 8, i);
}

// 2 when the state-2 bit is set, else the signal bit; UnknownSignalState without the block.
int MonitoringData::signalStateOf(int kind, qint64 minSize, qint64 signalOffset, qint64 stateOffset, int fieldSize,
                                  int i) const
{
    const qint64 signalAt = fieldOffset(kind, minSize, signalOffset, fieldSize);
    const qint64 stateAt = fieldOffset(kind, minSize, stateOffset, fieldSize);
    if (signalAt < 0 || stateAt < 0)
        return UnknownSignalState;
    const auto word = [this, fieldSize](qint64 at) {
        return fieldSize == 1 ? quint32(quint8(m_data.at(int(at)))) : readWireFieldOrZero<quint32>(m_data, int(at));
    };
    if (bitOf(word(stateAt), i))
        return 2;
    return bitOf(word(signalAt), i) ? 1 : 0;
}

int MonitoringData::signalState(int i) const
{
    return signalStateOf(SignalSummary, SignalSummaryMin, 0, 1, 1, i);
}

int MonitoringData::signalStatePerHwi(int i) const
{
    return signalStateOf(HardwareInputs, HardwareInputsMin, 0, 4, 4, i);
}

quint8 MonitoringData::effHwiPerInput(int i) const
{
    if (i < 0 || i >= HardwareInputCount)
        return NoHardwareInput;
    return byteField(HardwareInputs, HardwareInputsMin, 8 + qint64(i), NoHardwareInput);
}

tSignalSummaryExtensionBlock MonitoringData::signalSummaryExtensionBlock(int i) const
{
    tSignalSummaryExtensionBlock block;
    if (m_levelEnd < 0 || i < 0)
        return block;
    const qint64 at = m_levelEnd + qint64(tSignalSummaryExtensionBlock::Size) * i;
    if (!LeBytes::fits(m_data.size(), at, tSignalSummaryExtensionBlock::Size))
        return block;
    block.gainFactorA = floatAt(m_data, at);
    block.gainFactorB = floatAt(m_data, at + 4);
    block.flags = quint8(m_data.at(int(at + 8)));
    return block;
}

} // namespace Zan
