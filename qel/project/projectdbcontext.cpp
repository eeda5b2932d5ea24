/*
 * Answers a preset's questions about its surroundings by tree address, and emits valueChanged for
 * the addresses that should be read again. Device values come from the project settings, most of
 * them through a cached amplifier characteristic; measurement delays come from the measurement
 * list, guarded by a cached set of ids. Settings and list may each be null, in which case defaults
 * or invalid values are answered. Both caches are refreshed before the signals go out, so a
 * listener that reads back at once sees the new state.
 */
#include "qel/project/projectdbcontext.h"

#include "qel/preset/flatmeasurement.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/preset/treetags.h"

#include <QVariantList>

#include <algorithm>

namespace Qel {

namespace {

const Zan::TIAddr DeviceTypeIdAddress{Zan::ContextTag, Zan::DeviceTypeIdTag};
const Zan::TIAddr RequiredHwFeaturesAddress{Zan::ContextTag, Zan::RequiredHwFeaturesTag};
const Zan::TIAddr AmplifierCharacteristicAddress{Zan::ContextTag, Zan::AmplifierCharacteristicTag};
const Zan::TIAddr AvailableInputsAddress{Zan::ContextTag, Zan::AvailableInputsTag};

Zan::TIAddr measurementDelayAddress(int id)
{
    return {Zan::ContextTag, Zan::MeasurementDelayTag, id};
}

// The id of a "measurement-delay" address, -1 for any other address.
int measurementIdOf(const Zan::TIAddr &address)
{
    // The level is tested first, so last() is read only from a two-level address. Rebuilding the
    // address from its own id then compares the tags: the delay address of id 7 gives 7, while the
    // same id under another tag gives -1.
    if (address.level() != 2 || address != measurementDelayAddress(address.last().second))
        return -1;
    return address.last().second;
}

} // namespace

ProjectDbContext::ProjectDbContext(const ProjectSettings *settings, const MeasurementListModel *measurements,
                                   QObject *parent)
    : Zan::PresetContext(parent), m_settings(settings), m_measurements(measurements)
{
    rebuildAmplifierCharacteristic();
    // The first change is compared with this set; without it, ids removed by that change would not
    // be announced.
    m_measurementIds = storedMeasurementIds();
    if (settings)
        connect(settings, &ProjectSettings::somethingChanged, this, &ProjectDbContext::onSettingChanged);
    if (measurements) {
        connect(measurements, &QAbstractItemModel::modelReset, this, &ProjectDbContext::onMeasurementsChanged);
        connect(measurements, &QAbstractItemModel::rowsInserted, this, &ProjectDbContext::onMeasurementsChanged);
        connect(measurements, &QAbstractItemModel::rowsRemoved, this, &ProjectDbContext::onMeasurementsChanged);
    }
}

QVariant ProjectDbContext::readValue(const Zan::TIAddr &address) const
{
    if (address == DeviceTypeIdAddress)
        return int(m_amplifierCharacteristic.deviceTypeId.value());
    if (address == RequiredHwFeaturesAddress)
        return QVariant::fromValue(m_settings ? m_settings->requiredHwFeatures() : quint64(0));
    // The variant carries a pointer to the member, not a copy, so it must not outlive this
    // context, and what it points to changes with the next rebuild.
    if (address == AmplifierCharacteristicAddress)
        return QVariant::fromValue(&m_amplifierCharacteristic);
    if (address == AvailableInputsAddress) {
        QVariantList inputs;
        for (Zan::Inputtype type : m_amplifierCharacteristic.availableInputs())
            inputs << int(type);
        return inputs;
    }
    const int measurementId = measurementIdOf(address);
    // Answered before the list is consulted, so the flat measurement has a delay of zero even
    // without a list.
    if (measurementId == FlatMeasurementId)
        return 0.0;
    if (knowsStoredMeasurement(measurementId))
        return m_measurements->computedDelayForId(measurementId);
    return {};
}

bool ProjectDbContext::hasAddress(const Zan::TIAddr &address) const
{
    // Has to accept the same addresses that readValue() answers; a new address belongs in both.
    return address == DeviceTypeIdAddress || address == RequiredHwFeaturesAddress
        || address == AmplifierCharacteristicAddress || address == AvailableInputsAddress
        || measurementIdOf(address) == FlatMeasurementId || knowsStoredMeasurement(measurementIdOf(address));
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

void ProjectDbContext::onMeasurementsChanged()
{
    // A reload announces a reset before it has fetched every row; answer once it is complete.
    if (m_measurements && m_measurements->canFetchMore())
        return;
    const QSet<int> ids = storedMeasurementIds();
    // The union also covers ids that have gone: with 3 and 4 before and 4 and 5 now, 3, 4 and 5
    // are all announced, since a kept id may have a new delay.
    const QSet<int> affected = ids + m_measurementIds;
    m_measurementIds = ids;
    // QSet has no defined order; sorting makes the signals go out by ascending id.
    QList<int> sorted = affected.values();
    std::sort(sorted.begin(), sorted.end());
    for (int id : qAsConst(sorted))
        emit valueChanged(measurementDelayAddress(id));
}

bool ProjectDbContext::knowsStoredMeasurement(int id) const
{
    // The null test also protects readValue(), which uses the list as soon as this returns true.
    return m_measurements && m_measurementIds.contains(id);
}

QSet<int> ProjectDbContext::storedMeasurementIds() const
{
    QSet<int> ids{FlatMeasurementId};
    if (m_measurements) {
        for (int row = 0; row < m_measurements->rowCount(); ++row)
            ids.insert(m_measurements->data(m_measurements->index(row, 0)).toInt());
    }
    return ids;
}

void ProjectDbContext::rebuildAmplifierCharacteristic()
{
    // Starting from a default object leaves nothing of the previous device behind.
    m_amplifierCharacteristic = Zan::AmplifierCharacteristic();
    if (m_settings) {
        m_amplifierCharacteristic.setModuleType(m_settings->deviceTypeId(),
                                                Zan::BridgingMode(m_settings->bridgingMode()));
    }
}

} // namespace Qel
