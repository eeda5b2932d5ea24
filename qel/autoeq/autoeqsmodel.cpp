/*
 * Keeps the subsystem rows of the database and the outputs of the virtual preset matrix in step.
 * Adding goes through addEqInternal, which inserts the row and raises the output count in one
 * transaction callback, then checks the matrix again if that failed. Removing an output and
 * rereading the rows after a listener object has gone are separate calls. Sibling models are
 * looked up through the scenario manager at each use, so no pointer to them is kept; without a
 * preset model the matrix steps are skipped.
 */
#include "qel/autoeq/autoeqsmodel.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/logging.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "qel/stylehooks.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QSqlQuery>

namespace Qel {

namespace {

Zan::TIAddr deviceAddress()
{
    return Zan::TIAddr{Zan::DeviceTag};
}

} // namespace

AutoEqsModel::AutoEqsModel(ScenarioDbManager *manager)
    : AbstractPersistentObjectsModel(manager)
{
}

void AutoEqsModel::init(AutoEqCurveSource *source)
{
    m_curveSource = source;
}

AutoEqObject *AutoEqsModel::autoEqObject(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return qobject_cast<AutoEqObject *>(object(row));
}

int AutoEqsModel::addDefaultEq()
{
    qCDebug(lcScenario) << "Creating default Subsystem";
    // The null QVariant means no linked listener; informListenerObjRemoved passes over such rows.
    return addEqInternal(tr("My Subsystem"), QVariant(), styleHooks().primaryCurveColour());
}

int AutoEqsModel::addEqForListenerObject(const ListenerObject *listener)
{
    const QString listenerName = listener->get(CommonField::Name);
    qCDebug(lcScenario).nospace() << "Creating Subsystem for " << listenerName << " (#" << listener->myId() << ")";
    return addEqInternal(tr("Subsystem for %1").arg(listenerName), listener->myId(),
                         styleHooks().eqCurveColourForListener(listener->colour()));
}

int AutoEqsModel::addEqInternal(const QString &name, const QVariant &listenerObjectId, const QColor &colour)
{
    // Taken before the insert, so it is the number of rows there will be after it: with 3 rows the
    // matrix is set to 4 outputs.
    const int count = rowCount() + 1;
    const int id = addObjectTransaction([&](QSqlQuery &query) {
        const int newId = sqlAddEq(query, name, listenerObjectId, colour);
        // Comes after the insert, so an insert that throws leaves the matrix untouched.
        setNVMOutputs(count);
        return newId;
    });
    // A failed commit leaves the output count raised: bring the matrix back to the rows there are.
    if (id < 0)
        if (PresetsSystemModel *presets = presetsModel())
            if (!presets->validateVMPreset())
                presets->restoreConsistencyWithSubsystems();
    return id;
}

int AutoEqsModel::sqlAddEq(QSqlQuery &query, const QString &name, const QVariant &listenerObjectId, const QColor &colour)
{
    // The qualified name picks the free function; without Qel:: this member would call itself.
    return Qel::sqlAddEq(query, name, listenerObjectId, colour);
}

void AutoEqsModel::setNVMOutputs(int n)
{
    if (PresetsSystemModel *presets = presetsModel())
        presets->performOperationOnVmPreset(
            [n](Zan::DPreset *preset) { preset->setNChildren(deviceAddress(), Zan::OutputTag, n); });
}

void AutoEqsModel::removeAutoEqOutput(int row)
{
    if (PresetsSystemModel *presets = presetsModel())
        presets->performOperationOnVmPreset([row](Zan::DPreset *preset) {
            Zan::TreeItem *device = preset->itemForAddress(deviceAddress());
            // The child is picked by row because output i belongs to row i; removing a different
            // one would pair outputs with the wrong subsystems.
            device->removeChild(device->child(Zan::OutputTag, row));
        });
}

void AutoEqsModel::informListenerObjRemoved(const ListenerObject *listener)
{
    const int id = listener->myId();
    for (int row = 0; row < rowCount(); ++row) {
        const AutoEqObject *subsystem = autoEqObject(row);
        // The cached object still carries the link that the database has already cleared, which is
        // how the row is found. The null test matters: a null QVariant converts to 0 and would
        // match a listener with id 0.
        const QVariant linked = subsystem ? subsystem->variant(AutoEqField::ListenerObjectId) : QVariant();
        if (!linked.isNull() && linked.toInt() == id) {
            // One match is enough to reread, and the loop ends here because the rows may have
            // changed underneath it.
            updateCache();
            return;
        }
    }
}

ListenerObjectsModel *AutoEqsModel::listenerObjectsModel() const
{
    return dbManager()->part<ListenerObjectsModel>();
}

DevicesModel *AutoEqsModel::devicesModel() const
{
    return dbManager()->part<DevicesModel>();
}

SpeakerLibraryModel *AutoEqsModel::speakerLibModel() const
{
    return dbManager()->part<SpeakerLibraryModel>();
}

PresetsSystemModel *AutoEqsModel::presetsModel() const
{
    return dbManager()->part<PresetsSystemModel>();
}

QString AutoEqsModel::tableName() const
{
    return QStringLiteral("auto_eq");
}

QStringList AutoEqsModel::basicColumns() const
{
    return AutoEqObject::columns(0);
}

int AutoEqsModel::columnCount(const QModelIndex &parent) const
{
    // The columns every file version has, in the field table's order.
    static const int columns = int(AutoEqObject::columns(0).size());
    // The table is flat: by Qt's model convention a valid parent asks for the columns of a row's
    // children, and there are none.
    return parent.isValid() ? 0 : columns;
}

int AutoEqsModel::count() const
{
    return rowCount();
}

QString AutoEqsModel::name(int row) const
{
    const AutoEqObject *subsystem = autoEqObject(row);
    return subsystem ? subsystem->name() : QString();
}

int AutoEqsModel::rowById(int id) const
{
    // The qualified call reaches the base lookup; an unqualified one would enter this override
    // again.
    return AbstractPersistentObjectsModel::rowById(id);
}

AbstractPersistentObject::UP AutoEqsModel::createObject(const QSqlRecord &record)
{
    return AbstractPersistentObject::makeUP<AutoEqObject>(this, record);
}

} // namespace Qel
