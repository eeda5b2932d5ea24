/*
 * Answers version-2 commands from state in memory: dispatch() picks a handler by message type and
 * leaves the rest to the shared dispatcher. Listing a stored preset yields a slot entry, and the
 * preset list is rebuilt from these entries and the device's own spec. The encoder position and
 * the encoder map together name a preset; after a change to either, followEncoder() switches to it
 * if the active preset's bank is not 0. Monitoring levels come from one sequence that all
 * instances share.
 */
#include "qel/virtualdevices/bsamockdevice.h"

#include "qel/devices/devicespecid.h"
#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/virtualdevice_p.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/binary/inputselectplus.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/devicepresetmapentry.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/monitoringdata.h"

#include <array>
#include <cstring>

namespace Qel {

namespace {

using Index = Zan::PresetInfoList::Index;
using Ext = Zan::DeviceDataExtension;
using B = Zan::BasicHeader;
using namespace Zan::Tags;

const Index &LiveSlot = MockLiveSlot;
constexpr int InputSelectPlusSize = 66;
constexpr std::array<float, 11> LevelSequence = {0.3f, 0.15f, 0.2f, 0.25f, 0.3f, 0.6f,
                                                 0.9f, 1.5f,  0.8f, 0.4f,  0.35f};
int levelPosition = 0;

// Steps before it reads: after a reset the first level is 0.15, not 0.3, and the eleventh call is
// back at position 0 with 0.3.
float nextLevel()
{
    levelPosition = (levelPosition + 1) % int(LevelSequence.size());
    return LevelSequence[size_t(levelPosition)];
}

// What the list needs of a stored preset, kept from the one decode of its image.
struct SlotEntry
{
    QByteArray name;
    quint32 size = 0;
    Zan::DeviceSpecMini spec;
    int componentIdx = 0;
};

} // namespace

struct BsaMockDevice::Private : Version2MockDevicePrivate
{
    std::map<Index, SlotEntry> entries;
    QVector<Zan::DevicePresetMapEntry> encoderMap;
    EncoderIdx currentEncoderIdx{0, 0};
};

// The private record is created as this class's own Private and handed to the base, which is what
// makes the downcast of d_func() valid. A class derived from this one could not pass a record of
// its own through this constructor.
BsaMockDevice::BsaMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId,
                             QObject *parent)
    : Version2MockDevice(std::make_unique<Private>(), data, repository, uniqueId, parent)
    , d(static_cast<Private *>(d_func()))
{
    Zan::InputSelectPlus inputs;
    inputs.addPrioLevel(Zan::InputAnalog1, 0.0, 0.0,
                        repository->defaultDescriptionByDeviceId(Zan::DeviceConfigRepo::deviceTypeId(data)),
                        Zan::InputSelectPlus::SwitchOff);
    // Has to be set before updatePresetList() below, which derives the device's own spec from this
    // extension.
    d->extension = Ext(QVector<QByteArray>{inputs.buildDeviceDataExt()
                                           + buildModelIdentBlock(QStringLiteral("Virtual Device"), 0xFFFF,
                                                                  std::nullopt, QString())});
    setCommandLogging(QStringLiteral("BsaMockDevice received cmd:"), false);
    updatePresetList();
    setPresetListSyncer(new Zan::PresetListSyncerUserBase(this, this));
}

BsaMockDevice::~BsaMockDevice() = default;

// The numbers are bit positions in the command's flags: 3 and 6 of the preset list are the masks
// 0x08 and 0x40 in processPresetReorderCmd(), and 2 of the recall is the encoder flag in recall().
QList<int> BsaMockDevice::supportedFlagsForMessageType(B::MsgType type, bool) const
{
    switch (type) {
    case B::MsgLiveCommand:
    case B::MsgDeviceData:
    case B::MsgEraseFlash:
        return {0};
    case B::MsgPresetList:
        return {3, 6};
    case B::MsgPresetRecall:
        return {0, 2};
    default:
        return {};
    }
}

