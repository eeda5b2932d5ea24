#pragma once

#include "qel/sync/presetmultilocation.h"
#include "zan/devices/sequentialrequest.h"

#include <QVector>

namespace Zan {
class PresetListSyncer;
}

// Erases preset slots on the components that hold them (on all at once where every component does), then
// reads the preset list again. Starts at once; fails with the first failing step.
class RepairPresetLibRequest : public Zan::SequentialRequest
{
    Q_OBJECT

public:
    RepairPresetLibRequest(Zan::PresetListSyncer *syncer, const QVector<Qel::PresetMultiLocation> &locations,
                           QObject *parent = nullptr);

    QVector<Qel::PresetMultiLocation> locations() const { return m_locations; }

protected:
    void onRequestFinished(Zan::AbstractRequest *request) override;

private:
    QVector<Qel::PresetMultiLocation> m_locations;
    int m_requestCount = 0;
    int m_finishedCount = 0;
};
