/*
 * Presents one stored chain component as typed values and keeps an acoustic radiator for its type.
 * Type, angle, gain and filter setting come from the database record, while geometry, names and
 * inputs are looked up in the system's speaker library on each call. Setting a type resets the
 * filter setting, then has the system adapt the neighbours and connections, and last requests a
 * new radiator. Radiators are built asynchronously, and a request counter decides which result is
 * kept. The builder function is shared by all components.
 */
#include "qel/scenario/loudspeakercomponentobject.h"

#include "qel/logging.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/portids.h"
#include "qel/scenario/riggabledeviceobject.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/riggingcomponent.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/common/exception.h"

#include <QFutureWatcher>

namespace Qel {

namespace {

using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

constexpr char ComponentTableName[] = "line_array_component";

// One row of "line_array_component"; the system writes the link to itself.
constexpr FieldSpec Fields[] = {
    {"id", ComponentTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    {"device_id", ComponentTableName, FieldType::Int, "", 0, OwnerLinkField, nullptr},
    fieldRow(ComponentField::ComponentType, ComponentTableName, "", 0, NoFieldFlag),
    fieldRow(ComponentField::MountAngle, ComponentTableName, "deg", 0, NoFieldFlag, nullptr, -90, 90),
    fieldRow(ComponentField::Gain, ComponentTableName, "dB", 0, NoFieldFlag, nullptr, -200, 20),
    fieldRow(ComponentField::FilterSetting, ComponentTableName, "", 0, NoFieldFlag),
};

// Positions are worked out from Fields at compile time, so the getters that use getByColId follow
// the table when its rows are reordered.
enum Column {
    IdCol = columnOf(Fields, FieldName{"id"}),
    TypeCol = columnOf(Fields, ComponentField::ComponentType),
    AngleCol = columnOf(Fields, ComponentField::MountAngle),
    GainCol = columnOf(Fields, ComponentField::Gain),
    FilterSettingCol = columnOf(Fields, ComponentField::FilterSetting),
};

const QString ComponentTable = QString::fromLatin1(ComponentTableName);

QFuture<Zan::CompositeRadiator> buildWithLibrary(const SpeakerComponentDescription &description, int filterSetting)
{
    return description.buildRadiator(filterSetting);
}

// The one builder behind every component, created on first use. Replacing it affects later builds
// only; radiators already kept stay as they are.
LoudspeakerComponentObject::RadiatorBuilder &radiatorBuilder()
{
    static LoudspeakerComponentObject::RadiatorBuilder builder = buildWithLibrary;
    return builder;
}

// A failed library lookup yields a default description with an empty id. Frames fail this test
// too, since they are not found among the speaker components.
bool exists(const SpeakerComponentDescription &description)
{
    return !description.geometry.id.isEmpty();
}

} // namespace

FieldTable LoudspeakerComponentObject::fields()
{
    return Fields;
}

const FieldSpec *LoudspeakerComponentObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

QStringList LoudspeakerComponentObject::columns()
{
    return fields().columns(ComponentTableName, ScenarioFileVersion);
}

// The radiator starts as an empty object, not as a null pointer, and every later assignment keeps
// it non-null, so users of radiatorCache need no null check. The type is read from the record and
// the library reached through the system, so updateCache comes last.
LoudspeakerComponentObject::LoudspeakerComponentObject(LoudspeakerSystemObject *system, const QSqlRecord &record)
    : AbstractPersistentObject(system->devicesModel(), record)
    , m_system(system)
    , m_radiator(std::make_shared<Zan::CompositeRadiator>())
{
    // Dies with its system, never after it.
    setParent(system);
    updateCache();
}

LoudspeakerComponentObject::~LoudspeakerComponentObject() = default;

QFuture<Zan::CompositeRadiator> LoudspeakerComponentObject::buildRadiator(const SpeakerComponentDescription &description,
                                                                          int filterSetting)
{
    return radiatorBuilder()(description, filterSetting);
}

void LoudspeakerComponentObject::setRadiatorBuilder(RadiatorBuilder builder)
{
    radiatorBuilder() = std::move(builder);
}

void LoudspeakerComponentObject::resetRadiatorBuilder()
{
    radiatorBuilder() = buildWithLibrary;
}

void LoudspeakerComponentObject::removeFromDb()
{
    // The system deletes its component rows itself.
}

// All fields live in one table, so the record is asked for with an empty table name, as record()
// does.
void LoudspeakerComponentObject::save()
{
    sqlUpdateRecord(db(), recordForTable(QString()), ComponentTable);
}

QSqlRecord LoudspeakerComponentObject::selectRecord(const QString &) const
{
    // The whole row is handed in at construction; no table is joined.
    return QSqlRecord();
}

QStringList LoudspeakerComponentObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

void LoudspeakerComponentObject::prepareSetting(const QString &key, const QVariant &)
{
    // A filter setting belongs to the type it was chosen for.
    if (key == ComponentField::ComponentType)
        set(ComponentField::FilterSetting, 0);
}

// Runs the follow-up work of a set. For a new type the system goes first: it may change this
// component's angle, which comes back here as a MountAngle change, and may give the next component
// a new type, which passes through here on that object. Gain and filter setting need no follow-up.
// The radiator is requested anew only for a type change.
void LoudspeakerComponentObject::finishSetting(const QString &key, const QVariant &)
{
    if (key == ComponentField::ComponentType) {
        m_system->finishComponentTypeChange(this);
        updateCache();
    } else if (key == ComponentField::MountAngle) {
        m_system->notifyAngleChanged();
    }
}

// For a type the library does not know the name is empty, and geometry() logs a warning on each
// request.
QVariant LoudspeakerComponentObject::getCalculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::ComponentTypeString.column()))
        return geometry().name;
    return AbstractPersistentObject::getCalculated(name);
}

