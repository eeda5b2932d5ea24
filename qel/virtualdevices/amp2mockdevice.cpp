#include "qel/virtualdevices/amp2mockdevice.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "qel/virtualdevices/mockpresetstore.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/textfield.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/monitoringdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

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
constexpr int BrandMapEntryBytes = 42;
constexpr int BrandMapKeyBytes = 10;
constexpr quint32 TotalOperatingSeconds = 152580;
constexpr int MonitoringInputs = 12;
constexpr int MonitoringOutputs = 4;
constexpr int InputTypeBytes = 8;
constexpr quint8 MissingInputType = 16;
constexpr int MaskBits = 64;

std::mt19937 &levelGenerator()
{
    static std::mt19937 generator; // default seed 5489
    return generator;
}

QByteArray initialExtensionBlock()
{
    QByteArray block = buildModelIdentBlock(QStringLiteral("Virtual Device"), DAGlobalBin::SpecVYK260K.modelId(),
                                            std::nullopt, QString());
    block += mockResourceStateRecord({1, 0, 0, 0, 0, 0, 0, 0});
    QByteArray uptime(10, '\0');
    uptime[0] = 9;
    uptime[1] = 10;
    Zan::LeBytes::writeU32(uptime, 6, TotalOperatingSeconds);
    return block + uptime;
}

// Takes n bytes off the front of data; Zan::SplitOffParseFailed when fewer are left.
QByteArray splitOff(QByteArray &data, int n)
{
    if (data.size() < n)
        throw Zan::SplitOffParseFailed(n, data.size());
    const QByteArray front = data.left(n);
    data.remove(0, n);
    return front;
}

struct FixtureRecord
{
    quint8 position;
    const char *line;
    const char *lineName;
    const char *component;
    const char *componentName;
    const char *preset;
    const char *presetName;
    quint16 lowHz;
    quint16 highHz;
    std::initializer_list<quint32> categories;
};

void appendField(QByteArray &record, const char *text, int width)
{
    QByteArray field(width, '\0');
    const QByteArray bytes = QByteArray(text).left(width);
    field.replace(0, bytes.size(), bytes);
    record += field;
}

} // namespace

struct Amp2MockDevice::Private
{
    const DCRUniversal *repository = nullptr;
    quint32 uniqueId = 0;
    bool useXoverFixture = false;
    Zan::DeviceData deviceData;
    Ext extension;
    Zan::PresetInfoList presetInfoList;
    MockPresetStore presetStore;
    MockCusConStore cusConStore;
    // The list entry of every user slot, made when its image was stored: a write decodes once.
    std::map<Index, Zan::tPresetInfo2> listEntries;
    quint8 presetLibVersion = 255;
    QByteArray pinHash;
    MockLiveMode *liveMode = nullptr;
    std::unique_ptr<Zan::DPreset> livePreset;
    bool liveModified = false;
    mutable int decodeCount = 0;
    int encodeCount = 0;

    std::unique_ptr<Zan::DPreset> decode(const Zan::BinaryConverter *converter, const QByteArray &image) const
    {
        ++decodeCount;
        return converter->buildPresetFromBinary(image);
    }
};

Amp2MockDevice::Amp2MockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                               bool useXoverFixture, QObject *parent)
    : MockDevice(repository->binaryConverter(),
                 repository->presetPreprocessor(Zan::DeviceConfigRepo::deviceTypeId(data)), parent)
    , d(std::make_unique<Private>())
{
    d->repository = repository;
    d->uniqueId = uniqueId;
    d->useXoverFixture = useXoverFixture;
    d->deviceData = data;
    d->liveMode = new MockLiveMode(this);
    d->extension = Ext(QVector<QByteArray>{initialExtensionBlock()});
    setPresetListSyncer(new Zan::PresetListSyncerAmp2(this, this));
    updatePresetList();
    connect(d->liveMode, &MockLiveMode::monitoringTick, this, &Amp2MockDevice::sendMonitoringPacket);
}

Amp2MockDevice::~Amp2MockDevice() = default;

Zan::DeviceData Amp2MockDevice::deviceData() const
{
    return d->deviceData;
}

Zan::DeviceDataExtension Amp2MockDevice::deviceDataExtension() const
{
    return d->extension;
}

quint32 Amp2MockDevice::uniqueId() const
{
    return d->uniqueId;
}

