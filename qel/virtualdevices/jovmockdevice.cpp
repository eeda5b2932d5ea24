#include "qel/virtualdevices/jovmockdevice.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/mockpresetstore.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/pup.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/live/livecommand.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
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
using namespace Zan::Tags;

// Position 255, factory, bank 0 (Zan::PresetInfoList::ActiveIndex, spelled out: its initialisation may come later).
const Index LiveSlot(255, false, 0);

constexpr std::array<float, 23> MonitoringLevelTable = {0.02f, 0.05f, 0.1f,  0.04f,  0.2f,  0.03f, 0.5f,  0.45f,
                                                        0.006f, 0.7f, 0.09f, 1.5f,   0.6f,  0.1f,  0.8f,  0.07f,
                                                        0.05f, 0.15f, 0.015f, 0.02f, 0.003f, 0.002f, 0.014f};
int monitoringTableIndex = 0;

constexpr int MonitoringInputs = 4;
constexpr int MonitoringOutputs = 6;
constexpr int DeviceRecordMessageBytes = 2 + Zan::tDeviceData::Size;
constexpr int PulseMessageBytes = 5;
constexpr int LiveCommandBytes = Zan::tV2LiveCommandMsg::Size;
constexpr int ModelIdentSize = 50;
constexpr int IdentitySize = 18;

QByteArray initialExtensionBlock()
{
    QByteArray block = QByteArray::fromHex("01040000") + QByteArray::fromHex("030620030000");
    block += buildModelIdentBlock(QStringLiteral("Virtual Device"), 0xFFFF, quint16(42), QString());
    return block + mockResourceStateRecord({15, 0, 0, 0, 15, 0, 0, 0}); // inputs and outputs 0-3 controllable
}

} // namespace

struct JovMockDevice::Private
{
    const DCRUniversal *repository = nullptr;
    quint32 uniqueId = 0;
    Index activeIndex = LiveSlot;
    Index baseIndex = LiveSlot;
    Zan::DeviceData deviceData;
    Ext extension;
    Zan::PresetInfoList presetInfoList;
    MockPresetStore presetStore;
    MockCusConStore cusConStore;
    // The list entry of every listed slot, made when its image was stored, so a write decodes once.
    std::map<Index, Zan::tPresetInfo> listEntries;
    MockLiveMode *liveMode = nullptr;
    std::unique_ptr<Zan::DPreset> livePreset;
    bool liveModified = false;
    mutable int decodeCount = 0;
};

JovMockDevice::JovMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                             QObject *parent)
    : MockDevice(repository->binaryConverter(),
                 repository->presetPreprocessor(Zan::DeviceConfigRepo::deviceTypeId(data)), parent)
    , d(std::make_unique<Private>())
{
    d->repository = repository;
    d->uniqueId = uniqueId;
    d->deviceData = data;
    d->extension = Ext(QVector<QByteArray>{initialExtensionBlock()});
    updatePresetList();
    d->liveMode = new MockLiveMode(this);
    connect(d->liveMode, &MockLiveMode::monitoringTick, this, &JovMockDevice::sendMonitoringPacket);
    setPresetListSyncer(new Zan::PresetListSyncerUserBase(this, this));
}

JovMockDevice::~JovMockDevice() = default;

Zan::DeviceData JovMockDevice::deviceData() const
{
    return d->deviceData;
}

Zan::DeviceDataExtension JovMockDevice::deviceDataExtension() const
{
    return d->extension;
}

quint32 JovMockDevice::uniqueId() const
{
    return d->uniqueId;
}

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

QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> JovMockDevice::executeCmd(const Zan::DeviceCommand &cmd)
{
    MockCommandFrame::Options options;
    options.uniqueId = d->uniqueId;
    options.permittedFlags = [this](Zan::BasicHeader::MsgType type) { return supportedFlagsForMessageType(type, false); };
    options.warnWithFlagByte = false;
    return MockCommandFrame::answer(cmd, options, [this](MockCommandFrame &frame) { return dispatch(frame); });
}

