#pragma once

#include "qel/store/abstractpersistentobject.h"
#include "qel/store/devicespec.h"
#include "zan/device/presetinfolist.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace VykBin {
class PresetContext;
}

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

class DbManager;
class FieldTable;
class DeviceSpecModel;
class SpeakerSystemDescription;
class UserPresetContext;

// One row of "preset_device_spec" with its components: the kind of device the scenario's presets of
// that row are made for. Immutable: rows are inserted by the preset store and deleted when no preset
// refers to them any more.
class DeviceSpecObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    DeviceSpecObject(DeviceSpecModel *model, const QSqlRecord &record);

    const DeviceSpec &spec() const { return m_spec; }
    Zan::DeviceSpecMini deviceSpecMini() const;
    // The installed DSP definition of the device spec's amplifier model; null when there is none.
    DbManager *dspDefinition() const;
    // Whether a DSP device of the scenario has an equal device spec; never for a device spec
    // without device type and system.
    bool hasCorrespondingDevice() const;
    // The speaker library's system of the spec's system type; empty when unknown.
    SpeakerSystemDescription speakerSystemDescription() const;
    // Display texts: the amplifier's model name and full model id, or the speaker system's name and
    // cluster setup; "?" for other categories.
    QString title() const;
    QString shortTitle() const;
    // The DSP channels of the spec's components; 0 without components or library.
    int nDspChannels() const;
    // The context of presets made for this speaker system: outputs per DSP and the first DSP's ADC
    // input level.
    std::unique_ptr<VykBin::PresetContext> buildSpeakerCtx() const;
    // The context of a user preset made for this amplifier over the base preset at baseIndex's
    // position of the installed DSP definition; without a definition, or when that position holds
    // no preset, the context has no base preset.
    std::unique_ptr<UserPresetContext> buildAmpCtx(Zan::PresetInfoList::Index baseIndex) const;

    // "id", "category", "vendor_id", "device_type_id", "model_id", "system_type", "cluster_setup".
    // The stored fields of the row.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    static QStringList columns();

    // Never reached: nothing sets values on a device spec.

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;

private:
    DeviceSpec readSpec();

    DeviceSpecModel *m_model;
    const DeviceSpec m_spec;
};

} // namespace Qel
