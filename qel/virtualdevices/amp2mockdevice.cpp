#include "qel/virtualdevices/amp2mockdevice.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/virtualdevice_p.h"
#include "qel/logging.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/textfield.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/live/livecommand.h"
#include "zan/preset/dpreset.h"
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

const Index &LiveSlot = MockLiveSlot;
constexpr int LiveCommandBytes = Zan::tV2LiveCommandMsg::Size;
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

} // namespace

struct Amp2MockDevice::Private : Version2MockDevicePrivate
{
    bool useXoverFixture = false;
    // The list entry of every user slot, made when its image was stored: a write decodes once.
    std::map<Index, Zan::tPresetInfo2> listEntries;
    QByteArray pinHash;
};

Amp2MockDevice::Amp2MockDevice(const Zan::DeviceData &data, const DCRUniversal *repository,
                               Zan::DeviceUniqueId uniqueId, bool useXoverFixture, QObject *parent)
    : Version2MockDevice(std::make_unique<Private>(), data, repository, uniqueId, parent)
    , d(static_cast<Private *>(d_func()))
{
    d->useXoverFixture = useXoverFixture;
    d->extension = Ext(QVector<QByteArray>{initialExtensionBlock()});
    setCommandLogging(QStringLiteral("Amp2MockDevice received cmd:"), true);
    setPresetListSyncer(new Zan::PresetListSyncerAmp2(this, this));
    updatePresetList();
}

Amp2MockDevice::~Amp2MockDevice() = default;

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
        if (frame.isRead())
            answerRecallState(frame);
        else
            recall(frame);
        return true;
    case B::MsgPreset:
        answerPresetSlot(frame, frame.crtFlag(0) && frame.genericByte(2) != LiveSlot.position);
        return true;
    case B::MsgEraseFlash:
        if (frame.isRead())
            throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
        processEraseFlashCmd(word);
        return true;
    default:
        return dispatchShared(frame) || dispatchCusCon(frame);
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
    checkRecallable(index);
    const bool keep = frame.crtFlag(3) && d->liveModified;
    setActivePreset(index, Index(), keep);
    updateActivePreset();
    if (!frame.crtFlag(3))
        d->liveModified = false;
}

void Amp2MockDevice::listSlot(Index index, const Zan::DPreset &preset, const QByteArray &image)
{
    if (!index.up)
        return;
    Zan::tPresetInfo2 entry;
    entry.flags = 0x01;
    entry.bank = index.bank;
    entry.position = index.position;
    entry.dataSize = quint32(image.size());
    const QByteArray name = mockPresetName(preset, Zan::tPresetInfo2::NameSize);
    std::memcpy(entry.name.data(), name.constData(), size_t(name.size()));
    d->listEntries[index] = entry;
}

void Amp2MockDevice::unlistSlots(const std::function<bool(const Index &)> &which)
{
    eraseMockSlots(d->listEntries, which);
}

void Amp2MockDevice::liveSlotWritten(std::unique_ptr<Zan::DPreset> preset)
{
    d->livePreset = std::move(preset);
    updateResourceState();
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

QByteArray Amp2MockDevice::buildXoverInfos() const
{
    QByteArray answer(4, '\0');
    for (const auto &[index, image] : d->presetStore) {
        if (index.up || index == LiveSlot)
            continue;
        const std::unique_ptr<Zan::DPreset> preset = decode(image);
        if (preset->presetTypeId() != 4000) {
            qCDebug(lcVirtualDevices) << "Ignoring preset type" << preset->presetTypeId() << "@" << index;
            continue;
        }
        answer += Amp2::buildPresetInfoBin(preset.get(), index);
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
        d->presetLibVersion = quint8(mockSplitOff(data, 4).at(1));
    qCDebug(lcVirtualDevices) << "Parsing brand map:";
    const QByteArray head = mockSplitOff(data, 2);
    const int version = quint8(head.at(0));
    const int count = quint8(head.at(1));
    if (version != 1)
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = mockSplitOff(data, BrandMapEntryBytes);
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
        eraseSlots([](const Index &index) { return (index.bank >> 4) == 1; });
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

void Amp2MockDevice::setDeviceDataExtension(const Ext &extension)
{
    adoptModelIdentity(extension);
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

void Amp2MockDevice::setActivePresetIdx_(Index index, bool keepModified)
{
    setActivePreset(index, Index(), keepModified && d->liveModified);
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

quint64 Amp2MockDevice::applyCusConToPreset(const Zan::CusConDefinition &definition,
                                            const Zan::CusConValues &values, Zan::DPreset *preset) const
{
    quint64 mask = 0;
    mockForEachControlledItem(definition, values, preset,
                              [&mask](const Zan::CusConCtlDefinition &control, const Zan::CusConValue &value,
                                      const Zan::CusConConnection &connection, Zan::TreeItem *item) {
        switch (control.type) {
        case Zan::CusConCtlType::Mute:
            // Mute transfers write the outputs at once; nothing is left to apply.
            break;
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
    });
    return mask;
}

std::pair<std::unique_ptr<Zan::DPreset>, quint64> Amp2MockDevice::buildCusConPatchedPreset() const
{
    return cusConPatch();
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

QByteArray Amp2MockDevice::pinHash() const
{
    return d->pinHash;
}

void Amp2MockDevice::resetMonitoringGenerator()
{
    levelGenerator().seed(std::mt19937::default_seed);
}

} // namespace Qel