bool JovMockDevice::dispatch(MockCommandFrame &frame)
{
    switch (frame.msgType()) {
    case Zan::BasicHeader::MsgLiveCommand:
        processLiveCmd(frame.messageData());
        d->liveModified = true;
        setActivePreset(d->activeIndex, d->baseIndex, true);
        return true;
    case Zan::BasicHeader::MsgDeviceData:
        if (frame.isRead())
            frame.answerPayload() = responseDeviceData();
        else
            setDeviceData(frame.messageData());
        return true;
    case Zan::BasicHeader::MsgPresetList:
        if (!frame.isRead()) {
            qCWarning(lcVirtualDevices) << "Preset reordering not implemented.";
            frame.answerHeader().setFlag(Zan::BasicHeader::ERR, true);
        } else if (frame.crtFlag(1)) {
            frame.answerPayload() = responseCusConList();
        } else {
            frame.answerPayload() = responsePresetList();
        }
        return true;
    case Zan::BasicHeader::MsgPresetRecall:
        if (frame.isRead()) {
            const quint8 flags = quint8((d->liveModified ? 0x01 : 0) | (d->activeIndex.up ? 0x02 : 0) | 0x04);
            const char answer[4] = {0, char(flags), char(d->activeIndex.position), char(d->baseIndex.position)};
            frame.answerHeader().clearPayload();
            frame.answerHeader().setMsgType(Zan::BasicHeader::MsgPresetRecall);
            frame.answerHeader().addData(answer, 4);
        } else {
            const Index previous = d->activeIndex;
            d->activeIndex = Index(frame.genericByte(2), (frame.genericByte(1) & 0x02) != 0, 0);
            try {
                updateActivePreset();
            } catch (...) {
                d->activeIndex = previous;
                throw;
            }
            d->liveModified = false;
            setActivePreset(d->activeIndex, d->baseIndex, false);
        }
        return true;
    case Zan::BasicHeader::MsgErasePreset:
        deletePreset(Index(frame.genericByte(2), frame.crtFlag(0), 0));
        return true;
    case Zan::BasicHeader::MsgPreset: {
        const quint8 position = frame.genericByte(2);
        const Index index(position, position != LiveSlot.position && frame.crtFlag(0), frame.genericByte(3));
        if (frame.isRead())
            frame.answerPayload() = responsePreset(index);
        else
            setPreset(index, frame.requestPayload());
        return true;
    }
    case Zan::BasicHeader::MsgEraseFlash:
        resetDevice();
        return true;
    case Zan::BasicHeader::MsgLiveModePulse:
        if (!frame.hasMessageBytes(PulseMessageBytes))
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        processConnectionPulse(frame.messageData());
        return true;
    case Zan::BasicHeader::MsgCusConDefinition:
        if (frame.isRead())
            d->cusConStore.answerDefinition(frame, d->uniqueId, *binaryConverter());
        else
            processControllerDefinition(frame.messageData(), frame.requestPayload());
        return true;
    case Zan::BasicHeader::MsgCusConValue:
        processCusConCmd(frame.messageData());
        return true;
    case Zan::BasicHeader::MsgEraseCusCon:
        deleteCusCon(MockCusConStore::requestId(frame.messageData()));
        return true;
    case Zan::BasicHeader::MsgCusConValues: {
        const QByteArray id = MockCusConStore::requestId(frame.messageData());
        if (frame.isRead())
            frame.answerPayload() = responseCusConValues(id);
        else
            setCusConValues(id, frame.requestPayload());
        return true;
    }
    default:
        return false;
    }
}

QByteArray JovMockDevice::responseDeviceData() const
{
    return mockDeviceDataAnswer(d->deviceData, d->extension);
}

void JovMockDevice::setDeviceData(const QByteArray &data)
{
    if (data.size() < 2)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    if (!(quint8(data.at(0)) & 0x01)) {
        if (data.size() < DeviceRecordMessageBytes) {
            qCWarning(lcVirtualDevices) << "Device record too short:" << data.size() << "bytes";
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        }
        qCDebug(lcVirtualDevices) << "Mock -> device data";
        d->deviceData = Zan::DeviceData(Zan::tDeviceData::fromBytes(data, 2));
        emit deviceDataChanged(this);
        return;
    }

    const Ext received(QVector<QByteArray>{data.mid(2)});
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
        record.replace(28, carriesSerial ? 2 : 4, current.mid(28, carriesSerial ? 2 : 4));
        replaceModelIdentBlock(d->extension, record, 0);
    }
    if (hasExtensionRecord(received, 0, Ext::TagVendorData)) {
        const QByteArray record = readExtensionRecord(received, 0, Ext::TagVendorData, IdentitySize);
        Zan::tDeviceData &own = d->deviceData.data();
        own.hardwareFeatures = Zan::LeBytes::readU32(record, 2);
        own.typeId = Zan::LeBytes::readU16(record, 6);
        own.serial = Zan::LeBytes::readU16(record, 8);
        own.vendorId = Zan::VendorId(Zan::LeBytes::readU8(record, 10));
        qCDebug(lcVirtualDevices).nospace()
            << "Mock -> vendorId: 0x" << QString::number(quint8(own.vendorId), 16)
            << " hwFeatures: " << QString::number(own.hardwareFeatures, 2) << " deviceTypeId: 0x"
            << QString::number(own.typeId, 16) << " serial: " << own.serial;
    }
    emit deviceDataChanged(this);
}

