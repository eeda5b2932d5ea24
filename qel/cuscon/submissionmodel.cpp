/*
 * Installs a controller definition on devices, removes its old version and sends initial values,
 * showing each device's progress as a table row. An operation puts its devices into m_rows and
 * m_states, hands each request to track() and sets m_phase. The request ends come back through
 * onRequestFinished() and onRequestFailed(), which update the state, drop the open request and
 * call checkFinished(). Once no request is open, checkFinished() picks the closing signal by
 * m_phase. submitValues() works on the definition and rows that submitToDevices() left behind, so
 * it has to come after it.
 */
#include "qel/cuscon/submissionmodel.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/presetmutes.h"
#include "qel/devices/connectionstring.h"
#include "qel/logging.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/stylehooks.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitcuscondefinitionrequest.h"
#include "zan/devices/submitcusconvaluerequest.h"
#include "zan/preset/dpreset.h"
#include "zan/device/firmwareversionnumber.h"

#include <QSet>

#include <algorithm>

namespace Qel::Cus {

namespace {

// Indexed by Column, so the order must follow that enum.
constexpr int SizeHintChars[SubmissionModel::NColumns] = {32, 16, 14, 14, 14};

} // namespace

SubmissionModel::SubmissionModel(Manager *manager, std::shared_ptr<const DeviceTypeExpert> typeExpert, QObject *parent)
    : QAbstractTableModel(parent)
    , m_manager(manager)
    , m_typeExpert(std::move(typeExpert))
{
}

SubmissionModel::~SubmissionModel() = default;

// A device has at most one open request: the insert replaces an earlier one, whose end then finds
// no device and is dropped. Where the caller sends the request itself, it tracks first, so that an
// end reported during send() is not missed.
void SubmissionModel::track(Zan::Device *device, Zan::DeviceRequest *request)
{
    m_openRequests.insert(device, request);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] { onRequestFinished(request); });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { onRequestFailed(request, reason); });
}

void SubmissionModel::submitToDevices(std::vector<Zan::Device *> devices,
                                      std::shared_ptr<const Zan::CusConDefinition> definition)
{
    // registerDevice() connects afresh, so a device chosen again would otherwise run the slots
    // twice per signal.
    for (Zan::Device *device : m_rows)
        disconnect(device, nullptr, this, nullptr);
    beginResetModel();
    m_definition = std::move(definition);
    m_rows.clear();
    m_states.clear();
    // Requests of an earlier run keep running; they are no open request any more, so their end is ignored.
    m_openRequests.clear();
    for (Zan::Device *device : devices) {
        qCDebug(lcCusCon).noquote() << "Sending to" << device->technicalName();
        registerDevice(device);
        auto *request = new Zan::SubmitCusConDefinitionRequest(device, m_definition);
        track(device, request);
        // The subscript creates the entry, with the state at its default DevInProgress. The flag
        // later lets submitValues() include the device.
        m_states[device].definitionSent = true;
        request->send();
    }
    endResetModel();
    m_phase = 1;
}

// Keeps the rows and states of the installation and adds the old syncer's devices to them, so a
// device may be in both sets. Without a syncer it reports the failure at once and leaves model and
// phase untouched.
void SubmissionModel::removeOldVersion(DeviceSyncer *oldSyncer)
{
    if (!oldSyncer) {
        emit removeOldVersionFailed();
        return;
    }
    beginResetModel();
    for (Zan::Device *device : oldSyncer->devices()) {
        qCDebug(lcCusCon).noquote() << "Scheduling remove from" << device->technicalName();
        registerDevice(device);
        Zan::SimpleCommandRequest *request = oldSyncer->eraseOnDevice(device);
        ExtendedDevState &state = m_states[device];
        state.oldVersionRemoved = true;
        if (request) {
            track(device, request);
            state.state = DevInProgress;
        } else {
            // Without a request no end will ever arrive, so the failure is set here. reached is
            // left alone: a device with no earlier recorded failure then reads "Not Reached".
            state.state = DevFailed;
        }
    }
    m_phase = 2;
    endResetModel();
    // If no request was opened, no request end can close the phase, so it is closed here, after
    // the reset, when listeners can read the rows again.
    checkFinished();
}

