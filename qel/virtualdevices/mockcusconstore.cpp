/*
 * Keeps controller definitions and their current values in a map keyed by the id read from the
 * request, and turns protocol records into reads and changes of that map. An entry comes in
 * through install with zero values, is changed by setValues or valueTransfer, and leaves through
 * take or clear. For a single control, valueTransfer hands back a pointer into the map and leaves
 * storing the value to the device. The two free functions at the end help devices apply controller
 * values to a preset.
 */
#include "qel/virtualdevices/mockcusconstore.h"

#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/logging.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/textfield.h"
#include "zan/common/exception.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/preset/dpreset.h"

#include <cstring>

namespace Qel {

namespace {

using Zan::CusConCtlType;
using Zan::CusConMuteValue;

constexpr int RequestRecordBytes = 34;
constexpr int RequestInfoOffset = 2;
// Layout of a value transfer: flags in byte 0, the id from byte 2, the control position in byte
// 25, its type in byte 26. The value, or the bypass byte, starts at byte 27.
constexpr int TransferRecordBytes = 27;
constexpr int TransferIdOffset = 2;
constexpr int TransferPositionOffset = 25;
constexpr int TransferTypeOffset = 26;
// Single values are coded by the descriptions of the user-preset type the controllers work on.
constexpr Zan::PresetTypeId ValuePresetTypeId = 6501;
constexpr quint32 ListWord = 2;

[[noreturn]] void refuse(Zan::DeviceError::ErrCode code)
{
    throw Zan::MockDeviceError(code);
}

// Does not check the length itself, so callers first make sure that the whole record is there.
// Both record kinds get their id through this conversion, so a transfer finds the key that install
// stored.
QByteArray idField(const QByteArray &data, int offset)
{
    return Zan::readZeroTerminatedName(data.constData() + offset, Zan::tCusConInfo::IdSize, true).toLatin1();
}

// Copies the record without a length check: install calls requestId first, which refuses message
// data under 34 bytes.
Zan::tCusConInfo infoOf(const QByteArray &messageData)
{
    Zan::tCusConInfo info;
    std::memcpy(&info, messageData.constData() + RequestInfoOffset, sizeof info);
    return info;
}

} // namespace

QByteArray MockCusConStore::requestId(const QByteArray &messageData)
{
    if (messageData.size() < RequestRecordBytes) {
        qCWarning(lcVirtualDevices) << "Controller request too short:" << messageData.size() << "bytes";
        refuse(Zan::DeviceError::BadRequest);
    }
    return idField(messageData, RequestInfoOffset + Zan::tCusConInfo::IdOffset);
}

// The lookup comes before the answer header is touched. That header began as a copy of the
// request, so the old message data are cleared before the record is added.
void MockCusConStore::answerDefinition(MockCommandFrame &frame, Zan::DeviceUniqueId uniqueId,
                                       const Zan::BinaryConverter &converter) const
{
    const QByteArray id = requestId(frame.messageData());
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        refuse(Zan::DeviceError::UnknownResource);
    const Zan::tCusConInfo info = it->second.definition.infoStruct();
    QByteArray data(RequestInfoOffset, '\0');
    data.append(reinterpret_cast<const char *>(&info), int(sizeof info));
    Zan::BasicHeader &header = frame.answerHeader();
    header.clearPayload();
    header.setMsgType(Zan::BasicHeader::MsgCusConDefinition);
    header.addData(data.constData(), data.size());
    frame.answerPayload() = it->second.definition.dataForDevice(uniqueId, converter);
}

void MockCusConStore::install(const QByteArray &messageData, const QByteArray &payload, Zan::DeviceUniqueId uniqueId,
                              const Zan::BinaryConverter &converter)
{
    const QByteArray id = requestId(messageData);
    qCDebug(lcVirtualDevices) << "Virtual device got controller" << id;
    // An installed controller is not replaced in place; its id must be freed with take or clear
    // before it can be installed again.
    if (m_entries.count(id)) {
        qCWarning(lcVirtualDevices) << "Unrecognised attempt to overwrite CusCon" << id;
        refuse(Zan::DeviceError::UnknownResource);
    }
    const Zan::tCusConInfo info = infoOf(messageData);
    // The name is found by its distance from the end of the payload: with 300 bytes and a distance
    // of 50 it starts at byte 250. A distance below the name size would let the name run past the
    // end, and one above the payload size would give a negative start.
    const int nameDistance = info.trailerSize();
    if (nameDistance < Zan::CusConDefinition::DisplayNameSize || nameDistance > payload.size())
        refuse(Zan::DeviceError::BadRequest);
    // The entry is put into the map as the last step, so data that fail to read leave the store as
    // it was. The id was read before this block, so an exception from its conversion passes
    // through with its own type instead of becoming BadRequest.
    try {
        const QByteArray name =
            payload.mid(payload.size() - nameDistance, Zan::CusConDefinition::DisplayNameSize);
        Zan::CusConDefinition definition{Zan::tCusConInfoWithName(info, name)};
        // The controls are read before buildZeroValues runs, so that the starting values match
        // them.
        definition.readBackFromDevice(uniqueId, payload, converter);
        Entry entry{definition, definition.buildZeroValues()};
        m_entries.emplace(id, std::move(entry));
    } catch (const Zan::Exception &e) {
        qCDebug(lcVirtualDevices) << "Error in processing cuscon:" << e.what();
        refuse(Zan::DeviceError::BadRequest);
    }
}

// An empty store answers with the bytes 02 00 00 00 alone, the word being written low byte first.
QByteArray MockCusConStore::listAnswer() const
{
    QByteArray answer(4, '\0');
    answer[0] = char(ListWord);
    for (const auto &[id, entry] : m_entries)
        answer += Zan::tCusConInfoWithName(entry.definition.infoStruct(), entry.definition.displayNameLatin1())
                      .toByteArray();
    return answer;
}

QByteArray MockCusConStore::valuesAnswer(const QByteArray &id, const Zan::BinaryConverter &converter) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        refuse(Zan::DeviceError::UnknownResource);
    return converter.convertCusConValuesToBinaryPlusHeader(it->second.values);
}

