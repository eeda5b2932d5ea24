#pragma once

#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/presetcontext.h"

#include <QPointer>
#include <QSet>

namespace Qel {

class MeasurementListModel;
class ProjectSettings;

// The context of the presets of a project: the device type, the required hardware features and the
// amplifier data from the project's settings, and the delay of every stored measurement and of the
// built-in flat one (id 0, always known: presets that use it must not see a dangling id).
// May outlive the settings and the measurements; it then answers as for an unknown device with
// only the flat measurement.
class ProjectDbContext : public Zan::PresetContext
{
    Q_OBJECT

public:
    explicit ProjectDbContext(const ProjectSettings *settings, const MeasurementListModel *measurements = nullptr,
                              QObject *parent = nullptr);

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;
    Zan::DeviceSpecMini deviceSpecMini() const override;

    const Zan::AmplifierCharacteristic *amplifierCharacteristic() const { return &m_amplifierCharacteristic; }

    // Builds the amplifier data again from the settings and tells every value changed.
    void reload();

private:
    void onSettingChanged(const QString &column);
    void rebuildAmplifierCharacteristic();
    void onMeasurementsChanged();
    QSet<int> storedMeasurementIds() const;
    bool knowsStoredMeasurement(int id) const;

    QPointer<const ProjectSettings> m_settings;
    QPointer<const MeasurementListModel> m_measurements;
    Zan::AmplifierCharacteristic m_amplifierCharacteristic;
    // The ids answered, so that a removed id is signalled as well.
    QSet<int> m_measurementIds;
};

} // namespace Qel
