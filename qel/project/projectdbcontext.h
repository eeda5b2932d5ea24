#pragma once

#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/presetcontext.h"

#include <QPointer>

namespace Qel {

class ProjectSettings;

// The context of the presets of a project: the device type, the required hardware features and the
// amplifier data from the project's settings, and the delay of the built-in flat measurement (id 0).
// May outlive the settings; it then answers as for an unknown device.
class ProjectDbContext : public Zan::PresetContext
{
    Q_OBJECT

public:
    explicit ProjectDbContext(const ProjectSettings *settings, QObject *parent = nullptr);

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;
    Zan::DeviceSpecMini deviceSpecMini() const override;

    const Zan::AmplifierCharacteristic *amplifierCharacteristic() const { return &m_amplifierCharacteristic; }

    // Builds the amplifier data again from the settings and tells every value changed.
    void reload();

private:
    void onSettingChanged(const QString &column);
    void rebuildAmplifierCharacteristic();

    QPointer<const ProjectSettings> m_settings;
    Zan::AmplifierCharacteristic m_amplifierCharacteristic;
};

} // namespace Qel
