#pragma once

#include <QMetaObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QObject;

namespace Zan {
class TIAddr;
}

namespace Qel {
class AbstractSyncManager;
}

namespace Qel::Cus {

// Questions the controller editors ask about one channel of one device, answered from the live preset
// of the device's sync manager. A helper keeps nothing of its own: callers make one per question.
class PresetHelper
{
public:
    virtual bool isAddressAvailable(const Zan::TIAddr &addr) const = 0;
    virtual bool isAddressActive(const Zan::TIAddr &addr) const = 0;
    virtual int nFreeEqs(const Zan::TIAddr &addr) const = 0;
    // Runs fn on every preset change that can alter the answers; the connections end with context.
    virtual QVector<QMetaObject::Connection> connectToRelevantPresetChanges(QObject *context,
                                                                            std::function<void()> fn) const = 0;
    virtual QString addrToDisplayString(const Zan::TIAddr &addr) const = 0;
    virtual ~PresetHelper();
};

// The helper of the device family the sync manager serves; none for other families or null.
std::unique_ptr<PresetHelper> getDevicePresetHelper(AbstractSyncManager *syncManager);

} // namespace Qel::Cus
