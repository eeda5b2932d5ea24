#include "qel/virtualdevices/bsamockdevice.h"

#include "qel/devices/devicespecid.h"
#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "qel/virtualdevices/mockpresetstore.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/inputselectplus.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/devicepresetmapentry.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/monitoringdata.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Qel {

namespace {

using Index = Zan::PresetInfoList::Index;
using Ext = Zan::DeviceDataExtension;
using B = Zan::BasicHeader;
using namespace Zan::Tags;

// Position 255, factory, bank 0 (Zan::PresetInfoList::ActiveIndex, spelled out: its initialisation may come later).
const Index LiveSlot(255, false, 0);
constexpr int DeviceRecordMessageBytes = 2 + Zan::tDeviceData::Size;
constexpr int PulseMessageBytes = 5;
constexpr int LiveCommandBytes = Zan::tV2LiveCommandMsg::Size;
constexpr int ModelIdentSize = 50;
constexpr int InputSelectPlusSize = 66;
constexpr std::array<float, 11> LevelSequence = {0.3f, 0.15f, 0.2f, 0.25f, 0.3f, 0.6f,
                                                 0.9f, 1.5f,  0.8f, 0.4f,  0.35f};
int levelPosition = 0;

float nextLevel()
{
    levelPosition = (levelPosition + 1) % int(LevelSequence.size());
    return LevelSequence[size_t(levelPosition)];
}

QByteArray splitOff(QByteArray &data, int n)
{
    if (data.size() < n)
        throw Zan::SplitOffParseFailed(n, data.size());
    const QByteArray front = data.left(n);
    data.remove(0, n);
    return front;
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

struct BsaMockDevice::Private
{
    const DCRUniversal *repository = nullptr;
    quint32 uniqueId = 0;
    Zan::DeviceData deviceData;
    Ext extension;
    Zan::PresetInfoList presetInfoList;
    MockPresetStore presetStore;
    std::map<Index, SlotEntry> entries;
    QVector<Zan::DevicePresetMapEntry> encoderMap;
    quint8 presetLibVersion = 255;
    EncoderIdx currentEncoderIdx{0, 0};
    MockLiveMode *liveMode = nullptr;
    std::unique_ptr<Zan::DPreset> livePreset;
    bool liveModified = false;
};

BsaMockDevice::BsaMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                             QObject *parent)
    : MockDevice(repository->binaryConverter(),
                 repository->presetPreprocessor(Zan::DeviceConfigRepo::deviceTypeId(data)), parent)
    , d(std::make_unique<Private>())
{
    d->repository = repository;
    d->uniqueId = uniqueId;
    d->deviceData = data;
    d->liveMode = new MockLiveMode(this);
    Zan::InputSelectPlus inputs;
    inputs.addPrioLevel(Zan::InputAnalog1, 0.0, 0.0,
                        repository->defaultDescriptionByDeviceId(Zan::DeviceConfigRepo::deviceTypeId(data)),
                        Zan::InputSelectPlus::SwitchOff);
    d->extension = Ext(QVector<QByteArray>{inputs.buildDeviceDataExt()
                                           + buildModelIdentBlock(QStringLiteral("Virtual Device"), 0xFFFF,
                                                                  std::nullopt, QString())});
    updatePresetList();
    connect(d->liveMode, &MockLiveMode::monitoringTick, this, &BsaMockDevice::sendMonitoringPacket);
    setPresetListSyncer(new Zan::PresetListSyncerUserBase(this, this));
}

BsaMockDevice::~BsaMockDevice() = default;

Zan::DeviceData BsaMockDevice::deviceData() const
{
    return d->deviceData;
}

Zan::DeviceDataExtension BsaMockDevice::deviceDataExtension() const
{
    return d->extension;
}

quint32 BsaMockDevice::uniqueId() const
{
    return d->uniqueId;
}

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

QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> BsaMockDevice::executeCmd(const Zan::DeviceCommand &cmd)
{
    MockCommandFrame::Options options;
    options.uniqueId = d->uniqueId;
    options.permittedFlags = [this](B::MsgType type) { return supportedFlagsForMessageType(type, false); };
    options.warnWithFlagByte = false;
    options.logName = QStringLiteral("BsaMockDevice received cmd:");
    return MockCommandFrame::answer(cmd, options, [this](MockCommandFrame &frame) { return dispatch(frame); });
}

bool BsaMockDevice::dispatch(MockCommandFrame &frame)
{
    const quint32 word = frame.genericWord();
    switch (frame.msgType()) {
    case B::MsgLiveCommand:
        processLiveCmd(frame.messageData());
        d->liveModified = true;
        return true;
    case B::MsgDeviceData:
        if (frame.isRead())
            frame.answerPayload() = mockDeviceDataAnswer(d->deviceData, d->extension);
        else
            setDeviceData(frame.messageData());
        return true;
    case B::MsgPresetList:
        if (frame.isRead())
            frame.answerPayload() = responsePresetList((word >> 8) & 1, (word >> 9) & 1);
        else
            processPresetReorderCmd(word, frame.requestPayload());
        return true;
    case B::MsgPresetRecall:
        if (frame.isRead()) {
            const Index active = activePresetIdx_();
            const char answer[6] = {0, char(8 + (active.up ? 2 : 0) + (d->liveModified ? 1 : 0)),
                                    char(active.position), 0, char(active.bank), 0};
            frame.answerHeader().clearPayload();
            frame.answerHeader().setMsgType(B::MsgPresetRecall);
            frame.answerHeader().addData(answer, 6);
        } else {
            const Index index = frame.crtFlag(2) ? encoderPresetIdx()
                                                 : Index(frame.genericByte(2), (frame.genericByte(1) & 0x02) != 0, 0);
            if (d->presetStore.find(index) == d->presetStore.end()) {
                qCWarning(lcVirtualDevices) << "Recall of an empty slot" << index;
                throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource);
            }
            setActivePreset(index, Index(), false);
            updateActivePreset();
            d->liveModified = false;
        }
        return true;
    case B::MsgErasePreset:
        deletePreset(Index(frame.genericByte(2), frame.crtFlag(0), 0));
        return true;
    case B::MsgPreset: {
        const Index index(frame.genericByte(2), frame.crtFlag(0), frame.genericByte(3));
        if (frame.isRead())
            frame.answerPayload() = responsePreset(index);
        else
            setPreset(index, frame.requestPayload());
        return true;
    }
    case B::MsgEraseFlash:
        if (frame.isRead())
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        if (!frame.crtFlag(0))
            resetDevice();
        return true;
    case B::MsgLiveModePulse:
        if (!frame.hasMessageBytes(PulseMessageBytes))
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        processConnectionPulse(frame.messageData());
        return true;
    default:
        return false;
    }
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
    QVector<float> gains;
    if (!d->livePreset)
        return gains;
    for (const Zan::TreeItem *output : d->livePreset->deviceItem()->childrenByXmlTag(OutputTag)) {
        if (mockChildValue(output, MuteTag).toBool())
            gains.append(0.0f);
        else
            gains.append(float(std::exp(mockChildValue(output, GainTag).toDouble() * 0.115129255)));
    }
    return gains;
}