QList<int> Amp2MockDevice::supportedFlagsForMessageType(B::MsgType type, bool) const
{
    switch (type) {
    case B::MsgLiveCommand:
    case B::MsgDeviceData:
    case B::MsgErasePreset:
    case B::MsgPreset:
    case B::MsgCusConValues:
        return {0};
    case B::MsgPresetList:
        return {1, 3, 5, 6};
    case B::MsgPresetRecall:
        return {0, 3};
    case B::MsgEraseFlash:
        return {0, 1, 2};
    case B::MsgCusConValue:
        return {0, 1};
    default:
        return {};
    }
}

QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> Amp2MockDevice::executeCmd(const Zan::DeviceCommand &cmd)
{
    MockCommandFrame::Options options;
    options.uniqueId = d->uniqueId;
    options.permittedFlags = [this](B::MsgType type) { return supportedFlagsForMessageType(type, false); };
    options.logName = QStringLiteral("Amp2MockDevice received cmd:");
    return MockCommandFrame::answer(cmd, options, [this](MockCommandFrame &frame) { return dispatch(frame); });
}

bool Amp2MockDevice::dispatch(MockCommandFrame &frame)
{
    const quint32 word = frame.genericWord();
    switch (frame.msgType()) {
    case B::MsgLiveCommand:
        if (processLiveCmd(frame.messageData()))
            d->liveModified = true;
        else
            frame.answerHeader().setFlag(B::ERR, true);
        return true;
    case B::MsgDeviceData:
        if (frame.isRead())
            frame.answerPayload() = mockDeviceDataAnswer(d->deviceData, d->extension);
        else
            setDeviceData(frame.messageData());
        return true;
    case B::MsgPresetList:
        if (!frame.isRead()) {
            processPresetReorderCmd(word, frame.requestPayload());
        } else if (frame.crtFlag(1) && frame.crtFlag(5)) {
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        } else if (frame.crtFlag(1)) {
            frame.answerPayload() = responseCusConList();
        } else if (frame.crtFlag(5)) {
            frame.answerPayload() = d->useXoverFixture ? responseXoverInfoFixture() : buildXoverInfos();
        } else {
            frame.answerPayload() = responsePresetList((word >> 8) & 1, (word >> 9) & 1);
        }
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
            recall(frame);
        }
        return true;
    case B::MsgErasePreset:
        deletePreset(Index(frame.genericByte(2), frame.crtFlag(0), 0));
        return true;
    case B::MsgPreset: {
        const quint8 position = frame.genericByte(2);
        const Index index(position, frame.crtFlag(0) && position != LiveSlot.position, frame.genericByte(3));
        if (frame.isRead())
            frame.answerPayload() = responsePreset(index);
        else
            setPreset(index, frame.requestPayload());
        return true;
    }
    case B::MsgEraseFlash:
        if (frame.isRead())
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        processEraseFlashCmd(word);
        return true;
    case B::MsgLiveModePulse:
        if (!frame.hasMessageBytes(PulseMessageBytes))
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        processConnectionPulse(frame.messageData());
        return true;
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

void Amp2MockDevice::recall(MockCommandFrame &frame)
{
    const bool extended = frame.genericByte(1) & 0x08;
    Index index(frame.genericByte(2), (frame.genericByte(1) & 0x02) != 0, 0);
    if (extended) {
        if (!frame.hasMessageBytes(6))
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        index.bank = quint8(frame.messageData().at(4));
    }
    if (d->presetStore.find(index) == d->presetStore.end()) {
        qCWarning(lcVirtualDevices) << "Recall of an empty slot" << index;
        throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource);
    }
    const bool keep = frame.crtFlag(3) && d->liveModified;
    setActivePreset(index, Index(), keep);
    updateActivePreset();
    if (!frame.crtFlag(3))
        d->liveModified = false;
}

void Amp2MockDevice::updateActivePreset()
{
    const QByteArray image = responsePreset(activePresetIdx_());
    std::unique_ptr<Zan::DPreset> live = d->decode(binaryConverter(), image);
    d->presetStore[LiveSlot] = image;
    d->livePreset = std::move(live);
    updateResourceState();
}

void Amp2MockDevice::addPreset(const Zan::DPreset *preset)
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

