#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/device/deviceuniqueid.h"

#include <QObject>
#include <QSet>
#include <QVariant>

namespace Zan {
class CusConDefinition;
class Device;
struct CusConValues;
} // namespace Zan

namespace Qel::Cus {

Q_NAMESPACE

// How complete a controller's definition is on its devices.
enum class DefinitionState {
    Empty = 0,
    CtlsComplete = 1,
    Inconsistent = 2,
    Complete = 3,
    PartiallyOffline = 4,
    Offline = 5,
    BeingErased = 6,
    Erased = 7,
};
Q_ENUM_NS(DefinitionState)

// How a controller's values agree with one device or with all; compared by number (below InSync blocks
// new commands).
enum class ValueState {
    OutOfSync = 0,
    Syncing = 1,
    InSync = 2,
    InSyncConflict = 3,
    CmdsQueued = 4,
};
Q_ENUM_NS(ValueState)

// Why a read of a device's values failed.
enum class SyncLossReason {
    Unknown = 0,
    UnreadableFormat = 1,
};
Q_ENUM_NS(SyncLossReason)

// A custom controller as windows and models see it, whether installed on devices or only being designed.
class AbstractCusCon : public QObject
{
    Q_OBJECT
public:
    // Stands for the bypass of the whole controller where a control position is expected.
    static constexpr int SpecialPosBypass = -1;

    using QObject::QObject;

    virtual const Zan::CusConDefinition &definition() const = 0;
    virtual const Zan::CusConValues &values() const = 0;
    virtual const QSet<Zan::Device *> &devices() const = 0;
    virtual void setValue(int pos, QVariant value) = 0;
    virtual void setBypassCtl(int pos, bool bypass) = 0;
    virtual void setBypassCusCon(bool bypass) = 0;
    virtual DefinitionState definitionState() const = 0;
    virtual ValueState valueState() const = 0;
    // Devices on which the control drives a parameter out of its range.
    virtual QSet<Zan::Device *> devicesWithOverflowForControl(int pos) const = 0;
    virtual Zan::Device *deviceForUid(Zan::DeviceUniqueId uid) const = 0;

    // Both throw std::out_of_range for a position outside the controls (controlName accepts -1).
    Zan::CusConCtlType controlType(int pos) const;
    QString controlName(int pos) const;
    int nCtls() const;

signals:
    void valuesLoaded();
    void deviceAddedToDefinition(Zan::Device *device);
    void overflowStateChanged();
};

} // namespace Qel::Cus
