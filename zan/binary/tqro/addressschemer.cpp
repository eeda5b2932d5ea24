/*
 * Turns the item limits of a preset description and the preset's own lengths into byte positions
 * for an image. The constructor lays the blocks end to end, each start being the previous start
 * plus that block's size, and the position methods then only index into those blocks. Blocks with
 * a fixed number of records per output are reached by multiplication, those with varying lengths
 * by sums of what lies before. A change to one block's size therefore moves everything behind it.
 */
#include "zan/binary/tqro/addressschemer.h"

#include "zan/binary/tqro/tqrorecords.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

#include <QString>

namespace TqroBin {

namespace {

// Counts are stored in single bytes.
quint8 maxChildren(const Zan::PresetDescription *description, const QString &parent, const QString &child)
{
    return quint8(qBound(0, description->nMaxChildren(parent, child), 255));
}

// Has one more entry than counts, the last being the total: {2, 0, 3} gives {0, 2, 2, 5}. Limiter
// 2 thus starts after 2 biquads, and an empty vector still yields a valid total of 0.
QVector<quint32> prefixSums(const QVector<quint8> &counts)
{
    QVector<quint32> sums{0};
    for (const quint8 count : counts)
        sums.append(sums.last() + count);
    return sums;
}

// Clamps k, so an index past the limiters yields the total, which is the end of the biquad block.
quint32 sumAt(const QVector<quint32> &sums, int k)
{
    return sums.at(qBound(0, k, sums.size() - 1));
}

} // namespace

AddressSchemer::AddressSchemer(const Zan::PresetDescription *description, quint8 nOutputs,
                               const QVector<quint16> &outputFirLengths, quint16 inputFirLength, quint16 beamBlobLength,
                               const QVector<quint8> &bandPeakBiquadCounts, const QVector<quint8> &bandRmsBiquadCounts,
                               quint8 nBiquadsOutput)
    : m_nOutputs(nOutputs)
    , m_nBiquadsInput(maxChildren(description, Zan::InputTag, Zan::EqTag))
    , m_nBiquadsOutput(nBiquadsOutput)
    , m_nFilters(maxChildren(description, Zan::OutputTag, Zan::FilterTag))
    , m_nBandPeaklimiters(quint8(maxChildren(description, Zan::OutputTag, Zan::BandPeakLimiterTag)
                                 + maxChildren(description, Zan::OutputTag, Zan::PeakLimiterTag)))
    , m_nBandRmslimiters(quint8(maxChildren(description, Zan::OutputTag, Zan::BandRmsLimiterTag)
                                + maxChildren(description, Zan::OutputTag, Zan::RmsLimiterTag)))
    , m_inputFirLength(inputFirLength)
    , m_beamBlobLength(beamBlobLength)
    , m_outputFirLengths(outputFirLengths)
    , m_peakBiquadsBefore(prefixSums(bandPeakBiquadCounts))
    , m_rmsBiquadsBefore(prefixSums(bandRmsBiquadCounts))
    , m_peakCounts(bandPeakBiquadCounts)
    , m_rmsCounts(bandRmsBiquadCounts)
{
    // Summed in 32 bits; the narrowing to the record's 16-bit field happens once, at the end.
    quint32 firTotal = inputFirLength;
    for (const quint16 length : outputFirLengths)
        firTotal += length;
    m_completeFirLength = quint16(firTotal);

    const quint32 n = m_nOutputs;
    const quint32 biquad = Zan::tBiquad::Size;
    // From here on the order of assignments is the order in the image, and each line needs the one
    // before it. nInputs() is virtual, but within this constructor it resolves to this class's
    // constant 1.
    m_posOutputs = posInput() + quint32(tInput::Size) * nInputs();
    m_posPowerlimiter = m_posOutputs + quint32(tOutput::Size) * n;
    m_posHardwareoutputs = m_posPowerlimiter + quint32(Zan::tPowerlimiter::Size);
    m_posInputBiquads = m_posHardwareoutputs; // the family has no hardware outputs
    // Reserves the maximum number of biquads for the input, whether the preset uses them or not,
    // as the following blocks do per output.
    m_posOutputBiquads = m_posInputBiquads + biquad * m_nBiquadsInput * nInputs();
    m_posFilters = m_posOutputBiquads + biquad * m_nBiquadsOutput * n;
    m_posCrossoverFirs = m_posFilters + quint32(Zan::tFilter::Size) * m_nFilters * n;
    m_posBandPeaklimiters = m_posCrossoverFirs + quint32(Zan::tCrossoverFir::Size) * n;
    m_posBandRmslimiters = m_posBandPeaklimiters + quint32(tBandPeaklimiter::Size) * m_nBandPeaklimiters * n;
    m_posBandPeakBiquads = m_posBandRmslimiters + quint32(tBandRmslimiter::Size) * m_nBandRmslimiters * n;
    // Band limiter biquads are packed by their actual counts, so the block size is the sum over
    // the limiters, not a maximum times the outputs.
    m_posBandRmsBiquads = m_posBandPeakBiquads + biquad * m_peakBiquadsBefore.last();
    // Must be set before posBeamBlobBlock() is called below, which adds 128 to it: identity 72
    // bytes, name 24, filterset id 32.
    m_posComponentSpecMini = m_posBandRmsBiquads + biquad * m_rmsBiquadsBefore.last();
    // Rounds the blob length up to a multiple of 4, so a blob of 5 bytes takes 8 and one of 0
    // takes none.
    m_posFir = posBeamBlobBlock() + (quint32(m_beamBlobLength) + 3U) / 4U * 4U;
    // The device expects a zero reserve as long as the input FIR behind the FIR block.
    m_size = m_posFir + 4U * (quint32(m_inputFirLength) + m_completeFirLength);
}

quint16 AddressSchemer::outputFirLength(quint8 output) const
{
    return output < m_outputFirLengths.size() ? m_outputFirLengths.at(output) : 0;
}

// Gives 0 outside the vector, matching the clamped position: such a limiter gets an empty range at
// the block's end.
quint8 AddressSchemer::bandPeakBiquadCount(int k) const
{
    return k >= 0 && k < m_peakCounts.size() ? m_peakCounts.at(k) : 0;
}

quint8 AddressSchemer::bandRmsBiquadCount(int k) const
{
    return k >= 0 && k < m_rmsCounts.size() ? m_rmsCounts.at(k) : 0;
}

quint32 AddressSchemer::posInputBiquadBlock(quint8 input) const
{
    return m_posInputBiquads + input * quint32(Zan::tBiquad::Size) * m_nBiquadsInput;
}

quint32 AddressSchemer::posOutputBiquadBlock(quint8 output) const
{
    return m_posOutputBiquads + output * quint32(Zan::tBiquad::Size) * m_nBiquadsOutput;
}

quint32 AddressSchemer::posOutputFilterBlock(quint8 output) const
{
    return m_posFilters + output * quint32(Zan::tFilter::Size) * m_nFilters;
}

quint32 AddressSchemer::posOutputCrossoverFirBlock(quint8 output) const
{
    return m_posCrossoverFirs + output * quint32(Zan::tCrossoverFir::Size);
}

// With 3 limiters per output, output 2 starts at record 6, the same number k that the count
// vectors use for its first limiter.
quint32 AddressSchemer::posOutputBandPeaklimiterBlock(quint8 output) const
{
    return m_posBandPeaklimiters + output * quint32(tBandPeaklimiter::Size) * m_nBandPeaklimiters;
}

quint32 AddressSchemer::posOutputBandRmslimiterBlock(quint8 output) const
{
    return m_posBandRmslimiters + output * quint32(tBandRmslimiter::Size) * m_nBandRmslimiters;
}

quint32 AddressSchemer::posBandPeaklimiterBiquadBlock(quint8 k) const
{
    return m_posBandPeakBiquads + quint32(Zan::tBiquad::Size) * sumAt(m_peakBiquadsBefore, k);
}

quint32 AddressSchemer::posBandRmslimiterBiquadBlock(quint8 k) const
{
    return m_posBandRmsBiquads + quint32(Zan::tBiquad::Size) * sumAt(m_rmsBiquadsBefore, k);
}

// Coefficients take 4 bytes each, input first: with an input FIR of 100 and outputs of 200 and
// 300, output 1 starts 4 * (100 + 200) = 1200 bytes into the FIR block.
quint32 AddressSchemer::posOutputFirBlock(quint8 output) const
{
    quint32 before = m_inputFirLength;
    for (int i = 0; i < output && i < m_outputFirLengths.size(); ++i)
        before += m_outputFirLengths.at(i);
    return m_posFir + 4U * (before % 65536U);
}

} // namespace TqroBin
