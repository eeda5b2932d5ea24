/*
 * Gives tests a temporary scenario in which a curve computation ends only when the test ends it.
 * SetUp() opens the database, registers the models and hands the fake source to the auto-EQ model;
 * a request then leaves a subsystem and an open future in two lists, and finish() or cancel()
 * takes the index. SetUp() fetches the model pointers anew, so pointers kept from an earlier
 * scenario must not be used.
 */
#pragma once

// A temporary scenario with the program's models and the auto-EQ model registered, its curves asked
// of a source the test finishes or cancels by hand.

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/filters/autoeqconfig.h"

#include "support/projecttestsupport.h"
#include "zan/preset/treetags.h"

#include <QFutureInterface>
#include <QSqlQuery>
#include <QVector>

#include <gtest/gtest.h>

// Hands out futures the test ends: finish(i, curves) or cancel(i).
class FakeCurveSource : public Qel::AutoEqCurveSource
{
public:
    QFuture<Qel::Kep::AutoEqCurves> computeAutoEqCurves(const Qel::AutoEqObject *subsystem) override
    {
        // Noted before the possible throw: a request that throws is counted here but adds no
        // future, and from then on the indices of the two lists differ.
        requests.append(subsystem);
        if (throwOnRequest)
            subsystem->autoEqConfig(); // what the simulation reads first
        pending.append(QFutureInterface<Qel::Kep::AutoEqCurves>());
        // The interface is a shared handle, so the copy in the list and the returned future have
        // the same state.
        pending.last().reportStarted();
        return pending.last().future();
    }

    void finish(int i, const Qel::Kep::AutoEqCurves &curves)
    {
        // The result has to come first, as Qt drops results reported after the finish.
        pending[i].reportResult(curves);
        pending[i].reportFinished();
    }
    void cancel(int i)
    {
        pending[i].reportCanceled();
        // Cancelling alone does not finish a future; a watcher would wait on for its finished
        // signal.
        pending[i].reportFinished();
    }

    QVector<const Qel::AutoEqObject *> requests;
    QVector<QFutureInterface<Qel::Kep::AutoEqCurves>> pending;
    bool throwOnRequest = false;
};

class AutoEqScenarioTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A test may run SetUp() again, and request indices then start at 0.
        source.requests.clear();
        source.pending.clear();
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, [this](Qel::ScenarioDbManager &m) {
            Qel::buildScenarioModels(m);
            model = new Qel::AutoEqsModel(&m);
            m.addModel(model);
            model->init(&source);
        });
        ASSERT_EQ(manager->stage(), 2);
        presets = manager->part<Qel::PresetsSystemModel>();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        ASSERT_TRUE(presets && listeners);
    }

    void TearDown() override
    {
        manager.reset();
        // The delay is static and would otherwise carry over into other tests.
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    QVariant exec(const QString &statement, const QVariantList &values = {}) const
    {
        QSqlQuery query(manager->database());
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << statement.toStdString();
        return query.lastInsertId();
    }

    QString sql(const QString &statement) const
    {
        // The tool gets the file's name, not this connection, so unsaved changes must be written
        // first.
        manager->forceSaveAllPendingChanges();
        return sqliteTool(manager->database().databaseName(), statement);
    }

public:
    int vmOutputs() const { return presets->virtualMatrixPreset()->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag); }

    // Declared before the manager and thus destroyed after it, since the model holds its address.
    FakeCurveSource source;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::AutoEqsModel *model = nullptr;
    Qel::PresetsSystemModel *presets = nullptr;
    Qel::ListenerObjectsModel *listeners = nullptr;
};
