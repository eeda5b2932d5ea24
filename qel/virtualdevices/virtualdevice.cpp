#include "qel/virtualdevices/virtualdevice.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/virtualdevice_p.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/live/livecommand.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

namespace Qel {

namespace {

using Index = Zan::PresetInfoList::Index;
using Ext = Zan::DeviceDataExtension;
using B = Zan::BasicHeader;

constexpr int DeviceRecordMessageBytes = 2 + Zan::tDeviceData::Size;
constexpr int PulseMessageBytes = 5;
constexpr int LiveCommandBytes = Zan::tV2LiveCommandMsg::Size;
constexpr int ModelIdentSize = 50;

[[noreturn]] void refuse(Zan::DeviceError::ErrCode code)
{
    throw Zan::MockDeviceError(code);
}

} // namespace

VirtualDevice::VirtualDevice(std::unique_ptr<VirtualDevicePrivate> dd, const Zan::DeviceData &data,
                             const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId, QObject *parent)
    : MockDevice(repository->binaryConverter(),
                 repository->presetPreprocessor(Zan::DeviceConfigRepo::deviceTypeId(data)), parent)
    , d(std::move(dd))
{
    d->uniqueId = uniqueId;
    d->deviceData = data;
    d->liveMode = new MockLiveMode(this);
    connect(d->liveMode, &MockLiveMode::monitoringTick, this, &VirtualDevice::sendMonitoringPacket);
}

VirtualDevice::~VirtualDevice() = default;

Zan::DeviceData VirtualDevice::deviceData() const
{
    return d->deviceData;
}

Zan::DeviceDataExtension VirtualDevice::deviceDataExtension() const
{
    return d->extension;
}

Zan::DeviceUniqueId VirtualDevice::uniqueId() const
{
    return d->uniqueId;
}

void VirtualDevice::setCommandLogging(const QString &logName, bool warnWithFlagByte)
{
    d->logName = logName;
    d->warnWithFlagByte = warnWithFlagByte;
}

QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> VirtualDevice::executeCmd(const Zan::DeviceCommand &cmd)
{
    MockCommandFrame::Options options;
    options.uniqueId = d->uniqueId;
    options.permittedFlags = [this](B::MsgType type) { return supportedFlagsForMessageType(type, false); };
    options.warnWithFlagByte = d->warnWithFlagByte;
    options.logName = d->logName;
    return MockCommandFrame::answer(cmd, options, [this](MockCommandFrame &frame) { return dispatch(frame); });
}

bool VirtualDevice::dispatchShared(MockCommandFrame &frame)
{
    switch (frame.msgType()) {
    case B::MsgDeviceData:
        if (frame.isRead())
            frame.answerPayload() = mockDeviceDataAnswer(d->deviceData, d->extension);
        else
            setDeviceData(frame.messageData());
        return true;
    case B::MsgErasePreset:
        deletePreset(Index(frame.genericByte(2), frame.crtFlag(0), 0));
        return true;
    case B::MsgLiveModePulse:
        if (!frame.hasMessageBytes(PulseMessageBytes))
            refuse(Zan::DeviceError::BadRequest);
        processConnectionPulse(frame.messageData());
        return true;
    default:
        return false;
    }
}

bool VirtualDevice::dispatchCusCon(MockCommandFrame &frame)
{
    switch (frame.msgType()) {
    case B::MsgCusConDefinition:
        if (frame.isRead())
            d->cusConStore.answerDefinition(frame, d->uniqueId, *binaryConverter());
        else
            processCusConDefinition(frame.messageData(), frame.requestPayload());
        return true;
    case B::MsgCusConValue:
        processCusConCmd(frame.messageData());
        return true;
    case B::MsgEraseCusCon:
        deleteCusCon(MockCusConStore::requestId(frame.messageData()));
        return true;
    case B::MsgCusConValues: {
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

void VirtualDevice::answerPresetSlot(MockCommandFrame &frame, bool up)
{
    const Index index(frame.genericByte(2), up, frame.genericByte(3));
    if (frame.isRead())
        frame.answerPayload() = responsePreset(index);
    else
        setPreset(index, frame.requestPayload());
}

void VirtualDevice::answerRecallState(MockCommandFrame &frame) const
{
    const Index active = activePresetIdx_();
    const char answer[6] = {0, char(8 + (active.up ? 2 : 0) + (d->liveModified ? 1 : 0)), char(active.position),
                            0, char(active.bank), 0};
    frame.answerHeader().clearPayload();
    frame.answerHeader().setMsgType(B::MsgPresetRecall);
    frame.answerHeader().addData(answer, 6);
}

void VirtualDevice::setDeviceData(const QByteArray &data)
{
    if (data.size() < 2)
        refuse(Zan::DeviceError::BadRequest);
    if (quint8(data.at(0)) & 0x01) {
        setDeviceDataExtension(Ext(QVector<QByteArray>{data.mid(2)}));
    } else {
        if (data.size() < DeviceRecordMessageBytes) {
            qCWarning(lcVirtualDevices) << "Device record too short:" << data.size() << "bytes";
            refuse(Zan::DeviceError::BadRequest);
        }
        qCDebug(lcVirtualDevices) << "Mock -> device data";
        d->deviceData = Zan::DeviceData(Zan::tDeviceData::fromBytes(data, 2));
    }
    // A family's list may mark presets by whether they fit the device.
    updatePresetList();
    emit deviceDataChanged(this);
}

void VirtualDevice::adoptModelIdentity(const Ext &received)
{
    if (!hasExtensionRecord(received, 0, Ext::TagModelIdentity))
        return;
    const QByteArray record = readExtensionRecord(received, 0, Ext::TagModelIdentity, ModelIdentSize);
    qCDebug(lcVirtualDevices) << "Mock -> modelName:" << Zan::LeBytes::readLatin1Field(record, 2, 24)
                              << "modelId:" << Zan::LeBytes::readU16(record, 26);
    replaceModelIdentBlock(d->extension, record, 0);
}

// --- preset slots ------------------------------------------------------------------------------

std::unique_ptr<Zan::DPreset> VirtualDevice::decode(const QByteArray &image) const
{
    ++d->decodeCount;
    return binaryConverter()->buildPresetFromBinary(image);
}

QByteArray VirtualDevice::responsePreset(Index index) const
{
    const auto it = d->presetStore.find(index);
    return it == d->presetStore.end() ? QByteArray() : it->second;
}

void VirtualDevice::setPreset(Index index, const QByteArray &image)
{
    std::unique_ptr<Zan::DPreset> preset;
    try {
        preset = decode(image);
    } catch (const Zan::Exception &e) {
        qCWarning(lcVirtualDevices) << "Refusing a preset image that does not convert:" << e.what();
        refuse(Zan::DeviceError::BadRequest);
    }
    if (!preset)
        refuse(Zan::DeviceError::BadRequest);
    listSlot(index, *preset, image);
    d->presetStore[index] = image;
    updatePresetList();
    if (index == MockLiveSlot)
        liveSlotWritten(std::move(preset));
}

void VirtualDevice::liveSlotWritten(std::unique_ptr<Zan::DPreset>)
{
}

void VirtualDevice::addPreset(const Zan::DPreset *preset, bool userPreset)
{
    addBinaryPreset(binaryConverter()->convertPresetToBinary(preset), userPreset);
}

void VirtualDevice::addBinaryPreset(const QByteArray &image, bool userPreset)
{
    // Factory slots end below the live slot's position; user slots use every position.
    const int positions = userPreset ? 256 : MockLiveSlot.position;
    for (int p = 0; p < positions; ++p) {
        const Index index(quint8(p), userPreset, 0);
        if (d->presetStore.find(index) == d->presetStore.end()) {
            setPreset(index, image);
            return;
        }
    }
    throw Zan::Exception(QStringLiteral("No free preset slot on the virtual device."));
}

void VirtualDevice::deletePreset(Index index)
{
    if (index == MockLiveSlot) {
        qCWarning(lcVirtualDevices) << "Refusing to erase the live slot";
        refuse(Zan::DeviceError::BadRequest);
    }
    eraseSlots([&index](const Index &slot) { return slot == index; });
    updatePresetList();
}

void VirtualDevice::eraseSlots(const std::function<bool(const Index &)> &which)
{
    eraseMockSlots(d->presetStore, which);
    unlistSlots(which);
}

void VirtualDevice::resetDevice()
{
    eraseSlots([](const Index &) { return true; });
    d->cusConStore.clear();
    resetLivePreset();
    updatePresetList();
}

void VirtualDevice::checkRecallable(Index index) const
{
    if (d->presetStore.find(index) == d->presetStore.end()) {
        qCWarning(lcVirtualDevices) << "Recall of an empty slot" << index;
        refuse(Zan::DeviceError::UnknownResource);
    }
}

Index VirtualDevice::activePresetIdx_() const
{
    const Zan::PresetListSyncer *syncer = presetListSyncer();
    return syncer && syncer->activePreset() ? *syncer->activePreset() : MockLiveSlot;
}

const Zan::PresetInfoList &VirtualDevice::presetInfoList() const
{
    return d->presetInfoList;
}

int VirtualDevice::presetDecodeCount() const
{
    return d->decodeCount;
}

int VirtualDevice::presetEncodeCount() const
{
    return d->encodeCount;
}

// --- the live preset ---------------------------------------------------------------------------

void VirtualDevice::playImage(const QByteArray &image, std::unique_ptr<Zan::DPreset> live)
{
    d->presetStore[MockLiveSlot] = image;
    d->livePreset = std::move(live);
    updateResourceState();
}

void VirtualDevice::storeLivePreset()
{
    ++d->encodeCount;
    d->presetStore[MockLiveSlot] = binaryConverter()->convertPresetToBinary(d->livePreset.get());
}

void VirtualDevice::setLivePreset(const Zan::DPreset *preset)
{
    ++d->encodeCount;
    d->presetStore[MockLiveSlot] = binaryConverter()->convertPresetToBinary(preset);
    updateLivePreset();
    updateResourceState();
}

void VirtualDevice::resetLivePreset()
{
    qCDebug(lcVirtualDevices) << "Resetting live preset...";
    if (!d->livePreset)
        return;
    Zan::DPreset empty(d->livePreset->presetDescription());
    empty.setPresetTypeId(d->livePreset->presetTypeId());
    setLivePreset(&empty);
}

void VirtualDevice::updateLivePreset()
{
    d->livePreset = decode(responsePreset(MockLiveSlot));
}

std::unique_ptr<Zan::DPreset> VirtualDevice::getLivePresetClone() const
{
    return d->livePreset ? std::unique_ptr<Zan::DPreset>(d->livePreset->clone()) : nullptr;
}

bool VirtualDevice::isLiveModified() const
{
    return d->liveModified;
}

void VirtualDevice::processLiveCmd(QByteArray data)
{
    while (data.size() >= LiveCommandBytes) {
        const Zan::tV2LiveCommandMsg record = Zan::tV2LiveCommandMsg::fromBytes(data, 0);
        data.remove(0, LiveCommandBytes);
        const Zan::TIAddr address = Zan::addressFromMsg(record);
        if (d->livePreset && d->livePreset->hasAddress(address)) {
            d->livePreset->itemForAddress(address)->setDataFromBinaryImported(qint32(record.value));
            storeLivePreset();
            updateResourceState();
        } else {
            qCDebug(lcVirtualDevices) << "Ignoring cmd for addr" << address.toString();
        }
    }
}

void VirtualDevice::updateResourceState()
{
}

void VirtualDevice::processConnectionPulse(const QByteArray &data)
{
    d->liveMode->processConnectionPulse(data);
}

// --- custom controllers ------------------------------------------------------------------------

const MockCusConStore &VirtualDevice::cusConStore() const
{
    return d->cusConStore;
}

void VirtualDevice::processCusConDefinition(const QByteArray &messageData, const QByteArray &payload)
{
    d->cusConStore.install(messageData, payload, d->uniqueId, *binaryConverter());
    updateResourceState();
}

QByteArray VirtualDevice::responseCusConList() const
{
    return d->cusConStore.listAnswer();
}

QByteArray VirtualDevice::responseCusConValues(const QByteArray &id) const
{
    return d->cusConStore.valuesAnswer(id, *binaryConverter());
}

void VirtualDevice::setCusConValues(const QByteArray &id, const QByteArray &data)
{
    d->cusConStore.setValues(id, data, *binaryConverter());
    updateResourceState();
}

void VirtualDevice::processCusConCmd(const QByteArray &data)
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

void VirtualDevice::deleteCusCon(const QByteArray &id)
{
    const MockCusConStore::Entry entry = d->cusConStore.take(id);
    if (d->livePreset) {
        applyCusConToPreset(entry.definition, entry.values, d->livePreset.get());
        Zan::repairRangeViolations(d->livePreset->deviceItem());
        storeLivePreset();
    }
    updateResourceState();
}

quint64 VirtualDevice::applyCusConToPreset(const Zan::CusConDefinition &, const Zan::CusConValues &,
                                           Zan::DPreset *) const
{
    return 0;
}

std::pair<std::unique_ptr<Zan::DPreset>, quint64> VirtualDevice::cusConPatch() const
{
    std::pair<std::unique_ptr<Zan::DPreset>, quint64> patched(nullptr, 0);
    if (!d->livePreset)
        return patched;
    patched.first.reset(d->livePreset->clone());
    for (const auto &[id, entry] : d->cusConStore.entries())
        patched.second |= applyCusConToPreset(entry.definition, entry.values, patched.first.get());
    return patched;
}

} // namespace Qel
