#include "zan/devices/retrievepresetrequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/preset/abstractpresetpreprocessor.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/basicheader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Zan {

namespace {
// Byte of the version-2 preset message data that holds the bank, as in a preset upload.
constexpr int V2BankByte = 3;

// The factory's download command leaves the bank byte 0; a slot of another bank must name it, or
// the device answers with the slot of the same position in bank 0.
DeviceCommand withBank(DeviceCommand cmd, quint8 bank)
{
    const auto v2 = cmd.header.dynamicCast<BasicHeader>();
    if (!v2 || bank == 0)
        return cmd;
    QByteArray msg = v2->msgData();
    if (msg.size() <= V2BankByte)
        return cmd;
    msg[V2BankByte] = char(bank);
    auto patched = QSharedPointer<BasicHeader>::create(*v2);
    patched->clearPayload();
    patched->addByteArray(msg);
    cmd.header = patched;
    return cmd;
}
} // namespace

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
    if (m_slot.bank != 0 && device()) {
        for (const AbstractDeviceCommandFactory *f : device()->cmdFactories()) {
            if (f->protocolVersion() != AbstractHeader::V2) {
                qWarning() << "Cannot download a preset of bank" << m_slot.bank << "with protocol version 1";
                failLater(ProcessingError);
                return;
            }
        }
    }
    DeviceRequest::send();
}

QList<DeviceCommand> RetrievePresetRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    QList<DeviceCommand> cmds = factory->retrievePresetCmds(m_slot.position, m_component, m_slot.up);
    for (DeviceCommand &cmd : cmds)
        cmd = withBank(cmd, m_slot.bank);
    return cmds;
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
        qDebug().noquote() << "Received preset: type=" << QStringLiteral("PTI%1").arg(int(part->presetTypeId()))
                           << ", part" << m_received + 1 << "of" << sentCommandCount();
        part->setParent(this);
        m_partPresets << part.release();
        return true;
    } catch (const std::exception &e) {
        // Not only import failures: anything the converter throws must end the request, not escape
        // into the transport's signal.
        qWarning().noquote() << "Failed to import the received preset:" << e.what();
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
            qWarning().noquote() << "Failed to re-assemble Preset:" << e.what();
            fail(ProcessingError);
            return;
        }
    }
    finish();
}

} // namespace Zan
