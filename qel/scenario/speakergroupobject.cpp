/*
 * Presents a set of loudspeaker systems as one device, reading values they share and spreading
 * writes over them. A read goes through getCalculated() to commonValue(), which compares what
 * memberValue() gives for each member; a write goes through setCalculated() to the members' fields
 * or presets. Changes in a member come back over the connections made by connectMember() and are
 * reported again under the group's own keys. Three flags keep the group's own writes from echoing:
 * m_presetGuard for the group preset, m_riggingGuard for component changes and m_membersGuard for
 * member fields. Members already stored are heard once init() has connected them, and each change
 * of membership ends in membershipChanged(), which recomputes both sync states.
 */
#include "qel/scenario/speakergroupobject.h"

#include "qel/logging.h"
#include "qel/preset/bqparamexttodisplaystring.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/groupdspsync.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/stereopair.h"
#include "qel/speakers/filterstatetext.h"
#include "qel/speakers/riggingsummary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"
#include "zan/common/vector3d.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QVector2D>
#include <QVector3D>

namespace Qel {

using namespace Zan::Tags;

namespace {

constexpr Zan::PresetTypeId GroupPresetType = 6502;
// Name of the member relation in the persistent-object base; selectM2m() answers for this name and
// passes other relations on to the base class.
const QString Members = QStringLiteral("members");
const QString MemberIdField = QStringLiteral("member_id");
constexpr char MemberTableName[] = "device_group_devices";
// A line of the relation "members"; the group writes the link to itself.
constexpr FieldSpec MemberFields[] = {
    {"group_id", MemberTableName, FieldType::Int, "", 11, OwnerLinkField, nullptr},
    {"member_id", MemberTableName, FieldType::Int, "", 11, NoFieldFlag, nullptr},
};

// Address of the gain item below the device's input, built once on the first call and shared by
// reference afterwards.
const Zan::TIAddr &inputGain()
{
    static const Zan::TIAddr address = Zan::TIAddr{DeviceTag, InputTag}.child(GainTag);
    return address;
}

// Decides which calculated names commonValue() answers. The names come without "calc."; "rigging"
// and "beam" must match exactly, the others by prefix.
bool isMemberKey(const QString &key)
{
    return key.startsWith(QLatin1String("in.")) || key.startsWith(QLatin1String("mbrs."))
        || key.startsWith(QLatin1String("cmpts.")) || key == QLatin1String("rigging") || key == QLatin1String("beam");
}

// "cmpts.<n>.<field>" split; false for another form.
bool splitComponentKey(const QString &key, int *index, QString *field)
{
    // The field part may itself hold dots, so everything from the third part on is joined again:
    // "cmpts.2.a.b" gives index 2 and field "a.b".
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() < 3 || parts.first() != QLatin1String("cmpts"))
        return false;
    bool ok = false;
    *index = parts.at(1).toInt(&ok);
    *field = parts.mid(2).join(QLatin1Char('.'));
    // The check is for a number, not for its range: "cmpts.-1.a" succeeds with -1, so callers test
    // the index against nComponents() themselves.
    return ok;
}

// Rigging summaries are compared as values when the group looks for its members' common rigging.
void registerRiggingComparator()
{
    // Runs once, as the initialiser of a function static. Without a registered comparator,
    // QVariant does not compare a custom type by content, and members with equal rigging would
    // count as different.
    static const bool registered = QMetaType::hasRegisteredComparators<RiggingSummary>()
        || QMetaType::registerEqualsComparator<RiggingSummary>();
    Q_UNUSED(registered)
}

// n copies of the text, joined with ",".
QString repeated(const QString &text, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << text;
    return parts.join(QLatin1Char(','));
}

QString translated(const char *text)
{
    // The context string has to equal the one in the QT_TRANSLATE_NOOP entries of displayName(),
    // or their translations are not found.
    return QCoreApplication::translate("Qel::SpeakerGroupObject", text);
}

// The stereo pair is computed in the float plane of the views.
QVector2D planPosition(const LoudspeakerSystemObject *system)
{
    // Drops the height: the pair's geometry is worked out from x and y alone.
    return QVector2D(Zan::toVector3D(system->pos()));
}

} // namespace

