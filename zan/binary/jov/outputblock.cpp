/*
 * Stores and loads an output's FIR coefficients as 32-bit floats and lays out the output record
 * with the addresses of its slots.
 */
#include "zan/binary/jov/outputblock.h"

#include "zan/binary/float32array.h"

namespace JovBin {

QVector<float> OutputBlock::fir() const
{
    const int n = firLength();
    const char *bytes = arrayPointer<char>(firAddress(), n * 4);
    return Zan::readFloat32Array(bytes, n);
}

// Leaves firLength() as init() wrote it, and fir() reads back that many values, so the vector
// should have the length given to the schemer.
void OutputBlock::setFir(const QVector<float> &coefficients)
{
    // The whole vector is checked, not only its first element.
    char *bytes = arrayPointer<char>(firAddress(), coefficients.size() * 4);
    Zan::writeFloat32Array(bytes, coefficients);
}

void OutputBlock::init(const AddressSchemer &schemer, quint8 o)
{
    Zan::Rec::set<quint32, 4>(m_record, schemer.posOutputBiquadBlock(o));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputFilterBlock(o));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posOutputCrossoverFirBlock(o));
    Zan::Rec::set<quint32, 16>(m_record, schemer.posOutputBandPeaklimiterBlock(o));
    const int P = schemer.nBandPeaklimiters();
    // Limiters are numbered across all outputs: with P = 2, limiter 1 of output 3 is number 3 * 2
    // + 1 = 7.
    for (int j = 0; j < P; ++j)
        bandPeaklimiter(j).init(schemer, quint8(o * P + j));
    Zan::Rec::set<quint32, 20>(m_record, schemer.posOutputBandRmslimiterBlock(o));
    const int R = schemer.nBandRmslimiters();
    for (int j = 0; j < R; ++j)
        bandRmslimiter(j).init(schemer, quint8(o * R + j));
    Zan::Rec::set<quint32, 0>(m_record, schemer.posOutputFirBlock(o));
    Zan::Rec::set<quint16, 54>(m_record, schemer.outputFirLength(o));
}

} // namespace JovBin