void SubmissionModel::submitValues(const Zan::CusConValues &values)
{
    // A device that keeps its mutes in its preset refuses mute states among the values: its mutes are
    // written into the preset and its values carry no mute state.
    Zan::CusConValues withoutMutes = values;
    for (Zan::CusConValue &value : withoutMutes.ctlValues)
        if (value.type == Zan::CusConCtlType::Mute)
            value.value = QVariant::fromValue(Zan::CusConMuteValue::NoState);
    const DeviceManager *devices = m_manager ? m_manager->deviceManager() : nullptr;
    beginResetModel();
    for (Zan::Device *device : m_rows) {
        ExtendedDevState &state = m_states[device];
        // Devices that joined only through removeOldVersion() got no definition, hence get no
        // values. They keep their state from the removal, which still counts in the verdict of
        // checkFinished().
        if (!state.definitionSent)
            continue;
        Zan::DPreset *preset = presetKeepingMutes(devices, device);
        if (preset)
            writeMutes(values, device, preset);
        qCDebug(lcCusCon).noquote() << "Sending values to" << device->technicalName();
        auto *request = new Zan::SubmitCusConValueRequest(device, m_definition->infoStruct(), preset ? withoutMutes : values);
        track(device, request);
        // Back from the result of the earlier phase; otherwise a device that took the definition
        // would count as succeeded before its values arrived.
        state.state = DevInProgress;
        request->send();
    }
    m_phase = 3;
    endResetModel();
    checkFinished();
}

// Value and control belong together by position. With 5 values and 4 controls, n is 4 and the last
// value is not looked at.
void SubmissionModel::writeMutes(const Zan::CusConValues &values, const Zan::Device *device, Zan::DPreset *preset) const
{
    const int n = std::min<int>(values.ctlValues.size(), int(m_definition->controls.size()));
    for (int pos = 0; pos < n; ++pos) {
        const Zan::CusConValue &value = values.ctlValues.at(pos);
        const Zan::CusConMuteValue mute = value.type == Zan::CusConCtlType::Mute ? muteValueOf(value.value)
                                                                               : Zan::CusConMuteValue::NoState;
        // Only a state the user chose; an unknown or partial one leaves the channels as they are.
        if (mute != Zan::CusConMuteValue::Muted && mute != Zan::CusConMuteValue::NotMuted)
            continue;
        // A control may connect to channels of several devices. Each call writes only those of the
        // given device that its preset really has; the others are written when submitValues()
        // reaches their row.
        for (const Zan::CusConConnection &connection : m_definition->controls[std::size_t(pos)].connections)
            if (connection.deviceUniqueId == device->uniqueId() && preset->hasAddress(connection.address))
                writeChannelMute(preset, connection.address, mute == Zan::CusConMuteValue::Muted);
    }
}

// Also covers devices still in progress: track() puts the new request in place of the old one,
// whose late end is then ignored.
void SubmissionModel::tryFinishSubmit()
{
    for (Zan::Device *device : m_rows) {
        if (m_states.value(device).state == DevSucceeded)
            continue;
        qCDebug(lcCusCon).noquote() << "Re-sending to" << device->technicalName();
        auto *request = new Zan::SubmitCusConDefinitionRequest(device, m_definition);
        track(device, request);
        // A fresh state drops the recorded failure, so the cell shows progress again. It also
        // clears oldVersionRemoved, so nInstalled() counts the device from now on, not
        // nReplaced(). It is stored before send(), so that a result reported during the call is
        // not overwritten.
        ExtendedDevState fresh;
        fresh.definitionSent = true;
        m_states.insert(device, fresh);
        request->send();
    }
    m_phase = 1;
}

void SubmissionModel::tryTriggerTidyUp()
{
    if (!m_manager || !m_definition)
        return;
    if (DeviceSyncer *syncer = m_manager->cusConById(m_definition->id()))
        syncer->triggerErase();
}

void SubmissionModel::registerDevice(Zan::Device *device)
{
    // removeOldVersion() passes devices that submitToDevices() may have listed already; a second
    // entry would double the row and its connections.
    if (rowOf(device) >= 0)
        return;
    m_rows.push_back(device);
    connect(device, &Zan::Device::onlineStateChanged, this, &SubmissionModel::updateOnlineStateForDevice);
    // Virtual devices belong to their list model and may go first: their row goes with them.
    connect(device, &QObject::destroyed, this, &SubmissionModel::forgetDevice);
}

void SubmissionModel::forgetDevice(QObject *object)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [object](Zan::Device *d) { return d == object; });
    if (found == m_rows.end())
        return;
    // Only compared by address from here on: the object is being destroyed.
    Zan::Device *device = *found;
    // The row number is needed before the erase, because beginRemoveRows() must be called while
    // the row still exists.
    const int row = int(found - m_rows.begin());
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(found);
    m_states.remove(device);
    const bool hadOpenRequest = m_openRequests.remove(device) > 0;
    endRemoveRows();
    // If the lost request was the last open one, nothing else would close the phase. Without an
    // open request there must be no check: in an idle model m_phase is 0, and checkFinished()
    // would emit a signal of the value phase.
    if (hadOpenRequest)
        checkFinished();
}