QByteArray JovMockDevice::responsePresetList() const
{
    return QByteArray::fromHex("0000ff00") + d->presetInfoList.toBinary();
}

QByteArray JovMockDevice::responsePreset(Index index) const
{
    const auto it = d->presetStore.find(index);
    return it == d->presetStore.end() ? QByteArray() : it->second;
}

void JovMockDevice::setPreset(Index index, const QByteArray &image)
{
    std::unique_ptr<Zan::DPreset> preset;
    try {
        ++d->decodeCount;
        preset = binaryConverter()->buildPresetFromBinary(image);
    } catch (const Zan::Exception &e) {
        qCWarning(lcVirtualDevices) << "Refusing a preset image that does not convert:" << e.what();
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    if (!preset)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);

    if (index != LiveSlot && index.bank == 0) {
        Zan::tPresetInfo entry;
        entry.position = index.position;
        entry.userFlags = index.up ? 1 : 0;
        const Zan::TIAddr baseAddress{DeviceTag, BaseTag, PresetIdxTag};
        if (preset->hasAddress(baseAddress)) {
            bool ok = false;
            const uint base = preset->readValue(baseAddress).toUInt(&ok);
            entry.basePosition = ok ? quint8(base) : 0;
        }
        const Zan::TIAddr nameAddress{DeviceTag, NameTag};
        if (preset->hasAddress(nameAddress)) {
            const QByteArray name = preset->readValue(nameAddress).toString().toLatin1().left(Zan::tPresetInfo::NameSize);
            std::memcpy(entry.name.data(), name.constData(), size_t(name.size()));
        }
        d->listEntries[index] = entry;
    }
    d->presetStore[index] = image;
    updatePresetList();
}

void JovMockDevice::addPreset(const Zan::DPreset *preset, bool userPreset)
{
    addBinaryPreset(binaryConverter()->convertPresetToBinary(preset), userPreset);
}

void JovMockDevice::addBinaryPreset(const QByteArray &image, bool userPreset)
{
    // Factory slots end below the live slot's position; user slots use every position.
    const int positions = userPreset ? 256 : LiveSlot.position;
    for (int p = 0; p < positions; ++p) {
        const Index index(quint8(p), userPreset, 0);
        if (d->presetStore.find(index) == d->presetStore.end()) {
            setPreset(index, image);
            return;
        }
    }
    throw Zan::Exception(QStringLiteral("No free preset slot on the virtual device."));
}

void JovMockDevice::deletePreset(Index index)
{
    if (index == LiveSlot) {
        // The live slot holds what the device plays; it is never empty.
        qCWarning(lcVirtualDevices) << "Refusing to erase the live slot";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    if (index.up && index == d->activeIndex) {
        d->activeIndex = Pup::basePresetIndex(buildCurrentPreset().get());
        d->liveModified = true;
    }
    d->presetStore.erase(index);
    d->listEntries.erase(index);
    updatePresetList();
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
    const auto stored = [this](const Index &index) {
        const auto it = d->presetStore.find(index);
        if (it == d->presetStore.end()) {
            qCWarning(lcVirtualDevices) << "Recall of an empty slot" << index;
            throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource);
        }
        return it->second;
    };
    QByteArray liveImage;
    Index base = d->activeIndex;
    if (d->activeIndex.up) {
        ++d->decodeCount;
        const std::unique_ptr<Zan::DPreset> user = binaryConverter()->buildPresetFromBinary(stored(d->activeIndex));
        base = Pup::basePresetIndex(user.get());
        ++d->decodeCount;
        const std::unique_ptr<Zan::DPreset> basePreset = binaryConverter()->buildPresetFromBinary(stored(base));
        qCDebug(lcVirtualDevices) << "Updating base preset" << basePreset->readValue(Zan::TIAddr{DeviceTag, NameTag})
                                  << "with user preset" << user->readValue(Zan::TIAddr{DeviceTag, NameTag});
        Pup::applyToBasePreset(user.get(), basePreset.get());
        liveImage = binaryConverter()->convertPresetToBinary(basePreset.get());
    } else {
        liveImage = stored(d->activeIndex);
    }
    ++d->decodeCount;
    std::unique_ptr<Zan::DPreset> live = binaryConverter()->buildPresetFromBinary(liveImage);
    d->baseIndex = base;
    d->presetStore[LiveSlot] = liveImage;
    d->livePreset = std::move(live);
    updateResourceState();
}