void Amp2MockDevice::setPreset(Index index, const QByteArray &image)
{
    std::unique_ptr<Zan::DPreset> preset;
    try {
        preset = d->decode(binaryConverter(), image);
    } catch (const Zan::Exception &e) {
        qCWarning(lcVirtualDevices) << "Refusing a preset image that does not convert:" << e.what();
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    if (!preset)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    if (index.up) {
        Zan::tPresetInfo2 entry;
        entry.flags = 0x01;
        entry.bank = index.bank;
        entry.position = index.position;
        entry.dataSize = quint32(image.size());
        const Zan::TIAddr nameAddress{DeviceTag, NameTag};
        if (preset->hasAddress(nameAddress)) {
            const QByteArray name =
                preset->readValue(nameAddress).toString().toLatin1().left(Zan::tPresetInfo2::NameSize);
            std::memcpy(entry.name.data(), name.constData(), size_t(name.size()));
        }
        d->listEntries[index] = entry;
    }
    d->presetStore[index] = image;
    updatePresetList();
    if (index == LiveSlot) {
        d->livePreset = std::move(preset);
        updateResourceState();
    }
}

QByteArray Amp2MockDevice::responsePreset(Index index) const
{
    const auto it = d->presetStore.find(index);
    return it == d->presetStore.end() ? QByteArray() : it->second;
}

void Amp2MockDevice::deletePreset(Index index)
{
    if (index == LiveSlot) {
        // The live slot holds what the device plays; it is never empty.
        qCWarning(lcVirtualDevices) << "Refusing to erase the live slot";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    d->presetStore.erase(index);
    d->listEntries.erase(index);
    updatePresetList();
}

void Amp2MockDevice::resetDevice()
{
    for (auto it = d->presetStore.begin(); it != d->presetStore.end();)
        it = it->first == LiveSlot ? std::next(it) : d->presetStore.erase(it);
    d->listEntries.clear();
    d->cusConStore.clear();
    resetLivePreset();
    updatePresetList();
}

void Amp2MockDevice::updatePresetList()
{
    QVector<Zan::tPresetInfo2> entries;
    for (const auto &[index, entry] : d->listEntries)
        entries.append(entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Zan::tPresetInfo2 &a, const Zan::tPresetInfo2 &b) { return a.position < b.position; });
    Zan::PresetInfoList list;
    list.addComponent2(entries.constData(), entries.size(), -1);
    d->presetInfoList = list;
}

QByteArray Amp2MockDevice::responsePresetList(bool form2, bool withLibVersion) const
{
    return mockPresetListHead(form2, withLibVersion, d->presetInfoList.listValue(), d->presetLibVersion)
           + (form2 ? d->presetInfoList.toBinary2() : d->presetInfoList.toBinary());
}

QByteArray Amp2MockDevice::buildXoverInfos() const
{
    QByteArray answer(4, '\0');
    for (const auto &[index, image] : d->presetStore) {
        if (index.up || index == LiveSlot)
            continue;
        const std::unique_ptr<Zan::DPreset> preset = d->decode(binaryConverter(), image);
        if (preset->presetTypeId() != 4000) {
            qCDebug(lcVirtualDevices) << "Ignoring preset type" << preset->presetTypeId() << "@" << index;
            continue;
        }
        answer += Amp2::buildPresetInfoBin(preset.get(), index);
    }
    return answer;
}

QByteArray Amp2MockDevice::responseXoverInfoFixture()
{
    static const FixtureRecord records[] = {
        {0, "mock.sys1", "Mock Line", "fs1", "Small Speaker", "default", "Default", 100, 20000, {8}},
        {1, "mock.sys1", "Mock Line", "2way", "2Way Speaker", "default", "Default", 100, 20000, {4, 7}},
        {2, "mock.sys2", "Demo Line", "fs3", "Very Big Speaker", "default", "Default", 200, 18000, {8}},
        {3, "mock.sys3", "Crazy Line", "fm", "Funky Monkey", "default", "Default", 50, 20000, {3, 5, 7}},
        {4, "mock.sys3", "Crazy Line", "bb", "Bassy Bear", "default", "Default", 50, 20000, {1}},
        {5, "mock.sys3", "Crazy Line", "bb", "Bassy Bear", "ebp", "Extra Bass++", 50, 20000, {1}},
    };
    QByteArray answer(4, '\0');
    for (const FixtureRecord &r : records) {
        QByteArray record(8, '\0');
        record[1] = char(r.position);
        record[2] = char(r.categories.size());
        Zan::LeBytes::writeU16(record, 4, r.lowHz);
        Zan::LeBytes::writeU16(record, 6, r.highHz);
        appendField(record, r.line, 16);
        appendField(record, r.lineName, 24);
        appendField(record, r.component, 16);
        appendField(record, r.componentName, 24);
        appendField(record, r.preset, 16);
        appendField(record, r.presetName, 24);
        record += QByteArray(24, '\0');
        for (quint32 category : r.categories) {
            const int at = record.size();
            record.resize(at + 4);
            Zan::LeBytes::writeU32(record, at, category);
        }
        answer += record;
    }
    return answer;
}

void Amp2MockDevice::processPresetReorderCmd(quint32 word, QByteArray data)
{
    if (!(word & 0x08)) {
        qCWarning(lcVirtualDevices) << "Preset reordering not implemented.";
        throw Zan::MockDeviceError(Zan::DeviceError::Internal);
    }
    if (word & 0x40)
        d->presetLibVersion = quint8(splitOff(data, 4).at(1));
    qCDebug(lcVirtualDevices) << "Parsing brand map:";
    const QByteArray head = splitOff(data, 2);
    const int version = quint8(head.at(0));
    const int count = quint8(head.at(1));
    if (version != 1)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = splitOff(data, BrandMapEntryBytes);
        const QString key = Zan::readZeroTerminatedName(entry.constData(), BrandMapKeyBytes, true);
        const QString text = Zan::LeBytes::readLatin1Field(entry, BrandMapKeyBytes, BrandMapEntryBytes - BrandMapKeyBytes);
        qCDebug(lcVirtualDevices) << "| Entry #" << i << key << "->" << text;
    }
}

