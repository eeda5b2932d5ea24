/*
 * Builds the commands and values that custom-controller tests send to a virtual device. control()
 * and controller() assemble a definition, and the command helpers pack it, an id or a set of
 * values into a message through MockCommands::command, with REQ set for reads only. request()
 * supplies the record shared by the erase, value-list and definition-read commands.
 */
#pragma once

// Custom-controller definitions and the version-2 commands that install, change, read and erase them
// on a virtual device, as a controller sync would send them.

#include "mockcommands.h"
#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/preset/tiaddr.h"

#include <QColor>

#include <cstring>

namespace CusConCommands {

inline Zan::BinaryConverter &converter()
{
    return *projectTestRepository()->binaryConverter();
}

inline Zan::CusConCtlDefinition control(const QByteArray &name, Zan::CusConCtlType type, Zan::DeviceUniqueId uid,
                                        const QStringList &addresses, int eqBands = 0)
{
    Zan::CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    for (const QString &address : addresses)
        c.connections.push_back({uid, Zan::TIAddr::fromString(address)});
    // Only a parametric equaliser gets a default value here, a zero EQ with eqBands bands; for
    // other types eqBands has no effect.
    if (type == Zan::CusConCtlType::EqParametric)
        c.defaultValueEq = Zan::CusConEqValue::buildZeroEq(eqBands);
    return c;
}

inline Zan::CusConDefinition controller(const QByteArray &id, const QString &name,
                                        std::vector<Zan::CusConCtlDefinition> controls)
{
    Zan::CusConDefinition def(name, QColor(0x12, 0x34, 0x56));
    def.setId(id);
    for (Zan::CusConCtlDefinition &c : controls)
        def.addControl(std::move(c));
    return def;
}

inline QByteArray infoBytes(const Zan::tCusConInfo &info)
{
    // Copies the struct's memory as it lies, so the message bytes depend on the layout and padding
    // of tCusConInfo.
    return QByteArray(reinterpret_cast<const char *>(&info), int(sizeof info));
}

// The 34-byte request record of types 13, 15 and 16 naming the controller.
inline QByteArray request(const QByteArray &id, quint8 flags = 0)
{
    Zan::tCusConInfo info;
    info.setId(id);
    info.setTrailerSize(quint16(Zan::CusConDefinition::DefaultTrailerSize));
    // One flags byte, one zero byte and the info struct: 34 - 2 leaves 32 bytes for tCusConInfo.
    return QByteArray(1, char(flags)) + QByteArray(1, '\0') + infoBytes(info);
}

inline Zan::DeviceCommand install(const Zan::CusConDefinition &def, Zan::DeviceUniqueId uid)
{
    return MockCommands::command(Zan::BasicHeader::MsgCusConDefinition, false,
                                 QByteArray(2, '\0') + infoBytes(def.infoStruct()), def.dataForDevice(uid, converter()));
}

// The 27-byte value transfer record and the value's bytes.
inline Zan::DeviceCommand transfer(const QByteArray &id, quint8 position, Zan::CusConCtlType type,
                                   const QByteArray &value, quint8 flags = 0)
{
    // Byte 0 holds the flags, bytes 2-24 the id, 25 the position and 26 the control type. A longer
    // id is cut at 23 bytes, and a shorter one leaves zeros behind it: a 5-byte id fills 2-6 and
    // 7-24 stay zero.
    QByteArray record(27, '\0');
    record[0] = char(flags);
    std::memcpy(record.data() + 2, id.constData(), size_t(qMin(id.size(), 23)));
    record[25] = char(position);
    record[26] = char(type);
    // The value follows the record inside the message data, so no block transfer is set up, unlike
    // writeValues(), which passes its values as payload.
    return MockCommands::command(Zan::BasicHeader::MsgCusConValue, false, record + value);
}

inline QByteArray valueBytes(Zan::CusConCtlType type, const QVariant &value)
{
    return converter().convertSingleValueToBinary(Zan::CusConValue{type, value, false});
}

inline QVariant gain(bool muted, double db)
{
    return QVariant::fromValue(qMakePair(muted, db));
}

inline QVariant mute(Zan::CusConMuteValue value)
{
    return QVariant::fromValue(value);
}

inline Zan::DeviceCommand erase(const QByteArray &id)
{
    return MockCommands::command(Zan::BasicHeader::MsgEraseCusCon, false, request(id));
}

inline Zan::DeviceCommand readValues(const QByteArray &id)
{
    return MockCommands::command(Zan::BasicHeader::MsgCusConValues, true, request(id));
}

inline Zan::DeviceCommand writeValues(const QByteArray &id, const Zan::CusConValues &values)
{
    return MockCommands::command(Zan::BasicHeader::MsgCusConValues, false, request(id),
                                 converter().convertCusConValuesToBinaryPlusHeader(values));
}

inline Zan::DeviceCommand readDefinition(const QByteArray &id)
{
    return MockCommands::command(Zan::BasicHeader::MsgCusConDefinition, true, request(id));
}

inline Zan::DeviceCommand readList()
{
    // Flag bit 1 sets this read apart from the preset list read, which sends zero flags.
    return MockCommands::command(Zan::BasicHeader::MsgPresetList, true, MockCommands::word(0x02, 0, 0, 0));
}

} // namespace CusConCommands