void JovMockDevice::updateActivePresetIdx()
{
    setActivePreset(d->activeIndex, d->baseIndex, d->liveModified);
}

void JovMockDevice::setLivePreset(const Zan::DPreset *preset)
{
    const QByteArray image = binaryConverter()->convertPresetToBinary(preset);
    d->presetStore[LiveSlot] = image;
    updateLivePreset();
    updateResourceState();
}

void JovMockDevice::updateLivePreset()
{
    ++d->decodeCount;
    d->livePreset = binaryConverter()->buildPresetFromBinary(responsePreset(LiveSlot));
}

std::unique_ptr<Zan::DPreset> JovMockDevice::getLivePresetClone() const
{
    return d->livePreset ? std::unique_ptr<Zan::DPreset>(d->livePreset->clone()) : nullptr;
}

std::unique_ptr<Zan::DPreset> JovMockDevice::buildCurrentPreset() const
{
    ++d->decodeCount;
    return binaryConverter()->buildPresetFromBinary(responsePreset(d->activeIndex));
}

void JovMockDevice::resetDevice()
{
    d->presetStore.clear();
    d->cusConStore.clear();
    d->listEntries.clear();
    if (d->livePreset) {
        Zan::DPreset empty(d->livePreset->presetDescription());
        empty.setPresetTypeId(d->livePreset->presetTypeId());
        setLivePreset(&empty);
    }
    updatePresetList();
}

void JovMockDevice::processControllerDefinition(const QByteArray &messageData, const QByteArray &payload)
{
    d->cusConStore.install(messageData, payload, d->uniqueId, *binaryConverter());
    updateResourceState();
}

QByteArray JovMockDevice::responseCusConList() const
{
    return d->cusConStore.listAnswer();
}

QByteArray JovMockDevice::responseCusConValues(const QByteArray &id) const
{
    return d->cusConStore.valuesAnswer(id, *binaryConverter());
}

void JovMockDevice::setCusConValues(const QByteArray &id, const QByteArray &data)
{
    d->cusConStore.setValues(id, data, *binaryConverter());
    updateResourceState();
}

void JovMockDevice::processCusConCmd(const QByteArray &data)
{
    const std::optional<MockCusConStore::ControlChange> change = d->cusConStore.valueTransfer(data, *binaryConverter());
    if (change) {
        Zan::CusConValue &value = change->entry->values.ctlValues[change->position];
        qCDebug(lcVirtualDevices) << "Setting ctl-type" << value.type << "on" << change->entry->definition.id() << "@"
                                  << change->position << "from value" << value.value << "to" << change->value;
        value.value = change->value;
        value.isBypass = change->bypass;
    }
    updateResourceState();
}

void JovMockDevice::deleteCusCon(const QByteArray &id)
{
    const MockCusConStore::Entry entry = d->cusConStore.take(id);
    if (d->livePreset) {
        applyCusConToPreset(entry.definition, entry.values, d->livePreset.get());
        Zan::repairRangeViolations(d->livePreset->deviceItem());
        d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(d->livePreset.get());
    }
    updateResourceState();
}