// The group is held through a QPointer, so once it is destroyed dbObjectWithKeys() and
// parentSystem() give a null object instead of a dangling pointer.
SpeakerGroupObject::ComponentProxyImplementation::ComponentProxyImplementation(SpeakerGroupObject *group, int index)
    : m_group(group)
    , m_index(index)
{
}

SpeakerGroupObject::ComponentProxyImplementation::~ComponentProxyImplementation() = default;

std::pair<AbstractPersistentObject *, FieldKeyFamily> SpeakerGroupObject::ComponentProxyImplementation::dbObjectWithKeys() const
{
    return {m_group.data(), componentKeys(m_index)};
}

RiggableDeviceObject *SpeakerGroupObject::ComponentProxyImplementation::parentSystem() const
{
    return m_group.data();
}

SpeakerGroupObject::SpeakerGroupObject(DevicesModel *model, const QSqlRecord &record)
    : RiggableDeviceObject(model, record)
{
    // Must come before the first comparison of rigging values in commonValue().
    registerRiggingComparator();
    // Without a repository m_groupPreset stays null; updateSyncedEqState() and the "in.eq" write
    // test for that and then do nothing.
    if (const DCRUniversal *repository = model->deviceConfigRepo()) {
        m_groupPreset = repository->createEmptyPreset(GroupPresetType, this);
        connect(m_groupPreset, &Zan::DPreset::valueChanged, this, &SpeakerGroupObject::onSyncedEqsValueChange);
    }
    if (ScenarioDbManager *manager = dbManager())
        connect(manager, &ScenarioDbManager::deviceRemoved, this, &SpeakerGroupObject::forgetRemovedMembers);
}

SpeakerGroupObject::~SpeakerGroupObject() = default;

bool SpeakerGroupObject::isLocked() const
{
    return true;
}

void SpeakerGroupObject::removeFromDb()
{
    // The member lines are deleted before the base class removes the device itself, so no line is
    // left naming a group that is gone.
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM device_group_devices\nWHERE group_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    DeviceObject::removeFromDb();
}

void SpeakerGroupObject::save()
{
    // The stored lines are brought to this list in two steps: delete the lines whose member is no
    // longer listed, then insert the listed ones. Lines that stay are not deleted and written
    // anew.
    const QVector<int> ids = idsForM2mRelation(Members);
    // One bound value per member: ids never become part of the statement's text.
    QSqlQuery query(db());
    // With no members there is no list to exclude, so every line of the group goes and the insert
    // below is skipped, since VALUES needs at least one row.
    if (ids.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM device_group_devices WHERE group_id=?;"));
        query.addBindValue(myId());
    } else {
        // One placeholder per id: for members 3 and 5 the list reads "?,?". The group id is bound
        // first because its placeholder stands first.
        query.prepare(QStringLiteral("DELETE FROM device_group_devices WHERE group_id=? AND NOT member_id IN (%1);")
                          .arg(repeated(QStringLiteral("?"), ids.size())));
        query.addBindValue(myId());
        for (int id : ids)
            query.addBindValue(id);
    }
    execOrThrow(query);
    if (!ids.isEmpty()) {
        // For members 3 and 5 the text ends in "(?,?),(?,?)" and the bound values are group, 3,
        // group, 5. OR IGNORE skips a row that would break a uniqueness constraint instead of
        // failing the statement.
        query.prepare(QStringLiteral("INSERT OR IGNORE INTO device_group_devices(group_id, member_id) VALUES %1;")
                          .arg(repeated(QStringLiteral("(?,?)"), ids.size())));
        for (int id : ids) {
            query.addBindValue(myId());
            query.addBindValue(id);
        }
        execOrThrow(query);
    }
    DeviceObject::save();
}

QSqlQuery SpeakerGroupObject::selectM2m(const QString &relation) const
{
    if (relation != Members)
        return RiggableDeviceObject::selectM2m(relation);
    QSqlQuery query(db());
    query.prepare(QStringLiteral("SELECT member_id FROM device_group_devices WHERE group_id=?;"));
    query.addBindValue(myId());
    // A failed read is logged and answered with an empty query, unlike the writes in save(), which
    // go through execOrThrow().
    if (!query.exec()) {
        qCCritical(lcScenario) << "SELECT members failed for id" << myId() << query.lastError().text();
        return QSqlQuery();
    }
    return query;
}

