/*
 * Reaches a slot's name through the address in its record, and fills in the addresses belonging to
 * slot i.
 */
#include "zan/binary/daglobal/inputblock.h"

#include "zan/binary/textfield.h"

namespace DAGlobalBin {

QString InputBlock::name() const
{
    return Zan::readZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                       AddressSchemer::NameSize, true);
}

void InputBlock::setName(const QString &name)
{
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameSize),
                                 AddressSchemer::NameSize, name);
}

void InputBlock::init(const AddressSchemer &schemer, quint8 i)
{
    // The name, EQ and reference accessors follow these stored addresses, so they may be used only
    // after init has set them.
    Zan::Rec::set<quint32, 4>(m_record, schemer.posInputSpeakerPresetRefBlock(i));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posInputBiquadBlock(i));
    Zan::Rec::set<quint32, 0>(m_record, schemer.posInputName(i));
}

} // namespace DAGlobalBin
