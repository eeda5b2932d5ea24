/*
 * Builds virtual devices from a device data record that the setters fill in beforehand. The device
 * type selects the class; each build method makes an initial live preset, creates the device with
 * an id, and ends in a shared step that sets answer delay and live preset. Building from a project
 * database first overwrites the factory's record with the project's settings, then loads the
 * presets and recalls one. The counter for unique ids is shared by all factories in the process.
 */
#include "qel/virtualdevices/mockdevicefactory.h"

#include "qel/devicetypeids.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/common/exception.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/treeaddresses.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QColor>

#include <chrono>
#include <cmath>

namespace Qel {

namespace {

Zan::DeviceUniqueId nextUid = MockDeviceFactory::FirstUid;

constexpr std::chrono::milliseconds AnswerDelay(500);
constexpr int ExampleEqBands = 7;

bool isSystemType(Zan::DeviceTypeId type)
{
    return type == Dti::KrelAmp || type == Dti::Tqro273;
}

// The values a logical-channel device with example data plays: one channel of seven EQ bands
// feeding two outputs.
void writeExampleData(Zan::DPreset *preset)
{
    const Zan::TIAddr channel = Zan::inputItemAddress(0);
    const Zan::TIAddr ref = channel.child(Zan::SpeakerPresetRefTag);
    // The bands are created before the loop below looks them up by address.
    preset->setNChildren(channel, Zan::EqTag, ExampleEqBands);
    preset->writeValue(ref.child(Zan::ProductLineIdTag), QStringLiteral("mock.sys1"), true);
    preset->writeValue(ref.child(Zan::SpeakerComponentIdTag), QStringLiteral("2way"), true);
    preset->writeValue(ref.child(Zan::PresetIdTag), QStringLiteral("default"), true);
    preset->writeValue(channel.child(Zan::InputTypeTag), 3, true);
    preset->writeValue(channel.child(Zan::NameTag), QStringLiteral("Example Channel"), true);
    preset->writeValue(channel.child(Zan::ColourTag), QColor(5, 20, 178, 255), true);
    for (int i = 0; i < ExampleEqBands; ++i) {
        Zan::TreeItem *band = preset->itemForAddress(channel.child(Zan::EqTag, i));
        // Frequencies triple from band to band: 25, 75, 225, 675, 2025, 6075 and 18225. The gains
        // follow a cosine of the band number in radians, 10.0, 5.4, -4.2 and so on, and so stay
        // within -10 to 10.
        band->setChildData(Zan::FrequencyTag, 25.0 * std::pow(3.0, i));
        band->setChildData(Zan::ActiveTag, true);
        band->setChildData(Zan::QualityTag, 1.4);
        band->setChildData(Zan::GainTag, 10.0 * std::cos(double(i)));
    }
    for (int output = 0; output < 2; ++output) {
        // Both outputs refer to input 0, while the component channel follows the output number, 0
        // and 1.
        preset->writeValue(Zan::outputItemAddress(output).child(Zan::InputRefTag), 0, true);
        preset->writeValue(Zan::outputItemAddress(output).child(Zan::SpeakerComponentChannelIdTag), output, true);
    }
}

// The build methods keep ownership of the live preset and free it when they return, so the pointer
// is good for the length of this call.
template <typename Device>
void finishBuild(Device *device, const Zan::DPreset *livePreset)
{
    device->setAnswerDelay(AnswerDelay);
    device->setLivePreset(livePreset);
}

} // namespace

MockDeviceFactory::MockDeviceFactory(const DCRUniversal *repository)
    : m_repository(repository)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(132);
    record.firmwareVersion = Zan::FirmwareVersionNumber(0, 9, 10, 0).toUint32();
    record.serial = 12345;
    record.startupPreset = 255;
    record.nComponentsClaimed = 1;
    record.vendorId = Zan::VendorId(1);
    // Assigning the record replaces the whole device data object, so the name has to be set
    // afterwards.
    m_deviceData = Zan::DeviceData(record);
    m_deviceData.setName(QStringLiteral("Mock Device"));
}

