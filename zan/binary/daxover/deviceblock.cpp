#include "zan/binary/daxover/deviceblock.h"

#include "zan/binary/textfield.h"

namespace DAXoverBin {

QString DeviceBlock::name() const
{
    return Zan::readZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                       AddressSchemer::NameSize, false);
}

void DeviceBlock::setName(const QString &name)
{
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                 AddressSchemer::NameSize, name);
}

void DeviceBlock::init(const AddressSchemer &schemer)
{
    Zan::Rec::set<quint32, 4>(m_record, schemer.posSpeakerMeta());
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputs());
    for (int o = 0; o < schemer.nOutputs(); ++o)
        output(o).init(schemer, quint8(o));
    Zan::Rec::set<quint32, 0>(m_record, schemer.posNameBlock());
    Zan::Rec::set<quint32, 12>(m_record, schemer.posCompleteFir());
    Zan::Rec::set<quint16, 32>(m_record, schemer.completeFirLength());
}

} // namespace DAXoverBin
