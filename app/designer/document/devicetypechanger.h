#pragma once

#include "zan/device/vendorid.h"

#include <QObject>

class QJsonObject;
class WorkingPresetKeeper;

namespace Qel {
class DbManager;
class DCRUniversal;
} // namespace Qel

// The designer document's device type: switching it, which types a project converts to, and repairing the
// presets against the current context.
class DeviceTypeChanger : public QObject
{
    Q_OBJECT

public:
    DeviceTypeChanger(Qel::DCRUniversal *repository, Qel::DbManager *db, WorkingPresetKeeper *working)
        : m_repository(repository), m_db(db), m_working(working)
    {
    }

    void setCurrentDeviceTypeId(Zan::DeviceTypeId id);
    bool canConvertTo(Zan::DeviceTypeId id) const;
    bool isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const;
    void setDeviceConfiguration(const QJsonObject &config);
    void adaptPresetsToContext();
    void switchWorkingPresetToCurrentType();
    // True when a listed preset needed a repair.
    bool tryRepairPresets();
    void patchProjectSettingsForCurrentDti();

signals:
    // The project was switched to another type.
    void deviceTypeChanged(Zan::DeviceTypeId id);

private:
    Qel::DCRUniversal *m_repository;
    Qel::DbManager *m_db;
    WorkingPresetKeeper *m_working;
};
