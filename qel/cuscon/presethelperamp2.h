#pragma once

#include "qel/cuscon/presethelper.h"

namespace Qel {
class SyncManagerAmp2;
}

namespace Qel::Cus {

// Logical input channels of the Amp2 amplifiers: named, and active while an output uses them.
class PresetHelperAmp2 : public PresetHelper
{
public:
    explicit PresetHelperAmp2(const SyncManagerAmp2 *syncManager);

    bool isAddressAvailable(const Zan::TIAddr &addr) const override;
    bool isAddressActive(const Zan::TIAddr &addr) const override;
    int nFreeEqs(const Zan::TIAddr &addr) const override;
    QVector<QMetaObject::Connection> connectToRelevantPresetChanges(QObject *context,
                                                                    std::function<void()> fn) const override;
    QString addrToDisplayString(const Zan::TIAddr &addr) const override;

private:
    const SyncManagerAmp2 *m_syncManager;
};

} // namespace Qel::Cus
