#pragma once
// The apply page's scenario: the filled one with three more auto-EQ subsystems whose speakers are fed
// in the ways that decide the page's first choice, the Jov amplifier's inputs given EQs.
//   beamOnly:    "Beam Right" (its own input 0: an input FIR and 8 EQs)          -> "Input FIRs"
//   beamAndJov:  "Beam Right" and "Main Left", fed by the Jov's inputs (no FIR)  -> "Connected DSPs (IIR)"
//   beamAndVm:   "Beam Right" and "Front Fill", fed from the virtual matrix      -> "Virtual Matrix"

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"
#include "zan/preset/dpreset.h"

#include "heldcurvesource.h"
#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "zan/preset/treetags.h"

#include <QFutureInterface>
#include <QSqlQuery>

#include <memory>


class ApplyAutoEqScenarioTest : public AppTest
{
protected:
    static constexpr int JovInput0Eqs = 10;
    static constexpr int JovInput1Eqs = 6;

    void SetUp() override
    {
        AppTest::SetUp();
        oldMakers = Qel::DeviceMapper::makers();
        Qel::DeviceMapper::setMakers({}); // no device has a mapped device: the page needs none
        const auto &f = scenario.filled();
        Qel::DevicesModel *devices = this->devices();
        // "Main Left" takes the Jov's first logical output on all its inputs (the sum of inputs 0 and 1).
        Qel::DeviceObject *jov = device(f.jovAmp);
        Qel::DeviceObject *line = device(f.lineArray);
        ASSERT_TRUE(jov && line);
        for (const QString &input : line->availableInputs()) {
            devices->sqlRemoveAllConnectionsToInput(line, input);
            routing()->addConnection(jov, QStringLiteral("amp.0"), line, input);
        }
        // Registered as the program registers it: after the others, its curves from the test's source.
        auto *autoEqs = new Qel::AutoEqsModel(&manager());
        manager().addModel(autoEqs);
        manager().connectModel(autoEqs);
        autoEqs->init(&source);
        manager().reloadModels();
        const QVector<QVector<int>> members = {{f.beamArray}, {f.beamArray, f.lineArray}, {f.beamArray, f.cluster}};
        QVector<int> ids;
        for (int k = 0; k < members.size(); ++k)
            ids << autoEqs->addDefaultEq();
        manager().reloadModels();
        // One subsystem per speaker set; a speaker names one subsystem, so the sets are made one at a time.
        subsystemIds = ids;
        memberSets = members;
        ASSERT_EQ(autoEqs->rowCount(), 4);
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager(), &manager(), nullptr);
    }
    void TearDown() override
    {
        connected.reset();
        Qel::DeviceMapper::setMakers(oldMakers);
        AppTest::TearDown();
    }

    enum Subsystem { BeamOnly, BeamAndJov, BeamAndVm };
    // Makes the subsystem's speaker set the only one naming a subsystem; the Jov's inputs get their EQs.
    Qel::AutoEqObject *use(Subsystem s)
    {
        QSqlQuery query(manager().database());
        query.exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = NULL"));
        for (int member : memberSets.at(s)) {
            query.prepare(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = ? WHERE device_id = ?"));
            query.addBindValue(subsystemIds.at(s));
            query.addBindValue(member);
            EXPECT_TRUE(query.exec());
        }
        manager().reloadModels();
        Zan::DPreset *jov = device(scenario.filled().jovAmp)->preset();
        jov->setNChildren(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, Zan::EqTag, JovInput0Eqs);
        jov->setNChildren(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1}, Zan::EqTag, JovInput1Eqs);
        auto *autoEqs = manager().part<Qel::AutoEqsModel>();
        return autoEqs->autoEqObject(autoEqs->rowById(subsystemIds.at(s)));
    }

    Qel::ScenarioDbManager &manager() const { return scenario.manager(); }
    Qel::DevicesModel *devices() const { return manager().part<Qel::DevicesModel>(); }
    Qel::RoutingModel *routing() const { return manager().part<Qel::RoutingModel>(); }
    Qel::DeviceObject *device(int id) const { return devices()->deviceObject(devices()->rowById(id)); }

    ScenarioFixture scenario{ScenarioFixture::Kind::Filled};
    HeldCurveSource source;
    Qel::DeviceMapper::Makers oldMakers;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
    QVector<int> subsystemIds;
    QVector<QVector<int>> memberSets;
};