FieldTable SpeakerGroupObject::memberFields()
{
    return MemberFields;
}

const FieldSpec *SpeakerGroupObject::editedField(const QString &key) const
{
    const QString field = reportedMemberKeys().fieldOf(key);
    if (!field.isEmpty()) {
        // The system's own table is searched first, then the table of the general device fields;
        // the result is null if neither has the field.
        const FieldSpec *spec = LoudspeakerSystemObject::fields().find(field);
        return spec ? spec : DeviceObject::fields().find(field);
    }
    int index = 0;
    QString componentField;
    // Component keys arrive here with the prefix "calc.", five characters long, which
    // splitComponentKey() does not expect.
    if (key.startsWith(QLatin1String("calc.")) && splitComponentKey(key.mid(5), &index, &componentField))
        return LoudspeakerComponentObject::fields().find(componentField);
    return RiggableDeviceObject::editedField(key);
}

QStringList SpeakerGroupObject::m2mFieldNames(const QString &) const
{
    return memberFields().columns(MemberTableName, ScenarioFileVersion);
}

QVariant SpeakerGroupObject::getCalculated(const QString &name) const
{
    // Both sync states are answered from the values stored at the last update; reading them
    // compares no presets.
    if (name == QLatin1String(CalcField::BeamSyncState.column()))
        return m_beamFirsSynced;
    if (name == QLatin1String(CalcField::EqSyncState.column()))
        return m_eqsSynced;
    // "stereo." has seven characters, so "stereo.phi" asks for "phi".
    if (name.startsWith(QLatin1String("stereo.")))
        return getStereoParameter(name.mid(7));
    if (isMemberKey(name))
        return commonValue(name);
    return RiggableDeviceObject::getCalculated(name);
}

QVariant SpeakerGroupObject::commonValue(const QString &key) const
{
    // Uses members() with its null entries, not liveMembers(): an id without a system yields an
    // invalid value, so it prevents a common value instead of being passed over.
    const QVector<LoudspeakerSystemObject *> all = members();
    if (all.isEmpty())
        return QVariant();
    const QVariant first = memberValue(all.first(), key);
    // One deviating member is enough: heights 4, 4 and 5 give an invalid value, while 4, 4 and 4
    // give 4.
    for (const LoudspeakerSystemObject *member : all)
        if (memberValue(member, key) != first)
            return QVariant();
    return first;
}

QSet<QString> SpeakerGroupObject::setCalculated(const QString &name, const QVariant &value)
{
    int index = 0;
    QString field;
    if (name == QLatin1String(CalcField::InGain.column())) {
        // While the guard is set, onSyncedEqsValueChange() ignores changes of the group preset, so
        // this write is not mirrored to the members a second time.
        QScopedValueRollback<bool> guard(m_presetGuard, true);
        Kep::writeInputGain(memberPresets(), value);
    } else if (name == QLatin1String("in.eq")) {
        // The value is a pointer to the preset that serves as template; a value of another type
        // yields null and nothing is written.
        const Zan::DPreset *templatePreset = value.value<Zan::DPreset *>();
        if (templatePreset && m_groupPreset) {
            QScopedValueRollback<bool> guard(m_presetGuard, true);
            Kep::writeSharedEqs(templatePreset, m_groupPreset, memberPresets());
        }
    } else if (name == QLatin1String("beam")) {
        if (const Zan::DPreset *templatePreset = value.value<Zan::DPreset *>()) {
            QScopedValueRollback<bool> guard(m_presetGuard, true);
            // The copy returns the filter state that goes with the template's FIRs. It is then set
            // on each existing member with a preset of its own, but not on the one whose preset is
            // the template: with A as template among A, B and C, B and C receive it.
            const Kep::FilterState state = Kep::copyBeamFirs(templatePreset, memberPresets());
            for (LoudspeakerSystemObject *member : liveMembers())
                if (member->preset() && member->preset() != templatePreset)
                    member->setFilterState(state);
        }
    } else if (name == QLatin1String(CalcField::Rigging.column())) {
        {
            // The inner block ends the guard before the signal below. While it holds, component
            // changes in the members raise no signals of their own, and listeners get one notice
            // for the whole write.
            QScopedValueRollback<bool> guard(m_riggingGuard, true);
            const RiggingSummary summary = value.value<RiggingSummary>();
            for (LoudspeakerSystemObject *member : liveMembers())
                member->setRiggingSummary(summary);
        }
        emit mayBeDisplayedInPlotChanged();
    } else if (name.startsWith(QLatin1String("stereo."))) {
        setStereoParameter(name.mid(7), value.toDouble());
    } else if (splitComponentKey(name, &index, &field)) {
        // Members with too few components are passed over: index 5 is written to a member with six
        // components, but not to one with four.
        QScopedValueRollback<bool> guard(m_riggingGuard, true);
        for (LoudspeakerSystemObject *member : liveMembers())
            if (index >= 0 && index < member->nComponents())
                writeField(*member->component(index), field, value);
    } else if (name.startsWith(QLatin1String("mbrs."))) {
        // Each member's change is still passed on through memberChanged(), but the group does not
        // report its own key once per member while it writes the same value to them all.
        QScopedValueRollback<bool> guard(m_membersGuard, true);
        const QString key = name.mid(5);
        for (LoudspeakerSystemObject *member : liveMembers())
            writeField(*member, key, value);
    } else {
        // Names the group does not know go to the base class with its result; for the names
        // handled above the returned set is empty.
        return RiggableDeviceObject::setCalculated(name, value);
    }
    return {};
}

