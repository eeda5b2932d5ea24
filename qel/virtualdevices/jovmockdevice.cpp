/*
 * Plays an amplifier whose live preset is either a base preset or a user preset laid over its
 * base. dispatch() routes the commands; a recall sets the active index, and updateActivePreset()
 * loads, merges and plays the stored images and notes the base they rest on. Stored presets leave
 * a ready list entry behind, from which the preset list is rebuilt without decoding again. Custom
 * controllers are applied to a copy of the preset, from which the resource state is computed. The
 * position in the monitoring table is shared by all instances.
 */
#include "qel/virtualdevices/jovmockdevice.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/virtualdevice_p.h"
#include "qel/logging.h"
#include "qel/preset/pup.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/monitoringdata.h"
#include "zan/preset/treeaddresses.h"

#include <array>
#include <cstring>

namespace Qel {

namespace {

using Index = Zan::PresetInfoList::Index;
using Ext = Zan::DeviceDataExtension;
using namespace Zan::Tags;

const Index &LiveSlot = MockLiveSlot;

constexpr std::array<float, 23> MonitoringLevelTable = {0.02f, 0.05f, 0.1f,  0.04f,  0.2f,  0.03f, 0.5f,  0.45f,
                                                        0.006f, 0.7f, 0.09f, 1.5f,   0.6f,  0.1f,  0.8f,  0.07f,
                                                        0.05f, 0.15f, 0.015f, 0.02f, 0.003f, 0.002f, 0.014f};
int monitoringTableIndex = 0;

constexpr int MonitoringInputs = 4;
constexpr int MonitoringOutputs = 6;
constexpr int ModelIdentSize = 50;
constexpr int IdentitySize = 18;

// Later code relies on records in this block: setDeviceDataExtension() reads the current model
// identity back from it to keep the serial flag, and updateResourceState() replaces the resource
// state at its end. The state's eight values have the order of the sets built there.
QByteArray initialExtensionBlock()
{
    QByteArray block = QByteArray::fromHex("01040000") + QByteArray::fromHex("030620030000");
    block += buildModelIdentBlock(QStringLiteral("Virtual Device"), 0xFFFF, quint16(42), QString());
    return block + mockResourceStateRecord({15, 0, 0, 0, 15, 0, 0, 0}); // inputs and outputs 0-3 controllable
}

} // namespace

struct JovMockDevice::Private : VirtualDevicePrivate
{
    // After updateActivePreset() both indexes are equal unless a user preset is active. For user
    // slot 3 made on base slot 1, activeIndex is user 3 and baseIndex is base 1.
    Index activeIndex = LiveSlot;
    Index baseIndex = LiveSlot;
    // The list entry of every listed slot, made when its image was stored, so a write decodes once.
    std::map<Index, Zan::tPresetInfo> listEntries;
};

// The base owns the record, but it is created here as this class's Private, so the cast of
// d_func() is valid. The extension is filled in before the list and the syncer are set up.
JovMockDevice::JovMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId,
                             QObject *parent)
    : VirtualDevice(std::make_unique<Private>(), data, repository, uniqueId, parent)
    , d(static_cast<Private *>(d_func()))
{
    d->extension = Ext(QVector<QByteArray>{initialExtensionBlock()});
    setCommandLogging(QString(), false);
    updatePresetList();
    setPresetListSyncer(new Zan::PresetListSyncerUserBase(this, this));
}

JovMockDevice::~JovMockDevice() = default;

QList<int> JovMockDevice::supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const
{
    switch (type) {
    case Zan::BasicHeader::MsgLiveCommand:
    case Zan::BasicHeader::MsgDeviceData:
    case Zan::BasicHeader::MsgPresetRecall:
    case Zan::BasicHeader::MsgErasePreset:
    case Zan::BasicHeader::MsgPreset:
    case Zan::BasicHeader::MsgCusConValues: // bit 0: the values arrive as a write
        return {0};
    case Zan::BasicHeader::MsgPresetList:
        return {1};
    case Zan::BasicHeader::MsgCusConValue: // bit 0 and 1: the controller bypass
        return {0, 1};
    default:
        return {};
    }
}

