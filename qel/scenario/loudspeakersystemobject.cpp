/*
 * Keeps one loudspeaker system's stored values and its chain of components in step with the
 * database, and answers questions about them. Single values go through getByLsColId(), which reads
 * the "ls" record by position; the component rows become objects on the first call that needs them
 * and stay until dropComponents() destroys them. Changes travel as somethingChanged signals: the
 * system's own clear the kept aim, while a component's are passed on with its index. Effective
 * mute and the subsystem conflict are kept as flags, which change only when their update methods
 * run. The chain must be dropped with the right flag, since destroying a component may write its
 * pending changes.
 */
#include "qel/scenario/loudspeakersystemobject.h"

#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/subsystemlist.h"
#include "qel/scenario/audiosystemstatus.h"
#include "qel/scenario/componentindexerror.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/portids.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/riggingsummary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/apoactionmanager.h"
#include "qel/store/devicespec.h"
#include "qel/store/fieldspec.h"
#include "qel/store/sqlfunctions.h"
#include "zan/common/vector3d.h"

#include <QAction>
#include <QLineF>
#include <QMatrix4x4>
#include <QSqlQuery>
#include <QVector3D>

#include <cmath>
#include <iterator>

namespace Qel {

namespace {

const QString LsTable = QString::fromLatin1(LsTableName);
// Name under which the record is asked for; selectRecord() maps it to the table above.
const QString LsKey = QStringLiteral("ls");
// The LoudspeakerSystemField enumerators index this table, so a position serves for the field and
// for its column in the record.
constexpr auto &Fields = LsFieldTable;

constexpr double RadPerDeg = 0.017453292519943295;

// The device types of beam-steered systems' DSPs.
bool isBeamDspType(Zan::DeviceTypeId type)
{
    return type == Dti::Vyk257 || type == Dti::Vyk1025 || type == Dti::Tqro273;
}

} // namespace

// Handle on one component for callers that know riggable devices only. It does not own the
// component and may outlive it.
class LoudspeakerSystemObject::ComponentProxyImplementation : public RiggableDeviceObject::ComponentProxy
{
public:
    explicit ComponentProxyImplementation(LoudspeakerComponentObject *component)
        : m_component(component)
    {
    }

    std::pair<AbstractPersistentObject *, FieldKeyFamily> dbObjectWithKeys() const override
    {
        // The QPointer turns null when the component is destroyed, for instance by
        // forgetComponents(), so a proxy kept too long yields null and not a dangling pointer.
        return {m_component.data(), FieldKeyFamily()};
    }

