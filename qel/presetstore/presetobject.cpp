/*
 * Keeps one row of the preset table and its live tree in step. The constructor decrypts the row's
 * XML and builds the tree from it; from then on the tree's change signals drive a single-shot
 * timer whose timeout serialises the tree back through syncToDb. A rename goes the other way, from
 * the row into the tree, in prepareSetting. The device spec named by the row decides which context
 * the tree gets and what validate compares it with. Saving first flushes a waiting edit, and
 * removal also clears what only this preset kept in use.
 */
#include "qel/presetstore/presetobject.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/decryptxmlifneeded.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetfieldkeys.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QTimer>

#include <boost/crc.hpp>

namespace Qel {

namespace {

constexpr int SyncDelayMs = 100;

constexpr char PresetTableName[] = "preset";
// The order matters: the Column values are positions in this table, and
// PresetsSystemModel::createObject reads the id at position 0. With device_spec_id last, leaving
// it out for files before version 12 does not shift the others.
constexpr FieldSpec Fields[] = {
    {"id", PresetTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    {"name", PresetTableName, FieldType::Text, "", 0, NoFieldFlag, nullptr},
    {"xml", PresetTableName, FieldType::Text, "", 0, NoFieldFlag, nullptr},
    {"device_spec_id", PresetTableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
};

enum Column {
    NameCol = columnOf(Fields, FieldName{"name"}),
    XmlCol = columnOf(Fields, FieldName{"xml"}),
    DeviceSpecIdCol = columnOf(Fields, FieldName{"device_spec_id"}),
};

const Zan::TIAddr &basePresetIndexAddr()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag};
    return address;
}

const Zan::TIAddr &nameAddr()
{
    static const Zan::TIAddr a{Zan::DeviceTag, Zan::NameTag};
    return a;
}

} // namespace

PresetObject::PresetObject(PresetsSystemModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record), m_model(model), m_syncTimer(new QTimer(this))
{
    QByteArray xml = decryptXmlIfNeeded(record.value(XmlCol).toByteArray());
    QBuffer buffer(&xml);
    m_preset = Zan::PresetXmlReader::buildPreset(&buffer, model->repo(), this);
    m_syncTimer->setSingleShot(true);
    m_syncTimer->setInterval(SyncDelayMs);
    // This check has to come before initPresetContext and the connections, which use the tree
    // without testing it.
    if (!m_preset)
        throw ScenarioDataInconsistency(QStringLiteral("Preset %1 invalid").arg(name()));
    initPresetContext();

    // The signals are connected only once the tree and its context are in place, so nothing
    // emitted while they are built can start a write. Each further change restarts the 100 ms, so
    // edits at 0, 50 and 120 ms give one write at about 220 ms.
    const auto restart = [this] { m_syncTimer->start(); };
    connect(m_preset, &Zan::DPreset::presetChanged, m_syncTimer, restart);
    connect(m_preset, &Zan::DPreset::structureChanged, m_syncTimer, restart);
    connect(m_preset, &Zan::DPreset::valueChanged, m_syncTimer, restart);
    // Stops the countdown before a change begins, so the timeout does not serialise a tree in the
    // middle of it; the change signal that follows starts it again.
    connect(m_preset, &Zan::DPreset::presetAboutToChange, m_syncTimer, &QTimer::stop);
    connect(m_syncTimer, &QTimer::timeout, this, &PresetObject::syncToDb);
}

PresetObject::~PresetObject() = default;

QString PresetObject::name() const
{
    return getByColId(NameCol).toString();
}

DeviceSpecObject *PresetObject::deviceSpecObj() const
{
    const QVariant id = getByColId(DeviceSpecIdCol);
    const DeviceSpecModel *specs = m_model->deviceSpecModel();
    if (id.isNull() || !id.isValid() || !specs)
        return nullptr;
    return specs->deviceSpecObject(specs->rowById(id.toInt()));
}

// Reads the row, not the tree: an edit still waiting for the sync timer is not in the checksum.
quint32 PresetObject::xmlChecksum() const
{
    const QByteArray xml = decryptXmlIfNeeded(getByColId(XmlCol).toByteArray());
    boost::crc_32_type crc;
    crc.process_bytes(xml.constData(), size_t(xml.size()));
    return crc.checksum();
}

const Zan::DPreset *PresetObject::basePresetRef() const
{
    // The list pointer, not the row number, tells whether a base preset can be looked up;
    // basePresetName relies on the same rule.
    const PresetListSqlModel *list = nullptr;
    const int row = basePresetRow(&list);
    return list ? list->presetRef(row) : nullptr;
}

QString PresetObject::basePresetName() const
{
    const PresetListSqlModel *list = nullptr;
    const int row = basePresetRow(&list);
    return list ? list->presetName(row) : QString();
}

// The row of the base preset in the preset list of the device spec's installed definition; *list
// stays null when the preset names no base or no definition is installed.
int PresetObject::basePresetRow(const PresetListSqlModel **list) const
{
    const DeviceSpecObject *specObject = deviceSpecObj();
    if (!specObject || !m_preset->hasAddress(basePresetIndexAddr()))
        return -1;
    const DbManager *definition = specObject->dspDefinition();
    if (!definition)
        return -1;
    *list = definition->presetListModel();
    return Pup::basePresetIndex(m_preset).position;
}

// Without a device spec there is no rule to apply, so the preset passes; a spec of a category not
// listed here fails.
bool PresetObject::validate() const
{
    const DeviceSpecObject *specObject = deviceSpecObj();
    if (!specObject)
        return true;
    switch (specObject->spec().category) {
    case Kep::DeviceCategory::Amplifier: {
        const Zan::DPreset *base = basePresetRef();
        if (!base) {
            // Without its DSP definition there is nothing to compare the preset with; it is not
            // broken for that.
            qCDebug(lcPresetStore) << "Preset" << myId() << "not checked against a base preset";
            return true;
        }
        const QString mismatch = Pup::verifyStructureCompatible(m_preset, base);
        if (mismatch.isEmpty())
            return true;
        qCWarning(lcPresetStore) << "Error while validating preset" << mismatch;
        return false;
    }
    case Kep::DeviceCategory::SpeakerSystem:
        // The tree must have exactly as many outputs as the device spec has DSP channels: 4
        // outputs against 2 channels fail.
        return Zan::TreeItemAddressHelper::nOutputs(m_preset) == specObject->nDspChannels();
    case Kep::DeviceCategory::Amplifier2:
        return m_preset->presetTypeId() == 4001;
    default:
        return false;
    }
}

void PresetObject::initPresetContext()
{
    const DeviceSpecObject *specObject = deviceSpecObj();
    if (!specObject)
        return;
    switch (specObject->spec().category) {
    case Kep::DeviceCategory::SpeakerSystem:
        m_preset->setContext(std::shared_ptr<Zan::PresetContext>(specObject->buildSpeakerCtx()));
        break;
    case Kep::DeviceCategory::Amplifier:
        // A preset that names no base preset keeps the context it was read with.
        if (m_preset->hasAddress(basePresetIndexAddr()))
            m_preset->setContext(
                std::shared_ptr<Zan::PresetContext>(specObject->buildAmpCtx(Pup::basePresetIndex(m_preset))));
        break;
    // Amplifier2 and the remaining categories keep the context the tree was read with.
    default:
        break;
    }
}

void PresetObject::syncToDb()
{
    // A direct call may come while the timer is running; stopping it keeps the timeout from
    // writing the same tree a second time.
    m_syncTimer->stop();
    set(PresetField::Xml, PresetsSystemModel::storedXml(m_preset));
}

FieldTable PresetObject::fields()
{
    return Fields;
}

const FieldSpec *PresetObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

QStringList PresetObject::columns(int fileVersion)
{
    return fields().columns(PresetTableName, fileVersion);
}

void PresetObject::prepareForSaving()
{
    // Without this, a save within 100 ms of an edit would store the row with the XML from before
    // it. An idle timer means no edit is waiting, so the serialisation is spared.
    if (m_syncTimer->isActive())
        syncToDb();
}

// The order of the statements counts. References from dsp are cleared before the row goes, and the
// cleanup must run after the delete, since it looks for specs no remaining preset names. If
// presets 7 and 9 share a spec, removing 7 keeps it and removing 9 drops it, its components first.
// A failing statement throws, so the later ones do not run.
void PresetObject::removeFromDb()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("UPDATE dsp SET local_preset_id=NULL WHERE local_preset_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    query.prepare(QStringLiteral("DELETE FROM preset WHERE id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    // NOT IN over a list holding NULL (the virtual matrix has no device spec) matches nothing.
    query.prepare(QStringLiteral("DELETE FROM preset_device_spec_component WHERE device_spec_id NOT IN "
                                 "(SELECT device_spec_id FROM preset WHERE device_spec_id IS NOT NULL);"));
    execOrThrow(query);
    query.prepare(QStringLiteral("DELETE FROM preset_device_spec WHERE id NOT IN "
                                 "(SELECT device_spec_id FROM preset WHERE device_spec_id IS NOT NULL);"));
    execOrThrow(query);
}

void PresetObject::save()
{
    sqlUpdateRecord(db(), recordForTable(QString()), QStringLiteral("preset"));
}

QSqlRecord PresetObject::selectRecord(const QString &table) const
{
    if (!table.isEmpty())
        return {};
    return sqlSelectRecord(db(), QStringLiteral("preset"), columns(fileVersion()), myId());
}

QStringList PresetObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

// For a new name the tree is written first, because syncToDb serialises the tree. That call sets
// the "xml" field, which does not enter the name branch, so the two cannot call each other
// endlessly.
void PresetObject::prepareSetting(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("name")) {
        // The name lives in the row and in the XML; both go out in the same save.
        Zan::TreeItemAddressHelper::tryWrite(m_preset, nameAddr(), value);
        syncToDb();
    }
    m_syncTimer->stop();
}

void PresetObject::finishRemove()
{
    dbManager()->notifyPresetRemoved(this);
}

} // namespace Qel
