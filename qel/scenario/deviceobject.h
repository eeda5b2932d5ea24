#pragma once

#include "qel/scenario/devicefields.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/kepenums.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/device/vendorid.h"

#include <QPair>
#include <QVector>

#include <optional>

class QIcon;

namespace Zan {
class DPreset;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class DevicesModel;
class FieldTable;
class PresetObject;
struct DeviceSpec;

// One row of table "device", joined with its row of "dsp" when the device has a DSP of its own.
// The base of every device of a scenario; the devices model picks the class from the row and is the
// only one to construct device objects. Removing a device takes its routing and group rows along.
class DeviceObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    // Positions of the dsp record (its columns of the newest file version), made of its field table.
    enum DspColId {
        DspIdCol = columnOf(DeviceFieldTable, DspField::Id),
        DeviceTypeIdCol = columnOf(DeviceFieldTable, DspField::DeviceTypeId),
        ActivePresetIdCol = columnOf(DeviceFieldTable, DspField::ActivePresetId),
        UniqueIdCol = columnOf(DeviceFieldTable, DspField::UniqueId),
        ModelIdCol = columnOf(DeviceFieldTable, DspField::ModelId),
        VendorIdCol = columnOf(DeviceFieldTable, DspField::VendorId),
        UserPresetCol = columnOf(DeviceFieldTable, DspField::UserPreset),
        MasterGainCol = columnOf(DeviceFieldTable, DspField::MasterGain),
        UserInputCol = columnOf(DeviceFieldTable, DspField::UserInput),
        FilterStateCol = columnOf(DeviceFieldTable, DspField::FilterState),
        LocalPresetIdCol = columnOf(DeviceFieldTable, DspField::LocalPresetId),
    };

    using Warning = QPair<Kep::WarningLevel, QString>;
    using Warnings = QVector<Warning>;

    DeviceObject(DevicesModel *model, const QSqlRecord &record);
    ~DeviceObject() override;


    // What every device answers; the defaults suit a device without ports, preset or warnings.
    virtual int filterStateEff() const;
    virtual DeviceSpec deviceSpec() const;
    virtual Warnings warnings() const;
    virtual QStringList availableOutputs() const;
    virtual QStringList availableInputs() const;
    virtual QIcon icon() const = 0;
    virtual bool isCloneable() const;
    virtual bool isPresetDsdCompatible() const;
    virtual bool hasXglcExport() const;
    virtual Zan::DPreset *preset() const;
    virtual QVector<quint16> multiComponentModelIds() const;
    // Why the preset cannot be applied to this device; empty when it can.
    virtual QString verifyPreset(const Zan::DPreset *preset) const;
    // The device's preset took over a library preset.
    virtual void notifyPresetChange();

    DevicesModel *devicesModel() const { return m_devicesModel; }

    int category() const;
    QString name() const;
    // -1 for a device without dsp row.
    int dspId() const;
    QSqlRecord &deviceRecord();
    QSqlRecord &dspRecord();
    // Invalid when the open file's dsp table lacks the column.
    QVariant getByDspColId(DspColId position) const;
    Zan::DeviceTypeId deviceTypeId() const;
    std::optional<Zan::DeviceUniqueId> uniqueId() const;
    double dspMasterGain() const;
    // 0, with a warning, for a stored value outside 0 to 255.
    quint8 dspUserInput() const;
    int filterStateDb() const;
    // "0xvv:tttt:mmmm"; "0x??:????:????" without dsp row.
    QString dspFullModelId() const;
    Zan::DeviceSpecMini deviceSpecMini() const;
    // The linked preset of the scenario's preset library; null when none is linked.
    PresetObject *localPresetObj() const;
    bool isPresetModfied() const { return m_presetModified; }

    void setFilterState(Kep::FilterState state);
    // The device's preset takes over the library preset's state and is linked to it. Throws
    // PresetVerificationError (nothing changed) when the device refuses the preset.
    void setLocalPreset(const PresetObject *libraryPreset);
    // Forgets the link to that preset, in the cache only: the next save of the dsp row writes it.
    void notifyPresetRemoved(const PresetObject *preset);
    void updatePresetModifiedState();
    bool computePresetModifiedState() const;

    // The stored fields of the device row and its dsp record.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    static QStringList columns();
    static QStringList dspColumns(int fileVersion);

signals:
    void presetDsdCompatibilityChanged(bool compatible);

protected:
    // The model clones a device from its stored rows.
    friend class DevicesModel;

    // Operations of the persistent-object base.
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    void finishRemove() override;
    QVariant getCalculated(const QString &name) const override;

private:
    bool hasDspRow() const { return dspId() >= 0; }

    DevicesModel *m_devicesModel;
    bool m_presetModified = true;
};

} // namespace Qel