bool JovMockDevice::dispatch(MockCommandFrame &frame)
{
    switch (frame.msgType()) {
    case Zan::BasicHeader::MsgLiveCommand:
        processLiveCmd(frame.messageData());
        d->liveModified = true;
        // Repeats the unchanged indexes to pass on the new modified state.
        setActivePreset(d->activeIndex, d->baseIndex, true);
        return true;
    case Zan::BasicHeader::MsgPresetList:
        if (!frame.isRead()) {
            qCWarning(lcVirtualDevices) << "Preset reordering not implemented.";
            // A write is refused through the error flag of the answer, not by an exception, so the
            // command still counts as handled.
            frame.answerHeader().setFlag(Zan::BasicHeader::ERR, true);
        } else if (frame.crtFlag(1)) {
            frame.answerPayload() = responseCusConList();
        } else {
            frame.answerPayload() = responsePresetList();
        }
        return true;
    case Zan::BasicHeader::MsgPresetRecall:
        if (frame.isRead()) {
            // Bit 0 says modified, bit 1 user preset, and bit 2 is set in every answer. A modified
            // user slot 3 on base 1 is answered with the bytes 0, 7, 3, 1.
            const quint8 flags = quint8((d->liveModified ? 0x01 : 0) | (d->activeIndex.up ? 0x02 : 0) | 0x04);
            const char answer[4] = {0, char(flags), char(d->activeIndex.position), char(d->baseIndex.position)};
            frame.answerHeader().clearPayload();
            frame.answerHeader().setMsgType(Zan::BasicHeader::MsgPresetRecall);
            frame.answerHeader().addData(answer, 4);
        } else {
            recall(frame);
        }
        return true;
    case Zan::BasicHeader::MsgPreset:
        // Flag 0 is passed on only for positions other than that of the live slot.
        answerPresetSlot(frame, frame.genericByte(2) != LiveSlot.position && frame.crtFlag(0));
        return true;
    case Zan::BasicHeader::MsgEraseFlash:
        resetDevice();
        return true;
    default:
        // The custom controller commands are tried only if the shared dispatcher did not handle
        // the frame; false means that neither did.
        return dispatchShared(frame) || dispatchCusCon(frame);
    }
}

void JovMockDevice::recall(MockCommandFrame &frame)
{
    const Index previous = d->activeIndex;
    // updateActivePreset() reads the index from the record, so it must be set before the call. If
    // a slot cannot be recalled or decoded, the exception passes through here and the previous
    // index is put back, so a failed recall does not leave the device naming a preset it does not
    // play.
    d->activeIndex = Index(frame.genericByte(2), (frame.genericByte(1) & 0x02) != 0, 0);
    try {
        updateActivePreset();
    } catch (...) {
        d->activeIndex = previous;
        throw;
    }
    // Cleared only after success: a failed recall keeps the changes in the live preset and must
    // keep the flag too.
    d->liveModified = false;
    setActivePreset(d->activeIndex, d->baseIndex, false);
}