bool BsaMockDevice::dispatch(MockCommandFrame &frame)
{
    const quint32 word = frame.genericWord();
    switch (frame.msgType()) {
    case B::MsgLiveCommand:
        processLiveCmd(frame.messageData());
        // Set after the command was processed, so one that throws leaves the flag as it was.
        d->liveModified = true;
        return true;
    case B::MsgPresetList:
        if (frame.isRead())
            frame.answerPayload() = responsePresetList((word >> 8) & 1, (word >> 9) & 1);
        else
            processPresetReorderCmd(word, frame.requestPayload());
        return true;
    case B::MsgPresetRecall:
        if (frame.isRead())
            answerRecallState(frame);
        else
            recall(frame);
        return true;
    case B::MsgPreset:
        answerPresetSlot(frame, frame.crtFlag(0));
        return true;
    case B::MsgEraseFlash:
        if (frame.isRead())
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        // With flag 0 set the write still counts as handled, but nothing is reset.
        if (!frame.crtFlag(0))
            resetDevice();
        return true;
    default:
        return dispatchShared(frame);
    }
}

void BsaMockDevice::recall(MockCommandFrame &frame)
{
    // Flag 2 asks for the preset at the current encoder position. Otherwise byte 2 is the slot
    // position and bit 1 of byte 1 selects a user slot, in bank 0: 0x02 and 5 mean user slot 5.
    const Index index =
        frame.crtFlag(2) ? encoderPresetIdx() : Index(frame.genericByte(2), (frame.genericByte(1) & 0x02) != 0, 0);
    // Checked before the switch, so an index rejected by an exception does not become the active
    // one. For the same reason the modified flag is cleared last.
    checkRecallable(index);
    setActivePreset(index, Index(), false);
    updateActivePreset();
    d->liveModified = false;
}

BsaMockDevice::EncoderIdx BsaMockDevice::encoderIdx() const
{
    return d->currentEncoderIdx;
}

void BsaMockDevice::setEncoderIdx(const EncoderIdx &idx)
{
    d->currentEncoderIdx = idx;
    followEncoder();
}

void BsaMockDevice::followEncoder()
{
    // A preset of bank 0 was chosen directly, not through the encoder, so turning the encoder or
    // writing a new map must not replace it.
    if (activePresetIdx_().bank == 0)
        return;
    const Index index = encoderPresetIdx();
    if (d->presetStore.find(index) == d->presetStore.end()) {
        // An empty slot has no preset to play: the current one stays.
        qCWarning(lcVirtualDevices) << "Encoder names the empty slot" << index;
        return;
    }
    setActivePreset(index, Index(), false);
    updateActivePreset();
}

// The map may assign one position to different presets for different device specs, so both the
// position and the spec id must match. The first matching entry wins; without a match the result
// is LiveSlot.
Zan::PresetInfoList::Index BsaMockDevice::encoderPresetIdx() const
{
    const quint8 specId = deviceSpecId(deviceSpecMini());
    const QPair<quint8, quint8> position(d->currentEncoderIdx.first, d->currentEncoderIdx.second);
    for (const Zan::DevicePresetMapEntry &entry : d->encoderMap) {
        if (entry.encoderIdx == position && entry.deviceSpecId == specId)
            return entry.presetIdx;
    }
    return LiveSlot;
}

Zan::DeviceSpecMini BsaMockDevice::deviceSpecMini() const
{
    return Zan::deviceSpecMini(d->deviceData, d->extension);
}

QVector<float> BsaMockDevice::outputGains() const
{
    return mockOutputGains(d->livePreset.get());
}

void BsaMockDevice::listSlot(Index index, const Zan::DPreset &preset, const QByteArray &image)
{
    if (index == LiveSlot)
        return;
    SlotEntry entry;
    entry.size = quint32(image.size());
    // updatePresetList() copies the whole name into a fixed array without checking its length
    // again, so it must not exceed NameSize.
    entry.name = mockPresetName(preset, Zan::tPresetInfo2::NameSize);
    const Zan::TreeItem *specItem =
        preset.itemForAddressOrNull(Zan::TIAddr{DeviceTag, ComponentSpecMiniTag});
    entry.spec = Zan::deviceSpecMiniFromItem(specItem);
    // A preset without a spec item gets component 0; updatePresetList() does not count it as
    // matching, because its spec has no device type.
    entry.componentIdx = specItem ? mockChildValue(specItem, QStringLiteral("component-idx")).toInt() : 0;
    d->entries[index] = entry;
}

void BsaMockDevice::unlistSlots(const std::function<bool(const Index &)> &which)
{
    eraseMockSlots(d->entries, which);
}