QStringList SpeakerGroupObject::availableOutputs() const
{
    return {};
}

QIcon SpeakerGroupObject::icon() const
{
    // Looked up on first use and kept, which is why the member is mutable in a const method.
    if (m_icon.isNull())
        m_icon = styleHooks().icon(QStringLiteral("article32"), Zan::IconColourScheme::Table, QString());
    return m_icon;
}

FieldKeyFamily SpeakerGroupObject::systemKeys() const
{
    return reportedMemberKeys();
}

SpeakerSystemDescription SpeakerGroupObject::description() const
{
    // Invalid for an empty group and when the members differ in type; both cases end in an empty
    // description, as does a missing library.
    const QVariant systemType = getCalculated(memberKey(LsField::SystemType));
    const SpeakerLibrary *library = speakerLib();
    if (!systemType.isValid() || !library)
        return {};
    return library->systemForId(SpeakerLibrary::SystemId(systemType.toString()));
}

int SpeakerGroupObject::nComponents() const
{
    const QVector<LoudspeakerSystemObject *> all = liveMembers();
    if (all.isEmpty())
        return 0;
    // Three results are possible: 0 without existing members, the shared number when all agree,
    // and -1 when they differ, as with 4 and 6 components. Callers must not take -1 for a count.
    const int n = all.first()->nComponents();
    for (const LoudspeakerSystemObject *member : all)
        if (member->nComponents() != n)
            return -1;
    return n;
}

std::unique_ptr<RiggableDeviceObject::ComponentProxy> SpeakerGroupObject::componentProxy(int index)
{
    return std::make_unique<ComponentProxyImplementation>(this, index);
}

bool SpeakerGroupObject::isMapped() const
{
    // One mapped member is enough, whereas the shared values need all members to agree.
    for (const LoudspeakerSystemObject *member : liveMembers())
        if (member->isMapped())
            return true;
    return false;
}

double SpeakerGroupObject::setComponentToClosestAngle(double angle, int index)
{
    // Returned unchanged when no member has this component. Otherwise the angle reached by the
    // last member that has it is returned, even if earlier members settled on another.
    double result = angle;
    {
        QScopedValueRollback<bool> guard(m_riggingGuard, true);
        for (LoudspeakerSystemObject *member : liveMembers())
            if (index >= 0 && index < member->nComponents())
                result = member->setComponentToClosestAngle(angle, index);
        // Reported once for the whole group, because the guard holds back the members' component
        // signals.
        emit somethingChanged(componentKey(index, ComponentField::MountAngle));
    }
    return result;
}

void SpeakerGroupObject::init()
{
    for (LoudspeakerSystemObject *member : liveMembers())
        connectMember(member);
    updateSyncedEqState();
    updateSyncedBeamFirState();
}

