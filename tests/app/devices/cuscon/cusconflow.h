/*
 * Supplies the fixture that the dialog and window tests build on: a controller manager with short
 * polling intervals over two mock amplifiers. A definition from buildDefinition() is kept in the
 * fixture, and install() sends it and then its values to both devices before waiting for the
 * manager to find the result. The helpers that read or change device contents look the controller
 * up by the id of that kept definition, so it must be the one installed. The manager depends on
 * the device manager of the base fixture and is created after it and destroyed before it.
 */
#pragma once

// Two logical-channel amplifiers with a controller of every control kind installed through the
// submission model and found by the controller manager, for the controller window tests.

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/submitcusconvaluerequest.h"

#include "support/app/apptest.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <memory>

// Gives the same name for any device, so texts in the models do not depend on device types.
class NoTypeNames : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("Amp"); }
};

class CusConFlowTest : public AppTest
{
protected:
    // These positions are the order in which buildDefinition() adds its controls, and values are
    // indexed by them, so both must change together.
    enum Pos { GainPos = 0, DelayPos = 1, MutePos = 2, EqPos = 3, MeterPos = 4 };

    void SetUp() override
    {
        AppTest::SetUp();
        manager = std::make_unique<Qel::Cus::Manager>(&deviceManager(), repository());
        // Short intervals let the manager find controllers and send changes well within the
        // timeouts of the tests.
        manager->setRescanIntervalMs(20);
        manager->setSyncerBatchIntervalMs(10);
        ampA = addAmp2Device(QStringLiteral("Amp A"));
        ampB = addDevice(refusingAmplifier());
        // Connections refer to devices by unique id; with equal ids the two amplifiers could not
        // be told apart.
        ASSERT_NE(ampA->uniqueId(), ampB->uniqueId());
    }

    void TearDown() override
    {
        manager.reset();
        AppTest::TearDown();
    }

    // "Amp Two", a logical-channel amplifier that refuses the commands a test lists (none at first).
    static std::unique_ptr<RefusingAmp2Device> refusingAmplifier()
    {
        auto made = VirtualAmp2::makeAmplifier<RefusingAmp2Device>(repository());
        made->setAnswerDelay(std::chrono::milliseconds(1));
        return made;
    }

    // The EQ default is filled in for each type; with no bands given it is built for 0 bands, and
    // only "Tone" asks for 3.
    static Zan::CusConCtlDefinition control(const char *name, Zan::CusConCtlType type,
                                            std::vector<Zan::CusConConnection> connections, int nBands = 0)
    {
        Zan::CusConCtlDefinition ctl;
        ctl.name = name;
        ctl.type = type;
        ctl.connections = std::move(connections);
        ctl.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
        return ctl;
    }

    // Gain, delay and mute on input 0 of both devices, an EQ on their input 1, a meter on input 0 of A.
    std::shared_ptr<Zan::CusConDefinition> buildDefinition() const
    {
        const Zan::TIAddr in0{Zan::DeviceTag, Zan::InputTag, 0};
        const Zan::TIAddr in1{Zan::DeviceTag, Zan::InputTag, 1};
        const auto a = ampA->uniqueId();
        const auto b = ampB->uniqueId();
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Stage"), QColor(0, 160, 255));
        def->addControl(control("Level", Zan::CusConCtlType::Gain, {{a, in0}, {b, in0}}));
        def->addControl(control("Time", Zan::CusConCtlType::Delay, {{a, in0}, {b, in0}}));
        def->addControl(control("Kill", Zan::CusConCtlType::Mute, {{a, in0}, {b, in0}}));
        def->addControl(control("Tone", Zan::CusConCtlType::EqParametric, {{a, in1}, {b, in1}}, 3));
        def->addControl(control("Peak", Zan::CusConCtlType::LevelMeter, {{a, in0}}));
        return def;
    }

    // Installs the definition with its neutral values; the syncer once its values are in sync.
    Qel::Cus::DeviceSyncer *install()
    {
        // Each step starts only after the one before has finished: definition, values, then
        // discovery by the manager. A timeout in any of them returns nullptr, so callers must
        // check the result.
        definition = buildDefinition();
        Qel::Cus::SubmissionModel model(manager.get(), std::make_shared<NoTypeNames>());
        // Both spies exist before anything is submitted, so no early signal is lost.
        QSignalSpy installed(&model, &Qel::Cus::SubmissionModel::submissionFinished);
        QSignalSpy valued(&model, &Qel::Cus::SubmissionModel::valueSubmissionFinished);
        model.submitToDevices({ampA, ampB}, definition);
        if (!waitFor([&] { return installed.count() == 1; }, 10000))
            return nullptr;
        model.submitValues(definition->buildZeroValues());
        if (!waitFor([&] { return valued.count() == 1; }, 10000))
            return nullptr;
        Qel::Cus::DeviceSyncer *syncer = nullptr;
        // The syncer appears only once a scan has found the controller, hence the null check
        // before its state is read.
        if (!waitFor([&] {
                syncer = manager->cusConById(definition->id());
                return syncer && syncer->definitionState() == Qel::Cus::DefinitionState::Complete && !syncer->isBusy();
            }, 10000))
            return nullptr;
        return syncer;
    }

    // Both conditions count, since a syncer can report matching values while it still has work
    // under way.
    static bool settled(const Qel::Cus::DeviceSyncer *syncer)
    {
        return syncer->valueState() == Qel::Cus::ValueState::InSync && !syncer->isBusy();
    }

    // Returns empty values if the controller is not on the device, so waiting tests can call it at
    // any time.
    Zan::CusConValues storedValues(const Qel::Amp2MockDevice *device) const
    {
        const auto &entries = device->cusConStore().entries();
        const auto found = entries.find(definition->id());
        return found == entries.end() ? Zan::CusConValues{} : found->second.values;
    }

    static double gainOf(const Zan::CusConValues &values)
    {
        return values.ctlValues.value(GainPos).value.value<QPair<bool, double>>().second;
    }

    // Another program writes a gain to one device only.
    bool writeGainBehindTheControllersBack(Qel::Amp2MockDevice *device, double dB)
    {
        // Starting from what the device holds keeps the other controls unchanged, so the gain is
        // the only difference.
        Zan::CusConValues values = storedValues(device);
        values.ctlValues[GainPos].value = QVariant::fromValue(QPair<bool, double>(false, dB));
        auto *request = new Zan::SubmitCusConValueRequest(device, definition->infoStruct(), values);
        QSignalSpy done(request, &Zan::AbstractRequest::finished);
        request->send();
        // True means that the request finished in time; the device's answer is not looked at.
        return waitFor([&] { return done.count() == 1; });
    }

    std::unique_ptr<Qel::Cus::Manager> manager;
    Qel::Amp2MockDevice *ampA = nullptr;
    RefusingAmp2Device *ampB = nullptr;
    std::shared_ptr<Zan::CusConDefinition> definition;
};