void JovMockDevice::applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                        Zan::DPreset *preset) const
{
    if (values.isBypass)
        return;
    const int n = qMin(values.ctlValues.size(), int(definition.controls.size()));
    for (int i = 0; i < n; ++i) {
        const Zan::CusConValue &value = values.ctlValues.at(i);
        const Zan::CusConCtlDefinition &control = definition.controls[size_t(i)];
        if (value.isBypass || control.type == Zan::CusConCtlType::LevelMeter)
            continue;
        for (const Zan::CusConConnection &connection : control.connections) {
            if (!preset->hasAddress(connection.address))
                continue;
            Zan::TreeItem *item = preset->itemForAddress(connection.address);
            switch (control.type) {
            case Zan::CusConCtlType::Gain:
                mockApplyGainOffset(item, value.value.value<QPair<bool, double>>());
                break;
            case Zan::CusConCtlType::Delay: {
                // Controllers count delay at 192 kHz, the module at 48 kHz.
                const int samples = value.value.toInt() / 4;
                mockAddToChild(item, DelayTag, samples);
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
        }
    }
}

std::unique_ptr<Zan::DPreset> JovMockDevice::buildCusConPatchedPreset() const
{
    if (!d->livePreset)
        return nullptr;
    std::unique_ptr<Zan::DPreset> patched(d->livePreset->clone());
    for (const auto &[id, entry] : d->cusConStore.entries())
        applyCusConToPreset(entry.definition, entry.values, patched.get());
    return patched;
}

const MockCusConStore &JovMockDevice::cusConStore() const
{
    return d->cusConStore;
}

void JovMockDevice::processLiveCmd(QByteArray data)
{
    while (data.size() >= LiveCommandBytes) {
        const Zan::tV2LiveCommandMsg record = Zan::tV2LiveCommandMsg::fromBytes(data, 0);
        data.remove(0, LiveCommandBytes);
        const Zan::TIAddr address = Zan::addressFromMsg(record);
        if (d->livePreset && d->livePreset->hasAddress(address)) {
            d->livePreset->itemForAddress(address)->setDataFromBinaryImported(qint32(record.value));
            d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(d->livePreset.get());
            updateResourceState();
        } else {
            qCDebug(lcVirtualDevices) << "Ignoring cmd for addr" << address.toString();
        }
    }
}

void JovMockDevice::processConnectionPulse(const QByteArray &data)
{
    d->liveMode->processConnectionPulse(data);
}

void JovMockDevice::sendMonitoringPacket()
{
    if (!isOnline())
        return;
    const int n = int(MonitoringLevelTable.size());
    std::array<float, MonitoringInputs + MonitoringOutputs> levels{};
    for (int i = 0; i < int(levels.size()); ++i)
        levels[size_t(i)] = MonitoringLevelTable[size_t((monitoringTableIndex + 1 + i) % n)];
    monitoringTableIndex = (monitoringTableIndex + int(levels.size())) % n;
    const QVector<float> gains = outputGains();
    for (int j = 0; j < MonitoringOutputs && j < gains.size(); ++j)
        levels[size_t(MonitoringInputs + j)] *= gains.at(j);

    QByteArray packet = QByteArray::fromHex("01040602" "0104" "0408");
    packet += QByteArray(12, '\0'); // the two extension blocks
    for (float level : levels)
        appendFloatLe(packet, level);
    for (int j = 0; j < MonitoringOutputs; ++j) {
        const float level = levels[size_t(MonitoringInputs + j)];
        appendFloatLe(packet, level > 1.0f ? 1.0f / level : 1.0f);
        appendFloatLe(packet, 1.0f);
        packet.append(char(quint8(int(level * 50.0f + 100.0f) & 0xFF)));
        packet.append(QByteArray(3, '\0'));
    }
    emit receivedMonitoringData(this, Zan::MonitoringData(packet), 0);
}

QVector<float> JovMockDevice::outputGains() const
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

void JovMockDevice::updateResourceState()
{
    const std::unique_ptr<Zan::DPreset> patched = buildCusConPatchedPreset();
    if (!patched)
        return;
    const QList<Zan::TreeItem *> inputs = patched->deviceItem()->childrenByXmlTag(InputTag);
    const QList<Zan::TreeItem *> outputs = patched->deviceItem()->childrenByXmlTag(OutputTag);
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

bool JovMockDevice::isLiveModified() const
{
    return d->liveModified;
}

const Zan::PresetInfoList &JovMockDevice::presetInfoList() const
{
    return d->presetInfoList;
}

int JovMockDevice::presetDecodeCount() const
{
    return d->decodeCount;
}

void JovMockDevice::resetMonitoringTableIndex()
{
    monitoringTableIndex = 0;
}

} // namespace Qel
