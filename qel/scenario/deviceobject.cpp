/*
 * Keeps a scenario device as two cached records, its device row and, if it has one, its dsp row,
 * and reads, saves and removes them together. Typed getters go through the field table, so a
 * field's key, range and dependent values are defined in one place. A dsp id of zero or more
 * decides whether the dsp row takes part. The class also links the device's own preset to one of
 * the preset library and tracks whether the two still agree. Virtual methods give plain defaults
 * for subclasses to override.
 */
#include "qel/scenario/deviceobject.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QIcon>
#include <QSqlQuery>

#include <iterator>

namespace Qel {

namespace {

const QString DspTable = QString::fromLatin1(DspTableName);
constexpr auto &Fields = DeviceFieldTable;

// The dsp fields must stay together at the end of the field table, because positions in the dsp
// record are counted from here. The dsp id has index 4, so user input, at position 8, is entry 12.
constexpr int DspFirst = fieldIndex(Fields, DspField::Id.text);
constexpr int DspCount = int(std::size(Fields)) - DspFirst;

QString dspKey(const char *column)
{
    return DspTable + QLatin1Char('.') + QLatin1String(column);
}

void execWithIds(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    // Values are bound by position, so their order must follow the question marks of the
    // statement.
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    execOrThrow(query);
}

} // namespace

DeviceObject::DeviceObject(DevicesModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record)
    , m_devicesModel(model)
{
}

DeviceObject::~DeviceObject() = default;

FieldTable DeviceObject::fields()
{
    return Fields;
}

const FieldSpec *DeviceObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

QStringList DeviceObject::columns()
{
    return fields().columns(DeviceTableName, ScenarioFileVersion);
}

QStringList DeviceObject::dspColumns(int fileVersion)
{
    return fields().columns(DspTableName, fileVersion);
}

void DeviceObject::removeFromDb()
{
    const int dsp = dspId();
    QSqlQuery query(db());
    // Connections into the device disappear with it, whereas those out of it are rerouted by the
    // next statement.
    execWithIds(query, QStringLiteral("DELETE FROM routing WHERE in_device_id=?;"), {myId()});
    // What the device fed stays fed: by the virtual matrix's direct output.
    execWithIds(query, QStringLiteral("UPDATE routing SET out_device_id = ?, out_port_id = ? WHERE out_device_id=?;"),
                {1, VirtualMatrixObject::DirectOutId, myId()});
    execWithIds(query, QStringLiteral("DELETE FROM device_group_devices WHERE member_id=?;"), {myId()});
    // The device row goes before the dsp row it refers to, so that no device is left pointing to a
    // deleted dsp row.
    execWithIds(query, QStringLiteral("DELETE FROM device WHERE id=?;"), {myId()});
    if (dsp >= 0)
        execWithIds(query, QStringLiteral("DELETE FROM dsp WHERE id=?;"), {dsp});
}

void DeviceObject::save()
{
    const QSqlRecord main = recordForTable(QString());
    sqlUpdateRecord(db(), main, tableName());
    // A device without DSP has no row to update in this table.
    if (hasDspRow())
        sqlUpdateRecord(db(), recordForTable(DspTable), DspTable);
}

QSqlRecord DeviceObject::selectRecord(const QString &table) const
{
    if (table.isEmpty())
        return sqlSelectRecord(db(), tableName(), columns(), myId());
    // The column list follows the version of the open file, since an older file's dsp table may
    // lack newer columns.
    if (table == DspTable && hasDspRow())
        return sqlSelectRecord(db(), DspTable, dspColumns(fileVersion()), dspId());
    return QSqlRecord();
}

QStringList DeviceObject::fieldsAffectedBy(const QString &key) const
{
    const FieldSpec *spec = fieldSpec(key);
    // A change of the stored filter state, for example, names FilterStateEff, the calculated value
    // that depends on it.
    return spec && spec->affects ? QStringList{QLatin1String(spec->affects)} : QStringList();
}

void DeviceObject::prepareSetting(const QString &key, const QVariant &value)
{
    if (key == dspKey("user_preset")) {
        // New preset content may differ from the linked library preset or match it again, so the
        // comparison is repeated.
        updatePresetModifiedState();
    } else if (key == dspKey("local_preset_id")) {
        qCDebug(lcScenario) << "Setting" << key << "to" << value;
        // A fresh link counts as unmodified without a comparison, relying on setLocalPreset having
        // copied the state beforehand. The flag is set directly, without the signal that
        // updatePresetModifiedState sends.
        m_presetModified = false;
    }
}

void DeviceObject::finishRemove()
{
    if (ScenarioDbManager *manager = dbManager())
        manager->notifyDeviceRemoved();
}

QVariant DeviceObject::getCalculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::IsPresetModified.column()))
        return m_presetModified;
    if (name == QLatin1String(CalcField::FilterStateEff.column()))
        return filterStateEff();
    return AbstractPersistentObject::getCalculated(name);
}

