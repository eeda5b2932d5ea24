#include "zan/devices/renamepresetrequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"

#include <QDebug>
#include <QMetaEnum>

namespace Zan {

namespace {
constexpr double DownloadWeight = 0.5;
constexpr double UploadWeight = 0.5;
constexpr double ActiveUploadWeight = 0.48;
constexpr double RecallWeight = 0.02;

// One image per component; a device before its init reports none but stores one.
int componentCount(const Device *device)
{
    return std::max(1, device->nComponents());
}
} // namespace

RenamePresetRequest::RenamePresetRequest(Device *device, QString newName, PresetInfoList::Index slot,
                                         QObject *parent)
    : SequentialRequest(parent)
    , m_slot(slot)
    , m_newName(std::move(newName))
    , m_device(device)
{
    // Every component of a multi-component device holds its own image of the preset.
    const std::optional<quint8> component =
        componentCount(device) > 1 ? std::nullopt : std::optional<quint8>(quint8(0));
    auto *download = new RetrievePresetRequest(device, slot, component, true);
    runRequest(download, DownloadWeight);
    download->send();
}

void RenamePresetRequest::onRequestFinished(AbstractRequest *request)
{
    switch (m_state) {
    case ReceivingPreset:
        onPresetReceived(request);
        break;
    case SendingPreset:
        onPresetSent();
        break;
    case SilentRecalling:
        m_state = Finished;
        finish();
        break;
    default:
        qCWarning(Zan::lcDevices) << "Received unexpected response in state" << QMetaEnum::fromType<State>().valueToKey(m_state);
    }
}

void RenamePresetRequest::onPresetReceived(AbstractRequest *request)
{
    auto *download = qobject_cast<RetrievePresetRequest *>(request);
    const BinaryConverter *converter = m_device ? m_device->binaryConverter() : nullptr;
    QVector<QByteArray> patched;
    try {
        if (!download || !converter)
            throw TreeImportFailure(QStringLiteral("no device or binary converter to patch with"));
        // A group answers once per member: the first member's images stand for all of them.
        const QVector<QByteArray> raw = download->rawParts().mid(0, componentCount(m_device));
        for (const QByteArray &image : raw)
            patched << converter->patchRawPresetName(image, m_newName);
        if (patched.isEmpty())
            throw TreeImportFailure(QStringLiteral("the device sent no image"));
    } catch (const std::exception &e) {
        qCWarning(Zan::lcDevices).noquote() << "Failed to patch the name of the received preset:" << e.what();
        m_state = Failed;
        fail(ProcessingError);
        return;
    }
    m_state = SendingPreset;
    m_renamesActivePreset = slotIsActive();
    auto *upload = new SubmitPresetRequest(m_device, patched, m_slot);
    runRequest(upload, m_renamesActivePreset ? ActiveUploadWeight : UploadWeight);
    upload->send();
}

void RenamePresetRequest::onPresetSent()
{
    PresetListSyncer *syncer = m_device ? m_device->presetListSyncer() : nullptr;
    if (!m_renamesActivePreset || !syncer) {
        m_state = Finished;
        finish();
        return;
    }
    m_state = SilentRecalling;
    PresetRecallFlags flags = PresetRecallQuiet;
    if (syncer->isDirty())
        flags |= PresetRecallBit3;
    runRequest(syncer->recallPresetByIdx(m_slot, flags), RecallWeight);
}

bool RenamePresetRequest::slotIsActive() const
{
    const PresetListSyncer *syncer = m_device ? m_device->presetListSyncer() : nullptr;
    return syncer && syncer->activePreset() == m_slot;
}

} // namespace Zan
