#pragma once

#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <memory>

class QSqlQuery;

namespace Zan {
class DeviceConfigRepo;
class DPreset;
} // namespace Zan

namespace Qel {

class DeviceSpecModel;
class PresetObject;
class SubsystemList;
class VirtualMatrixPresetObject;
struct DeviceSpec;

// The scenario's preset library over table "preset": one preset object per row, row id 1 the preset
// of the virtual matrix. Presets are stored with the device spec they are made for.
class PresetsSystemModel : public AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    // The repository reads the stored preset XML; neither argument is owned.
    PresetsSystemModel(const Zan::DeviceConfigRepo *repo, ScenarioDbManager *dbManager);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString tableName() const override;
    QStringList basicColumns() const override;

    const Zan::DeviceConfigRepo *repo() const { return m_repo; }
    // The device spec model registered with the same manager; null without one.
    DeviceSpecModel *deviceSpecModel() const;
    // The registered subsystem list, or a reading of table "auto_eq" when none is registered.
    std::shared_ptr<const SubsystemList> subsystems() const;

    PresetObject *presetObject(int row) const;
    VirtualMatrixPresetObject *virtualMatrixPresetObject() const;
    Zan::DPreset *virtualMatrixPreset() const;
    QVector<PresetObject *> allPresetObjects() const;
    QVector<PresetObject *> presetsWithoutVM() const;
    int nNonVirtualPresets() const;

    // The first preset of that exact name whose device spec equals spec; null when none.
    PresetObject *presetObjectByNameAndType(const QString &name, const DeviceSpec &spec) const;
    // The id of the new row, -1 when the add transaction failed.
    int addPresetWithSpecInternal(const Zan::DPreset *preset, const DeviceSpec &spec);
    // The id of a stored preset of the same name, device spec and content, else of a new row under
    // the first free numbered name (written into preset). -1 on failure.
    int addOrFindPresetWithSpecRenamingIfNeeded(Zan::DPreset *preset, const DeviceSpec &spec);
    // Names the device's own preset and stores it for the device's spec.
    int addCurrentDeviceStateAsPreset(Zan::DPreset *devicePreset, const DeviceSpec &spec, const QString &name);
    // The insert step of an add transaction: the device spec id, then the preset row. Throws
    // Zan::DbTransactionFailed.
    int sqlAddPreset(QSqlQuery &query, const Zan::DPreset *preset, const DeviceSpec &spec);

    // Applies the edit to the virtual-matrix preset and stores it at once.
    void performOperationOnVmPreset(const std::function<void(Zan::DPreset *)> &operation);
    // One virtual-matrix output per subsystem and no EQ on its input, stored at once.
    void restoreConsistencyWithSubsystems();
    bool validateVMPreset() const;
    // Stops at the first preset (virtual matrix excluded) that does not fit its device spec.
    bool validatePresets() const;

    // The stored form of a preset: its XML encrypted under the scenario password.
    static QByteArray storedXml(const Zan::DPreset *preset);

protected:
    // Extension points of the objects model.
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;

private:
    const Zan::DeviceConfigRepo *m_repo;
};

} // namespace Qel