void BsaMockDevice::updatePresetList()
{
    const Zan::DeviceSpecMini own = deviceSpecMini();
    QVector<Zan::tPresetInfo2> records;
    for (const auto &[index, entry] : d->entries) {
        Zan::tPresetInfo2 record;
        const bool carriesSpec = entry.spec.deviceTypeId != Zan::DeviceTypeId();
        const bool matches = carriesSpec && !(entry.spec != own) && entry.componentIdx == 0;
        // Bit 0 marks a user slot, bit 1 a preset made for this device and bit 2 one made for
        // another; a preset without a spec has neither of the last two. A user slot with the
        // device's own spec gives 0x03, or 0x05 if its component index is 1.
        record.flags = quint8((index.up ? 0x01 : 0) | (matches ? 0x02 : 0) | (carriesSpec && !matches ? 0x04 : 0));
        record.bank = index.bank;
        record.position = index.position;
        record.dataSize = entry.size;
        std::memcpy(record.name.data(), entry.name.constData(), size_t(entry.name.size()));
        records.append(record);
    }
    Zan::PresetInfoList list;
    list.addComponent2(records.constData(), records.size(), -1);
    d->presetInfoList = list;
}

void BsaMockDevice::processPresetReorderCmd(quint32 word, QByteArray data)
{
    if (!(word & 0x08)) {
        qCWarning(lcVirtualDevices) << "Preset reordering not implemented.";
        throw Zan::MockDeviceError(Zan::DeviceError::Internal);
    }
    // With bit 6 set, four bytes precede the assignments and the second is the library version.
    // They must be split off before the loop reads data from offset 0. Without the bit the version
    // is 255.
    d->presetLibVersion = (word & 0x40) ? quint8(mockSplitOff(data, 4).at(1)) : quint8(255);
    QVector<Zan::tPresetMappingEncoderAssignment> assignments;
    // Takes whole assignments only and ignores a shorter rest. The result replaces the old map
    // entirely, so an empty payload clears it.
    for (int at = 0; at + Zan::tPresetMappingEncoderAssignment::Size <= data.size();
         at += Zan::tPresetMappingEncoderAssignment::Size)
        assignments.append(Zan::tPresetMappingEncoderAssignment::fromBytes(data, at));
    d->encoderMap = Zan::DevicePresetMapEntry::fromAssignments(assignments);
    followEncoder();
}

// Takes over just the model identity and the input selection of block 0; other records in the
// received extension are not looked at here.
void BsaMockDevice::setDeviceDataExtension(const Ext &extension)
{
    adoptModelIdentity(extension);
    if (hasExtensionRecord(extension, 0, Ext::TagExtendedInputSelection)) {
        const QByteArray record =
            readExtensionRecord(extension, 0, Ext::TagExtendedInputSelection, InputSelectPlusSize);
        qCDebug(lcVirtualDevices) << "Mock input select prio 0 inputtype ->" << quint8(record.at(6));
        replaceInputSelectPlusBlock(d->extension, record, 0);
    }
}

// Does not call updateActivePreset(), unlike recall() and followEncoder(), which need the chosen
// preset to be played as well.
void BsaMockDevice::setActivePresetIdx_(Index index)
{
    setActivePreset(index, Index(), false);
}

void BsaMockDevice::updateActivePresetIdx()
{
    followEncoder();
}

void BsaMockDevice::sendMonitoringPacket()
{
    if (!isOnline() || !d->livePreset)
        return;
    const QVector<float> gains = outputGains();
    const int n = gains.size();
    QByteArray packet(4, '\0');
    packet[0] = 1;
    packet[1] = 1;
    packet[2] = char(quint8(n));
    packet[3] = 1;
    packet += QByteArray::fromHex("0210") + QByteArray(16, '\0');
    appendFloatLe(packet, nextLevel());
    // Each packet uses n + 1 levels, the first one without a gain. After a reset, two outputs with
    // gains g0 and g1 give 0.15, 0.2 * g0 and 0.25 * g1.
    for (int i = 0; i < n; ++i)
        appendFloatLe(packet, nextLevel() * gains.at(i));
    emit receivedMonitoringData(this, Zan::MonitoringData(packet), 0);
}

void BsaMockDevice::resetLevelSequence()
{
    levelPosition = 0;
}

} // namespace Qel
