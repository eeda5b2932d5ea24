#pragma once

// The virtual devices the mapping tests stand scenario devices for, made the same way whether they are
// handed to the device manager in process or put behind a UDP peer: a Jov module of an installed DSP
// definition, and a beam-steering device of the speaker library's system.

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "support/dspdefinitionfile.h"
#include "support/dsdsystemfile.h"
#include "support/jovmodule.h"
#include "support/projecttestsupport.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QDir>
#include <QJsonArray>

#include <chrono>
#include <memory>

namespace MappingDevices {

constexpr Zan::DeviceTypeId BeamType{273};

// The DSP definition of the Jov model (type 154, model 2, two presets, demo device with AES) in the
// program folder's "demo-projects", where the configuration installs it from; workPath is a free path.
inline void writeJovDefinition(const QDir &programFolder, const QString &workPath)
{
    ASSERT_TRUE(programFolder.mkpath(QStringLiteral("demo-projects")));
    DspDefinitionFile::Definition definition;
    definition.deviceType = JovType.value();
    definition.presetType = JovPresetType;
    definition.presets = 2;
    definition.hasAes = true;
    DspDefinitionFile::write(programFolder.filePath(QStringLiteral("demo-projects/amp.ddd")), workPath, definition);
}

// The module over the tests' repository.
template <class D = Qel::JovMockDevice>
std::unique_ptr<D> makeJovModule(Zan::DeviceUniqueId uid, const QString &name, quint32 hardwareFeatures = 0)
{
    return makeJovModule<D>(projectTestRepository(), uid, name, hardwareFeatures);
}

// The definition file's system ~.sys (vendor 7) with one more setup "o": the component ~.one alone,
// one DSP of model 2, as a virtual beam-steering device stands for it.
inline QJsonObject beamDefinitionWithSingleSetup()
{
    return DsdSystemFile::withSetups(DsdSystemFile::definition(BeamType.value()),
                                     {DsdSystemFile::setup(QStringLiteral("o"), {QStringLiteral("~.one")})});
}

// A beam-steering device of vendor 7 claiming the given components (model ids), the first one's identity
// in its extension, an empty live preset, answering after 1 ms.
template <class D = Qel::BsaMockDevice>
std::unique_ptr<D> makeBeamDevice(Zan::DeviceUniqueId uid, const QString &name, const QVector<quint16> &models = {2})
{
    Zan::tDeviceData record;
    record.typeId = BeamType;
    record.metaFlags = 1;
    record.vendorId = Zan::VendorId(7);
    record.nComponentsClaimed = quint8(models.size());
    Zan::DeviceData data(record);
    data.setName(name);
    auto device = std::make_unique<D>(data, projectTestRepository(), uid);
    const std::unique_ptr<Zan::DPreset> live(projectTestRepository()->createEmptyPreset(252));
    device->setLivePreset(live.get());
    device->setDeviceDataExtension(Zan::DeviceDataExtension(
        {Qel::buildModelIdentBlock(QStringLiteral("Bsa"), models.value(0), std::nullopt, QString())}));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    return device;
}

} // namespace MappingDevices