QVector<LoudspeakerSystemObject *> SpeakerGroupObject::members() const
{
    QVector<LoudspeakerSystemObject *> found;
    // An id whose device is missing or is no loudspeaker system stays in the list as null.
    // Positions therefore match the stored ids, and memberPresets() keeps the same order.
    for (int id : idsForM2mRelation(Members))
        found << qobject_cast<LoudspeakerSystemObject *>(devicesModel()->deviceObject(devicesModel()->rowById(id)));
    return found;
}

QVector<LoudspeakerSystemObject *> SpeakerGroupObject::liveMembers() const
{
    // For loops that call into the members: the null entries are removed here, so positions can
    // differ from those in members().
    QVector<LoudspeakerSystemObject *> found = members();
    found.removeAll(nullptr);
    return found;
}

int SpeakerGroupObject::nMembers() const
{
    // Counts stored ids, so an id without a system counts too and the number can exceed
    // liveMembers().size().
    return idsForM2mRelation(Members).size();
}

bool SpeakerGroupObject::isEmpty() const
{
    return nMembers() == 0;
}

bool SpeakerGroupObject::addMember(LoudspeakerSystemObject *system)
{
    QVector<int> ids = idsForM2mRelation(Members);
    if (!system || ids.contains(system->myId()))
        return false;
    ids << system->myId();
    set(RelationField::Members, QVariant::fromValue(ids));
    // Comes after the new list is set, since membershipChanged() reads the members, the new one
    // among them, back from the relation.
    connectMember(system);
    membershipChanged();
    return true;
}

bool SpeakerGroupObject::removeMember(LoudspeakerSystemObject *system)
{
    QVector<int> ids = idsForM2mRelation(Members);
    if (!system || !ids.removeOne(system->myId()))
        return false;
    set(RelationField::Members, QVariant::fromValue(ids));
    // Drops everything this group listens to on the system; connections between the system and
    // other objects remain.
    QObject::disconnect(system, nullptr, this, nullptr);
    membershipChanged();
    return true;
}

bool SpeakerGroupObject::toggleMember(LoudspeakerSystemObject *system)
{
    if (members().contains(system)) {
        removeMember(system);
        return false;
    }
    addMember(system);
    return true;
}

void SpeakerGroupObject::membershipChanged()
{
    // Both states depend on the full set of members, so adding or removing one system means
    // comparing all presets again.
    updateSyncedEqState();
    updateSyncedBeamFirState();
    emit mayBeDisplayedInPlotChanged();
}

void SpeakerGroupObject::connectMember(LoudspeakerSystemObject *system)
{
    // Made again after a reload: never twice.
    QObject::disconnect(system, nullptr, this, nullptr);
    // Passing this as context object ties the lambda to the group: it ends with the group, and the
    // disconnect above finds it by its receiver.
    connect(system, &AbstractPersistentObject::somethingChanged, this,
            [this, system](const QString &key) { onMemberChanged(system, key); });
    connect(system, &RiggableDeviceObject::somethingChangedOnComponent, this, [this] {
        // Set while the group itself writes to the members' components; the writing method sends
        // what notice is needed.
        if (m_riggingGuard)
            return;
        emit somethingChanged(CalcField::Rigging);
        emit mayBeDisplayedInPlotChanged();
    });
}

void SpeakerGroupObject::onMemberChanged(LoudspeakerSystemObject *member, const QString &key)
{
    // The sync states are derived from the members' presets, so both are computed again before the
    // change is passed on to listeners.
    if (key == DspField::UserPreset) {
        updateSyncedEqState();
        updateSyncedBeamFirState();
    }
    // Sent even under m_membersGuard, so listeners interested in single members miss nothing; the
    // guard holds back just the translated group key below.
    emit memberChanged(member, key);
    if (!m_membersGuard)
        emit somethingChanged(reportedMemberKeys().keyOf(key));
    if (key == LsField::PosZ || key == CalcField::BaseSetup)
        emit mayBeDisplayedInPlotChanged();
}

void SpeakerGroupObject::forgetRemovedMembers()
{
    if (isRemoved())
        return;
    QVector<QSqlRecord> &records = m2mRecords(Members);
    bool changed = false;
    // Walked from the back because lines are removed by position: removing position 2 of 0 to 3
    // moves up the former 3, which has been checked already.
    for (int position = records.size() - 1; position >= 0; --position) {
        const int id = records.at(position).value(MemberIdField).toInt();
        if (!ApoHelper::isAlive(devicesModel()->deviceObject(devicesModel()->rowById(id)))) {
            removeM2mRecord(Members, position);
            changed = true;
        }
    }
    // Several removed devices lead to one recomputation, after the last line has gone.
    if (changed)
        membershipChanged();
}

