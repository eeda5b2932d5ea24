/*
 * Builds its whole chain of steps in the constructor, the erases first and the list read last, and
 * ends itself when the count of finished steps reaches the total.
 */
#include "app/devices/firmware/repairpresetlibrequest.h"

#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"

namespace {

constexpr quint8 AllComponents = 255;

} // namespace

RepairPresetLibRequest::RepairPresetLibRequest(Zan::PresetListSyncer *syncer,
                                               const QVector<Qel::PresetMultiLocation> &locations, QObject *parent)
    : Zan::SequentialRequest(parent)
    , m_locations(locations)
{
    Q_ASSERT(syncer);
    QVector<Zan::AbstractRequest *> requests;
    for (const Qel::PresetMultiLocation &location : locations) {
        // The list is read once at the end, not after every erase.
        if (location.components.isEmpty())
            requests << syncer->erasePresetByIdx(location.index, true, AllComponents);
        // An empty component list adds nothing here, so a slot gets either one erase for all
        // components or one for each listed component.
        for (int component : location.components)
            requests << syncer->erasePresetByIdx(location.index, true, quint8(component));
    }
    requests << syncer->resyncPresetList();
    // The total must stand before the first step runs, as onRequestFinished() compares against it.
    // One shared slot plus one on components 0 and 2 makes 1 + 2 + 1 = 4 steps, each weighing 0.25
    // of the progress.
    m_requestCount = requests.size();
    for (Zan::AbstractRequest *request : requests)
        runRequest(request, 1.0 / m_requestCount);
}

void RepairPresetLibRequest::onRequestFinished(Zan::AbstractRequest *)
{
    if (++m_finishedCount == m_requestCount)
        finish();
}
