#include "zan/binary/jov/addressschemer.h"

#include "zan/binary/jov/jovrecords.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

namespace JovBin {

namespace {

quint8 limiterSlots(const Zan::PresetDescription *description, const QString &bandTag, const QString &plainTag)
{
    return quint8(description->nMaxChildren(Zan::OutputTag, bandTag)
                  + description->nMaxChildren(Zan::OutputTag, plainTag));
}

} // namespace

AddressSchemer::AddressSchemer(const Zan::PresetDescription *description, quint8 nInputs, quint8 nOutputs,
                               quint8 nHardwareoutputs, const QVector<quint16> &firLengths)
    : m_nInputs(nInputs)
    , m_nOutputs(nOutputs)
    , m_nHardwareoutputs(nHardwareoutputs)
    , m_nBiquadsInput(quint8(description->nMaxChildren(Zan::InputTag, Zan::EqTag)))
    , m_nFilters(quint8(description->nMaxChildren(Zan::OutputTag, Zan::FilterTag)))
    , m_nBandRmslimiters(limiterSlots(description, Zan::BandRmsLimiterTag, Zan::RmsLimiterTag))
    , m_nBandPeaklimiters(limiterSlots(description, Zan::BandPeakLimiterTag, Zan::PeakLimiterTag))
    , m_firLengths(firLengths)
    , m_inputEqSize(quint32(Zan::tBiquad::Size) * m_nBiquadsInput)
    , m_outputEqSize(quint32(Zan::tBiquad::Size) * BiquadsPerOutput)
    , m_outputFilterSize(quint32(Zan::tFilter::Size) * m_nFilters)
{
    const quint32 I = m_nInputs;
    const quint32 N = m_nOutputs;
    m_posDevice = 60;
    m_posInputs = m_posDevice + tDevice::Size;
    m_posOutputs = m_posInputs + tInput::Size * I;
    m_posPowerlimiter = m_posOutputs + tOutput::Size * N;
    m_posHardwareoutputs = m_posPowerlimiter + Zan::tPowerlimiter::Size;
    m_posInputEq = m_posHardwareoutputs + Zan::tHardwareoutput::Size * quint32(m_nHardwareoutputs);
    m_posOutputEq = m_posInputEq + m_inputEqSize * I;
    m_posFilters = m_posOutputEq + m_outputEqSize * N;
    m_posCrossoverFir = m_posFilters + m_outputFilterSize * N;
    m_posBandPeaklimiters = m_posCrossoverFir + Zan::tCrossoverFir::Size * N;
    m_posBandRmslimiters = m_posBandPeaklimiters + tBandPeaklimiter::Size * m_nBandPeaklimiters * N;
    m_posBandPeaklimiterBiquads = m_posBandRmslimiters + tBandRmslimiter::Size * m_nBandRmslimiters * N;
    m_posBandRmslimiterBiquads = m_posBandPeaklimiterBiquads + Zan::tBiquad::Size * m_nBandPeaklimiters * N;
    m_posName = m_posBandRmslimiterBiquads + Zan::tBiquad::Size * m_nBandRmslimiters * N;
    m_posFir = m_posName + NameLength;
    m_size = m_posFir + 4U * completeFirLength();
}

quint32 AddressSchemer::posInputBiquadBlock(quint8 input) const
{
    return m_posInputEq + m_inputEqSize * input;
}

quint32 AddressSchemer::posOutputBiquadBlock(quint8 output) const
{
    return m_posOutputEq + m_outputEqSize * output;
}

quint32 AddressSchemer::posOutputFilterBlock(quint8 output) const
{
    return m_posFilters + m_outputFilterSize * output;
}

quint32 AddressSchemer::posOutputCrossoverFirBlock(quint8 output) const
{
    return m_posCrossoverFir + Zan::tCrossoverFir::Size * quint32(output);
}

quint32 AddressSchemer::posOutputBandPeaklimiterBlock(quint8 output) const
{
    return m_posBandPeaklimiters + tBandPeaklimiter::Size * quint32(m_nBandPeaklimiters) * output;
}

quint32 AddressSchemer::posOutputBandRmslimiterBlock(quint8 output) const
{
    return m_posBandRmslimiters + tBandRmslimiter::Size * quint32(m_nBandRmslimiters) * output;
}

quint32 AddressSchemer::posBandPeaklimiterBiquadBlock(quint8 k) const
{
    return m_posBandPeaklimiterBiquads + Zan::tBiquad::Size * quint32(k);
}

quint32 AddressSchemer::posBandRmslimiterBiquadBlock(quint8 k) const
{
    return m_posBandRmslimiterBiquads + Zan::tBiquad::Size * quint32(k);
}

quint32 AddressSchemer::posOutputFirBlock(quint8 output) const
{
    quint32 offset = 0;
    for (int o = 0; o < output && o < m_firLengths.size(); ++o)
        offset += m_firLengths.at(o);
    return m_posFir + 4U * offset;
}

quint16 AddressSchemer::outputFirLength(quint8 output) const
{
    return output < m_firLengths.size() ? m_firLengths.at(output) : 0;
}

quint16 AddressSchemer::completeFirLength() const
{
    quint16 sum = 0;
    for (const quint16 length : m_firLengths)
        sum = quint16(sum + length);
    return sum;
}

} // namespace JovBin