void MockCusConStore::setValues(const QByteArray &id, const QByteArray &data, const Zan::BinaryConverter &converter)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        qCWarning(lcVirtualDevices) << "Received CusConTransfer reffering to non-existing cusCon:" << id;
        refuse(Zan::DeviceError::UnknownResource);
    }
    const std::optional<Zan::CusConValues> values = converter.buildCusConValuesFromBinaryPlusHeader(data);
    if (!values) {
        qCWarning(lcVirtualDevices) << "Received broken CusCon values:" << data.toHex(' ');
        refuse(Zan::DeviceError::BadRequest);
    }
    // The mute test uses an optional: a value that names no mute state gives nullopt, which
    // differs from NoState and is therefore refused too.
    for (const Zan::CusConValue &value : values->ctlValues) {
        if (value.type == CusConCtlType::Mute && mockMuteValue(value.value) != CusConMuteValue::NoState) {
            qCWarning(lcVirtualDevices) << "Setting Mute state via MsgCusConTransfer is not supported => BAD_REQUEST";
            refuse(Zan::DeviceError::BadRequest);
        }
    }
    if (!it->second.definition.isConsistentWith(*values)) {
        qCWarning(lcVirtualDevices) << "Received inconsistent CusCon values:" << data.toHex(' ');
        refuse(Zan::DeviceError::BadRequest);
    }
    // Assigned after the last check, so a refused write keeps the earlier values, including the
    // controller bypass.
    it->second.values = *values;
}

MockCusConStore::Entry MockCusConStore::take(const QByteArray &id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        refuse(Zan::DeviceError::UnknownResource);
    // The entry is moved out before erase, which destroys the node and invalidates the iterator.
    // The caller then owns definition and last values and can still apply them.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    return entry;
}

