#pragma once

#include "qel/store/abstractpersistentobject.h"

#include <QString>
#include <QStringList>

class QTimer;

namespace Zan {
class DPreset;
}

namespace Qel {

class DeviceSpecObject;
class FieldTable;
class PresetListSqlModel;
class PresetsSystemModel;

// One row of table "preset": a preset of the scenario's library with its live preset tree. Edits of
// the tree are written back into "xml" 100 ms after the last one (restartable), on top of the
// object's own deferred save, so that a burst of edits costs one serialisation and one write.
class PresetObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    // Throws ScenarioDataInconsistency ("Preset %1 invalid") when the stored XML gives no preset.
    PresetObject(PresetsSystemModel *model, const QSqlRecord &record);
    ~PresetObject() override;

    QString name() const;
    Zan::DPreset *preset() const { return m_preset; }
    // Null when the row has no device spec or names none the device spec model holds.
    DeviceSpecObject *deviceSpecObj() const;
    // CRC-32 (zlib's) of the stored XML after decryption; 0 for empty XML.
    quint32 xmlChecksum() const;
    // The name and the preset of the base preset a user preset for an amplifier names, from the
    // installed DSP definition of its device spec; empty and null when there is none. The preset
    // stays owned by the definition's preset list.
    QString basePresetName() const;
    const Zan::DPreset *basePresetRef() const;
    // Amplifier presets must fit their base preset (always valid without one to compare with);
    // Amplifier2 presets must be logical-channel presets; presets without a device spec are valid.
    bool validate() const;
    // (Re)builds the preset's context for the device its spec names.
    void initPresetContext();
    // Writes the preset into "xml" now.
    void syncToDb();

    // "id", "name", "xml" and, from file version 12 on, "device_spec_id".
    // The stored fields of the row.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    static QStringList columns(int fileVersion);


protected:
    // Operations of the persistent-object base.
    void prepareForSaving() override;
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    void finishRemove() override;

    PresetsSystemModel *presetsModel() const { return m_model; }

private:
    int basePresetRow(const PresetListSqlModel **list) const;

    PresetsSystemModel *m_model;
    Zan::DPreset *m_preset = nullptr;
    QTimer *m_syncTimer;
};

} // namespace Qel
