// Copying presets onto the device of a user-preset list: from the scenario library or another device.

#include "qel/presetstore/userpresetlistmodel.h"

#include "qel/logging.h"
#include "qel/preset/uniquenumberedname.h"
#include "qel/preset/userpresetmimedata.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>

#include <memory>

namespace Qel {

namespace {

QString trModel(const char *text)
{
    return QCoreApplication::translate("Qel::UserPresetListModel", text);
}

} // namespace

bool UserPresetListModel::copyUpmdToThisDevice(const UserPresetMimeData *data)
{
    qCDebug(lcPresetStore) << "Copying UserPresets from" << data->technicalNameSrc() << "to"
                           << m_syncer->technicalName() << "...";
    m_namesSentInCopy.clear();
    // Announced before the requests start, so that a step that fails at once ends the busy state.
    const QString busy = trModel("Copying Presets...");
    anounceBusy(busy);
    if (data->hasLocalPresets()) {
        for (const Zan::DPreset *preset : data->localPresets()) {
            Zan::AbstractRequest *write = prepareAndSubmit(preset);
            registerCopyToDeviceRequest(write);
            if (!write)
                break; // reported; the rest of the copy is not sent
        }
    } else if (Zan::PresetListSyncer *source = data->sourceSyncer()) {
        const Zan::PresetInfoList sourceList = source->presetList();
        const QPointer<Zan::Device> sourceDevice = source->device();
        for (const Zan::PresetInfoList::Index &idx : data->presetIdxs()) {
            const QString name = sourceList.nameByPresetIdx(idx);
            Zan::RetrievePresetRequest *read = source->retrieveMultiPresetByIdx(idx);
            if (!read)
                continue;
            m_copyRequests.append(read);
            connect(read, &Zan::AbstractRequest::finished, this, [this, read, idx, name] {
                removeCopyRequest(read);
                registerCopyToDeviceRequest(prepareAndSubmitRaw(read->rawParts(), idx.up, name));
            });
            connect(read, &Zan::AbstractRequest::failed, this,
                    [this, read, sourceDevice](Zan::AbstractRequest::FailureReason reason) {
                        removeCopyRequest(read);
                        abortCopy();
                        if (reason != Zan::AbstractRequest::Aborted)
                            reportFailure(trModel("Copying Presets (reading)"), reason, read->error(), sourceDevice);
                    });
        }
    }
    // A copy that started nothing ends at once; one whose step failed at once has reported it.
    if (m_copyRequests.isEmpty() && m_busyText == busy)
        anounceFinished();
    return true;
}

QString UserPresetListModel::nameForCopy(const QString &name)
{
    QStringList taken = m_namesSentInCopy;
    for (const RowData &row : qAsConst(m_rows))
        taken.append(row.name);
    // Two presets of one name in one copy would both go under it otherwise: the device's list is
    // read again only after the copy.
    const QString given
        = taken.contains(name) ? makeUniqueNumberedName(name, taken, Zan::DPreset::maximumNameLength()) : name;
    m_namesSentInCopy.append(given);
    return given;
}

Zan::AbstractRequest *UserPresetListModel::prepareAndSubmit(const Zan::DPreset *preset)
{
    static const Zan::TIAddr nameAddr{Zan::DeviceTag, Zan::NameTag};
    const QString name = Zan::deviceName(preset);
    std::unique_ptr<Zan::DPreset> clone(preset->clone());
    const QString given = nameForCopy(name);
    if (given != name)
        clone->writeValue(nameAddr, given, false);
    return m_manager->submitNewPreset(std::move(clone));
}

Zan::AbstractRequest *UserPresetListModel::prepareAndSubmitRaw(QVector<QByteArray> blocks, bool userFlag,
                                                               const QString &name)
{
    const QString given = nameForCopy(name);
    if (given != name) {
        const Zan::BinaryConverter *converter = m_syncer->device()->binaryConverter();
        try {
            if (!converter)
                return nullptr;
            for (QByteArray &block : blocks)
                block = converter->patchRawPresetName(block, given);
        } catch (const Zan::Exception &e) {
            qCWarning(lcPresetStore) << "Cannot rename the copied preset" << name << ":" << e.what();
            return nullptr;
        }
    }
    return m_manager->submitNewRawPreset(blocks, userFlag);
}

void UserPresetListModel::registerCopyToDeviceRequest(Zan::AbstractRequest *request)
{
    if (!request) {
        // Nothing could be sent for this preset (a name the converter cannot patch): stop the copy.
        abortCopy();
        reportFailure(trModel("Copying Presets (writing)"), Zan::AbstractRequest::ProcessingError,
                      Zan::DeviceError(quint16(-1)), nullptr);
        return;
    }
    m_copyRequests.append(request);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        removeCopyRequest(request);
        if (m_copyRequests.isEmpty())
            anounceFinished();
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request](Zan::AbstractRequest::FailureReason reason) {
        removeCopyRequest(request);
        abortCopy();
        if (reason != Zan::AbstractRequest::Aborted)
            reportFailure(trModel("Copying Presets (writing)"), reason, request->error(), nullptr);
    });
}

void UserPresetListModel::removeCopyRequest(Zan::AbstractRequest *request)
{
    m_copyRequests.removeAll(request);
    m_copyRequests.removeAll(nullptr);
}

void UserPresetListModel::abortCopy()
{
    // Aborting reports through failed, which lands here again: work on a copy of the list.
    const QVector<QPointer<Zan::AbstractRequest>> requests = std::exchange(m_copyRequests, {});
    for (const QPointer<Zan::AbstractRequest> &request : requests) {
        if (request)
            request->abort();
    }
}

} // namespace Qel