std::optional<MockCusConStore::ControlChange> MockCusConStore::valueTransfer(QByteArray data,
                                                                             Zan::BinaryConverter &converter)
{
    if (data.size() < TransferRecordBytes) {
        qCWarning(lcVirtualDevices) << "Received illegal cuscon cmd:" << data.toHex(' ');
        refuse(Zan::DeviceError::BadRequest);
    }
    // The record is cut off first, so that data holds just what follows it: the bypass byte or the
    // coded value.
    const QByteArray record = data.left(TransferRecordBytes);
    data.remove(0, TransferRecordBytes);
    const quint8 flags = quint8(record.at(0));
    const QByteArray id = idField(record, TransferIdOffset);
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        qCWarning(lcVirtualDevices) << "Received cuscon cmd reffering to non-existing cusCon:" << id;
        refuse(Zan::DeviceError::UnknownResource);
    }
    Entry &entry = it->second;

    // This branch returns before position, type and bit 0 are looked at, so they have no effect in
    // a controller bypass message.
    if (flags & 0x02) {
        if (data.isEmpty()) {
            qCWarning(lcVirtualDevices) << "Missing bypass flag in tV2CusConLiveCommandMsg";
            refuse(Zan::DeviceError::BadRequest);
        }
        const bool bypass = data.at(0) != 0;
        qCDebug(lcVirtualDevices) << "Setting CusCon Bypass on" << id << "@ :" << entry.values.isBypass << "-->"
                                  << bypass;
        entry.values.isBypass = bypass;
        return std::nullopt;
    }

    // The cast to quint8 keeps high positions positive where char is signed: byte 0xC8 is read as
    // 200, not -56, and then fails the upper bound. The position is checked against both lists
    // because it indexes the definition here and the values later.
    const int position = quint8(record.at(TransferPositionOffset));
    const auto type = CusConCtlType(quint8(record.at(TransferTypeOffset)));
    if (position >= int(entry.definition.controls.size()) || position >= entry.values.ctlValues.size()) {
        qCWarning(lcVirtualDevices) << "ctlPosition" << position << "not existant in cusCon" << id;
        refuse(Zan::DeviceError::UnknownResource);
    }
    // The type must match the definition before decoding, because it tells the converter how to
    // read the bytes.
    const Zan::CusConCtlType defined = entry.definition.controls[size_t(position)].type;
    if (type != defined) {
        qCWarning(lcVirtualDevices) << "ctlType mismatch in cusCon" << id << ": got" << type << "expected" << defined;
        refuse(Zan::DeviceError::UnknownResource);
    }
    const std::optional<QVariant> value = converter.trySplitOffSingleCusConValue(data, type, ValuePresetTypeId);
    if (!value) {
        qCWarning(lcVirtualDevices) << "FAIL: unknown ctlType";
        refuse(Zan::DeviceError::UnknownResource);
    }
    // The pointer stays valid while other controllers are added or removed, since std::map does
    // not move its nodes. It dangles once this entry is taken or the store cleared, so the change
    // should be used before that.
    return ControlChange{&entry, position, *value, (flags & 0x01) != 0};
}

// Accepts a variant holding the enum itself or anything that converts to an int within NotMuted to
// NoState, both included. Text that is not a number gives nullopt.
std::optional<Zan::CusConMuteValue> mockMuteValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<CusConMuteValue>())
        return value.value<CusConMuteValue>();
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < int(CusConMuteValue::NotMuted) || n > int(CusConMuteValue::NoState))
        return std::nullopt;
    return CusConMuteValue(n);
}

// The preset must not be null. Apply runs once per connection, so an item reached by two
// connections gets two calls.
void mockForEachControlledItem(
    const Zan::CusConDefinition &definition, const Zan::CusConValues &values, Zan::DPreset *preset,
    const std::function<void(const Zan::CusConCtlDefinition &, const Zan::CusConValue &, const Zan::CusConConnection &,
                             Zan::TreeItem *)> &apply)
{
    if (values.isBypass)
        return;
    // Values and controls are paired by index, and the shorter list sets the limit: with 3 values
    // and 5 controls, the first 3 are visited.
    const int n = qMin(values.ctlValues.size(), int(definition.controls.size()));
    for (int i = 0; i < n; ++i) {
        const Zan::CusConValue &value = values.ctlValues.at(i);
        const Zan::CusConCtlDefinition &control = definition.controls[size_t(i)];
        if (value.isBypass || control.type == CusConCtlType::LevelMeter)
            continue;
        for (const Zan::CusConConnection &connection : control.connections) {
            // Connections to addresses this preset does not have are passed over silently.
            if (preset->hasAddress(connection.address))
                apply(control, value, connection, preset->itemForAddress(connection.address));
        }
    }
}

} // namespace Qel