// Each of the four records is optional and handled on its own, so a write may carry any subset;
// what is absent keeps its value.
void JovMockDevice::setDeviceDataExtension(const Ext &received)
{
    if (hasExtensionRecord(received, 0, Ext::TagActiveInput)) {
        const QByteArray record = readInputSelectionTlv(received, 0);
        qCDebug(lcVirtualDevices) << "Mock input ->" << quint8(record.at(2));
        replaceExtensionInput(d->extension, record, 0);
    }
    if (hasExtensionRecord(received, 0, Ext::TagMasterGain)) {
        const QByteArray record = readMasterGainBlock(received, 0);
        qCDebug(lcVirtualDevices).nospace()
            << "Mock master gain -> " << Zan::LeBytes::readU16(record, 2) << ", status: 0x"
            << QString::number(Zan::LeBytes::readU16(record, 4), 16);
        replaceExtensionMasterGain(d->extension, record, 0);
    }
    if (hasExtensionRecord(received, 0, Ext::TagModelIdentity)) {
        QByteArray record = readExtensionRecord(received, 0, Ext::TagModelIdentity, ModelIdentSize);
        const bool carriesSerial = Zan::LeBytes::readU8(record, 28) & 0x01;
        qCDebug(lcVirtualDevices) << "Mock -> modelName:" << Zan::LeBytes::readLatin1Field(record, 2, 24)
                                  << "modelId:" << Zan::LeBytes::readU16(record, 26) << "vendorSerial:"
                                  << (carriesSerial ? QString::number(Zan::LeBytes::readU16(record, 30))
                                                    : QStringLiteral("None"));
        // The device keeps its own vendor-serial flag; a written serial lands only where announced.
        const QByteArray current = readExtensionRecord(d->extension, 0, Ext::TagModelIdentity, ModelIdentSize);
        // Bytes 28 and 29 hold the flags, 30 and 31 the serial. With a serial announced only the
        // flags are restored and the new serial stays; otherwise all four bytes come from the
        // current record.
        record.replace(28, carriesSerial ? 2 : 4, current.mid(28, carriesSerial ? 2 : 4));
        replaceModelIdentBlock(d->extension, record, 0);
    }
    if (hasExtensionRecord(received, 0, Ext::TagVendorData)) {
        const QByteArray record = readExtensionRecord(received, 0, Ext::TagVendorData, IdentitySize);
        // These fields belong to the device data and not to the extension, so they are written
        // there directly. This changes the type, serial and vendor the device reports as its own.
        Zan::tDeviceData &own = d->deviceData.data();
        own.hardwareFeatures = Zan::LeBytes::readU32(record, 2);
        own.typeId = Zan::DeviceTypeId(Zan::LeBytes::readU16(record, 6));
        own.serial = Zan::LeBytes::readU16(record, 8);
        own.vendorId = Zan::VendorId(Zan::LeBytes::readU8(record, 10));
        qCDebug(lcVirtualDevices).nospace()
            << "Mock -> vendorId: 0x" << QString::number(quint8(own.vendorId), 16)
            << " hwFeatures: " << QString::number(own.hardwareFeatures, 2) << " deviceTypeId: 0x"
            << QString::number(own.typeId.value(), 16) << " serial: " << own.serial;
    }
}

QByteArray JovMockDevice::responsePresetList() const
{
    return QByteArray::fromHex("0000ff00") + d->presetInfoList.toBinary();
}

void JovMockDevice::listSlot(Index index, const Zan::DPreset &preset, const QByteArray &)
{
    // The live slot and slots of other banks get no entry, so they do not appear in the preset
    // list.
    if (index == LiveSlot || index.bank != 0)
        return;
    Zan::tPresetInfo entry;
    entry.position = index.position;
    entry.userFlags = index.up ? 1 : 0;
    const Zan::TIAddr baseAddress{DeviceTag, BaseTag, PresetIdxTag};
    // Without this address the entry keeps its default base position; a value that is not a number
    // gives 0.
    if (preset.hasAddress(baseAddress)) {
        bool ok = false;
        const uint base = preset.readValue(baseAddress).toUInt(&ok);
        entry.basePosition = ok ? quint8(base) : 0;
    }
    const QByteArray name = mockPresetName(preset, Zan::tPresetInfo::NameSize);
    // Copies as many bytes as the name has, so the name must not be longer than NameSize.
    std::memcpy(entry.name.data(), name.constData(), size_t(name.size()));
    d->listEntries[index] = entry;
}

void JovMockDevice::unlistSlots(const std::function<bool(const Index &)> &which)
{
    eraseMockSlots(d->listEntries, which);
}

void JovMockDevice::deletePreset(Index index)
{
    // A user slot is never the live slot, which the base refuses to erase.
    if (index.up && index == d->activeIndex) {
        // The base is read from the stored user preset, so this must come before the erasure
        // below. Deleting the active user slot 3 made on base 1 makes base 1 active. The live
        // preset is not rebuilt and still holds the user's values, hence it counts as modified.
        d->activeIndex = Pup::basePresetIndex(buildCurrentPreset().get());
        d->liveModified = true;
    }
    VirtualDevice::deletePreset(index);
    setActivePreset(d->activeIndex, d->baseIndex, d->liveModified);
}

