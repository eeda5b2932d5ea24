#include "qel/project/projectdbcontext.h"

#include "qel/project/projectsettings.h"

#include <QVariantList>

namespace Qel {

namespace {

const Zan::TIAddr DeviceTypeIdAddress{QStringLiteral("context"), QStringLiteral("device-type-id")};
const Zan::TIAddr RequiredHwFeaturesAddress{QStringLiteral("context"), QStringLiteral("required-hw-features")};
const Zan::TIAddr AmplifierCharacteristicAddress{QStringLiteral("context"), QStringLiteral("amplifier-characteristic")};
const Zan::TIAddr AvailableInputsAddress{QStringLiteral("context"), QStringLiteral("available-inputs")};
// The built-in flat curve has no delay; presets that use it must not see a dangling id.
const Zan::TIAddr FlatMeasurementDelayAddress{QStringLiteral("context"), QStringLiteral("measurement-delay"), 0};

} // namespace

ProjectDbContext::ProjectDbContext(const ProjectSettings *settings, QObject *parent)
    : Zan::PresetContext(parent), m_settings(settings)
{
    rebuildAmplifierCharacteristic();
    if (settings)
        connect(settings, &ProjectSettings::somethingChanged, this, &ProjectDbContext::onSettingChanged);
}

QVariant ProjectDbContext::readValue(const Zan::TIAddr &address) const
{
    if (address == DeviceTypeIdAddress)
        return int(m_amplifierCharacteristic.deviceTypeId);
    if (address == RequiredHwFeaturesAddress)
        return QVariant::fromValue(m_settings ? m_settings->requiredHwFeatures() : quint64(0));
    if (address == AmplifierCharacteristicAddress)
        return QVariant::fromValue(&m_amplifierCharacteristic);
    if (address == AvailableInputsAddress) {
        QVariantList inputs;
        for (Zan::Inputtype type : m_amplifierCharacteristic.availableInputs())
            inputs << int(type);
        return inputs;
    }
    if (address == FlatMeasurementDelayAddress)
        return 0.0;
    return {};
}

bool ProjectDbContext::hasAddress(const Zan::TIAddr &address) const
{
    return address == DeviceTypeIdAddress || address == RequiredHwFeaturesAddress
        || address == AmplifierCharacteristicAddress || address == AvailableInputsAddress
        || address == FlatMeasurementDelayAddress;
}

Zan::DeviceSpecMini ProjectDbContext::deviceSpecMini() const
{
    if (!m_settings)
        return {};
    return {m_settings->vendorId(), m_settings->deviceTypeId(), {m_settings->modelId()}};
}

void ProjectDbContext::reload()
{
    rebuildAmplifierCharacteristic();
    for (const Zan::TIAddr &address :
         {DeviceTypeIdAddress, RequiredHwFeaturesAddress, AmplifierCharacteristicAddress, AvailableInputsAddress})
        emit valueChanged(address);
}

void ProjectDbContext::onSettingChanged(const QString &column)
{
    if (column == QLatin1String("required_hw_features")) {
        emit valueChanged(RequiredHwFeaturesAddress);
    } else if (column == QLatin1String("device_type_id") || column == QLatin1String("device_configuration")) {
        reload();
    }
}

void ProjectDbContext::rebuildAmplifierCharacteristic()
{
    m_amplifierCharacteristic = Zan::AmplifierCharacteristic();
    if (m_settings) {
        m_amplifierCharacteristic.setModuleType(m_settings->deviceTypeId(),
                                                Zan::BridgingMode(m_settings->bridgingMode()));
    }
}

} // namespace Qel