QVariant SpeakerGroupObject::memberValue(const LoudspeakerSystemObject *member, const QString &key) const
{
    if (!member)
        return QVariant();
    if (key == QLatin1String("in.gain")) {
        const Zan::TreeItem *item = Zan::TreeItemAddressHelper::itemOrNull(member->preset(), inputGain());
        return item ? item->data() : QVariant();
    }
    // The value is the pointer to the member's preset, not its EQ or filter content. It is the
    // form setCalculated() takes as template, so one member's value can be written to the group.
    if (key == QLatin1String("in.eq") || key == QLatin1String("beam"))
        return QVariant::fromValue(member->preset());
    if (key == QLatin1String("rigging"))
        return QVariant::fromValue(member->riggingSummary());
    int index = 0;
    QString field;
    if (splitComponentKey(key, &index, &field)) {
        // Members of different lengths: the longer ones' extra components have no common value.
        if (index < 0 || index >= member->nComponents())
            return QVariant();
        return readField(*member->component(index), field);
    }
    // What follows the first dot is the member's own field key: "mbrs.a.b" reads "a.b". A name
    // without a dot has no such key and gives an invalid value.
    const int dot = key.indexOf(QLatin1Char('.'));
    return dot < 0 ? QVariant() : readField(*member, key.mid(dot + 1));
}

QString SpeakerGroupObject::displayValueForSpeaker(const LoudspeakerSystemObject *member, FieldName key) const
{
    // The full key, used for the comparisons below; valueForSpeaker() works with the column name
    // instead.
    const QString synced = key;
    if (synced == CalcField::InEq) {
        const Zan::TreeItem *input = member ? Zan::TreeItemAddressHelper::itemOrNull(member->preset(), Zan::TIAddr{DeviceTag, InputTag}) : nullptr;
        if (!input)
            return QStringLiteral("-");
        QStringList lines;
        // One line of text per EQ item, in the order of the children; an input without EQs gives
        // an empty text, a missing input "-".
        for (const Zan::TreeItem *eq : input->childrenByXmlTag(EqTag)) {
            const Zan::BiquadParamExt band = Zan::toBiquadParamExt(eq);
            lines << bqParamExtToDisplayString({band.first, band.second});
        }
        return lines.join(QLatin1Char('\n'));
    }
    if (synced == CalcField::Rigging)
        return member ? member->riggingSummary().toDisplayString() : QString();
    if (synced == CalcField::Beam)
        return member ? Kep::filterStateToDisplayString(Kep::FilterState(member->filterStateEff())) : QString();
    const QVariant value = valueForSpeaker(member, key);
    if (!value.isValid())
        return QStringLiteral("-");
    // Localised, one decimal, padded to five characters: -3.456 becomes " -3.5 dB" with a decimal
    // point locale.
    if (synced == CalcField::InGain)
        return translated("%L1 dB").arg(value.toDouble(), 5, 'f', 1);
    // Compared by ending because the group's key carries a prefix before the member's column name.
    // 2.5 is shown as "  2.50 m", padded to six characters.
    if (synced.endsWith(QLatin1String(LsField::PosZ.column())))
        return translated("%L1 m").arg(value.toDouble(), 6, 'f', 2);
    return QStringLiteral("?");
}

QString SpeakerGroupObject::displayName(FieldName key) const
{
    // The static table holds the untranslated texts; translation happens at each call, so a
    // language changed at run time takes effect.
    static const QHash<QString, const char *> titles = {
        {CalcField::InGain, QT_TRANSLATE_NOOP("Qel::SpeakerGroupObject", "Gain")},
        {CalcField::InEq, QT_TRANSLATE_NOOP("Qel::SpeakerGroupObject", "EQ")},
        {CalcField::Rigging, QT_TRANSLATE_NOOP("Qel::SpeakerGroupObject", "Rigging")},
        {reportedMemberKey(LsField::PosZ), QT_TRANSLATE_NOOP("Qel::SpeakerGroupObject", "Height")},
        {CalcField::Beam, QT_TRANSLATE_NOOP("Qel::SpeakerGroupObject", "Beam Filters")},
    };
    const char *title = titles.value(key);
    return title ? translated(title) : QString();
}