void JovMockDevice::updatePresetList()
{
    QVector<Zan::tPresetInfo> entries;
    entries.reserve(int(d->listEntries.size()));
    for (const auto &[index, entry] : d->listEntries)
        entries.append(entry);
    Zan::PresetInfoList list;
    list.addComponent(entries.constData(), entries.size(), -1, false);
    d->presetInfoList = list;
}

void JovMockDevice::updateActivePreset()
{
    // Checks each slot before reading it, so the user slot and the base slot it names must both be
    // recallable.
    const auto stored = [this](const Index &index) {
        checkRecallable(index);
        return responsePreset(index);
    };
    QByteArray liveImage;
    Index base = d->activeIndex;
    if (d->activeIndex.up) {
        const std::unique_ptr<Zan::DPreset> user = decode(stored(d->activeIndex));
        // The user preset itself names its base: if user slot 3 names base 1, both images are
        // loaded, the user's values are applied to the base, and the merged result becomes the
        // live image.
        base = Pup::basePresetIndex(user.get());
        const std::unique_ptr<Zan::DPreset> basePreset = decode(stored(base));
        qCDebug(lcVirtualDevices) << "Updating base preset" << basePreset->readValue(Zan::deviceNameAddress())
                                  << "with user preset" << user->readValue(Zan::deviceNameAddress());
        Pup::applyToBasePreset(user.get(), basePreset.get());
        liveImage = binaryConverter()->convertPresetToBinary(basePreset.get());
    } else {
        liveImage = stored(d->activeIndex);
    }
    // Decoded before any state changes. An exception up to here leaves baseIndex and the preset
    // being played untouched, which recall() counts on when it restores only the active index.
    std::unique_ptr<Zan::DPreset> live = decode(liveImage);
    d->baseIndex = base;
    playImage(liveImage, std::move(live));
}

// Passes on the present indexes and modified flag; it loads no preset.
void JovMockDevice::updateActivePresetIdx()
{
    setActivePreset(d->activeIndex, d->baseIndex, d->liveModified);
}

// Decodes the stored image of the active slot, not the live preset: live changes are missing, and
// for a user slot the base is not merged in. deletePreset() needs just this to find the base.
std::unique_ptr<Zan::DPreset> JovMockDevice::buildCurrentPreset() const
{
    return decode(responsePreset(d->activeIndex));
}

quint64 JovMockDevice::applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                           Zan::DPreset *preset) const
{
    mockForEachControlledItem(definition, values, preset,
                              [](const Zan::CusConCtlDefinition &control, const Zan::CusConValue &value,
                                 const Zan::CusConConnection &connection, Zan::TreeItem *item) {
        switch (control.type) {
        case Zan::CusConCtlType::Gain:
            mockApplyGainOffset(item, value.value.value<QPair<bool, double>>());
            break;
        case Zan::CusConCtlType::Delay: {
            // Controllers count delay at 192 kHz, the module at 48 kHz.
            const int samples = value.value.toInt() / 4;
            mockAddToChild(item, DelayTag, samples);
            // An output keeps its delay in two places, and both must move by the same amount; an
            // input has only the first.
            if (connection.address.last().first == OutputTag)
                mockAddToChild(item, PostFirDelayTag, samples);
            break;
        }
        case Zan::CusConCtlType::Mute:
            // Only a muted control mutes: partly muted and no state leave the channel as it is.
            if (mockMuteValue(value.value) == Zan::CusConMuteValue::Muted)
                mockSetChild(item, MuteTag, true);
            break;
        default:
            break;
        }
    });
    // The module applies every band it is given: nothing to report.
    return 0;
}

std::unique_ptr<Zan::DPreset> JovMockDevice::buildCusConPatchedPreset() const
{
    return cusConPatch().first;
}