    RiggableDeviceObject *parentSystem() const override
    {
        return m_component ? m_component->system() : nullptr;
    }

private:
    QPointer<LoudspeakerComponentObject> m_component;
};

LoudspeakerSystemObject::LoudspeakerSystemObject(DevicesModel *model, const QSqlRecord &record)
    : RiggableDeviceObject(model, record)
    , m_actions(new APOActionManager(this))
    , m_icon(QStringLiteral(":/systemspeaker.png"))
    , m_muteIcon(QStringLiteral(":/systemspeaker-mute.png"))
    , m_modelGuard(model)
{
    m_icon.addFile(QStringLiteral(":/systemspeaker-active.png"), QSize(), QIcon::Active, QIcon::Off);
    m_muteIcon.addFile(QStringLiteral(":/systemspeaker-mute-active.png"), QSize(), QIcon::Active, QIcon::Off);
    m_actions->addAction(LsField::IsMute, tr("Mute in Simulation"));
    m_actions->addAction(LsField::IsSolo, tr("Solo in Simulation"));
    // The record is in place by now because the base constructor received it. The flag is set
    // directly, as updateEffMute() could emit a signal from a half-built object.
    m_effMute = calcEffMute();
    // First of the object's own slots: whoever hears of a change reads the new line.
    connect(this, &AbstractPersistentObject::somethingChanged, this, [this] { m_aim.reset(); });
}

LoudspeakerSystemObject::~LoudspeakerSystemObject()
{
    // Components are children of the system; while the model dies they cannot save through it.
    if (!m_modelGuard) {
        // release() gives up the pointer without running its Deleter, so nothing is saved; the
        // object itself is left to the parent's destruction of its children.
        for (ComponentPtr &component : m_components)
            component.release();
    }
}

FieldTable LoudspeakerSystemObject::fields()
{
    return Fields;
}

const FieldSpec *LoudspeakerSystemObject::fieldSpec(const QString &key) const
{
    // The system's own fields come first; a key that is not among them is left to the base class.
    const FieldSpec *spec = fields().find(key);
    return spec ? spec : RiggableDeviceObject::fieldSpec(key);
}

QStringList LoudspeakerSystemObject::lsColumns(int fileVersion)
{
    return fields().columns(LsTableName, fileVersion);
}

bool LoudspeakerSystemObject::affectsGeometry(const QString &key)
{
    // In the table the three position fields and the direction carry GeometryField, so the key of
    // PosX gives true and that of Gain false. A key unknown to the table gives false as well.
    const FieldSpec *spec = fields().find(key);
    return spec && spec->has(GeometryField);
}

void LoudspeakerSystemObject::prepareForSaving()
{
    // Component rows are saved with the system when everything is saved at once.
    for (const ComponentPtr &component : m_components)
        component->forceSave();
}

void LoudspeakerSystemObject::discardPendingChanges()
{
    // The rows under the components are being replaced: their changes must not reach the new rows.
    for (const ComponentPtr &component : m_components)
        component->discardPendingChanges();
    RiggableDeviceObject::discardPendingChanges();
}

void LoudspeakerSystemObject::removeFromDb()
{
    // Only rows go here; the component objects live on until finishRemove() drops them.
    QSqlQuery query(db());
    for (const QString &statement : {QStringLiteral("DELETE FROM device_loudspeaker_system WHERE device_id=?;"),
                                     QStringLiteral("DELETE FROM line_array_component WHERE device_id=?;")}) {
        query.prepare(statement);
        query.addBindValue(myId());
        execOrThrow(query);
    }
    DeviceObject::removeFromDb();
}

void LoudspeakerSystemObject::finishRemove()
{
    // The component rows are gone: nothing of theirs may be written any more.
    dropComponents(0, true);
    // With the flag left set, a later reader would take the emptied list for the loaded chain.
    m_componentsLoaded = false;
    DeviceObject::finishRemove();
}

void LoudspeakerSystemObject::save()
{
    sqlUpdateRecord(db(), recordForTable(LsKey), LsTable);
    DeviceObject::save();
}

QSqlRecord LoudspeakerSystemObject::selectRecord(const QString &table) const
{
    // The columns follow the file's version, because an older file may lack some and a query
    // naming them would fail.
    if (table == LsKey)
        return sqlSelectRecord(db(), LsTable, lsColumns(fileVersion()), myId());
    return DeviceObject::selectRecord(table);
}

QVariant LoudspeakerSystemObject::getCalculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::SystemTypeName.column())) {
        const QString n = description().name;
        return n.isEmpty() ? QStringLiteral("-- unknown --") : n;
    }
    // The base frame counts as a component: a chain of nine reports 8.
    if (name == QLatin1String(CalcField::NComponentsWoBaseframe.column()))
        return nComponents() - 1;
    if (name == QLatin1String(CalcField::BaseSetup.column()))
        return baseSetupId();
    if (name == QLatin1String(CalcField::Weight.column()))
        return weightFromComponent(0);
    // Without pinpoints on the frame the answer is 0.0 and calculateDelta() is not called.
    if (name == QLatin1String(CalcField::Delta.column()))
        return baseFrameDescription().pinPoints.isEmpty() ? 0.0 : calculateDelta();
    if (name == QLatin1String(LsField::SystemType.column()))
        return getByLsColId(SystemTypeCol);
    // The kept flag, not a new calculation, so that it agrees with icon() and with the last signal
    // sent.
    if (name == QLatin1String(CalcField::IsEffMute.column()))
        return m_effMute;
    return DeviceObject::getCalculated(name);
}

DeviceSpec LoudspeakerSystemObject::deviceSpec() const
{
    DeviceSpec spec = DeviceObject::deviceSpec();
    spec.systemType = systemTypeId();
    spec.clusterSetup = clusterSetupId();
    // components() loads the chain if need be, and the order of the list is that of the chain.
    for (const LoudspeakerComponentObject *component : components())
        spec.components.append({component->componentTypeId(), component->mountAngle()});
    return spec;
}

QStringList LoudspeakerSystemObject::availableInputs() const
{
    // A beam-steered system offers one input for the whole system. Others offer the inputs of
    // their components, joined in chain order without removing duplicates.
    if (hasBeamsteering())
        return {Kep::defaultSystemInputId()};
    QStringList inputs;
    for (const LoudspeakerComponentObject *component : components())
        inputs << component->availableInputs();
    return inputs;
}