// May be null; the description getters then return default objects.
const SpeakerLibrary *LoudspeakerComponentObject::speakerLib() const
{
    return m_system->speakerLib();
}

QString LoudspeakerComponentObject::componentTypeId() const
{
    return getByColId(TypeCol).toString();
}

int LoudspeakerComponentObject::category() const
{
    return RiggableDeviceObject::componentCategory(speakerLib(), componentTypeId());
}

SpeakerComponentDescription LoudspeakerComponentObject::speakerDescription() const
{
    const SpeakerLibrary *library = speakerLib();
    return library ? library->componentForId(ComponentId(componentTypeId())) : SpeakerComponentDescription();
}

FrameDescription LoudspeakerComponentObject::frameDescription() const
{
    const SpeakerLibrary *library = speakerLib();
    return library ? library->frameDescriptionByKey(ComponentId(componentTypeId())) : FrameDescription();
}

// The category picks which half of the library is asked, because speakers and frames are described
// separately. Each call looks the type up again, so a caller needing several values should keep
// the result.
SystemComponentGeometry LoudspeakerComponentObject::geometry() const
{
    switch (category()) {
    case 0:
        return speakerDescription().geometry;
    case 1:
        return frameDescription().geometry;
    default:
        qCWarning(lcScenario) << "Geometry requested for unknown LCO category";
        return SystemComponentGeometry();
    }
}

double LoudspeakerComponentObject::weight() const
{
    return geometry().weight;
}

double LoudspeakerComponentObject::mountAngle() const
{
    return getByColId(AngleCol).toDouble();
}

double LoudspeakerComponentObject::gain() const
{
    return getByColId(GainCol).toDouble();
}

int LoudspeakerComponentObject::filterSetting() const
{
    return getByColId(FilterSettingCol).toInt();
}

// The stored index can lie outside the names of the type, for instance for a frame, which has no
// names at all; hence the range check.
QString LoudspeakerComponentObject::filterSettingName() const
{
    const QStringList names = speakerDescription().filterSettings;
    const int i = filterSetting();
    return i >= 0 && i < names.size() ? names.at(i) : QString();
}

// False for subs, and also for frames and unknown types, because these have no speaker
// description.
bool LoudspeakerComponentObject::isFullrangeSpeaker() const
{
    const SpeakerComponentDescription description = speakerDescription();
    return exists(description) && !description.isSub;
}