void Amp2MockDevice::processEraseFlashCmd(quint32 word)
{
    if (word & 0x01) {
        qCDebug(lcVirtualDevices) << "Erasing Factory Preset Libs...";
        d->presetLibVersion = 255;
        for (auto it = d->presetStore.begin(); it != d->presetStore.end();)
            it = (it->first.bank >> 4) == 1 ? d->presetStore.erase(it) : std::next(it);
        for (auto it = d->listEntries.begin(); it != d->listEntries.end();)
            it = (it->first.bank >> 4) == 1 ? d->listEntries.erase(it) : std::next(it);
        updatePresetList();
    } else if (word & 0x04) {
        qCDebug(lcVirtualDevices) << "Erasing CusCons...";
        d->cusConStore.clear();
        updateResourceState();
    } else if (word & 0x02) {
        resetLivePreset();
    } else {
        resetDevice();
    }
}

void Amp2MockDevice::setDeviceData(const QByteArray &data)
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
    emit deviceDataChanged(this);
}

void Amp2MockDevice::setDeviceDataExtension(const Ext &extension)
{
    if (hasExtensionRecord(extension, 0, Ext::TagModelIdentity)) {
        const QByteArray record = readExtensionRecord(extension, 0, Ext::TagModelIdentity, ModelIdentSize);
        qCDebug(lcVirtualDevices) << "Mock -> modelName:" << Zan::LeBytes::readLatin1Field(record, 2, 24)
                                  << "modelId:" << Zan::LeBytes::readU16(record, 26);
        replaceModelIdentBlock(d->extension, record, 0);
    }
    if (hasExtensionRecord(extension, 0, Ext::TagLockState)) {
        const QByteArray record = readLockStateBlock(extension, 0);
        const quint8 flags = quint8(record.at(2));
        if (flags & 0x01) {
            d->pinHash = (flags & 0x04) ? record.mid(6, 8) : QByteArray();
            d->deviceData.setGenericFlag(1, flags & 0x04);
        }
        if (flags & 0x02)
            d->deviceData.setGenericFlag(2, flags & 0x08);
        qCDebug(lcVirtualDevices).nospace() << "Mock -> setPw. flags: 0b"
                                            << QString::number(Zan::LeBytes::readU16(record, 2), 2)
                                            << " pwHash: " << d->pinHash.toHex();
    }
}

Index Amp2MockDevice::activePresetIdx_() const
{
    const Zan::PresetListSyncer *syncer = presetListSyncer();
    return syncer && syncer->activePreset() ? *syncer->activePreset() : LiveSlot;
}

