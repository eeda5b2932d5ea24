/*
 * Collects change signals from the device, routing and library models and from the scenario row,
 * drops those that cannot alter the sound, and passes the rest on as one signal. Device, routing
 * and reset changes end in onChangeWithInfo, which emits at once or, during a transition, only
 * sets m_pending. onTransitionFinished then turns that flag into a single emission without
 * details.
 */
#include "qel/store/scenariosignalfilter.h"

#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/fieldspec.h"
#include "qel/store/kepenums.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include <QAbstractItemModel>

namespace Qel {

namespace {

// A device key that changes nothing audible: a stored field without the audio flag, or the warnings.
bool isSilentDeviceKey(const AbstractPersistentObject &device, const QString &key)
{
    // A key with a field spec is decided by its audio flag alone. Among keys without a spec only
    // the warnings are silent, so a change of another calculated value counts as audible.
    if (const FieldSpec *spec = device.fieldSpec(key))
        return !spec->has(AudioField);
    return key == CalcField::Warnings;
}

} // namespace

ScenarioSignalFilter::ScenarioSignalFilter(ScenarioDbManager *dbManager) : QObject(dbManager), m_dbManager(dbManager)
{
    // Queued connections can carry the signal's argument only if its type is registered.
    qRegisterMetaType<Qel::AudioChangeInfo>();
    connect(dbManager, &ScenarioDbManager::transitionFinished, this, &ScenarioSignalFilter::onTransitionFinished);
    if (dbManager->scenario())
        watchScenario(dbManager->scenario());
}

void ScenarioSignalFilter::watchDevices(AbstractPersistentObjectsModel *devices)
{
    // Captures the model because the signal gives only a row. Attach each model once: a second
    // call would report every change twice.
    connect(devices, &AbstractPersistentObjectsModel::objectChanged, this,
            [this, devices](int row, const QString &key) { onDeviceChanged(devices, row, key); });
}

void ScenarioSignalFilter::watchRouting(QAbstractItemModel *routing)
{
    connect(routing, &QAbstractItemModel::modelReset, this, &ScenarioSignalFilter::onChange);
    connect(routing, &QAbstractItemModel::rowsInserted, this, &ScenarioSignalFilter::onChange);
    connect(routing, &QAbstractItemModel::rowsRemoved, this, &ScenarioSignalFilter::onChange);
    // Field edits are followed only when the routing model holds persistent objects; for another
    // model the cast gives null. Unlike device edits, they count whatever the key.
    if (auto *objects = qobject_cast<AbstractPersistentObjectsModel *>(routing))
        connect(objects, &AbstractPersistentObjectsModel::objectChanged, this, &ScenarioSignalFilter::onChange);
}

void ScenarioSignalFilter::watchResets(QAbstractItemModel *model)
{
    connect(model, &QAbstractItemModel::modelReset, this, &ScenarioSignalFilter::onChange);
}

void ScenarioSignalFilter::watchScenario(Scenario *scenario)
{
    // The unique connection lets the same scenario be passed again, for instance after the
    // constructor attached it, without doubling the reports.
    connect(scenario, &Scenario::somethingChanged, this, &ScenarioSignalFilter::onScenarioChanged,
            Qt::UniqueConnection);
}

void ScenarioSignalFilter::onChange()
{
    onChangeWithInfo(AudioChangeInfo());
}

void ScenarioSignalFilter::onChangeWithInfo(const AudioChangeInfo &info)
{
    if (m_dbManager->isInTransition()) {
        // The details are dropped here: three changes within one transition leave one flag and
        // later give one report with a default info.
        m_pending = true;
        return;
    }
    // Cleared before emitting, since this report also covers an earlier pending one.
    m_pending = false;
    emit audioRelevantChange(info);
}

void ScenarioSignalFilter::onDeviceChanged(AbstractPersistentObjectsModel *devices, int row, const QString &key)
{
    const AbstractPersistentObject *device = devices->object(row);
    // The null test must come first, as the key test dereferences the device.
    if (!device || isSilentDeviceKey(*device, key))
        return;
    const auto category = Kep::DeviceCategory(device->get(DeviceField::Category));
    if (category == Kep::DeviceCategory::SpeakerGroup)
        return;
    AudioChangeInfo info;
    if (category == Kep::DeviceCategory::SpeakerSystem)
        info.speaker = device;
    onChangeWithInfo(info);
}

void ScenarioSignalFilter::onScenarioChanged(const QString &key)
{
    if (key == QLatin1String("coherent_threshold")) {
        onChange();
    } else if (key == QLatin1String("excitation_spectrum") || key == QLatin1String("system_input_voltage")) {
        AudioChangeInfo info;
        info.inputSignalOnly = true;
        emit audioRelevantChange(info);
    } else if (key == QLatin1String("temperature") || key == QLatin1String("humidity")
               || key == QLatin1String("air_absorption")) {
        AudioChangeInfo info;
        info.airConditions = true;
        emit audioRelevantChange(info);
    }
}

void ScenarioSignalFilter::onTransitionFinished()
{
    if (m_pending)
        onChange();
}

} // namespace Qel
