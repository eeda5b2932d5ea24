#include "zan/devices/retrievepresetrequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/preset/abstractpresetpreprocessor.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Zan {

bool RetrievePresetRequest::dumpBinaryIfBroken = false;

RetrievePresetRequest::RetrievePresetRequest(Device *device, PresetInfoList::Index slot,
                                             std::optional<quint8> component, bool rawOnly)
    : DeviceRequest(device)
    , m_component(component)
    , m_slot(slot)
    , m_rawOnly(rawOnly)
{
}

void RetrievePresetRequest::send()
{
    // Version 1 has no way to name a bank: rather refuse than download the wrong slot.
    // A device without command factories is left to the base request.
    if (m_slot.bank != 0 && device() && !device()->cmdFactories().isEmpty() && !speaksOnlyVersion2(device())) {
        qCWarning(Zan::lcDevices) << "Cannot download a preset of bank" << m_slot.bank << "with protocol version 1";
        failLater(ProcessingError);
        return;
    }
    DeviceRequest::send();
}

QList<DeviceCommand> RetrievePresetRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->retrievePresetCmds(m_slot, m_component);
}

double RetrievePresetRequest::totalProgress(double cmdProgress) const
{
    return sentCommandCount() > 0 ? (cmdProgress + m_received) / sentCommandCount() : cmdProgress;
}

void RetrievePresetRequest::dumpBinary(const QByteArray &bytes)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(QStringLiteral("preset_dump.bin")));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

bool RetrievePresetRequest::importPart(const QByteArray &bytes)
{
    const BinaryConverter *converter = device() ? device()->binaryConverter() : nullptr;
    try {
        if (!converter)
            throw TreeImportFailure(QStringLiteral("the device has no binary converter"));
        std::unique_ptr<DPreset> part = converter->buildPresetFromBinary(bytes);
        qCDebug(Zan::lcDevices).noquote() << "Received preset: type="
                                          << QStringLiteral("PTI%1").arg(int(part->presetTypeId())) << ", part"
                                          << m_received + 1 << "of" << sentCommandCount();
        part->setParent(this);
        m_partPresets << part.release();
        return true;
    } catch (const std::exception &e) {
        // Not only import failures: anything the converter throws must end the request, not escape
        // into the transport's signal.
        qCWarning(Zan::lcDevices).noquote() << "Failed to import the received preset:" << e.what();
        if (dumpBinaryIfBroken)
            dumpBinary(bytes);
        fail(ProcessingError);
        return false;
    }
}

void RetrievePresetRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &data)
{
    if (!m_rawOnly && !importPart(data))
        return;
    m_rawParts << data;
    if (++m_received != sentCommandCount())
        return;
    if (!m_rawOnly) {
        const AbstractPresetPreprocessor *preprocessor = device() ? device()->presetPreprocessor() : nullptr;
        try {
            if (!preprocessor)
                throw Exception(QStringLiteral("the device has no preset preprocessor"));
            m_preset = preprocessor->unprocess(m_partPresets, device()->deviceData());
            if (m_preset && !m_preset->parent())
                m_preset->setParent(this);
        } catch (const std::exception &e) {
            qCWarning(Zan::lcDevices).noquote() << "Failed to re-assemble Preset:" << e.what();
            fail(ProcessingError);
            return;
        }
    }
    finish();
}

} // namespace Zan