QIcon LoudspeakerSystemObject::icon() const
{
    return m_effMute ? m_muteIcon : m_icon;
}

bool LoudspeakerSystemObject::isCloneable() const
{
    return true;
}

FieldKeyFamily LoudspeakerSystemObject::systemKeys() const
{
    return FieldKeyFamily();
}

SpeakerSystemDescription LoudspeakerSystemObject::description() const
{
    // Without a library the caller gets a default-constructed description, not an error.
    const SpeakerLibrary *library = speakerLib();
    return library ? library->systemForId(SpeakerLibrary::SystemId(systemTypeId())) : SpeakerSystemDescription();
}

int LoudspeakerSystemObject::nComponents() const
{
    loadComponentsIfNeeded();
    return int(m_components.size());
}

std::unique_ptr<RiggableDeviceObject::ComponentProxy> LoudspeakerSystemObject::componentProxy(int index)
{
    // component() checks the index and throws before a proxy is made.
    return std::make_unique<ComponentProxyImplementation>(component(index));
}

bool LoudspeakerSystemObject::isMapped() const
{
    return uniqueId().has_value();
}

void LoudspeakerSystemObject::adaptToComponentNumber()
{
    if (DevicesModel *model = devicesModel())
        model->triggerRoutingUpdate();
}

bool LoudspeakerSystemObject::validateExtras() const
{
    // validate() ends with this hook, so an override adds conditions to the common ones and cannot
    // relax them.
    return true;
}

void LoudspeakerSystemObject::notifyComponentChange(const QString &) {}

QVariant LoudspeakerSystemObject::getByLsColId(LoudspeakerSystemField field) const
{
    // The table has 13 entries, so 0 to 12 are valid; other positions give an invalid QVariant,
    // which the typed getters turn into 0, false or an empty string, and autoEqId() into -1.
    if (field < 0 || field >= int(std::size(Fields)))
        return QVariant();
    return getAt(Fields[field], field);
}

QSqlRecord LoudspeakerSystemObject::loudspeakerSystemRecord() const
{
    return const_cast<LoudspeakerSystemObject *>(this)->recordForTable(LsKey);
}

QString LoudspeakerSystemObject::systemTypeId() const
{
    return getByLsColId(SystemTypeCol).toString();
}

QString LoudspeakerSystemObject::clusterSetupId() const
{
    return getByLsColId(ClusterSetupCol).toString();
}

ClusterSetupDescription LoudspeakerSystemObject::clusterSetup() const
{
    return description().clusterSetup(DsdId::IdType<DsdId::ClusterSetupPhantom>(clusterSetupId()));
}

Zan::Point LoudspeakerSystemObject::pos() const
{
    return {getByLsColId(PosXCol).toDouble(), getByLsColId(PosYCol).toDouble(), getByLsColId(PosZCol).toDouble()};
}

double LoudspeakerSystemObject::dirPhi_deg() const
{
    // Narrowed to float on the way: a stored 33.3 comes back as about 33.2999992. aimLine() reads
    // the column as double instead.
    return double(getByLsColId(DirPhiCol).toFloat());
}

QLineF LoudspeakerSystemObject::aimLine(double length) const
{
    // The length is not part of what is kept, so calls with different lengths share one sine and
    // cosine. The somethingChanged slot set up in the constructor clears the value; a change that
    // emits no such signal would leave the old line in use.
    if (!m_aim) {
        const Zan::Point p = pos();
        const double phi = getByLsColId(DirPhiCol).toDouble() * RadPerDeg;
        m_aim = Aim{p.x, p.y, std::cos(phi), std::sin(phi)};
    }
    // The sine is subtracted: from (2, 3) with 90 degrees and length 10 the line ends at (2, -7).
    return QLineF(m_aim->x, m_aim->y, m_aim->x + m_aim->cos * length, m_aim->y - m_aim->sin * length);
}

QMatrix4x4 LoudspeakerSystemObject::coordTrafo() const
{
    QMatrix4x4 m;
    m.translate(Zan::toVector3D(pos())); // the matrix holds floats
    // Each call multiplies from the right, so a point is turned first and moved afterwards. In the
    // opposite order the position itself would be turned about the origin.
    m.rotate(float(dirPhi_deg()), 0.0f, 0.0f, 1.0f);
    return m;
}

double LoudspeakerSystemObject::gain() const
{
    return getByLsColId(GainCol).toDouble();
}