int DeviceObject::filterStateEff() const
{
    // Here the effective state is the stored one; a subclass can let other conditions override it.
    return filterStateDb();
}

DeviceSpec DeviceObject::deviceSpec() const
{
    DeviceSpec spec;
    spec.category = static_cast<Kep::DeviceCategory>(category());
    // Without dsp row just the category is filled in, and the other members keep the defaults of
    // DeviceSpec.
    if (hasDspRow()) {
        spec.vendorId = Zan::VendorId(quint8(getByDspColId(VendorIdCol).toUInt()));
        spec.deviceTypeId = deviceTypeId();
        spec.modelId = quint16(getByDspColId(ModelIdCol).toUInt());
    }
    return spec;
}

DeviceObject::Warnings DeviceObject::warnings() const
{
    return {};
}

QStringList DeviceObject::availableOutputs() const
{
    return {};
}

QStringList DeviceObject::availableInputs() const
{
    return {};
}

bool DeviceObject::isCloneable() const
{
    return false;
}

bool DeviceObject::isPresetDsdCompatible() const
{
    return true;
}

bool DeviceObject::hasXglcExport() const
{
    return false;
}

Zan::DPreset *DeviceObject::preset() const
{
    // A null preset makes setLocalPreset skip the copy and computePresetModifiedState report true.
    return nullptr;
}

QVector<quint16> DeviceObject::multiComponentModelIds() const
{
    return {};
}

QString DeviceObject::verifyPreset(const Zan::DPreset *) const
{
    return {};
}

void DeviceObject::notifyPresetChange() {}

int DeviceObject::category() const
{
    return get(DeviceField::Category);
}

QString DeviceObject::name() const
{
    return get(CommonField::Name);
}

int DeviceObject::dspId() const
{
    const QVariant id = variant(DeviceField::DspId);
    // Since 0 counts as a valid row id, a null column is turned into -1 and not left to toInt,
    // which would give 0.
    return id.isNull() ? -1 : id.toInt();
}

QSqlRecord &DeviceObject::deviceRecord()
{
    return recordForTable(QString());
}

QSqlRecord &DeviceObject::dspRecord()
{
    return recordForTable(DspTable);
}

QVariant DeviceObject::getByDspColId(DspColId position) const
{
    if (position < 0 || position >= DspCount)
        return QVariant();
    // Reads by key and not by index in the record: where an older file lacks a column, the indexes
    // of those behind it would shift.
    return get(Fields[DspFirst + position].keyString());
}

Zan::DeviceTypeId DeviceObject::deviceTypeId() const
{
    return Zan::DeviceTypeId(getByDspColId(DeviceTypeIdCol).toUInt());
}

std::optional<Zan::DeviceUniqueId> DeviceObject::uniqueId() const
{
    const QVariant id = getByDspColId(UniqueIdCol);
    // toLongLong turns null into 0, which could not be told from a stored id of 0.
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    return Zan::DeviceUniqueId(id.toLongLong());
}

double DeviceObject::dspMasterGain() const
{
    return getByDspColId(MasterGainCol).toDouble();
}

