#pragma once

#include "qel/cuscon/presethelper.h"

namespace Qel {
class SyncManagerAmp;
}

namespace Qel::Cus {

// Channels of the Jov amplifiers: an output counts only while it is switched active.
class PresetHelperAmp : public PresetHelper
{
public:
    explicit PresetHelperAmp(const SyncManagerAmp *syncManager);

    bool isAddressAvailable(const Zan::TIAddr &addr) const override;
    bool isAddressActive(const Zan::TIAddr &addr) const override;
    int nFreeEqs(const Zan::TIAddr &addr) const override;
    QVector<QMetaObject::Connection> connectToRelevantPresetChanges(QObject *context,
                                                                    std::function<void()> fn) const override;
    QString addrToDisplayString(const Zan::TIAddr &addr) const override;

private:
    const SyncManagerAmp *m_syncManager;
};

} // namespace Qel::Cus