void MockDeviceFactory::setVendorId(Zan::VendorId vendorId)
{
    m_deviceData.data().vendorId = vendorId;
}

// The meta flags are rewritten as a whole with the type: 1 for the two system types, 0 for others.
// Switching back to another type therefore clears the flag again.
void MockDeviceFactory::setDeviceTypeId(Zan::DeviceTypeId typeId)
{
    m_deviceData.data().typeId = typeId;
    m_deviceData.data().metaFlags = isSystemType(typeId) ? 1 : 0;
}

void MockDeviceFactory::setHardwareFeatures(quint32 features)
{
    m_deviceData.data().hardwareFeatures = features;
}

void MockDeviceFactory::setName(const QString &name)
{
    m_deviceData.setName(name);
}

void MockDeviceFactory::setFirmwareVersion(const Zan::FirmwareVersionNumber &version)
{
    m_deviceData.data().firmwareVersion = version.toUint32();
}

Zan::DeviceUniqueId MockDeviceFactory::takeUid()
{
    // LastUid itself is still handed out; the call after it throws and leaves the counter
    // unchanged.
    if (LastUid < nextUid)
        throw Zan::Exception(QStringLiteral("No unique id left for another virtual device."));
    const Zan::DeviceUniqueId taken = nextUid;
    nextUid = Zan::DeviceUniqueId(nextUid.value() + 1);
    return taken;
}

// Setting the counter back makes takeUid hand out the same ids again, so devices built earlier may
// share an id with later ones.
void MockDeviceFactory::resetNextUid(Zan::DeviceUniqueId next)
{
    nextUid = next;
}

// Types without a case of their own are built as Jov devices. The example data reach the Amp2
// device alone; the other two branches ignore the argument.
std::unique_ptr<Zan::MockDevice> MockDeviceFactory::buildDevice(bool withExampleData) const
{
    switch (m_deviceData.typeId().value()) {
    case Dti::KrelAmp.value():
        return buildAmp2Device(withExampleData);
    case Dti::Tqro273.value():
        return buildBsaDevice();
    default:
        return buildJovDevice(m_deviceData.typeId());
    }
}

std::unique_ptr<Amp2MockDevice> MockDeviceFactory::buildAmp2Device(bool withExampleData) const
{
    const std::unique_ptr<Zan::DPreset> live(Amp2::buildEmptyPreset(m_repository, DAGlobalBin::SpecVYK260K));
    if (withExampleData)
        writeExampleData(live.get());
    // Feature 0 is set on a copy, so the factory's own record stays unchanged for later builds.
    Zan::DeviceData data = m_deviceData;
    data.setFeature(0, true);
    auto device = std::make_unique<Amp2MockDevice>(data, m_repository, uidOfNextDevice(), withExampleData);
    finishBuild(device.get(), live.get());
    return device;
}

std::unique_ptr<Zan::MockDevice> MockDeviceFactory::buildBsaDevice() const
{
    const std::unique_ptr<Zan::DPreset> live(m_repository->createEmptyPreset(252));
    auto device = std::make_unique<BsaMockDevice>(m_deviceData, m_repository, uidOfNextDevice());
    finishBuild(device.get(), live.get());
    device->setDeviceDataExtension(Zan::DeviceDataExtension());
    return device;
}

// typeId chooses the preset description, while the device itself gets its type from m_deviceData.
// Both must agree: buildDevice passes the record's own type, and buildDeviceFromDb writes the type
// into the record before calling.
std::unique_ptr<JovMockDevice> MockDeviceFactory::buildJovDevice(Zan::DeviceTypeId typeId) const
{
    const std::unique_ptr<Zan::DPreset> live(
        m_repository->createEmptyPreset(DCRUniversal::developerPresetIdByDeviceId(typeId)));
    if (!live)
        throw Zan::Exception(QStringLiteral("No preset description for device type %1.").arg(typeId.value()));
    auto device = std::make_unique<JovMockDevice>(m_deviceData, m_repository, uidOfNextDevice());
    finishBuild(device.get(), live.get());
    return device;
}

