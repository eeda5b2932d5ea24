#pragma once

// A scenario of the invented rigging definition whose radiators are flat pistons (or held back until
// the test finishes them), with a simulation on it, helpers for subsystems, second-generation
// amplifiers and routing rows, and a build that waits for its future.

#include "support/amp2preset.h"
#include "support/loudspeakerfixture.h"
#include "pistonsystem.h"
#include "virtualrebuildtimer.h"

#include "qel/scenario/routingobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/store/scenario.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/futures/futurehelpers.h"

#include <QFutureInterface>
#include <QPointer>
#include <QSqlRecord>

#include <map>

class ScenarioBuildTest : public LoudspeakerTest
{
protected:
    using ExtendedSystem = Qel::AudioSystemRoutingBuilder::ExtendedSystem;
    using Gains = Qel::AudioSystemRoutingBuilder::SubsystemGainInfo;

    void SetUp() override
    {
        LoudspeakerTest::SetUp();
        Qel::LoudspeakerComponentObject::setRadiatorBuilder(
            [this](const Qel::SpeakerComponentDescription &d, int) { return radiatorFor(d); });
        sim = new Qel::Simulation(manager.get(), manager.get());
        timer = new VirtualRebuildTimer();
        sim->setRebuildTimer(timer);
    }

    void TearDown() override
    {
        delete sim;
        LoudspeakerTest::TearDown();
    }

    // Flat pistons, one per radiator of the description, rated at maxPowerW into 8 ohms (per component
    // type; none: the speaker has no power limit). Held back while holdBack is set.
    QFuture<Zan::CompositeRadiator> radiatorFor(const Qel::SpeakerComponentDescription &d)
    {
        if (holdBack) {
            auto build = std::make_shared<QFutureInterface<Zan::CompositeRadiator>>();
            build->reportStarted();
            pending.append(build);
            return build->future();
        }
        return AsyncFuture::makeReadyFuture(pistons(d.nRadiators, d.geometry.id.toString()));
    }

    Zan::CompositeRadiator pistons(int n, const QString &typeId) const
    {
        Zan::CompositeRadiator composite;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<Zan::Radiator> piston = PistonSystem::piston(0.05, {0.0, 0.0, 0.1 * i})->clone();
            const auto power = maxPowerW.find(typeId);
            if (power != maxPowerW.end())
                piston->setMaxPowerAndImpedance(power->second, 8.0);
            composite.addRadiator(std::move(piston));
        }
        return composite;
    }

    // Finishes held-back build i with the pistons of that many radiators, or cancels it.
    void finishPending(int i, int nRadiators, bool cancel = false, const QString &typeId = QString())
    {
        if (cancel)
            pending[i]->reportCanceled();
        else
            pending[i]->reportResult(pistons(nRadiators, typeId));
        pending[i]->reportFinished();
    }

    ExtendedSystem build(bool fullBuild = true, const Gains &gains = {})
    {
        const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), fullBuild, gains);
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
        return f.resultCount() ? f.result() : ExtendedSystem();
    }

    // A further subsystem (a row of "auto_eq" and a virtual-matrix output); its id.
    int addSubsystem(const QString &name)
    {
        QSqlQuery select(manager->database());
        EXPECT_TRUE(select.exec(QStringLiteral("SELECT * FROM auto_eq ORDER BY id LIMIT 1")) && select.next());
        const QSqlRecord first = select.record();
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < first.count(); ++i) {
            if (first.fieldName(i) == QLatin1String("id"))
                continue;
            columns << first.fieldName(i);
            values << (first.fieldName(i) == QLatin1String("name") ? QVariant(name) : first.value(i));
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const int id = exec(QStringLiteral("INSERT INTO auto_eq (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
                            values)
                           .toInt();
        presets->restoreConsistencyWithSubsystems();
        manager->reloadModels();
        return id;
    }

    void putInSubsystem(int systemId, const QVariant &autoEqId) { Qel::writeText(*system(systemId), QStringLiteral("ls.auto_eq_id"), autoEqId); }

    // A second-generation amplifier with these input types, output n fed by input inputRefs[n].
    int addAmp2(const QVector<Zan::Inputtype> &inputTypes, const QVector<int> &inputRefs,
                const QString &name = QStringLiteral("Krel"))
    {
        return addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, name, 176, amp2Preset(inputTypes, inputRefs));
    }

    // Replaces the rows into the device's inputs by rows from these (device, port) pairs, in order.
    void feed(int inDevice, const QVector<QPair<int, QString>> &sources, const QStringList &inPorts)
    {
        exec(QStringLiteral("DELETE FROM routing WHERE in_device_id = ?"), {inDevice});
        for (int i = 0; i < sources.size(); ++i)
            addRoute(sources[i].first, sources[i].second, inDevice, inPorts[i]);
        manager->reloadModels();
    }

    const Zan::AudioSystem::DSP *dspWithInputs(const Zan::AudioSystem &s, std::size_t nInputs, std::size_t nOutputs) const
    {
        for (const Zan::AudioSystem::DSP &dsp : s.dsps())
            if (dsp.nInputs() == nInputs && dsp._itl->outFilters.size() == nOutputs)
                return &dsp;
        return nullptr;
    }

    // The output feeding the input; owner null when nothing does.
    static Zan::AudioSystem::Output sourceOf(const Zan::AudioSystem &s, const Zan::AudioSystem::Input &input)
    {
        const auto found = s.connections.find(input);
        return found == s.connections.end() ? Zan::AudioSystem::Output{} : found->second;
    }

    static constexpr int VirtualMatrix = Qel::DevicesModel::VirtualMatrixId;

    std::map<QString, double> maxPowerW;
    bool holdBack = false;
    QVector<std::shared_ptr<QFutureInterface<Zan::CompositeRadiator>>> pending;
    QPointer<Qel::Simulation> sim;
    VirtualRebuildTimer *timer = nullptr;
};