quint8 DeviceObject::dspUserInput() const
{
    const int input = getByDspColId(UserInputCol).toInt();
    const FieldSpec &spec = Fields[DspFirst + UserInputCol];
    // The limits come from the field table, 0 to 255, and also keep the cast from wrapping: 256
    // would otherwise turn into 0.
    if (input >= spec.minimum && input <= spec.maximum)
        return quint8(input);
    qCWarning(lcScenario) << "Ignoring illegal UserInput" << input << "in" << name();
    return 0;
}

int DeviceObject::filterStateDb() const
{
    return getByDspColId(FilterStateCol).toInt();
}

QString DeviceObject::dspFullModelId() const
{
    if (!hasDspRow())
        return QStringLiteral("0x??:????:????");
    const auto hex = [](uint value, int width) { return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')); };
    // Vendor 16, type 300 and model 7 give "0x10:012c:0007". The masks cut vendor and model to 8
    // and 16 bits, as the casts in deviceSpec do.
    return QStringLiteral("0x%1:%2:%3")
        .arg(hex(getByDspColId(VendorIdCol).toUInt() & 0xff, 2), hex(uint(deviceTypeId().value()), 4),
             hex(getByDspColId(ModelIdCol).toUInt() & 0xffff, 4));
}

Zan::DeviceSpecMini DeviceObject::deviceSpecMini() const
{
    return toDeviceSpecMini(deviceSpec(), m_devicesModel->speakerLib());
}

PresetObject *DeviceObject::localPresetObj() const
{
    const QVariant id = getByDspColId(LocalPresetIdCol);
    const PresetsSystemModel *presets = m_devicesModel->presetsModel();
    // The link is an id into the presets model, so without that model a stored id cannot be
    // resolved and counts as no link.
    if (id.isNull() || !id.isValid() || !presets)
        return nullptr;
    return presets->presetObject(presets->rowById(id.toInt()));
}

void DeviceObject::setFilterState(Kep::FilterState state)
{
    set(DspField::FilterState, int(state));
}

void DeviceObject::setLocalPreset(const PresetObject *libraryPreset)
{
    // Verification comes before the first change, so a refused preset leaves both state and link
    // as they were.
    const QString refusal = verifyPreset(libraryPreset->preset());
    if (!refusal.isEmpty())
        throw PresetVerificationError(refusal);
    // The copy precedes the link because setting the link clears the modified flag, which is right
    // only once both presets hold the same state.
    if (Zan::DPreset *own = preset())
        own->copyStateFrom(libraryPreset->preset(), true);
    set(DspField::LocalPresetId, libraryPreset->myId());
    // Called last, so that an override finds the new state and the new link in place.
    notifyPresetChange();
}

void DeviceObject::notifyPresetRemoved(const PresetObject *removed)
{
    // The linked preset is looked up in the presets model, so this must run while the model still
    // holds the removed preset. The null value written here is what localPresetObj reads as no
    // link.
    if (removed && localPresetObj() == removed)
        setInCache(dspKey("local_preset_id"), QVariant(QVariant::Int));
}

bool DeviceObject::computePresetModifiedState() const
{
    static const Zan::TIBAddr wholeDevice = Zan::TIBAddr{Zan::DeviceTag};
    const Zan::DPreset *own = preset();
    const PresetObject *linked = localPresetObj();
    // With nothing to compare, the device counts as modified, which is also the flag's initial
    // value.
    if (!own || !linked)
        return true;
    // The address of the device node makes the comparison cover the whole device and not a single
    // parameter.
    return !Zan::TreeItemAddressHelper::isIdWithRespectToAddrs(own, linked->preset(), wholeDevice);
}

void DeviceObject::updatePresetModifiedState()
{
    const bool modified = computePresetModifiedState();
    // Repeated edits that leave the verdict unchanged send no signal.
    if (modified == m_presetModified)
        return;
    m_presetModified = modified;
    emit somethingChanged(CalcField::IsPresetModified);
}

} // namespace Qel