void Amp2MockDevice::setActivePresetIdx_(Index index, bool keepModified)
{
    setActivePreset(index, Index(), keepModified && d->liveModified);
}

std::unique_ptr<Zan::DPreset> Amp2MockDevice::buildCurrentPreset() const
{
    return d->decode(binaryConverter(), responsePreset(activePresetIdx_()));
}

std::unique_ptr<Zan::DPreset> Amp2MockDevice::getLivePresetClone() const
{
    return d->livePreset ? std::unique_ptr<Zan::DPreset>(d->livePreset->clone()) : nullptr;
}

void Amp2MockDevice::storeLivePreset()
{
    ++d->encodeCount;
    d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(d->livePreset.get());
}

void Amp2MockDevice::setLivePreset(const Zan::DPreset *preset)
{
    ++d->encodeCount;
    d->presetStore[LiveSlot] = binaryConverter()->convertPresetToBinary(preset);
    updateLivePreset();
    updateResourceState();
}

void Amp2MockDevice::resetLivePreset()
{
    qCDebug(lcVirtualDevices) << "Resetting live preset...";
    if (!d->livePreset)
        return;
    Zan::DPreset empty(d->livePreset->presetDescription());
    empty.setPresetTypeId(d->livePreset->presetTypeId());
    setLivePreset(&empty);
}

void Amp2MockDevice::updateLivePreset()
{
    d->livePreset = d->decode(binaryConverter(), responsePreset(LiveSlot));
}

bool Amp2MockDevice::processLiveCmd(QByteArray data)
{
    // The live slot takes the live preset once per group: after the last applied command, also when
    // a later one stops the group or throws.
    bool changed = false;
    const auto storeIfChanged = [&] {
        if (changed)
            storeLivePreset();
    };
    try {
        while (data.size() >= LiveCommandBytes) {
            const Zan::tV2LiveCommandMsg record = Zan::tV2LiveCommandMsg::fromBytes(data, 0);
            data.remove(0, LiveCommandBytes);
            const Zan::TIAddr address = Zan::addressFromMsg(record);
            if (!d->livePreset || address.isEmpty()) {
                storeIfChanged();
                return false;
            }
            const Zan::TreeItemDescription *kind = d->livePreset->itemDescriptionByTag(address.last().first);
            if (kind && !kind->children().isEmpty()) {
                Zan::TreeItem *parent = d->livePreset->itemForAddress(address.parent());
                if (record.value == 1) {
                    parent->createChild(address.last().first);
                } else if (record.value == 0) {
                    parent->removeChild(parent->child(address.last().first, address.last().second));
                } else {
                    qCWarning(lcVirtualDevices) << "Unsupported value" << record.value << "for addr"
                                                << address.toString();
                    storeIfChanged();
                    return false;
                }
            } else {
                if (!d->livePreset->hasAddress(address)) {
                    qCWarning(lcVirtualDevices) << "Ignoring cmd for addr" << address.toString();
                    storeIfChanged();
                    return false;
                }
                Zan::TreeItem *item = d->livePreset->itemForAddress(address);
                if (record.carriesString()) {
                    const QByteArray text = data.left(int(qMin<quint32>(record.value, quint32(data.size()))));
                    data.remove(0, text.size());
                    const int nul = text.indexOf('\0');
                    item->setData(QString::fromLatin1(nul < 0 ? text : text.left(nul)));
                } else {
                    item->setDataFromBinaryImported(qint32(record.value));
                }
            }
            changed = true;
        }
    } catch (...) {
        storeIfChanged();
        throw;
    }
    storeIfChanged();
    updateResourceState();
    return true;
}

void Amp2MockDevice::processCusConDefinition(const QByteArray &messageData, const QByteArray &payload)
{
    d->cusConStore.install(messageData, payload, d->uniqueId, *binaryConverter());
    updateResourceState();
}

QByteArray Amp2MockDevice::responseCusConList() const
{
    return d->cusConStore.listAnswer();
}

QByteArray Amp2MockDevice::responseCusConValues(const QByteArray &id) const
{
    return d->cusConStore.valuesAnswer(id, *binaryConverter());
}

void Amp2MockDevice::setCusConValues(const QByteArray &id, const QByteArray &data)
{
    d->cusConStore.setValues(id, data, *binaryConverter());
    updateResourceState();
}

