/*
 * Moves FIR coefficients between an input's block and the tree's value form, and links an input
 * record to its blocks.
 */
#include "zan/binary/vyk/inputblock.h"

#include "zan/binary/vyk/addressschemer.h"
#include "zan/binary/vyk/firblock.h"
#include "zan/preset/floatvector.h"

namespace VykBin {

QVariant InputBlock::fir() const
{
    // The lookup takes bytes, 1024 * 4 = 4096, so the whole block is checked before it is read.
    const int n = AddressSchemer::InputFirLength;
    return Zan::variantFromFloatVector(readFirCoefficients(arrayPointer<char>(firAddress(), n * 4), n));
}

void InputBlock::setFir(const QVector<float> &coefficients)
{
    const int n = AddressSchemer::InputFirLength;
    writeFirCoefficients(arrayPointer<char>(firAddress(), n * 4), n, coefficients);
}

void InputBlock::init(const AddressSchemer &schemer, quint8 i)
{
    Zan::Rec::set<quint32, 4>(m_record, schemer.posInputBiquadBlock(i));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posInputLimiterBlock(i));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posInputFirBlock(i));
}

} // namespace VykBin