void BsaMockDevice::addPreset(const Zan::DPreset *preset)
{
    const QByteArray image = binaryConverter()->convertPresetToBinary(preset);
    for (int p = 0; p < LiveSlot.position; ++p) {
        const Index index(quint8(p), false, 0);
        if (d->presetStore.find(index) == d->presetStore.end()) {
            setPreset(index, image);
            return;
        }
    }
    throw Zan::Exception(QStringLiteral("No free preset slot on the virtual device."));
}

void BsaMockDevice::setPreset(Index index, const QByteArray &image)
{
    std::unique_ptr<Zan::DPreset> preset;
    try {
        preset = binaryConverter()->buildPresetFromBinary(image);
    } catch (const Zan::Exception &e) {
        qCWarning(lcVirtualDevices) << "Refusing a preset image that does not convert:" << e.what();
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    if (!preset)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    if (index != LiveSlot) {
        SlotEntry entry;
        entry.size = quint32(image.size());
        const Zan::TIAddr nameAddress{DeviceTag, NameTag};
        if (preset->hasAddress(nameAddress))
            entry.name = preset->readValue(nameAddress).toString().toLatin1().left(Zan::tPresetInfo2::NameSize);
        const Zan::TreeItem *specItem =
            preset->itemForAddressOrNull(Zan::TIAddr::fromString(QStringLiteral("/device/component-spec-mini")));
        entry.spec = Zan::deviceSpecMiniFromItem(specItem);
        entry.componentIdx = specItem ? mockChildValue(specItem, QStringLiteral("component-idx")).toInt() : 0;
        d->entries[index] = entry;
    }
    d->presetStore[index] = image;
    updatePresetList();
}

QByteArray BsaMockDevice::responsePreset(Index index) const
{
    const auto it = d->presetStore.find(index);
    return it == d->presetStore.end() ? QByteArray() : it->second;
}

void BsaMockDevice::deletePreset(Index index)
{
    if (index == LiveSlot) {
        qCWarning(lcVirtualDevices) << "Refusing to erase the live slot";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    d->presetStore.erase(index);
    d->entries.erase(index);
    updatePresetList();
}

void BsaMockDevice::resetDevice()
{
    d->presetStore.clear();
    d->entries.clear();
    if (d->livePreset) {
        Zan::DPreset empty(d->livePreset->presetDescription());
        empty.setPresetTypeId(d->livePreset->presetTypeId());
        setLivePreset(&empty);
    }
    updatePresetList();
}

void BsaMockDevice::updatePresetList()
{
    const Zan::DeviceSpecMini own = deviceSpecMini();
    QVector<Zan::tPresetInfo2> records;
    for (const auto &[index, entry] : d->entries) {
        Zan::tPresetInfo2 record;
        const bool carriesSpec = entry.spec.deviceTypeId != 0;
        const bool matches = carriesSpec && !(entry.spec != own) && entry.componentIdx == 0;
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

QByteArray BsaMockDevice::responsePresetList(bool form2, bool withLibVersion) const
{
    return mockPresetListHead(form2, withLibVersion, d->presetInfoList.listValue(), d->presetLibVersion)
           + (form2 ? d->presetInfoList.toBinary2() : d->presetInfoList.toBinary());
}

void BsaMockDevice::processPresetReorderCmd(quint32 word, QByteArray data)
{
    if (!(word & 0x08)) {
        qCWarning(lcVirtualDevices) << "Preset reordering not implemented.";
        throw Zan::MockDeviceError(Zan::DeviceError::Internal);
    }
    d->presetLibVersion = (word & 0x40) ? quint8(splitOff(data, 4).at(1)) : quint8(255);
    QVector<Zan::tPresetMappingEncoderAssignment> assignments;
    for (int at = 0; at + Zan::tPresetMappingEncoderAssignment::Size <= data.size();
         at += Zan::tPresetMappingEncoderAssignment::Size)
        assignments.append(Zan::tPresetMappingEncoderAssignment::fromBytes(data, at));
    d->encoderMap = Zan::DevicePresetMapEntry::fromAssignments(assignments);
    followEncoder();
}

void BsaMockDevice::setDeviceData(const QByteArray &data)
{
    if (data.size() < 2)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    if (quint8(data.at(0)) & 0x01) {
        setDeviceDataExtension(Ext(QVector<QByteArray>{data.mid(2)}));
    } else {
        if (data.size() < DeviceRecordMessageBytes) {
            qCWarning(lcVirtualDevices) << "Device record too short:" << data.size() << "bytes";
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        }
        qCDebug(lcVirtualDevices) << "Mock -> device data";
        d->deviceData = Zan::DeviceData(Zan::tDeviceData::fromBytes(data, 2));
    }
    updatePresetList();
    emit deviceDataChanged(this);
}

void BsaMockDevice::setDeviceDataExtension(const Ext &extension)
{
    if (hasExtensionRecord(extension, 0, Ext::TagModelIdentity)) {
        const QByteArray record = readExtensionRecord(extension, 0, Ext::TagModelIdentity, ModelIdentSize);
        qCDebug(lcVirtualDevices) << "Mock -> modelName:" << Zan::LeBytes::readLatin1Field(record, 2, 24)
                                  << "modelId:" << Zan::LeBytes::readU16(record, 26);
        replaceModelIdentBlock(d->extension, record, 0);
    }
    if (hasExtensionRecord(extension, 0, Ext::TagExtendedInputSelection)) {
        const QByteArray record =
            readExtensionRecord(extension, 0, Ext::TagExtendedInputSelection, InputSelectPlusSize);
        qCDebug(lcVirtualDevices) << "Mock input select prio 0 inputtype ->" << quint8(record.at(6));
        replaceInputSelectPlusBlock(d->extension, record, 0);
    }
}

Zan::PresetInfoList::Index BsaMockDevice::activePresetIdx_() const
{
    const Zan::PresetListSyncer *syncer = presetListSyncer();
    return syncer && syncer->activePreset() ? *syncer->activePreset() : LiveSlot;
}

void BsaMockDevice::setActivePresetIdx_(Index index)
{
    setActivePreset(index, Index(), false);
}

void BsaMockDevice::updateActivePresetIdx()
{
    followEncoder();
}

void BsaMockDevice::updateActivePreset()
{
    const QByteArray image = responsePreset(activePresetIdx_());
    std::unique_ptr<Zan::DPreset> live = binaryConverter()->buildPresetFromBinary(image);
    d->presetStore[LiveSlot] = image;
    d->livePreset = std::move(live);
}

void BsaMockDevice::setLivePreset(const Zan::DPreset *preset)
{
    d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(preset);
    updateLivePreset();
}

void BsaMockDevice::updateLivePreset()
{
    d->livePreset = binaryConverter()->buildPresetFromBinary(responsePreset(LiveSlot));
}

std::unique_ptr<Zan::DPreset> BsaMockDevice::getLivePresetClone() const
{
    return d->livePreset ? std::unique_ptr<Zan::DPreset>(d->livePreset->clone()) : nullptr;
}

std::unique_ptr<Zan::DPreset> BsaMockDevice::buildCurrentPreset() const
{
    return binaryConverter()->buildPresetFromBinary(responsePreset(activePresetIdx_()));
}

void BsaMockDevice::processLiveCmd(QByteArray data)
{
    while (data.size() >= LiveCommandBytes) {
        const Zan::tV2LiveCommandMsg record = Zan::tV2LiveCommandMsg::fromBytes(data, 0);
        data.remove(0, LiveCommandBytes);
        const Zan::TIAddr address = Zan::addressFromMsg(record);
        if (d->livePreset && d->livePreset->hasAddress(address)) {
            d->livePreset->itemForAddress(address)->setDataFromBinaryImported(qint32(record.value));
            d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(d->livePreset.get());
        } else {
            qCDebug(lcVirtualDevices) << "Ignoring cmd for addr" << address.toString();
        }
    }
}

void BsaMockDevice::processConnectionPulse(const QByteArray &data)
{
    d->liveMode->processConnectionPulse(data);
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
    for (int i = 0; i < n; ++i)
        appendFloatLe(packet, nextLevel() * gains.at(i));
    emit receivedMonitoringData(this, Zan::MonitoringData(packet), 0);
}

bool BsaMockDevice::isLiveModified() const
{
    return d->liveModified;
}

quint8 BsaMockDevice::presetLibVersion() const
{
    return d->presetLibVersion;
}

const Zan::PresetInfoList &BsaMockDevice::presetInfoList() const
{
    return d->presetInfoList;
}

void BsaMockDevice::resetLevelSequence()
{
    levelPosition = 0;
}

} // namespace Qel
