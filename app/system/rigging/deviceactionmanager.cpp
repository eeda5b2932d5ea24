/*
 * Creates the actions of each riggable device when the devices model is reset or gains rows, and
 * carries them out when triggered. The actions are children of their device and are found again
 * through a hash keyed by device pointer, which loses its entry when the device is destroyed.
 * Enabled states follow two paths: a system's own change signal, and the algorithm's signal, which
 * goes through all systems. Changes to a system end in its component count, in the splay algorithm
 * or in its removal.
 */
#include "app/system/rigging/deviceactionmanager.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/rigging/autosplayalgorithm.h"
#include "app/system/rigging/autosplaydialog.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QWidget>

namespace {


// Built on first use and shared by every device.
const QIcon &sharedIcon(const char *name)
{
    static QHash<QByteArray, QIcon> icons;
    auto found = icons.find(name);
    if (found == icons.end()) {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        found = icons.insert(name, style ? style->icon(QString::fromLatin1(name), Zan::IconColourScheme::Table) : QIcon());
    }
    // The reference points into the hash, and a later insert may move the entries. Use it at once,
    // as the callers here do by handing it straight to a QAction, which takes a copy.
    return *found;
}

QAction *separator(QObject *parent)
{
    auto *action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

// The add and remove operations write this same field and the change handler watches it, so
// limits, edits and enabled states all refer to one count.
int componentCount(const Qel::LoudspeakerSystemObject *system)
{
    return system->get(Qel::CalcField::NComponentsWoBaseframe);
}

} // namespace

DeviceActionManager::DeviceActionManager(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
    , m_manager(manager)
    , m_devices(manager->part<Qel::DevicesModel>())
    , m_algorithm(new AutoSplayAlgorithm(manager, this))
{
    Q_ASSERT(m_devices);
    // A reset names no rows, so all devices are gone through again. An insertion names its rows,
    // and the cast passes over devices that cannot be rigged.
    connect(m_devices, &QAbstractItemModel::modelReset, this, &DeviceActionManager::initAllActions);
    connect(m_devices, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            if (auto *device = qobject_cast<Qel::RiggableDeviceObject *>(m_devices->deviceObject(row)))
                initActionsForDevice(device);
    });
    // Devices already in the model will not be announced as inserted, so they are picked up here.
    initAllActions();
    connect(m_algorithm, &AutoSplayAlgorithm::availabilityMayHaveChanged, this,
            &DeviceActionManager::updateAutoSplayAvailabilities);
}

DeviceActionManager::~DeviceActionManager() = default;

QAction *DeviceActionManager::resetSplayActionForDevice(Qel::RiggableDeviceObject *device) const
{
    // value() gives a default entry with null pointers for an unknown device and, unlike
    // operator[], adds nothing to the hash.
    return m_actions.value(device).resetSplay;
}

QAction *DeviceActionManager::autoSplayActionForLss(Qel::LoudspeakerSystemObject *system) const
{
    return m_actions.value(system).autoSplay;
}

void DeviceActionManager::initAllActions()
{
    for (Qel::LoudspeakerSystemObject *system : m_devices->speakerSystems())
        initActionsForDevice(system);
    for (Qel::SpeakerGroupObject *group : m_devices->speakerGroups())
        initActionsForDevice(group);
}

void DeviceActionManager::initActionsForDevice(Qel::RiggableDeviceObject *device)
{
    Q_ASSERT(device);
    auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(device);
    QVector<QAction *> menu;
    // A system without rigging gets no entry in m_actions but still receives the removal action
    // below.
    if (device->hasRigging()) {
        ExtraActions actions;
        actions.addComponent = new QAction(sharedIcon("plus32"), tr("Add Component"), device);
        actions.removeComponent = new QAction(sharedIcon("minus32"), tr("Remove Component"), device);
        actions.autoSplay = new QAction(sharedIcon("wand32"), tr("Auto Splay..."), device);
        actions.resetSplay = new QAction(sharedIcon("recycle32"), tr("Reset Splay"), device);
        connect(actions.resetSplay, &QAction::triggered, this, [this, device] { m_algorithm->reset(device); });
        // These three operations take a loudspeaker system, so a group is connected to the reset
        // alone.
        if (system) {
            connect(actions.autoSplay, &QAction::triggered, this, [this, system] { runAutoSplayForLss(system); });
            connect(actions.addComponent, &QAction::triggered, this, [this, system] { addComponentToLss(system); });
            connect(actions.removeComponent, &QAction::triggered, this, [this, system] { removeComponentFromLss(system); });
        }
        m_actions.insert(device, actions);
        // When destroyed() arrives the derived parts of the device are already gone, so the
        // captured pointer may serve only as a key here.
        connect(device, &QObject::destroyed, this, [this, device] { m_actions.remove(device); });
        menu << separator(device) << actions.addComponent << actions.removeComponent << separator(device)
             << actions.autoSplay << actions.resetSplay;
    }
    // Groups get no menu; their actions are reached through the lookup methods.
    if (!system)
        return;
    auto *remove = new QAction(sharedIcon("minus32"), tr("Remove Speaker System"), system);
    connect(remove, &QAction::triggered, this, [this, system] { removeSpeakerSystem(system); });
    menu << separator(system) << remove;
    system->setExtraActions(menu);
    // Initialised again (a model reset): the earlier handler goes, so that each change is handled once.
    if (m_changeHandlers.contains(system))
        disconnect(m_changeHandlers.take(system));
    else
        connect(system, &QObject::destroyed, this, [this](QObject *gone) { m_changeHandlers.remove(gone); });
    m_changeHandlers[system] = connect(system, &Qel::AbstractPersistentObject::somethingChanged, this, [this, system](const QString &key) {
        // A change of PosZ alone does not repeat the auto splay check. The two tests are
        // independent, so one key may refresh both sets of states.
        if (Qel::LoudspeakerSystemObject::affectsGeometry(key) && key != Qel::LsField::PosZ)
            updateAutoSplayAvailabilityForSpeaker(system);
        if (key == Qel::CalcField::NComponentsWoBaseframe)
            updateAddRemoveAvailabilityForSpeaker(system);
    });
    // The handler sees only later changes, so the starting states are set here.
    updateAutoSplayAvailabilityForSpeaker(system);
    updateAddRemoveAvailabilityForSpeaker(system);
}

void DeviceActionManager::updateAutoSplayAvailabilities()
{
    // The cast reads the object behind each key, so a destroyed device must not stay in the hash.
    // Groups fail the cast and are passed over.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(it.key()))
            updateAutoSplayAvailabilityForSpeaker(system);
}

void DeviceActionManager::updateAutoSplayAvailabilityForSpeaker(Qel::LoudspeakerSystemObject *system)
{
    // A system without rigging has no entry, and there is nothing to enable.
    const auto found = m_actions.constFind(system);
    if (found != m_actions.cend())
        found->autoSplay->setEnabled(m_algorithm->canRunForSpeaker(system));
}

void DeviceActionManager::updateAddRemoveAvailabilityForSpeaker(Qel::LoudspeakerSystemObject *system)
{
    const auto found = m_actions.constFind(system);
    if (found == m_actions.cend())
        return;
    // With a maximum of 4, a count of 1 allows only adding, 2 or 3 allow both, and 4 allows only
    // removing. With a maximum of 1 both are disabled.
    const int n = componentCount(system);
    found->addComponent->setEnabled(n < system->nMaxComponents());
    found->removeComponent->setEnabled(n > 1);
}

void DeviceActionManager::runAutoSplayForLss(Qel::LoudspeakerSystemObject *system)
{
    // exec() returns only when the dialog is closed. The dialog still exists then, so the chosen
    // areas can be read from it; on cancel the algorithm is not started.
    AutoSplayDialog dialog(m_manager, system, m_parent);
    if (dialog.exec() == QDialog::Accepted)
        m_algorithm->run(system, dialog.selectedAreas());
}

void DeviceActionManager::addComponentToLss(Qel::LoudspeakerSystemObject *system)
{
    const int n = componentCount(system);
    qCDebug(lcApp) << "addComponent: old=" << n;
    // A disabled action is no guard against a direct call: the operation keeps the bounds itself.
    if (n >= system->nMaxComponents()) {
        qCWarning(lcApp) << "addComponent: already" << n << "of at most" << system->nMaxComponents() << "components";
        return;
    }
    // With a maximum of 4, a count of 3 becomes 4, while a count of 4 has already returned with a
    // warning.
    system->set(Qel::CalcField::NComponentsWoBaseframe, n + 1);
}

void DeviceActionManager::removeComponentFromLss(Qel::LoudspeakerSystemObject *system)
{
    const int n = componentCount(system);
    if (n <= 1) {
        qCWarning(lcApp) << "removeComponent: keeping the last component";
        return;
    }
    // A count of 2 becomes 1; a count of 1 never gets here.
    system->set(Qel::CalcField::NComponentsWoBaseframe, n - 1);
}

void DeviceActionManager::removeSpeakerSystem(Qel::LoudspeakerSystemObject *system)
{
    const QString text = tr("Are you sure you want to remove \"%1\" from this scenario? This cannot be undone.")
                             .arg(system->name());
    if (Prompter::current().confirm(m_parent, Prompter::Icon::Question, tr("Remove Speaker System"), text, tr("Remove")))
        system->remove();
}
