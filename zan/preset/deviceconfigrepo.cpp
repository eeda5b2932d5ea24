#include "zan/preset/deviceconfigrepo.h"

#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/preset/dpreset.h"

namespace Zan {

namespace {

constexpr DeviceTypeId FirstConfigurableSystem{256};
constexpr DeviceTypeId LastTypeWithoutPresetInfoFlags{21};

} // namespace

DeviceConfigRepo::DeviceConfigRepo(QObject *parent)
    : QObject(parent)
{
    static const QPair<quint16, int> ByDeviceType[] = {
        {4, 2},   {5, 3},   {8, 4},   {9, 5},   {10, 6},  {11, 7},  {12, 8},  {13, 9},
        {14, 10}, {15, 2},  {16, 4},  {17, 8},  {18, 16}, {19, 24}, {20, 36},
    };
    for (const auto &entry : ByDeviceType)
        m_componentsByDeviceType.insert(DeviceTypeId(entry.first), entry.second);

    // 200, 300, ... 1000: the hundreds are the component count.
    for (int n = 2; n <= 10; ++n)
        m_componentsByPresetType.insert(n * 100, n);
    // 210 to 239: six blocks of five ids.
    static const int ByPresetTypeBlock[] = {2, 4, 8, 16, 24, 36};
    for (int block = 0; block < 6; ++block) {
        for (int i = 0; i < 5; ++i)
            m_componentsByPresetType.insert(210 + 5 * block + i, ByPresetTypeBlock[block]);
    }
}

DeviceConfigRepo::~DeviceConfigRepo() = default;

int DeviceConfigRepo::nComponents(const DeviceData &deviceData) const
{
    const DeviceTypeId typeId = deviceTypeId(deviceData);
    if (isDeviceTypeConfigurableSystem(typeId))
        return deviceData.nComponentsClaimed();
    return m_componentsByDeviceType.value(typeId, 1);
}

DPreset *DeviceConfigRepo::createEmptyPreset(PresetTypeId presetTypeId, QObject *parent) const
{
    const PresetDescription *description = configByPresetTypeId(presetTypeId);
    if (!description)
        throw Exception(QStringLiteral("No preset description for preset type id %1").arg(presetTypeId));
    auto *preset = new DPreset(description, parent);
    preset->setPresetTypeId(presetTypeId);
    return preset;
}

bool DeviceConfigRepo::isDeviceTypeConfigurableSystem(DeviceTypeId deviceTypeId)
{
    return deviceTypeId >= FirstConfigurableSystem;
}

DeviceTypeId DeviceConfigRepo::deviceTypeId(const DeviceData &deviceData)
{
    return deviceData.typeId();
}

bool DeviceConfigRepo::arePresetInfoFlagsSupported(const DeviceData &deviceData)
{
    return deviceTypeId(deviceData) > LastTypeWithoutPresetInfoFlags;
}

PresetTypeId DeviceConfigRepo::presetTypeId(const DPreset *preset)
{
    return preset->presetTypeId();
}

} // namespace Zan