void Amp2MockDevice::processCusConCmd(const QByteArray &data)
{
    const std::optional<MockCusConStore::ControlChange> change = d->cusConStore.valueTransfer(data, *binaryConverter());
    if (change) {
        const Zan::CusConCtlDefinition &control = change->entry->definition.controls[size_t(change->position)];
        Zan::CusConValue &value = change->entry->values.ctlValues[change->position];
        const QByteArray &id = change->entry->definition.id();
        switch (control.type) {
        case Zan::CusConCtlType::Gain:
        case Zan::CusConCtlType::Delay:
        case Zan::CusConCtlType::EqParametric:
            qCDebug(lcVirtualDevices) << "Setting" << control.type << "on" << id << "@" << change->position << ":"
                                      << value.value << (value.isBypass ? "BYPASS" : "-") << "-->" << change->value
                                      << (change->bypass ? "BYPASS" : "-");
            value.value = change->value;
            value.isBypass = change->bypass;
            break;
        case Zan::CusConCtlType::Mute: {
            qCDebug(lcVirtualDevices) << "Setting absolute" << control.type << "on" << id << "@" << change->position
                                      << ":" << value.value << "-->" << change->value;
            const Zan::CusConMuteValue mute = mockMuteValue(change->value).value_or(Zan::CusConMuteValue::NotMuted);
            if (mute != Zan::CusConMuteValue::NotMuted && mute != Zan::CusConMuteValue::Muted)
                throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
            if (d->livePreset) {
                // The mute lives in the outputs of the live preset, not in the controller's values.
                try {
                    for (const Zan::CusConConnection &connection : control.connections) {
                        const QMap<int, Zan::TIAddr> outputs =
                            Amp2::outputMapForLogicalChannel(d->livePreset.get(), connection.address);
                        for (const Zan::TIAddr &output : outputs)
                            d->livePreset->itemForAddress(output)->setChildData(MuteTag,
                                                                                mute == Zan::CusConMuteValue::Muted);
                    }
                } catch (...) {
                    storeLivePreset();
                    throw;
                }
                storeLivePreset();
            }
            break;
        }
        default:
            qCWarning(lcVirtualDevices) << "FAIL: unsupported ctlCategory";
            throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource);
        }
    }
    updateResourceState();
}

void Amp2MockDevice::deleteCusCon(const QByteArray &id)
{
    const MockCusConStore::Entry entry = d->cusConStore.take(id);
    if (d->livePreset) {
        applyCusConToPreset(entry.definition, entry.values, d->livePreset.get());
        Zan::repairRangeViolations(d->livePreset->deviceItem());
        storeLivePreset();
    }
    updateResourceState();
}

quint64 Amp2MockDevice::applyCusConToPreset(const Zan::CusConDefinition &definition,
                                            const Zan::CusConValues &values, Zan::DPreset *preset) const
{
    quint64 mask = 0;
    if (values.isBypass)
        return mask;
    const int n = qMin(values.ctlValues.size(), int(definition.controls.size()));
    for (int i = 0; i < n; ++i) {
        const Zan::CusConValue &value = values.ctlValues.at(i);
        const Zan::CusConCtlDefinition &control = definition.controls[size_t(i)];
        if (value.isBypass || control.type == Zan::CusConCtlType::Mute
            || control.type == Zan::CusConCtlType::LevelMeter)
            continue;
        for (const Zan::CusConConnection &connection : control.connections) {
            if (!preset->hasAddress(connection.address))
                continue;
            Zan::TreeItem *item = preset->itemForAddress(connection.address);
            switch (control.type) {
            case Zan::CusConCtlType::EqParametric:
                for (int band = 0; band < control.defaultValueEq.nBands(); ++band) {
                    if (!item->mayAdd(EqTag)) {
                        const int index = connection.address.last().second;
                        if (index >= 0 && index < MaskBits)
                            mask |= quint64(1) << index;
                        break;
                    }
                    item->createChild(EqTag);
                }
                break;
            case Zan::CusConCtlType::Delay:
                mockAddToChild(item, Delay192Tag, value.value.toInt());
                break;
            case Zan::CusConCtlType::Gain:
                mockApplyGainOffset(item, value.value.value<QPair<bool, double>>());
                break;
            default:
                qCWarning(lcVirtualDevices) << "Unrecognized CusConCtlType" << control.type;
                break;
            }
        }
    }
    return mask;
}