bool SpeakerGroupObject::hasIdenticalRigging() const
{
    // A valid common value means that all members agree, so validity alone is tested; the value
    // itself does not matter.
    return !isEmpty() && getCalculated(memberKey(LsField::PosZ)).isValid()
        && getCalculated(QStringLiteral("rigging")).isValid();
}

QVector<Zan::DPreset *> SpeakerGroupObject::memberPresets() const
{
    QVector<Zan::DPreset *> presets;
    // Null entries are kept so that a preset's position is its member's position.
    for (const LoudspeakerSystemObject *member : members())
        presets << (member ? member->preset() : nullptr);
    return presets;
}

int SpeakerGroupObject::nSyncableEqsForSpeaker(const LoudspeakerSystemObject *member) const
{
    return member ? Kep::nSyncableEqs(member->preset()) : 0;
}

int SpeakerGroupObject::nSyncableEqs() const
{
    return Kep::nSyncableEqs(memberPresets());
}

bool SpeakerGroupObject::isInputFirSupportedByAllMembers() const
{
    return Kep::isInputFirSupportedByAll(memberPresets());
}

void SpeakerGroupObject::resetAllFirs()
{
    Kep::resetInputFirs(memberPresets());
}

void SpeakerGroupObject::updateSyncedEqState()
{
    if (!m_groupPreset)
        return;
    const QVector<Zan::DPreset *> presets = memberPresets();
    // Changes of the group preset during this update come from the members and must not be
    // mirrored back to them through onSyncedEqsValueChange().
    QScopedValueRollback<bool> guard(m_presetGuard, true);
    m_eqsSynced = Kep::updateSharedEqs(m_groupPreset, presets);
    // The state is stored in any case, but announced only if there are EQs to share.
    if (Kep::nSyncableEqs(presets) > 0)
        emit somethingChanged(CalcField::EqSyncState);
}

void SpeakerGroupObject::updateSyncedBeamFirState()
{
    m_beamFirsSynced = computeSyncedBeamFirState();
    emit somethingChanged(CalcField::BeamSyncState);
}

bool SpeakerGroupObject::computeSyncedBeamFirState() const
{
    return Kep::areBeamFirsSynced(memberPresets());
}

void SpeakerGroupObject::onSyncedEqsValueChange(const Zan::TIAddr &address)
{
    // An edit in the group preset from outside passes this test and is carried to the members; the
    // group's own updates stop here.
    if (m_presetGuard)
        return;
    Kep::mirrorSharedEqValue(m_groupPreset, address, memberPresets());
}

QVariant SpeakerGroupObject::getStereoParameter(const QString &name) const
{
    const QVector<LoudspeakerSystemObject *> all = members();
    // The size includes null entries, so two ids of which one names no system give no pair either.
    if (all.size() != 2 || !all.first() || !all.last())
        return QVariant();
    const LoudspeakerSystemObject *a = all.first();
    const LoudspeakerSystemObject *b = all.last();
    return Kep::stereoParameter(Kep::stereoPair(planPosition(a), a->dirPhi_deg(), planPosition(b), b->dirPhi_deg()),
                                name);
}

void SpeakerGroupObject::setStereoParameter(const QString &name, double value)
{
    const QVector<LoudspeakerSystemObject *> all = members();
    // A pair needs two systems; with one or three there is no pair to keep.
    if (all.size() != 2 || !all.first() || !all.last())
        return;
    // The pair is taken from both members before the first write; computed later, it would mix an
    // already moved member with one still in its old place.
    const Kep::StereoPair pair = Kep::stereoPair(planPosition(all.first()), all.first()->dirPhi_deg(),
                                                 planPosition(all.last()), all.last()->dirPhi_deg());
    // Moving the pair can take several writes; the guard keeps the group from reporting a member
    // key for each half-finished step.
    QScopedValueRollback<bool> guard(m_membersGuard, true);
    // write.member is a position in the list of two, so it relies on the order members() returned
    // above.
    for (const Kep::StereoMemberWrite &write : Kep::stereoWrites(pair, name, value))
        all.at(write.member)->set(write.key, write.value);
}

} // namespace Qel