void JovMockDevice::sendMonitoringPacket()
{
    if (!isOnline())
        return;
    const int n = int(MonitoringLevelTable.size());
    std::array<float, MonitoringInputs + MonitoringOutputs> levels{};
    // Reading starts one past the stored index and wraps around at 23. After a reset the first
    // packet takes entries 1 to 10, the second 11 to 20, the third 21, 22 and 0 to 7.
    for (int i = 0; i < int(levels.size()); ++i)
        levels[size_t(i)] = MonitoringLevelTable[size_t((monitoringTableIndex + 1 + i) % n)];
    monitoringTableIndex = (monitoringTableIndex + int(levels.size())) % n;
    const QVector<float> gains = outputGains();
    // Only output levels are scaled. If there are fewer than six gains, the remaining outputs keep
    // the level from the table.
    for (int j = 0; j < MonitoringOutputs && j < gains.size(); ++j)
        levels[size_t(MonitoringInputs + j)] *= gains.at(j);

    QByteArray packet = QByteArray::fromHex("01040602" "0104" "0408");
    packet += QByteArray(12, '\0'); // the two extension blocks
    for (float level : levels)
        appendFloatLe(packet, level);
    // Twelve bytes per output, after 8 + 12 bytes of head and ten levels of 4 bytes, which makes
    // 132 bytes in all.
    for (int j = 0; j < MonitoringOutputs; ++j) {
        const float level = levels[size_t(MonitoringInputs + j)];
        // The factor brings a level above 1 back to 1: 1.5 gives about 0.667, while 0.5 gives 1.
        appendFloatLe(packet, level > 1.0f ? 1.0f / level : 1.0f);
        appendFloatLe(packet, 1.0f);
        // A level of 0.5 gives 125 and 1.5 gives 175. The value is cut to one byte, so a level of
        // 4 gives 300 and is sent as 44.
        packet.append(char(quint8(int(level * 50.0f + 100.0f) & 0xFF)));
        packet.append(QByteArray(3, '\0'));
    }
    emit receivedMonitoringData(this, Zan::MonitoringData(packet), 0);
}

QVector<float> JovMockDevice::outputGains() const
{
    return mockOutputGains(d->livePreset.get());
}

void JovMockDevice::updateResourceState()
{
    // Works on a patched copy, so controller offsets count towards the limits without altering the
    // live preset. Without a copy the old state stays and no signal is sent.
    const std::unique_ptr<Zan::DPreset> patched = buildCusConPatchedPreset();
    if (!patched)
        return;
    const QList<Zan::TreeItem *> inputs = patched->deviceItem()->childrenByXmlTag(InputTag);
    const QList<Zan::TreeItem *> outputs = patched->deviceItem()->childrenByXmlTag(OutputTag);
    // Four sets for the inputs, then four for the outputs: controllable, gain out of range, delay
    // out of range, and a fixed 0. All inputs are controllable, but only those outputs whose
    // IsSpecialTag child is true.
    const std::array<quint64, 8> sets = {
        mockItemBitSet(inputs, [](const Zan::TreeItem *) { return true; }),
        mockItemBitSet(inputs, [](const Zan::TreeItem *i) { return mockChildOutOfRange(i, GainTag); }),
        mockItemBitSet(inputs, [](const Zan::TreeItem *i) { return mockChildOutOfRange(i, DelayTag); }),
        0,
        mockItemBitSet(outputs, [](const Zan::TreeItem *o) { return mockChildValue(o, IsSpecialTag).toBool(); }),
        mockItemBitSet(outputs, [](const Zan::TreeItem *o) { return mockChildOutOfRange(o, GainTag); }),
        mockItemBitSet(outputs, [](const Zan::TreeItem *o) { return mockChildOutOfRange(o, DelayTag); }),
        0,
    };
    replaceResourceStateBlock(d->extension, mockResourceStateRecord(sets), 0);
    // Sent after the record was replaced, so a receiver that reads the extension finds the new
    // state.
    emit deviceDataChanged(this);
}

Zan::PresetInfoList::Index JovMockDevice::activeIndex() const
{
    return d->activeIndex;
}

Zan::PresetInfoList::Index JovMockDevice::baseIndex() const
{
    return d->baseIndex;
}

void JovMockDevice::resetMonitoringTableIndex()
{
    monitoringTableIndex = 0;
}

} // namespace Qel