int LoudspeakerSystemObject::pinpoint() const
{
    return getByLsColId(PinpointCol).toInt();
}

bool LoudspeakerSystemObject::isMute() const
{
    return getByLsColId(IsMuteCol).toBool();
}

bool LoudspeakerSystemObject::isSolo() const
{
    return getByLsColId(IsSoloCol).toBool();
}

int LoudspeakerSystemObject::autoEqId() const
{
    const QVariant id = getByLsColId(AutoEqIdCol);
    // Null is tested first because toInt() would make it 0, which could pass for a real id.
    return id.isNull() || !id.isValid() ? -1 : id.toInt();
}

int LoudspeakerSystemObject::vmOutNumber() const
{
    const DevicesModel *model = devicesModel();
    const PresetsSystemModel *presets = model ? model->presetsModel() : nullptr;
    if (!presets)
        return -1;
    return presets->subsystems()->rowById(autoEqId());
}

bool LoudspeakerSystemObject::calcEffMute() const
{
    // The order decides: a system's own mute wins over its solo, and its solo over that of others.
    // With A soloed and B neither, A is heard and B is muted; if A is also muted, both are silent.
    // Without a model no other solo is known, and B is heard.
    if (isMute())
        return true;
    if (isSolo())
        return false;
    const DevicesModel *model = devicesModel();
    return model && model->nSoloedSpeakerSystems() > 0;
}

void LoudspeakerSystemObject::updateEffMute()
{
    const bool mute = calcEffMute();
    if (mute == m_effMute)
        return;
    // Stored before the signal, so that a listener calling isEffMute() or icon() gets the new
    // state.
    m_effMute = mute;
    emit somethingChanged(CalcField::IsEffMute);
}

void LoudspeakerSystemObject::setAudioSystemStatus(AudioSystemStatus *status)
{
    if (m_status == status)
        return;
    // Without this the former status object would go on triggering checks. The QPointer is null if
    // that object has been destroyed, and then there is nothing to disconnect.
    if (m_status)
        disconnect(m_status, nullptr, this, nullptr);
    m_status = status;
    if (status)
        connect(status, &AudioSystemStatus::audioSystemChanged, this, &LoudspeakerSystemObject::checkForSubsystemConflicts);
}

void LoudspeakerSystemObject::checkForSubsystemConflicts()
{
    // A missing status counts as no conflict, so a flag raised earlier is lowered here and the
    // change reported.
    const bool conflict = m_status && m_status->isConflictCausedByLss(this);
    if (conflict == m_subsystemConflict)
        return;
    m_subsystemConflict = conflict;
    emit somethingChanged(CalcField::Warnings);
}

QVector<QAction *> LoudspeakerSystemObject::actions() const
{
    return m_actions->actions() + m_extraActions;
}

void LoudspeakerSystemObject::setExtraActions(const QVector<QAction *> &actions)
{
    m_extraActions = actions;
}

QVector<LoudspeakerComponentObject *> LoudspeakerSystemObject::components() const
{
    loadComponentsIfNeeded();
    // The pointers stay owned by the system and are valid only until the chain is dropped or
    // rewritten; do not keep the list beyond that.
    QVector<LoudspeakerComponentObject *> list;
    list.reserve(int(m_components.size()));
    for (const ComponentPtr &component : m_components)
        list.append(component.get());
    return list;
}

LoudspeakerComponentObject *LoudspeakerSystemObject::component(int index) const
{
    // nComponents() loads the chain, so the direct access below finds it filled. With an empty
    // chain every index throws.
    const int n = nComponents();
    if (index < 0 || index >= n)
        throw ComponentIndexError(index, n);
    return m_components[size_t(index)].get();
}

int LoudspeakerSystemObject::positionInSystem(const LoudspeakerComponentObject *component) const
{
    // Searches by identity among the objects held now and does not load. A component still being
    // built in addComponentInternal() is not in the list yet and gives -1.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i].get() == component)
            return int(i);
    return -1;
}

QMap<QString, int> LoudspeakerSystemObject::componentCountByType() const
{
    QMap<QString, int> counts;
    // operator[] starts a new type at 0, so a chain A, B, B gives A 1 and B 2.
    for (const ComponentPtr &component : m_components)
        ++counts[component->componentTypeId()];
    return counts;
}

