#pragma once

#include "qel/cuscon/presethelper.h"

namespace Qel {
class SyncManagerAmp;
class SyncManagerAmp2;
} // namespace Qel

namespace Qel::Cus {

// The helper of one amplifier family. The questions are the same for every family; the channel rules
// that answer them are the family's own: each family's source specialises the members and instantiates
// its helper (presethelperamp.cpp: Jov outputs count while switched active; presethelperamp2.cpp: Amp2
// logical inputs are named, and active while an output uses them). Users declare the instantiations
// extern, so nothing instantiates a member before its family's source specialises it.
template <class SyncManager>
class FamilyPresetHelper final : public PresetHelper
{
public:
    explicit FamilyPresetHelper(const SyncManager *syncManager) : m_syncManager(syncManager) {}

    bool isAddressAvailable(const Zan::TIAddr &addr) const override;
    bool isAddressActive(const Zan::TIAddr &addr) const override;
    int nFreeEqs(const Zan::TIAddr &addr) const override;
    QVector<QMetaObject::Connection> connectToRelevantPresetChanges(QObject *context,
                                                                    std::function<void()> fn) const override;
    QString addrToDisplayString(const Zan::TIAddr &addr) const override;

private:
    const SyncManager *m_syncManager;
};

using PresetHelperAmp = FamilyPresetHelper<SyncManagerAmp>;
using PresetHelperAmp2 = FamilyPresetHelper<SyncManagerAmp2>;

} // namespace Qel::Cus
