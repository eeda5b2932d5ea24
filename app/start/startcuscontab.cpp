// The custom-controller tab of the start window: a controller window and a status window per controller,
// erasing, cloning into the creator and saving to and loading from files.

#include "app/start/startcuscontab.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/prompter.h"
#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/logging.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/preset/dcruniversal.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/preset/filenames.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/scaling/widgethelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// One settings key serves both opening and saving, so each starts in the folder the other used
// last.
const QString CusConPathKey = QStringLiteral("cusConPath");
const QString CusConSuffix = QStringLiteral("cvcd");

// Until a folder has been remembered, this is the user's documents folder.
QString cusConFolder()
{
    return QSettings()
        .value(CusConPathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

// Keeps the folder, not the file. It is called only after a file was read or written successfully,
// so a failed attempt does not move the starting folder.
void rememberCusConFolder(const QString &file)
{
    QSettings().setValue(CusConPathKey, QFileInfo(file).absolutePath());
}

// A free function has no tr(), so the translation context is named by hand. The result ends in
// "(*.cvcd)".
QString cusConFilter()
{
    return QCoreApplication::translate("StartCusConTab", "Custom Controller (*.%1)").arg(CusConSuffix);
}

// An erase that has only begun counts as well, so windows are closed and waiting calls dropped
// without waiting for its end.
bool isGoingAway(const Qel::Cus::DeviceSyncer *syncer)
{
    const Qel::Cus::DefinitionState state = syncer->definitionState();
    return state == Qel::Cus::DefinitionState::BeingErased || state == Qel::Cus::DefinitionState::Erased;
}

// "<ul><li>name</li>...</ul>", with a last italic line for devices the controller names but nobody found.
QString deviceList(const std::vector<Zan::Device *> &devices, int missing = 0)
{
    QString list = QStringLiteral("<ul>");
    for (const Zan::Device *device : devices)
        list += QStringLiteral("<li>%1</li>").arg(device->name().toHtmlEscaped());
    // A count of zero or less adds no line.
    if (missing > 0)
        list += QStringLiteral("<li><i>+ %1 unknown devices</i></li>").arg(missing);
    return list + QStringLiteral("</ul>");
}

// A definition is complete when it has one data source for each device involved; 3 sources for 4
// devices is incomplete.
bool isDefinitionComplete(const Zan::CusConDefinition &definition)
{
    return int(definition.dataSources.size()) == definition.nDevicesInvolved;
}

} // namespace

// The texts are given by position: devices missing, values not in sync, both. They are made once,
// on the first call, in the translation in effect then.
const StartCusConTab::CusConFailGetMsgs &StartCusConTab::cloneMsgs()
{
    static const CusConFailGetMsgs msgs{
        tr("You are opening an incomplete Custom Controller. It could not be loaded completely, since some of its "
           "devices are not found in the network. Editing is still possible, but the connections to these devices are "
           "lost."),
        tr("The values of the Custom Controller you are about to clone are not in sync. Therefore, the clone will be "
           "initialised with default values instead."),
        tr("You are opening an incomplete Custom Controller. Both the values and the definition could not be loaded "
           "completely. Editing is still possible, but the values and the connections to the devices that could not "
           "be found are lost.")};
    return msgs;
}

// The counterpart of cloneMsgs() for saving, in the same order. The texts match what the callback
// gets: without values in sync, it receives the definition alone.
const StartCusConTab::CusConFailGetMsgs &StartCusConTab::saveMsgs()
{
    static const CusConFailGetMsgs msgs{
        tr("You are saving an incomplete Custom Controller. It could not be loaded completely, since some of its "
           "devices are not found in the network. Saving is still possible, but the connections to these devices are "
           "lost."),
        tr("The values of the Custom Controller you are about to save are not in sync. Therefore, only the definition "
           "will be saved."),
        tr("You are saving an incomplete Custom Controller. Both the values and the definition could not be loaded "
           "completely. Saving is still possible, but the values and the connections to the devices that could not "
           "be found are lost.")};
    return msgs;
}

StartCusConTab::StartCusConTab(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                               Qel::Cus::Manager *customControllers,
                               const std::shared_ptr<const Qel::DeviceTypeExpert> &typeExpert,
                               Qel::Cus::OverviewModel *cusConTable, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_repository(repository)
    , m_devices(devices)
    , m_customControllers(customControllers)
    , m_typeExpert(typeExpert)
    , m_cusConTable(cusConTable)
{
    chooseCusConFileToSave = &ZanGui::getSaveFileName;
    // The lambda is needed because the Qt function has further parameters with defaults, which a
    // plain function pointer would not supply.
    chooseCusConFileToOpen = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    using Model = Qel::Cus::OverviewModel;
    // The table only announces what was asked for; the work is done here. The entry passed along
    // may be null or have no syncer, which each of these slots checks first.
    connect(cusConTable, &Model::toggleControllerRequested, this, &StartCusConTab::toggleCusConShown);
    connect(cusConTable, &Model::eraseRequested, this, &StartCusConTab::triggerEraseCusCon);
    connect(cusConTable, &Model::showDetailedStatusRequested, this, &StartCusConTab::showCusConStatus);
    connect(cusConTable, &Model::editRequested, this, &StartCusConTab::startCusConCreatorFromNetwork);
    connect(cusConTable, &Model::saveRequested, this, &StartCusConTab::saveCusConFromNetwork);
}

StartCusConTab::~StartCusConTab()
{
    // The creator validates names against the controller manager, which outlives this tab.
    delete m_creator;
    m_creator = nullptr;
    // These windows were created without being given a parent, so they are deleted here. One that
    // is already gone reads as null, which delete accepts. The status displays have the start
    // window as their parent and delete themselves when closed.
    for (const QPointer<CusConMainWindow> &window : qAsConst(m_windows))
        delete window.data();
}

CusConCreatorWindow *StartCusConTab::cusConCreator()
{
    // Made on its first use, not at start-up: most runs never open it.
    if (!m_creator) {
        m_creator = new CusConCreatorWindow(m_devices, m_customControllers, m_typeExpert,
                                            m_window);
        // It has a parent, so without this flag it would be drawn inside the start window instead
        // of as a window of its own.
        m_creator->setWindowFlag(Qt::Window);
    }
    return m_creator;
}

// With no creator made yet there is nothing to lose and the answer is yes. Otherwise the creator
// decides. Asking through cusConCreator() would create one just to close it.
bool StartCusConTab::prepareCreatorForClosing()
{
    return !m_creator || m_creator->prepareForClosing();
}

bool StartCusConTab::isAnyWindowVisible() const
{
    if (m_creator && m_creator->isVisible())
        return true;
    for (const QPointer<CusConMainWindow> &window : m_windows)
        if (window && window->isVisible())
            return true;
    // A closed display deletes itself but its map entry stays, so a null pointer is normal here.
    for (const QPointer<CusConDetailedStatusDisplay> &display : m_statusDisplays)
        if (display && display->isVisible())
            return true;
    return false;
}

// Closes a controller's windows when its definition goes away; state changes that leave the
// definition alone are ignored. With the tab as context object, the connection ends when either
// side is destroyed.
void StartCusConTab::watchCusConState(Qel::Cus::DeviceSyncer *syncer)
{
    connect(syncer, &Qel::Cus::DeviceSyncer::stateChanged, this, [this, syncer](bool definitionChanged) {
        if (definitionChanged && isGoingAway(syncer))
            onCusConDeleted(syncer);
    }, Qt::UniqueConnection);
}

// Null when the controller has had no window yet; a hidden window is returned too.
CusConMainWindow *StartCusConTab::cusConWindowFor(Qel::Cus::DeviceSyncer *syncer) const
{
    return m_windows.value(syncer);
}

// The window is made on the first request to show it and then kept, so hiding and showing again
// brings back the same window. A request to hide a controller that has no window does nothing.
void StartCusConTab::toggleCusConShown(const Qel::Cus::OverviewModel::Entry *entry, bool show)
{
    Qel::Cus::DeviceSyncer *syncer = entry ? entry->syncer : nullptr;
    if (!syncer)
        return;
    if (CusConMainWindow *window = m_windows.value(syncer)) {
        if (show) {
            // Also brings back a minimised window, which raise() alone would not do.
            window->showNormal();
            window->raise();
        } else {
            window->hide();
        }
        return;
    }
    if (!show)
        return;
    qCDebug(lcApp) << "Start Module::CustomController";
    auto *window = new CusConMainWindow(syncer, m_devices, m_repository, m_customControllers);
    // Closing must only hide the window, because the next request to show it takes it from the map
    // again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // Closing the window by its own button has to clear the toggle in the table, or the table
    // would still show it as open. The action may be gone by then, hence the guarded pointer.
    QPointer<QAction> action(m_cusConTable->actionForCusCon(syncer, Qel::Cus::OverviewModel::ActToggleController));
    connect(window, &AbstractControllerWindow::windowClosed, this, [action] {
        if (action)
            action->setChecked(false);
    });
    m_windows.insert(syncer, window);
    watchCusConState(syncer);
}

void StartCusConTab::showCusConStatus(const Qel::Cus::OverviewModel::Entry *entry)
{
    Qel::Cus::DeviceSyncer *syncer = entry ? entry->syncer : nullptr;
    if (!syncer)
        return;
    // A display that was closed has deleted itself and reads as null here, so a new one is made
    // below and replaces the old map entry.
    if (CusConDetailedStatusDisplay *display = m_statusDisplays.value(syncer)) {
        display->raise();
        return;
    }
    auto *display = new CusConDetailedStatusDisplay(syncer, m_window);
    display->setWindowFlag(Qt::Window);
    display->setAttribute(Qt::WA_DeleteOnClose);
    display->show();
    m_statusDisplays.insert(syncer, display);
    watchCusConState(syncer);
}

// Only the status column reacts; clicks in other columns are ignored.
void StartCusConTab::onCusConTableClicked(const QModelIndex &index)
{
    if (index.column() == Qel::Cus::OverviewModel::ColStatus)
        showCusConStatus(m_cusConTable->entryForRow(index.row()));
}

// Applies the rule of watchCusConState() when called directly with a syncer, which may be null.
void StartCusConTab::onCusConDefinitionStateChange(Qel::Cus::DeviceSyncer *syncer)
{
    if (syncer && isGoingAway(syncer))
        onCusConDeleted(syncer);
}

// Entries leave the maps before their windows are deleted, so no later call finds a window about
// to go, and a second call finds nothing left to delete. deleteLater() is used because this can
// run inside a signal of the syncer.
void StartCusConTab::onCusConDeleted(Qel::Cus::DeviceSyncer *syncer)
{
    if (QPointer<CusConDetailedStatusDisplay> display = m_statusDisplays.take(syncer))
        display->deleteLater();
    if (QPointer<CusConMainWindow> window = m_windows.take(syncer))
        window->deleteLater();
    // Cuts only connections received by the tab. A waiting tryGetDefAndVals() call has its own
    // receiver and still learns of the erase.
    disconnect(syncer, nullptr, this, nullptr);
}

void StartCusConTab::triggerEraseCusCon(const Qel::Cus::OverviewModel::Entry *entry)
{
    Qel::Cus::DeviceSyncer *syncer = entry ? entry->syncer : nullptr;
    if (!syncer)
        return;
    std::vector<Zan::Device *> online;
    std::vector<Zan::Device *> offline;
    for (Zan::Device *device : syncer->devices())
        (device->isOnline() ? online : offline).push_back(device);
    // Sorting by id lists the devices in the same order each time the prompt appears.
    const auto byUniqueId = [](const Zan::Device *a, const Zan::Device *b) { return a->uniqueId() < b->uniqueId(); };
    std::sort(online.begin(), online.end(), byUniqueId);
    std::sort(offline.begin(), offline.end(), byUniqueId);
    const Zan::CusConDefinition &definition = syncer->definition();
    // Devices the definition counts but the syncer does not hold: 5 involved and 3 held gives 2,
    // shown as "+ 2 unknown devices".
    const int missing = definition.nDevicesInvolved - int(syncer->devices().size());
    const QString name = syncer->displayName().toHtmlEscaped();

    QString title;
    QString text;
    // This case must be tested first, because a controller with all devices offline would also
    // meet the condition for a partial erase. With 2 devices online and 1 offline the erase is
    // partial; with all online and the definition complete it is a full one.
    if (online.empty()) {
        title = tr("Remove Controller from View");
        text = tr("All Devices belonging to the Custom Controller \"%1\" are currently offline, so we cannot erase it on "
                  "any Device. The Custom Controller will just be removed from our view.")
                   .arg(name);
    } else if (!offline.empty() || !isDefinitionComplete(definition)) {
        title = tr("Erasing Partial Custom Controller");
        text = tr("<p>The Custom Controller \"%1\" will be erased on all online devices, these are currently:</p>%2<p>The "
                  "following devices cannot be reached at the moment:</p>%3<p>Don't forget that erasing CusCons may lead "
                  "to sudden changes of output levels, so please <b>turn off all input signals</b> on these devices!</p>")
                   .arg(name, deviceList(online), deviceList(offline, missing));
    } else {
        title = tr("Erasing Custom Controller");
        text = tr("<p>The Custom Controller \"%1\" will be erased on:</p>%2<p>Erasing CusCons may lead to sudden changes "
                  "of output levels, therefore remember to <b>turn off all input signals</b> on these devices!</p>")
                   .arg(name, deviceList(online));
    }
    if (!Prompter::current().confirm(m_window, Prompter::Icon::Information, title, text, tr("OK")))
        return;
    // With no device online the syncer only drops the controller from the view.
    syncer->triggerErase();
}

// Waits for the syncer's next attempt to end, tells the user what could not be had, then calls
// back with the definition. The values are null unless they are in sync, and the pointer is valid
// only during the callback. If the controller goes away first, the callback is not called.
void StartCusConTab::tryGetDefAndVals(Qel::Cus::DeviceSyncer *syncer, const CusConFailGetMsgs &msgs,
                                        const std::function<void(Zan::CusConDefinition, const Zan::CusConValues *)> &callback)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The syncer may be erased or destroyed before its next attempt ends: then the cursor is restored
    // and the call dropped, so neither a dead syncer nor a dead window is reached.
    auto pending = std::make_shared<bool>(true);
    // Three events can end the wait: the attempt, an erase and the syncer's destruction. The
    // copies of this lambda share one flag, so only the first restores the cursor. Qt stacks
    // override cursors, so a second restore could remove one set by other code.
    const auto restoreOnce = [pending] {
        if (!*pending)
            return false;
        *pending = false;
        QApplication::restoreOverrideCursor();
        return true;
    };
    // Receiver of both connections and context of the timer, so deleting it ends them together. As
    // a child of the tab it also goes with the tab, which the callbacks use.
    auto *guard = new QObject(this);
    connect(syncer, &QObject::destroyed, guard, [restoreOnce, guard] {
        restoreOnce();
        guard->deleteLater();
    });
    connect(syncer, &Qel::Cus::DeviceSyncer::stateChanged, guard, [syncer, restoreOnce, guard](bool definitionChanged) {
        if (definitionChanged && isGoingAway(syncer)) {
            restoreOnce();
            guard->deleteLater();
        }
    });
    QPointer<Qel::Cus::DeviceSyncer> guardedSyncer(syncer);
    QPointer<QWidget> window(m_window);
    // The attempt may end inside an erase, before the syncer says so: the outcome is read on the next turn.
    syncer->afterSyncAttempt([guardedSyncer, window, msgs, callback, restoreOnce, guard]() {
        QTimer::singleShot(0, guard, [guardedSyncer, window, msgs, callback, restoreOnce, guard] {
            // False means an erase or the syncer's destruction has already ended the wait.
            if (!restoreOnce())
                return;
            guard->deleteLater();
            if (!guardedSyncer || !window || isGoingAway(guardedSyncer))
                return;
            // Definition and values are copied before a message is shown, since the syncer may
            // change or vanish while the user reads it.
            const Zan::CusConDefinition definition = guardedSyncer->definition();
            const Zan::CusConValues values = guardedSyncer->values();
            const bool complete = isDefinitionComplete(definition);
            const bool inSync = guardedSyncer->valueState() == Qel::Cus::ValueState::InSync;
            // Both faults are tested together first, so the user gets one message, not two. With 3
            // sources for 4 devices and values out of sync it is the combined text; with 4 of 4
            // and values out of sync, the one about values.
            if (!complete && !inSync)
                Prompter::current().tell(window, Prompter::Icon::Warning, tr("Incomplete Custom Controller"), msgs.both);
            else if (!complete)
                Prompter::current().tell(window, Prompter::Icon::Warning, tr("Incomplete Custom Controller"),
                                         msgs.incomplete);
            else if (!inSync)
                Prompter::current().tell(window, Prompter::Icon::Warning, tr("Custom Controller values not in sync"),
                                         msgs.notInSync);
            callback(definition, inSync ? &values : nullptr);
        });
    });
}

void StartCusConTab::startCusConCreatorFromNetwork(const Qel::Cus::OverviewModel::Entry *entry)
{
    Qel::Cus::DeviceSyncer *syncer = entry ? entry->syncer : nullptr;
    if (!syncer)
        return;
    qCDebug(lcApp).noquote() << "Open" << syncer->definition().technicalName() << "...";
    tryGetDefAndVals(syncer, cloneMsgs(), [this](Zan::CusConDefinition definition, const Zan::CusConValues *values) {
        // cusConCreator() has to come before the use of m_creator on the next line, which is null
        // until the creator is first needed.
        cusConCreator()->loadDefinitionToUi(definition, true, values);
        ZanGui::showAndRaise(m_creator);
    });
}

// The file is chosen only after the wait and any warning, so the user knows what the file will
// lack before naming it. Cancelling the file dialog ends the call without a message.
void StartCusConTab::saveCusConFromNetwork(const Qel::Cus::OverviewModel::Entry *entry)
{
    Qel::Cus::DeviceSyncer *syncer = entry ? entry->syncer : nullptr;
    if (!syncer)
        return;
    qCDebug(lcApp).noquote() << "Save" << syncer->definition().technicalName() << "...";
    tryGetDefAndVals(syncer, saveMsgs(), [this](Zan::CusConDefinition definition, const Zan::CusConValues *values) {
        const QString proposed = QDir(cusConFolder()).filePath(Zan::makeSafeFileName(definition.displayName()));
        const QString path = chooseCusConFileToSave(m_window, tr("Save Custom Controller to File..."), proposed, cusConFilter());
        if (path.isEmpty())
            return;
        // Starts as false, so an exception ends in the same message as a returned false.
        bool saved = false;
        try {
            saved = Qel::Cus::saveCusConFile(definition, values, path);
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "CusCon definitinon" << path << "couldn't be written:" << e.what();
        }
        // A file that could not be written is a failure too: the old file stays and nothing is remembered.
        if (!saved) {
            Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Failed Saving Custom Controller"),
                                     tr("The Custom Controller \"%1\" could not be saved to %2.")
                                         .arg(definition.displayName(), path));
            return;
        }
        rememberCusConFolder(path);
    });
}

