#pragma once

// Loudspeaker systems and speaker groups get their classes with the loudspeaker issue's objects;
// until then these tests give rows of categories 1 and 3 a plain device object, through a devices
// model made by a builder of the test's own.

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "support/scenariomodelbuilder.h"

#include <QIcon>
#include <QSqlRecord>

class StandInDevice : public Qel::DeviceObject
{
public:
    using DeviceObject::DeviceObject;
    QIcon icon() const override { return {}; }
};

class DevicesModelWithTestDevices : public Qel::DevicesModel
{
public:
    using DevicesModel::DevicesModel;
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        const int category = record.value(QStringLiteral("category")).toInt();
        if (category == int(Qel::Kep::DeviceCategory::SpeakerSystem) || category == int(Qel::Kep::DeviceCategory::SpeakerGroup))
            return Qel::AbstractPersistentObject::makeUP<StandInDevice>(this, record);
        return DevicesModel::createObject(record);
    }
};

inline void buildModelsWithTestDevices(Qel::ScenarioDbManager &manager)
{
    buildScenarioModelsWith<DevicesModelWithTestDevices>(manager);
}
