/*
 * Gives each test a fresh temporary scenario with its models. setUpWith makes the manager and
 * takes the model pointers from it; the add helpers write rows through the manager's connection,
 * past the models, and device() looks objects up in the devices model. sql() reads the database
 * file from a separate process, so it sees committed changes only.
 */
#pragma once

// A temporary scenario made by the program's own maker with its default models, helpers that add
// device and routing rows by SQL, and the sqlite3 tool to look at what was stored.

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/routingmodel.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/sqlfunctions.h"
#include "support/projecttestsupport.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

class ScenarioModelsTest : public ::testing::Test
{
protected:
    void SetUp() override { setUpWith(nullptr); }
    // The delay is static and would otherwise carry over into later tests.
    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    // A derived fixture can override SetUp and call this with its own library or builder.
    void setUpWith(const Qel::DspLibrary *library,
                   const Qel::ScenarioModelBuilder &builder = Qel::buildScenarioModels)
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), library, builder);
        // A mismatch returns before the model pointers are set; the fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        routing = manager->part<Qel::RoutingModel>();
        presets = manager->part<Qel::PresetsSystemModel>();
        ASSERT_TRUE(devices && routing && presets);
    }

    QVariant exec(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query(manager->database());
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        Qel::execOrThrow(query);
        // Meaningful after an INSERT; callers running other statements ignore it.
        return query.lastInsertId();
    }

    // A device with a dsp row of that device type, model and preset (stored as given); its id.
    int addDspDevice(Qel::Kep::DeviceCategory category, const QString &name, int deviceType, const QByteArray &preset,
                     int vendor = 0x31, int model = 2) const
    {
        // The dsp row goes in first because the device row stores its id. The columns take model
        // before vendor, the reverse of the parameters: the defaults store model_id 2 and
        // vendor_id 49.
        const int dsp = exec(QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                            "user_preset, master_gain, user_input) VALUES (?, 65536, ?, ?, ?, 0, 1)"),
                             {deviceType, model, vendor, preset})
                            .toInt();
        return exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"), {int(category), name, dsp})
            .toInt();
    }

    int addPlainDevice(int category, const QString &name) const
    {
        return exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"), {category, name})
            .toInt();
    }

    void addRoute(int outDevice, const QString &outPort, int inDevice, const QString &inPort) const
    {
        exec(QStringLiteral("INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, connection_type) "
                            "VALUES (?, ?, ?, ?, 'hilevel')"),
             {outDevice, outPort, inDevice, inPort});
    }

    // The tool's answer, one line per row.
    QString sql(const QString &statement) const { return sqliteTool(manager->database().databaseName(), statement); }

    template <class T = Qel::DeviceObject>
    T *device(int id) const
    {
        // An object of another class than T comes back as null.
        return qobject_cast<T *>(devices->deviceObject(devices->rowById(id)));
    }

    // Empty until setUpWith fills it; the pointers below are taken from it.
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    Qel::RoutingModel *routing = nullptr;
    Qel::PresetsSystemModel *presets = nullptr;
};