// A frame carries gain 0 and filter setting -1 in place of the stored values.
// LoudspeakerSystemObject::setRiggingSummary writes those two back for speakers only, so the -1 is
// not stored from there. An unknown type also takes the frame branch, with a default frame
// description.
RiggingComponent LoudspeakerComponentObject::rigging() const
{
    RiggingComponent r;
    const SpeakerComponentDescription description = speakerDescription();
    r.mountAngle = mountAngle();
    if (exists(description)) {
        r.element = description;
        r.gain = gain();
        r.filterSetting = filterSetting();
    } else {
        r.element = frameDescription();
        r.gain = 0.0;
        r.filterSetting = -1;
    }
    return r;
}

int LoudspeakerComponentObject::positionInSystem() const
{
    return m_system->positionInSystem(this);
}

QSqlRecord LoudspeakerComponentObject::record() const
{
    // recordForTable is not const, hence the cast.
    return const_cast<LoudspeakerComponentObject *>(this)->recordForTable(QString());
}

// The port ids depend on the component's position as well as on its number of inputs, so
// connections made with them go stale when either changes. Frames and unknown types have no
// inputs.
QStringList LoudspeakerComponentObject::availableInputs() const
{
    // The type read once: the wiring asks every component of every system on each build.
    const QString type = componentTypeId();
    const SpeakerLibrary *library = speakerLib();
    // The library is dereferenced below without a test of its own, so componentCategory must not
    // return 0 for a null library.
    if (RiggableDeviceObject::componentCategory(library, type) != 0)
        return {};
    const int nInputs = library->componentForId(ComponentId(type)).inputs.size();
    return Kep::defaultCompMultiInputIds(positionInSystem(), nInputs);
}

// Goes through setInternal, so the system is not notified; a caller that needs the mounting worked
// out again does that itself, as setRiggingSummary does after its loop.
void LoudspeakerComponentObject::setMountAngle(double angleDeg)
{
    setInternal(ComponentField::MountAngle, angleDeg);
    emit somethingChanged(ComponentField::MountAngle);
}

void LoudspeakerComponentObject::updateCache()
{
    // Counted up before any early return, so a switch to a frame also invalidates a speaker build
    // still running. If request 1 is for type A and request 2 for type B, and A finishes last, 1
    // no longer equals 2 and A's result is dropped.
    const quint64 request = ++m_radiatorRequest;
    const SpeakerComponentDescription description = speakerDescription();
    if (!exists(description)) {
        m_radiator = std::make_shared<Zan::CompositeRadiator>();
        return;
    }
    // A type whose radiator cannot be built makes the component silent: the previous type's radiator
    // would sound in its place.
    QFuture<Zan::CompositeRadiator> future;
    try {
        // Built for filter setting 0 whatever the component's own setting is, which is why a
        // changed filter setting requests no new radiator.
        future = radiatorBuilder()(description, 0);
    } catch (const Zan::Exception &e) {
        qCWarning(lcScenario) << "Radiator of" << componentTypeId() << "not built, the component is silent:" << e.what();
        m_radiator = std::make_shared<Zan::CompositeRadiator>();
        return;
    }
    // The watcher dies with the component: a build that finishes later is dropped.
    auto *watcher = new QFutureWatcher<Zan::CompositeRadiator>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request]() {
        watcher->deleteLater();
        const QFuture<Zan::CompositeRadiator> done = watcher->future();
        // Builds may finish in any order; an older type's radiator must not replace a newer one.
        if (request != m_radiatorRequest)
            return;
        // result() may be read only when the future holds one, so a cancelled or empty build has
        // to be sorted out first.
        if (done.isCanceled() || done.resultCount() == 0) {
            qCWarning(lcScenario) << "Radiator of" << componentTypeId() << "not built, the component is silent";
            m_radiator = std::make_shared<Zan::CompositeRadiator>();
            return;
        }
        m_radiator = std::make_shared<Zan::CompositeRadiator>(done.result());
    });
    // Set after the connection is made, so that the finished signal of a build that is already
    // done is not missed.
    watcher->setFuture(future);
}

} // namespace Qel
