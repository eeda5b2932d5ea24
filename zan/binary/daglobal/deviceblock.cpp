/*
 * Reaches the device name through the address stored in the record, and fills in the addresses of
 * the device and its input slots.
 */
#include "zan/binary/daglobal/deviceblock.h"

#include "zan/binary/textfield.h"

namespace DAGlobalBin {

QString DeviceBlock::name() const
{
    return Zan::readZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                       AddressSchemer::NameSize, true);
}

void DeviceBlock::setName(const QString &name)
{
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                 AddressSchemer::NameSize, name);
}

void DeviceBlock::init(const AddressSchemer &schemer)
{
    // Stored before the loop because input(i) finds its record through this address. Until init
    // has run, name() and setName() have no valid address to follow.
    Zan::Rec::set<quint32, 4>(m_record, schemer.posInputs());
    for (int i = 0; i < schemer.nInputs(); ++i)
        input(i).init(schemer, quint8(i));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputs());
    Zan::Rec::set<quint32, 12>(m_record, schemer.posAmps());
    Zan::Rec::set<quint32, 0>(m_record, schemer.posNameBlock());
}

} // namespace DAGlobalBin
