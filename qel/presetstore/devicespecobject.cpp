/*
 * Holds one stored device spec in memory and answers questions about it from the installed
 * libraries. The spec is read once, at construction, and stays constant; names, DSP definitions
 * and channel counts are looked up anew on each call, so they follow the libraries. Amplifier
 * specs are resolved through the DSP library by full model id, speaker systems through the speaker
 * library by system type and components. Missing libraries or entries lead to null, empty or
 * placeholder results instead of errors.
 */
#include "qel/presetstore/devicespecobject.h"

#include "qel/logging.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/preset/userpresetcontext.h"
#include "qel/project/dbmanager.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectdefaults.h"
#include "qel/presetstore/dspvector.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/binary/vyk/presetcontext.h"
#include "qel/presetstore/devicespecrows_p.h"
#include "qel/presetstore/devicespecsource.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"

#include <QSqlQuery>

#include <algorithm>

namespace Qel {

// readSpec relies on the record, database and id of the base class, which is constructed before
// the members. As m_spec is const, this is the one place where it gets its value.
DeviceSpecObject::DeviceSpecObject(DeviceSpecModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record), m_model(model), m_spec(readSpec())
{
}

// Joins the two tables: the plain fields come from the record already loaded, the components from
// a select of their own, which throws when it fails.
DeviceSpec DeviceSpecObject::readSpec()
{
    DeviceSpec spec = DeviceSpecRows::fromRecord(recordForTable(QString()));
    spec.components = DeviceSpecRows::components(db(), myId());
    return spec;
}

Zan::DeviceSpecMini DeviceSpecObject::deviceSpecMini() const
{
    return toDeviceSpecMini(m_spec, m_model->speakerLibrary());
}

// Null has two causes: no DSP library at all, or a library that has no row for the model id.
// Callers have to check the result before use.
DbManager *DeviceSpecObject::dspDefinition() const
{
    const DspLibrary *library = m_model->dspLibrary();
    if (!library)
        return nullptr;
    const int row = library->rowForModelId(m_spec.fullModelId());
    return row < 0 ? nullptr : library->dbManager(row);
}

// Never returns null. The device spec is set before the definition is looked up, so a context
// without a base preset still tells what device it is for.
std::unique_ptr<UserPresetContext> DeviceSpecObject::buildAmpCtx(Zan::PresetInfoList::Index baseIndex) const
{
    auto context = std::make_unique<UserPresetContext>();
    context->setDeviceSpecMini(deviceSpecMini());
    const DbManager *definition = dspDefinition();
    if (!definition)
        return context;
    const PresetListSqlModel *list = definition->presetListModel();
    // Only the position is used to address the preset list; the other parts of the index play no
    // role here.
    const int row = baseIndex.position;
    if (list->presetRef(row))
        context->setBasePreset(list->preset(row, true));
    else
        qCWarning(lcPresetStore) << "No base preset at position" << row << "of" << m_spec.fullModelId();
    return context;
}

SpeakerSystemDescription DeviceSpecObject::speakerSystemDescription() const
{
    const SpeakerLibrary *library = m_model->speakerLibrary();
    return library ? library->systemForId(SpeakerLibrary::SystemId(m_spec.systemType)) : SpeakerSystemDescription();
}

namespace {

constexpr auto &SpecTableName = DeviceSpecRows::TableName;
constexpr auto &Fields = DeviceSpecRows::Fields;

const QString UnknownSystemName = QStringLiteral("-- unknown --");

// Covers a missing library as well as an unknown system, since both give a description with an
// empty name.
QString systemName(const SpeakerSystemDescription &system)
{
    return system.name.isEmpty() ? UnknownSystemName : system.name;
}

} // namespace

QString DeviceSpecObject::title() const
{
    switch (m_spec.category) {
    case Kep::DeviceCategory::Amplifier: {
        const DbManager *definition = dspDefinition();
        if (!definition)
            return tr("Unknown Amplifier (%1)").arg(m_spec.fullModelId());
        return QStringLiteral("%1 (%2)").arg(projectDeviceName(definition->projectSettings(), false), m_spec.fullModelId());
    }
    case Kep::DeviceCategory::SpeakerSystem: {
        const SpeakerSystemDescription system = speakerSystemDescription();
        // The cluster setup is named only when there is a choice: a system with one setup shows
        // "Name", one with two shows "Name (Setup)".
        if (system.setups.size() < 2)
            return systemName(system);
        const auto setupId = DsdId::IdType<DsdId::ClusterSetupPhantom>(m_spec.clusterSetup);
        return QStringLiteral("%1 (%2)").arg(systemName(system), system.clusterSetup(setupId).name);
    }
    default:
        return QStringLiteral("?");
    }
}

QString DeviceSpecObject::shortTitle() const
{
    switch (m_spec.category) {
    case Kep::DeviceCategory::Amplifier: {
        const DbManager *definition = dspDefinition();
        return definition ? projectDeviceName(definition->projectSettings(), false) : tr("Unknown");
    }
    case Kep::DeviceCategory::SpeakerSystem:
        return systemName(speakerSystemDescription());
    default:
        return QStringLiteral("?");
    }
}

// Sums over the components in any order, so unlike getDspVector it needs no regard for the routing
// direction. A component type listed twice counts twice: two with 3 channels each give 6.
int DeviceSpecObject::nDspChannels() const
{
    const SpeakerLibrary *library = m_model->speakerLibrary();
    if (!library)
        return 0;
    int n = 0;
    for (const DeviceSpec::Component &component : m_spec.components)
        n += library->componentForId(SpeakerLibrary::ComponentId(component.first)).nDspChannels();
    return n;
}

// outDivision gets one entry per DSP in the order of getDspVector. DSPs with 2 and 3 channels give
// (2, 3).
std::unique_ptr<VykBin::PresetContext> DeviceSpecObject::buildSpeakerCtx() const
{
    auto context = std::make_unique<VykBin::PresetContext>(m_spec.deviceTypeId);
    const QVector<SpeakerComponentDescription::Dsp> dsps = getDspVector(m_spec, m_model->speakerLibrary());
    for (const SpeakerComponentDescription::Dsp &dsp : dsps)
        context->outDivision.append(dsp.channels.size());
    // The first DSP depends on the routing order, so a reversed component list can change the
    // level taken here. Without DSPs the context keeps its own initial level.
    if (!dsps.isEmpty())
        context->adcInDbu = dsps.first().adcInDbu;
    return context;
}

bool DeviceSpecObject::hasCorrespondingDevice() const
{
    // Checked before the source is asked, so that a blank spec does not match a device whose spec
    // is blank too.
    if (m_spec.deviceTypeId == Zan::DeviceTypeId() && m_spec.systemType.isEmpty())
        return false;
    const DeviceSpecSource *source = m_model->deviceSpecSource();
    if (!source)
        return false;
    const QVector<DeviceSpec> specs = source->dspDeviceSpecs();
    // Compares whole specs, components included: the same system type with other components is no
    // match.
    return std::find(specs.cbegin(), specs.cend(), m_spec) != specs.cend();
}

FieldTable DeviceSpecObject::fields()
{
    return Fields;
}

const FieldSpec *DeviceSpecObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

QStringList DeviceSpecObject::columns()
{
    // Built on the first call and then shared, as the table and the file version are fixed while
    // the program runs.
    static const QStringList list = fields().columns(SpecTableName, ScenarioFileVersion);
    return list;
}

// The component rows go first, so that none is left pointing at a deleted spec. If that statement
// throws, the spec row is not touched.
void DeviceSpecObject::removeFromDb()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM preset_device_spec_component WHERE device_spec_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE id=?;").arg(m_model->tableName()));
    query.addBindValue(myId());
    execOrThrow(query);
}

void DeviceSpecObject::save()
{
    // Nothing sets values on a device spec, so reaching this is a fault of our own code; writing
    // would change the device spec of every preset that shares the row.
    qCCritical(lcPresetStore) << "save() on immutable DeviceSpecObject";
    // Stops only builds with assertions enabled; in others the call logs the message and returns
    // without writing.
    Q_ASSERT_X(false, "DeviceSpecObject::save", "save() on immutable DeviceSpecObject");
}

// An empty table name stands for the object's own table. Other names get an empty record, because
// the components are not read through this path.
QSqlRecord DeviceSpecObject::selectRecord(const QString &table) const
{
    if (!table.isEmpty())
        return {};
    return sqlSelectRecord(db(), m_model->tableName(), columns(), myId());
}

// No field of an immutable row can change, so there are no dependent fields to report.
QStringList DeviceSpecObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

} // namespace Qel