// Searches by value, as the hash is keyed by device. Null means that the request was replaced,
// cleared by a new run or lost with its device; both end handlers then do nothing.
Zan::Device *SubmissionModel::deviceOfOpenRequest(const Zan::DeviceRequest *request) const
{
    for (auto it = m_openRequests.cbegin(); it != m_openRequests.cend(); ++it)
        if (it.value() == request)
            return it.key();
    return nullptr;
}

void SubmissionModel::onRequestFinished(Zan::DeviceRequest *request)
{
    Zan::Device *device = deviceOfOpenRequest(request);
    if (!device)
        return;
    m_states[device].state = DevSucceeded;
    // Has to go before checkFinished(), which takes an empty hash as the end of the phase.
    m_openRequests.remove(device);
    notifyStateCell(device);
    checkFinished();
}

void SubmissionModel::onRequestFailed(Zan::DeviceRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    Zan::Device *device = deviceOfOpenRequest(request);
    if (!device)
        return;
    ExtendedDevState &state = m_states[device];
    state.state = DevFailed;
    state.failureReason = reason;
    // Makes stateText() show the failure reason instead of "Not Reached", even when the reason is
    // a timeout.
    state.reached = true;
    state.deviceError = request->error();
    m_openRequests.remove(device);

    // m_phase is still that of the failed request here; checkFinished() resets it only after the
    // last one.
    const char *text = m_phase == 3   ? "Submitting CusCon values on %1 failed: %2"
                       : m_phase == 2 ? "Removing old CusCon on %1 failed: %2"
                                      : "Installing CusCon on %1 failed: %2";
    // Both arguments go into one arg() call, so a "%2" inside a device name is not taken for a
    // placeholder.
    QString warning = QString::fromLatin1(text).arg(device->technicalName(), Zan::AbstractRequest::reasonToString(reason));
    if (reason == Zan::AbstractRequest::Rejected)
        warning += QStringLiteral(" (") + state.deviceError.toString() + QLatin1Char(')');
    qCWarning(lcCusCon).noquote() << warning;
    notifyStateCell(device);
    checkFinished();
}

// Runs after each request end and does nothing until the last one. The manager's list is refreshed
// before the signal, so receivers find it updated.
void SubmissionModel::checkFinished()
{
    if (!m_openRequests.isEmpty())
        return;
    if (m_manager)
        m_manager->updateCusConListForDevices(QSet<Zan::Device *>(m_rows.begin(), m_rows.end()));
    // The phase is reset before the signal goes out. A receiver may start the next operation
    // directly from its slot, and a later reset would wipe the phase that operation has set.
    const int phase = m_phase;
    m_phase = 0;
    // Looks at every listed state, including those left by earlier phases: a device whose
    // installation failed and that took no part in the removal makes the removal end as failed
    // too. With no states at all the result is true.
    const bool allSucceeded =
        std::all_of(m_states.cbegin(), m_states.cend(), [](const ExtendedDevState &s) { return s.state == DevSucceeded; });
    // Of three devices, one succeeded and two failed gives submissionFailedPartially; three failed
    // gives submissionFailed.
    if (phase == 1) {
        const bool anyNotFailed =
            std::any_of(m_states.cbegin(), m_states.cend(), [](const ExtendedDevState &s) { return s.state != DevFailed; });
        if (allSucceeded)
            emit submissionFinished();
        else if (anyNotFailed)
            emit submissionFailedPartially();
        else
            emit submissionFailed();
    } else if (phase == 2) {
        if (allSucceeded)
            emit removeOldVersionFinished();
        else
            emit removeOldVersionFailed();
    } else {
        if (allSucceeded)
            emit valueSubmissionFinished();
        else
            emit valueSubmissionFailed();
    }
}

void SubmissionModel::updateOnlineStateForDevice(Zan::Device *device)
{
    const int row = rowOf(device);
    if (row < 0)
        return;
    // The state column is left out because neither its text nor its colour depends on the online
    // state.
    emit dataChanged(index(row, ColDevice), index(row, ColFirmware));
    emit deviceOnlineStateChanged();
}

