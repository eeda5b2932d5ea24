/*
 * Replaces a preset library on a device as one request made of many steps. The constructor issues
 * them all in a fixed order: flash erase, purges, uploads, mapping and a reread of the preset
 * lists. The members remember the steps so that uploadPhase() can derive the current phase from
 * what is still running, and the end of the reread finishes the whole.
 */
#include "qel/sync/presetlibuploadrequest.h"

#include "qel/sync/requestguards_p.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <algorithm>

namespace Qel {

namespace {

constexpr quint8 AllComponents = 255;

// An empty list counts as done, so an upload without purges never reports Purging.
bool allDone(const QVector<QPointer<Zan::AbstractRequest>> &steps)
{
    return std::none_of(steps.begin(), steps.end(),
                        [](const QPointer<Zan::AbstractRequest> &step) { return RequestGuards::isRunning(step); });
}

} // namespace

PresetLibUploadRequest::PresetLibUploadRequest(const QVector<PresetWithIdx> &presets,
                                               const QVector<Zan::PresetInfoList::Index> &purge,
                                               const QByteArray &mapping, const Zan::tPresetLibraryVersionInfo &version,
                                               Zan::Device *device)
{
    // Each step has an equal share of the progress; the 3 stands for erase, mapping and reread.
    // Five presets and two purges give 1 / 10 each.
    const double weight = 1.0 / double(presets.size() + purge.size() + 3);
    // The device must have a list syncer, as purges, uploads and the reread go through it.
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    Q_ASSERT(syncer);

    auto *erase = new Zan::SimpleCommandRequest(device, [](const Zan::AbstractDeviceCommandFactory *factory) {
        return factory->eraseFlashCmds(Zan::EraseFlashBit0);
    });
    m_erase = erase;
    runRequest(erase, weight);
    erase->send();

    for (const Zan::PresetInfoList::Index &index : purge) {
        Zan::AbstractRequest *step = syncer->erasePresetByIdx(index, true, AllComponents);
        m_purges.append(step);
        runRequest(step, weight);
    }
    for (const PresetWithIdx &entry : presets) {
        Zan::AbstractRequest *step = syncer->submitPresetToIdx(entry.preset, entry.index, true);
        m_uploads.append(step);
        runRequest(step, weight);
    }

    auto *mappingStep =
        new Zan::SimpleCommandRequest(device, [mapping, version](const Zan::AbstractDeviceCommandFactory *factory) {
            return factory->submitPresetMapping(AllComponents, mapping, version);
        });
    m_mapping = mappingStep;
    runRequest(mappingStep, weight);
    mappingStep->send();

    m_final = syncer->resyncAllPresetLists();
    runRequest(m_final, weight);
}

PresetLibUploadRequest::~PresetLibUploadRequest() = default;

int PresetLibUploadRequest::uploadPhase() const
{
    // Tested in the order of issue, so the earliest unfinished step names the phase.
    if (RequestGuards::isRunning(m_erase))
        return EraseFlash;
    if (!isPurgeFinished())
        return Purging;
    if (!areUploadsFinished())
        return Uploading;
    if (RequestGuards::isRunning(m_mapping))
        return SendingMapping;
    if (RequestGuards::isRunning(m_final))
        return RereadingLists;
    return Done;
}

bool PresetLibUploadRequest::isPurgeFinished() const
{
    return allDone(m_purges);
}

bool PresetLibUploadRequest::areUploadsFinished() const
{
    return allDone(m_uploads);
}

void PresetLibUploadRequest::onRequestFinished(Zan::AbstractRequest *request)
{
    // Emitted after every step, even when the phase is the same as before, and ahead of finish().
    emit uploadPhaseChanged();
    if (request == m_final)
        finish();
}

} // namespace Qel