void LoudspeakerSystemObject::loadComponentsIfNeeded() const
{
    if (m_componentsLoaded)
        return;
    // buildComponent() can append objects before the first load. Their rows are read again below,
    // so without this step they would appear twice.
    dropComponents(0, false);
    // Loading is const to callers, but each component needs the non-const system as its parent and
    // signal receiver.
    auto *self = const_cast<LoudspeakerSystemObject *>(this);
    QSqlQuery query(db());
    query.prepare(QStringLiteral("\n\t\t\tSELECT %1\n\t\t\tFROM line_array_component\n\t\t\tWHERE device_id=?\n\t\t\tORDER BY id;\n\t")
                      .arg(LoudspeakerComponentObject::columns().join(QStringLiteral(", "))));
    query.addBindValue(myId());
    // A failed query is logged and yields an empty chain. It also counts as loaded, so the query
    // is not repeated until forgetComponents() or finishRemove() resets the flag.
    if (!query.exec())
        qCCritical(lcScenario) << "Loading the components of" << name() << "failed:" << query.lastQuery();
    while (query.next())
        self->addComponentInternal(query.record());
    // Set before the pinpoint distance is computed: a component reader called from there must find
    // the chain loaded and not start loading again.
    m_componentsLoaded = true;
    computePinpointDistanceOnLoad();
}

void LoudspeakerSystemObject::forgetComponents()
{
    dropComponents(0, false);
    m_componentsLoaded = false;
}

void LoudspeakerSystemObject::dropComponents(int from, bool rowsDeleted) const
{
    // Works from the back, so the remaining components keep their indexes. With five components
    // and from = 2, positions 4, 3 and 2 go, while 0 and 1 stay; a start at or past the end drops
    // nothing.
    while (int(m_components.size()) > from) {
        // Must come before pop_back(), whose Deleter would otherwise save changes to a row that no
        // longer exists.
        if (rowsDeleted)
            m_components.back()->discardPendingChanges();
        m_components.pop_back();
    }
}

LoudspeakerComponentObject *LoudspeakerSystemObject::addComponentInternal(const QSqlRecord &record)
{
    ComponentPtr component = AbstractPersistentObject::makeUP<LoudspeakerComponentObject>(this, record);
    // The index is captured by value and never updated. It remains right as long as components are
    // appended and removed at the end only; removing one from the middle would make later ones
    // report a wrong position.
    const int index = int(m_components.size());
    LoudspeakerComponentObject *added = component.get();
    connect(added, &AbstractPersistentObject::somethingChanged, this, [this, index](const QString &key) {
        // The hook runs before the signal, so a subclass has reacted by the time outside listeners
        // hear of the change.
        notifyComponentChange(key);
        emit somethingChangedOnComponent(key, index);
    });
    m_components.push_back(std::move(component));
    return added;
}

LoudspeakerComponentObject *LoudspeakerSystemObject::buildComponent(int rowId)
{
    // The row must already be in the table. The new object goes to the end of what is held now,
    // without loading the chain first, so the caller has to see to the order.
    const QSqlRecord record =
        sqlSelectRecord(db(), QStringLiteral("line_array_component"), LoudspeakerComponentObject::columns(), rowId);
    return addComponentInternal(record);
}

bool LoudspeakerSystemObject::validate() const
{
    // A beam-steered system needs a DSP id of 0 or more, one of the beam device types and a filter
    // state from -1 to 3.
    if (hasBeamsteering()) {
        const int state = filterStateDb();
        if (dspId() < 0 || !isBeamDspType(deviceTypeId()) || state < -1 || state > 3)
            return false;
    }
    const int category = systemCategory();
    if (category < 0 || category > 4)
        return false;
    // In these two categories the chain must match the cluster setup element by element, in order.
    // A setup of A, B, A against a chain of A, A, B fails at index 1. The sizes are compared
    // first, which keeps at(i) within both lists.
    if (category == 1 || category == 4) {
        const ClusterSetupDescription setup = clusterSetup();
        const QVector<LoudspeakerComponentObject *> parts = components();
        if (setup.setupId.isEmpty() || setup.elements.size() != parts.size())
            return false;
        for (int i = 0; i < parts.size(); ++i)
            if (setup.elements.at(i).componentId.toString() != parts.at(i)->componentTypeId())
                return false;
    }
    return validateExtras();
}

void LoudspeakerSystemObject::reportChanged(const QSet<QString> &keys)
{
    // One signal per key, in no fixed order, since a QSet has none; listeners must not rely on one
    // key arriving before another.
    for (const QString &key : keys)
        emit somethingChanged(key);
}

} // namespace Qel
