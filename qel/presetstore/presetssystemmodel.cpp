/*
 * Serves the preset table as objects, with row id 1 set apart as the virtual matrix and the other
 * rows as library presets. New presets reach the table through addPresetWithSpecInternal, which
 * runs sqlAddPreset in a transaction and then refreshes the device spec cache. The virtual matrix
 * is instead changed in place through performOperationOnVmPreset. Its shape depends on the number
 * of subsystems: restoreConsistencyWithSubsystems establishes it and validateVMPreset checks it.
 */
#include "qel/presetstore/presetssystemmodel.h"

#include "qel/preset/fileencryptionpw.h"
#include "qel/preset/uniquenumberedname.h"
#include "qel/presetstore/autoeqtablesubsystems.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace Qel {

namespace {

constexpr int VirtualMatrixPresetId = 1;
// Files before this version kept the virtual matrix in another form; there is nothing to check.
constexpr int FirstVersionWithVmOutputs = 5;

// Asking for version 0 leaves out device_spec_id, which exists only from version 12 on.
// columnCount and basicColumns both use this list, so they cannot disagree.
const QStringList &basicPresetColumns()
{
    // The columns every file version has.
    static const QStringList list = PresetObject::columns(0);
    return list;
}

const Zan::TIAddr &vmInputAddr()
{
    static const Zan::TIAddr a{Zan::DeviceTag, Zan::InputTag, 0};
    return a;
}

// A registered list used without owning it.
std::shared_ptr<const SubsystemList> borrowed(const SubsystemList *list)
{
    // The empty deleter lets subsystems return one pointer type for both of its sources. It does
    // not prolong the list's life, so a caller must not keep the pointer longer than the
    // registered list exists.
    return std::shared_ptr<const SubsystemList>(list, [](const SubsystemList *) {});
}

} // namespace

PresetsSystemModel::PresetsSystemModel(const Zan::DeviceConfigRepo *repo, ScenarioDbManager *dbManager)
    : AbstractPersistentObjectsModel(dbManager), m_repo(repo)
{
}

int PresetsSystemModel::columnCount(const QModelIndex &) const
{
    return basicPresetColumns().size();
}

AbstractPersistentObject::UP PresetsSystemModel::createObject(const QSqlRecord &record)
{
    // The class is chosen by row id alone, which therefore has to be the first column of the
    // record.
    if (record.value(0).toInt() == VirtualMatrixPresetId)
        return AbstractPersistentObject::makeUP<VirtualMatrixPresetObject>(this, record);
    return AbstractPersistentObject::makeUP<PresetObject>(this, record);
}

QString PresetsSystemModel::tableName() const
{
    return QStringLiteral("preset");
}

QStringList PresetsSystemModel::basicColumns() const
{
    return basicPresetColumns();
}

DeviceSpecModel *PresetsSystemModel::deviceSpecModel() const
{
    return dbManager()->part<DeviceSpecModel>();
}

// A registered list takes precedence. Otherwise each call builds a new one on the database, owned
// by the returned pointer.
std::shared_ptr<const SubsystemList> PresetsSystemModel::subsystems() const
{
    if (const SubsystemList *registered = dbManager()->part<SubsystemList>())
        return borrowed(registered);
    return std::make_shared<AutoEqTableSubsystems>(db());
}

PresetObject *PresetsSystemModel::presetObject(int row) const
{
    return qobject_cast<PresetObject *>(object(row));
}

// Gives null when the object found for row id 1 is not a virtual matrix; the callers here test for
// that.
VirtualMatrixPresetObject *PresetsSystemModel::virtualMatrixPresetObject() const
{
    return qobject_cast<VirtualMatrixPresetObject *>(object(rowById(VirtualMatrixPresetId)));
}

Zan::DPreset *PresetsSystemModel::virtualMatrixPreset() const
{
    const VirtualMatrixPresetObject *vm = virtualMatrixPresetObject();
    return vm ? vm->preset() : nullptr;
}

QVector<PresetObject *> PresetsSystemModel::allPresetObjects() const
{
    QVector<PresetObject *> result;
    result.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        result.append(presetObject(row));
    return result;
}

QVector<PresetObject *> PresetsSystemModel::presetsWithoutVM() const
{
    QVector<PresetObject *> result = allPresetObjects();
    // remove_if keeps the remaining presets in row order, which PresetLibSnapshot::build relies on
    // when it lists duplicates.
    result.erase(std::remove_if(result.begin(), result.end(),
                                [](const PresetObject *p) { return p->myId() == VirtualMatrixPresetId; }),
                 result.end());
    return result;
}

int PresetsSystemModel::nNonVirtualPresets() const
{
    return presetsWithoutVM().size();
}

// The first match in row order wins. Presets without a device spec never match, whatever their
// name.
PresetObject *PresetsSystemModel::presetObjectByNameAndType(const QString &name, const DeviceSpec &spec) const
{
    for (PresetObject *p : allPresetObjects()) {
        const DeviceSpecObject *specObject = p->deviceSpecObj();
        if (specObject && p->name() == name && specObject->spec() == spec)
            return p;
    }
    return nullptr;
}

int PresetsSystemModel::addPresetWithSpecInternal(const Zan::DPreset *preset, const DeviceSpec &spec)
{
    // The device spec cache is refreshed because the insert obtains its spec id through SQL in the
    // same transaction, and that may concern a spec the cache does not hold yet.
    return addObjectTransaction([&](QSqlQuery &query) { return sqlAddPreset(query, preset, spec); }, {},
                                [this](int) {
                                    if (DeviceSpecModel *specs = deviceSpecModel())
                                        specs->updateCache();
                                });
}