void SubmissionModel::notifyStateCell(Zan::Device *device)
{
    const int row = rowOf(device);
    if (row >= 0)
        emit dataChanged(index(row, ColState), index(row, ColState));
}

int SubmissionModel::rowOf(const Zan::Device *device) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), device);
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

// An unlisted device reads as DevInProgress, the default, and is not added by asking.
SubmissionModel::DevState SubmissionModel::deviceState(Zan::Device *device) const
{
    return m_states.value(device).state;
}

int SubmissionModel::nDevicesSuccess() const
{
    return int(std::count_if(m_states.cbegin(), m_states.cend(), [](const ExtendedDevState &s) { return s.state == DevSucceeded; }));
}

// This count and the next two split the devices by their two flags, whatever the outcome of the
// requests. Definition sent to A and B, old version erased on B and C: one installed (A), one
// replaced (B), one removed (C).
int SubmissionModel::nInstalled() const
{
    return int(std::count_if(m_states.cbegin(), m_states.cend(),
                             [](const ExtendedDevState &s) { return s.definitionSent && !s.oldVersionRemoved; }));
}

int SubmissionModel::nReplaced() const
{
    return int(std::count_if(m_states.cbegin(), m_states.cend(),
                             [](const ExtendedDevState &s) { return s.definitionSent && s.oldVersionRemoved; }));
}

int SubmissionModel::nRemoved() const
{
    return int(std::count_if(m_states.cbegin(), m_states.cend(),
                             [](const ExtendedDevState &s) { return !s.definitionSent && s.oldVersionRemoved; }));
}

bool SubmissionModel::areAllDevicesOnline() const
{
    return std::all_of(m_rows.begin(), m_rows.end(), [](const Zan::Device *d) { return d->isOnline(); });
}

int SubmissionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SubmissionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant SubmissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColDevice: return tr("Device");
    case ColType: return tr("Type");
    case ColConnection: return tr("Connection");
    case ColFirmware: return tr("Firmware");
    case ColState: return tr("State");
    default: return QVariant();
    }
}

QString SubmissionModel::stateText(const ExtendedDevState &state) const
{
    switch (state.state) {
    case DevInProgress: return tr("In Progress");
    case DevSucceeded:
        if (state.definitionSent && state.oldVersionRemoved)
            return tr("Replaced");
        return state.definitionSent ? tr("Installed") : tr("Removed");
    case DevFailed: break;
    }
    if (!state.reached)
        return tr("Not Reached");
    switch (state.failureReason) {
    case Zan::AbstractRequest::Rejected:
        // The code is hexadecimal, padded with blanks to four places: 31 reads "Rejected (  1f)".
        return tr("Rejected (%1)").arg(state.deviceError.code(), 4, 16, QLatin1Char(' '));
    case Zan::AbstractRequest::TimedOut: return tr("Timeout");
    case Zan::AbstractRequest::ProcessingError: return tr("Error");
    default: return tr("Aborted");
    }
}

QVariant SubmissionModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows and columns out of range, so the subscripts into m_rows and SizeHintChars
    // below need no check of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    Zan::Device *device = m_rows[std::size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ColDevice: return device->name();
        case ColType: return m_typeExpert ? m_typeExpert->modelNameOrType(device, true) : QVariant();
        case ColConnection: {
            if (!device->isOnline())
                return tr("Offline");
            // connectionString() returns untranslated words, so "Offline" is handled before the
            // call and "Virtual" is replaced after it; a port or address passes unchanged.
            const QString text = connectionString(device);
            return text == QLatin1String("Virtual") ? tr("Virtual") : text;
        }
        case ColFirmware: return device->firmwareVersion().toDisplayString();
        case ColState: return stateText(m_states.value(device));
        default: return QVariant();
        }
    case Qt::SizeHintRole:
        // A version is measured as drawn: 14 average characters cut "254.254.254.255-DEV" (digits are wider).
        if (column == ColFirmware)
            return QVariant();
        return styleHooks().tableCellSizeForTextOfLength(SizeHintChars[column]);
    case Qt::ForegroundRole:
        if (column == ColState) {
            // The state cell is coloured by progress alone: a succeeded device keeps the normal
            // colour there even when offline, while its other cells turn weak.
            switch (m_states.value(device).state) {
            case DevInProgress: return styleHooks().semiAlertFontColour();
            case DevFailed: return styleHooks().alertFontColour();
            case DevSucceeded: return QVariant();
            }
        }
        return device->isOnline() ? QVariant() : QVariant(styleHooks().tableFontColourWeak());
    default: return QVariant();
    }
}

} // namespace Qel::Cus