void StartCusConTab::startEmptyCusConCreator()
{
    // The creator is kept between uses, so it is reset first; otherwise it could still show the
    // previous definition.
    cusConCreator()->resetUi();
    ZanGui::showAndRaise(m_creator);
}

// Cancelling leaves the creator as it is. What happens with an unreadable file is settled in
// loadCusConIntoCreator().
void StartCusConTab::startCusConCreatorFromFile()
{
    const QString path =
        chooseCusConFileToOpen(m_window, tr("Create new Custom Controller from File..."), cusConFolder(), cusConFilter());
    if (!path.isEmpty())
        loadCusConIntoCreator(path);
}

// Returns true only when the definition reached the creator. On a refusal the reason is shown, no
// creator is made or changed, and the remembered folder stays.
bool StartCusConTab::loadCusConIntoCreator(const QString &path)
{
    const Qel::Cus::CusConFileContents contents = Qel::Cus::loadCusConFile(path, m_repository);
    if (!contents.definition) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Unreadable Custom Controller"),
                                 tr("The file \"%1\" could not be read as a Custom Controller definition:\n%2")
                                     .arg(path, contents.refusal));
        return false;
    }
    // The file may hold a definition without values, in which case a null pointer is passed on.
    // The contents own the values, so they must live until this call returns.
    cusConCreator()->loadDefinitionToUi(*contents.definition, false, contents.values.get());
    ZanGui::showAndRaise(m_creator);
    rememberCusConFolder(path);
    return true;
}
