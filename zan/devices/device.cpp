#include "zan/devices/device.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/devicecommunicator.h"

#include <QDebug>
#include <QMetaObject>

namespace Zan {

namespace {
constexpr int RecallTimeout_ms = 2000;
constexpr int EraseFlashTimeout_ms = 20000;
constexpr int ActivePresetSubmitTimeout_ms = 2000;
} // namespace

Device::Device(QObject *parent)
    : QObject(parent)
{
}

Device::~Device() = default;

QString Device::name() const
{
    return deviceData().name();
}

void Device::processAncillaryNotification(const BasicHeader &) {}

QString Device::technicalName() const
{
    const DeviceData data = deviceData();
    return QStringLiteral("\"%1\" (uid=0x%2, dti=0x%3, fw=%4)")
        .arg(data.name())
        .arg(uniqueId().value(), 0, 16)
        .arg(data.typeId().value(), 0, 16)
        .arg(data.firmwareVersion().toString());
}

FirmwareVersionNumber Device::firmwareVersion() const
{
    return deviceData().firmwareVersion();
}

DeviceTypeId Device::typeId() const
{
    return deviceData().typeId();
}

bool Device::isOnline() const
{
    const QBitArray status = onlineStatus();
    return status.count(true) == status.size();
}

SimpleCommandRequest *Device::sendRecallRequest(PresetInfoList::Index idx, PresetRecallFlags flags)
{
    auto *request = new SimpleCommandRequest(this, [idx, flags](const AbstractDeviceCommandFactory *f) {
        return QList<DeviceCommand>{f->recallPresetCmd(idx, flags)};
    });
    request->setCmdTimeout(RecallTimeout_ms);
    request->send();
    return request;
}

SubmitPresetRequest *Device::submitPresetToPresetIdx(const DPreset *preset, PresetInfoList::Index idx)
{
    QVector<QByteArray> blocks;
    if (!m_converter || !m_preprocessor) {
        qCWarning(Zan::lcDevices).noquote() << technicalName() << ": no binary converter or preset preprocessor";
        return submitRawPresetToPresetIdx(blocks, idx);
    }
    try {
        blocks = m_converter->preprocAndConvertPresetToBinary(preset, m_preprocessor, deviceData());
    } catch (const PresetIncompatible &e) {
        qCWarning(Zan::lcDevices).noquote() << technicalName() << ":" << e.message();
    }
    return submitRawPresetToPresetIdx(blocks, idx);
}

SubmitDeviceDataRequest *Device::submitDeviceData(const DeviceData &data, quint8 component)
{
    return submitDeviceDataInternal(data, QByteArray(), false, component);
}

SubmitDeviceDataRequest *Device::submitDeviceDataExtension(const QByteArray &extension, quint8 component)
{
    return submitDeviceDataInternal(deviceData(), extension, true, component);
}

SubmitDeviceDataRequest *Device::submitName(const QString &name)
{
    if (DeviceData::validateName(name) != QValidator::Acceptable)
        throw IllegalDeviceName(name);
    DeviceData copy = deviceData();
    copy.setName(name);
    return submitDeviceDataInternal(copy, QByteArray(), false, 255);
}

SimpleCommandRequest *Device::eraseFlashMemory(EraseFlashFlags flags)
{
    auto *request = new SimpleCommandRequest(this, [flags](const AbstractDeviceCommandFactory *f) {
        return f->eraseFlashCmds(flags);
    });
    request->setCmdTimeout(EraseFlashTimeout_ms);
    if (flags.testFlag(EraseFlashCustomControllers)) {
        connect(request, &AbstractRequest::finished, this, &Device::cusConListChangePossible);
        connect(request, &AbstractRequest::failed, this, &Device::cusConListChangePossible);
    }
    // The preset list syncer's follow-ups (the active preset state after an audio-state reset, the
    // whole list after any other erase) are wired together with the syncer class.
    request->send();
    return request;
}

void Device::lockConnection()
{
    if (DeviceCommunicator *c = communicator())
        c->lockIp(contactData().hostAddress());
}

void Device::unlockConnection()
{
    if (DeviceCommunicator *c = communicator())
        c->unlockIp(contactData().hostAddress());
}

SubmitPresetRequest *Device::sendSubmitPresetRequest(const QVector<QByteArray> &blocks, PresetInfoList::Index idx)
{
    auto *request = new SubmitPresetRequest(this, blocks, idx);
    // Storing into the active slot makes the device apply the preset, which takes longer.
    if (idx == PresetInfoList::ActiveIndex)
        request->setCmdTimeout(ActivePresetSubmitTimeout_ms);
    request->send();
    return request;
}

bool speaksOnlyVersion2(const Device *device)
{
    if (!device || device->cmdFactories().isEmpty())
        return false;
    for (const AbstractDeviceCommandFactory *factory : device->cmdFactories())
        if (factory->protocolVersion() != AbstractHeader::V2)
            return false;
    return true;
}

} // namespace Zan