// Looks for the name under the same device spec. If it is free, the preset is added; if it is
// taken by a preset with the same content, that one's id is returned and nothing is added;
// otherwise the next name is tried. When the given name and its first numbered form both belong to
// different presets, the third pass adds the preset under the second numbered form. The caller's
// tree keeps the new name.
int PresetsSystemModel::addOrFindPresetWithSpecRenamingIfNeeded(Zan::DPreset *preset, const DeviceSpec &spec)
{
    static const Zan::TIAddr nameAddr{Zan::DeviceTag, Zan::NameTag};
    static const Zan::TIBAddr wholeDevice = Zan::TIBAddr{Zan::DeviceTag};
    const QString givenName = Zan::deviceName(preset);
    QStringList tried;
    QString name = givenName;
    for (;;) {
        const PresetObject *found = presetObjectByNameAndType(name, spec);
        if (!found)
            return addPresetWithSpecInternal(preset, spec);
        if (Zan::TreeItemAddressHelper::isIdWithRespectToAddrs(found->preset(), preset, wholeDevice))
            return found->myId();
        tried << name;
        // Numbering starts from the given name each time, not from the last attempt, so numbers do
        // not pile up. The list of tried names keeps the search moving forward.
        name = makeUniqueNumberedName(givenName, tried, Zan::DPreset::maximumNameLength());
        // The tree must carry the new name before the next pass, because sqlAddPreset takes the
        // name column from the tree.
        preset->writeValue(nameAddr, name, false);
    }
}

int PresetsSystemModel::addCurrentDeviceStateAsPreset(Zan::DPreset *devicePreset, const DeviceSpec &spec,
                                                      const QString &name)
{
    Q_ASSERT(devicePreset);
    // The name goes into the tree first, since the insert reads it from there. Unlike
    // addOrFindPresetWithSpecRenamingIfNeeded, this does not look for an existing preset of that
    // name.
    Zan::TreeItemAddressHelper::tryWrite(devicePreset, Zan::deviceNameAddress(), name);
    return addPresetWithSpecInternal(devicePreset, spec);
}

int PresetsSystemModel::sqlAddPreset(QSqlQuery &query, const Zan::DPreset *preset, const DeviceSpec &spec)
{
    DeviceSpecModel *specs = deviceSpecModel();
    // Without the model no spec id can be obtained, so this throws before any SQL has run.
    if (!specs)
        throw Zan::DbTransactionFailed(QStringLiteral("no device spec model"));
    const int specId = specs->sqlIdForSpecObject(query, spec);
    query.prepare(QStringLiteral("INSERT INTO preset(name, xml, device_spec_id) VALUES(?, ?, ?);"));
    // Name and XML come from the same tree, so the row starts out with both in agreement.
    query.addBindValue(Zan::deviceName(preset));
    query.addBindValue(storedXml(preset));
    query.addBindValue(specId);
    execOrThrow(query);
    return query.lastInsertId().toInt();
}

void PresetsSystemModel::performOperationOnVmPreset(const std::function<void(Zan::DPreset *)> &operation)
{
    VirtualMatrixPresetObject *vm = virtualMatrixPresetObject();
    if (!vm)
        return;
    operation(vm->preset());
    // The callback is empty because the operation has already changed the tree; there is no
    // further SQL to add.
    vm->carryOutSqlNow([] {});
}

// Brings about the two conditions validateVMPreset tests: no EQ at input 0 and one output per
// subsystem. With 5 subsystems the tree ends up with 5 outputs. Without a virtual matrix preset
// nothing happens.
void PresetsSystemModel::restoreConsistencyWithSubsystems()
{
    const int n = subsystems()->count();
    performOperationOnVmPreset([n](Zan::DPreset *preset) {
        preset->setNChildren(vmInputAddr(), Zan::EqTag, 0);
        preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, n);
    });
}

bool PresetsSystemModel::validateVMPreset() const
{
    const Zan::DPreset *preset = virtualMatrixPreset();
    // Comes before the version test, so a missing virtual matrix is invalid in old files too.
    if (!preset)
        return false;
    if (fileVersion() < FirstVersionWithVmOutputs)
        return true;
    if (preset->nChildren(vmInputAddr(), Zan::EqTag) > 0)
        return false;
    return Zan::TreeItemAddressHelper::nOutputs(preset) == subsystems()->count();
}

bool PresetsSystemModel::validatePresets() const
{
    const QVector<PresetObject *> presets = presetsWithoutVM();
    // An empty library is valid. The check ends at the first preset that fails, so validate logs
    // no mismatch for those after it.
    return std::all_of(presets.cbegin(), presets.cend(), [](const PresetObject *p) { return p->validate(); });
}

// The counterpart of the decryption in PresetObject's constructor. Both sqlAddPreset and
// PresetObject::syncToDb go through it, so new and edited presets are stored in the same form.
QByteArray PresetsSystemModel::storedXml(const Zan::DPreset *preset)
{
    // The scenario password is the same in every copy of the program: this obfuscates the preset in
    // the file, it protects nothing.
    return Zan::AesCrypt::encrypt(Zan::PresetXmlWriter::presetToXml(preset), FileEncryptionPw::value());
}

} // namespace Qel