std::pair<std::unique_ptr<Zan::DPreset>, quint64> Amp2MockDevice::buildCusConPatchedPreset() const
{
    std::pair<std::unique_ptr<Zan::DPreset>, quint64> patched(nullptr, 0);
    if (!d->livePreset)
        return patched;
    patched.first.reset(d->livePreset->clone());
    for (const auto &[id, entry] : d->cusConStore.entries())
        patched.second |= applyCusConToPreset(entry.definition, entry.values, patched.first.get());
    return patched;
}

const MockCusConStore &Amp2MockDevice::cusConStore() const
{
    return d->cusConStore;
}

void Amp2MockDevice::processConnectionPulse(const QByteArray &data)
{
    d->liveMode->processConnectionPulse(data);
}

void Amp2MockDevice::sendMonitoringPacket()
{
    if (!isOnline())
        return;
    std::array<float, MonitoringInputs + MonitoringOutputs> levels{};
    for (float &level : levels) {
        const double u = double(levelGenerator()());
        level = float(0.9 * -std::log(1.0 - u / 4294967296.0) / 4.0);
    }
    quint32 signalMask = 0;
    quint32 clipMask = 0;
    for (int i = 0; i < MonitoringInputs; ++i) {
        if (std::fabs(levels[size_t(i)]) > 0.00001f)
            signalMask |= 1u << i;
        if (levels[size_t(i)] > 0.99f)
            clipMask |= 1u << i;
    }

    QByteArray packet = QByteArray::fromHex("010c0402" "0720" "0614");
    QByteArray status(32, '\0');
    Zan::LeBytes::writeU32(status, 0, 7);
    for (int i = 0; i < 2; ++i)
        Zan::LeBytes::writeU16(status, 4 + 2 * i, 4500);
    for (int i = 0; i < 4; ++i)
        Zan::LeBytes::writeU16(status, 8 + 2 * i, 224);
    for (int i = 0; i < 4; ++i)
        status[16 + i] = char(42);
    packet += status;
    QByteArray summary(20, '\0');
    Zan::LeBytes::writeU32(summary, 0, signalMask);
    Zan::LeBytes::writeU32(summary, 4, clipMask);
    const QList<Zan::TreeItem *> inputs =
        d->livePreset ? d->livePreset->deviceItem()->childrenByXmlTag(InputTag) : QList<Zan::TreeItem *>();
    for (int i = 0; i < InputTypeBytes; ++i)
        summary[8 + i] = char(i < inputs.size() ? quint8(mockChildValue(inputs.at(i), InputTypeTag).toInt())
                                                : MissingInputType);
    packet += summary;
    for (float level : levels)
        appendFloatLe(packet, level);
    emit receivedMonitoringData(this, Zan::MonitoringData(packet), 0);
}

void Amp2MockDevice::updateResourceState()
{
    const auto [patched, controllerMask] = buildCusConPatchedPreset();
    if (!patched)
        return;
    const QList<Zan::TreeItem *> inputs = patched->deviceItem()->childrenByXmlTag(InputTag);
    const std::array<quint64, 8> sets = {
        mockItemBitSet(inputs, [](const Zan::TreeItem *) { return true; }),
        mockItemBitSet(inputs, [](const Zan::TreeItem *i) { return mockChildOutOfRange(i, GainTag); }),
        mockItemBitSet(inputs, [](const Zan::TreeItem *i) { return mockChildOutOfRange(i, Delay192Tag); }),
        controllerMask,
        0,
        0,
        0,
        0,
    };
    replaceResourceStateBlock(d->extension, mockResourceStateRecord(sets), 0);
    emit deviceDataChanged(this);
}

bool Amp2MockDevice::isLiveModified() const
{
    return d->liveModified;
}

quint8 Amp2MockDevice::presetLibVersion() const
{
    return d->presetLibVersion;
}

QByteArray Amp2MockDevice::pinHash() const
{
    return d->pinHash;
}

const Zan::PresetInfoList &Amp2MockDevice::presetInfoList() const
{
    return d->presetInfoList;
}

int Amp2MockDevice::presetDecodeCount() const
{
    return d->decodeCount;
}

int Amp2MockDevice::presetEncodeCount() const
{
    return d->encodeCount;
}

void Amp2MockDevice::resetMonitoringGenerator()
{
    levelGenerator().seed(std::mt19937::default_seed);
}

} // namespace Qel
