/*
 * Moves an output's name and FIR coefficients between the image and the tree's value forms, and
 * links an output record to its blocks. The accessors follow addresses held in the record, so in a
 * new image init comes first.
 */
#include "zan/binary/vyk/outputblock.h"

#include "zan/binary/textfield.h"
#include "zan/binary/vyk/addressschemer.h"
#include "zan/binary/vyk/firblock.h"
#include "zan/preset/floatvector.h"

namespace VykBin {

QString OutputBlock::name() const
{
    const int n = AddressSchemer::NameLength;
    return Zan::readZeroTerminatedName(arrayPointer<char>(nameAddress(), n), n, true);
}

void OutputBlock::setName(const QString &name)
{
    const int n = AddressSchemer::NameLength;
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), n), n, name);
}

QVariant OutputBlock::fir() const
{
    // 512 coefficients, half of an input's, so the block is 2048 bytes.
    const int n = AddressSchemer::OutputFirLength;
    return Zan::variantFromFloatVector(readFirCoefficients(arrayPointer<char>(firAddress(), n * 4), n));
}

void OutputBlock::setFir(const QVector<float> &coefficients)
{
    const int n = AddressSchemer::OutputFirLength;
    writeFirCoefficients(arrayPointer<char>(firAddress(), n * 4), n, coefficients);
}

void OutputBlock::init(const AddressSchemer &schemer, int o)
{
    // Nothing is lost here, as DeviceBlock::init keeps o below a count that is itself a byte.
    const quint8 index = quint8(o);
    Zan::Rec::set<quint32, 4>(m_record, schemer.posOutputBiquadBlock(index));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputLimiterBlock(index));
    Zan::Rec::set<quint32, 0>(m_record, schemer.posOutputName(index));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posOutputFirBlock(index));
    // Each band limiter gets a biquad of its own: output 1, band 2 points at biquad 4 * 1 + 2 = 6.
    for (quint8 b = 0; b < AddressSchemer::BandLimitersPerOutput; ++b)
        bandLimiter(b).setBiquadArrayAddress(schemer.posOutputLimiterBiquadBlock(index, b));
}

} // namespace VykBin
