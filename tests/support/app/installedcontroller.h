#pragma once

// A custom controller installed on a device as the creator submits it: one gain on the device's first
// input, with its neutral values, ready once the controller manager has found it complete.

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/devicetypeexpert.h"
#include "support/waitfor.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/preset/treetags.h"

#include <QColor>
#include <QSignalSpy>
#include <QString>

#include <memory>

namespace InstalledController {

class PlainTypeNames : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("Amplifier"); }
};

// Null when the device did not take it within the time-outs.
inline Qel::Cus::DeviceSyncer *installGain(Qel::Cus::Manager *manager, Zan::Device *device, const QString &name)
{
    auto definition = std::make_shared<Zan::CusConDefinition>(name, QColor(0, 160, 255));
    Zan::CusConCtlDefinition gain;
    gain.name = "Level";
    gain.type = Zan::CusConCtlType::Gain;
    gain.connections.push_back({device->uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
    definition->addControl(gain);
    Qel::Cus::SubmissionModel model(manager, std::make_shared<PlainTypeNames>());
    QSignalSpy installed(&model, &Qel::Cus::SubmissionModel::submissionFinished);
    QSignalSpy valued(&model, &Qel::Cus::SubmissionModel::valueSubmissionFinished);
    model.submitToDevices({device}, definition);
    if (!waitFor([&] { return installed.count() == 1; }, 20000))
        return nullptr;
    model.submitValues(definition->buildZeroValues());
    if (!waitFor([&] { return valued.count() == 1; }, 20000))
        return nullptr;
    Qel::Cus::DeviceSyncer *found = nullptr;
    waitFor([&] {
        found = manager->cusConById(definition->id());
        return found && found->definitionState() == Qel::Cus::DefinitionState::Complete && !found->isBusy();
    }, 20000);
    return found;
}

} // namespace InstalledController