// Changes the factory's record for good, so later builds from the same factory start with the
// project's type, firmware and vendor. Without a demo table the name and features 0 to 2 stay as
// they were.
std::unique_ptr<JovMockDevice> MockDeviceFactory::buildDeviceFromDb(const DbManager *db)
{
    const AbstractPresetDb *source = db;
    const DemoDeviceSingletonTable *demo = source->demoDeviceTable();
    const ProjectSettings *settings = source->projectSettings();

    Zan::tDeviceData &record = m_deviceData.data();
    record.hardwareFeatures |= 0x08;
    if (demo) {
        m_deviceData.setFeature(0, demo->hasAnalog2());
        m_deviceData.setFeature(1, demo->hasAes());
        m_deviceData.setFeature(2, demo->hasDante());
        // A stored name that does not validate fully is dropped and the factory's earlier name
        // kept.
        if (Zan::DeviceData::validateName(demo->name()) == QValidator::Acceptable)
            m_deviceData.setName(demo->name());
    }
    // Without project settings the type is a default-constructed id, and buildJovDevice throws if
    // no preset description belongs to it.
    const Zan::DeviceTypeId type = settings ? settings->deviceTypeId() : Zan::DeviceTypeId();
    record.typeId = type;
    const Zan::FirmwareVersionNumber firmware = type == Dti::JovModule154              ? Zan::FirmwareVersionNumber(0, 103, 0, 0)
                                                : DCRUniversal::isJovHardware(type) ? Zan::FirmwareVersionNumber(1, 0, 6, 0)
                                                                                    : Zan::FirmwareVersionNumber(1, 0, 0, 0);
    record.firmwareVersion = firmware.toUint32();
    record.vendorId = settings ? settings->vendorId() : Zan::VendorId(255);

    std::unique_ptr<JovMockDevice> device = buildJovDevice(type);
    tryInstallProjectOnDevice(device.get(), db);
    return device;
}

// Prefers the stored binary presets and turns to the preset list when no binary model can be
// built. If that list is missing or has a broken preset, none of it is loaded and the method
// returns early, so the recall and the extension records are left out too and the device keeps its
// empty live preset.
void MockDeviceFactory::tryInstallProjectOnDevice(JovMockDevice *device, const DbManager *db) const
{
    const AbstractPresetDb *source = db;
    if (const std::unique_ptr<BinaryPresetListSqlModel> binaries = source->buildBinaryPresetModel()) {
        for (int row = 0; row < binaries->rowCount(); ++row)
            device->addBinaryPreset(binaries->binaryPreset(row), false);
    } else {
        const PresetListSqlModel *presets = source->presetListModel();
        if (!presets || !presets->allPresetsOkay()) {
            qCCritical(lcVirtualDevices) << "Project file used for MockDevice" << db->fnam()
                                         << "contains broken presets. Ignoring.";
            return;
        }
        for (int row = 0; row < presets->rowCount(); ++row) {
            const std::unique_ptr<Zan::DPreset> preset = presets->preset(row, true);
            device->addPreset(preset.get(), false);
        }
    }
    // The recall follows the loops so that the project's presets are already on the device when
    // one is asked for.
    if (Zan::PresetListSyncer *syncer = device->presetListSyncer())
        syncer->recallPresetByIdx(Zan::PresetInfoList::Index(0, false, 0), {});
    device->submitDeviceDataExtension(QByteArray::fromHex("01040100"), 255);
    // The model name and id are submitted just when the project has settings; the record before
    // them does not depend on the project.
    if (const ProjectSettings *settings = source->projectSettings()) {
        device->submitDeviceDataExtension(
            buildModelIdentBlock(settings->modelName(), settings->modelId(), std::nullopt, QString()), 255);
    }
}

} // namespace Qel
