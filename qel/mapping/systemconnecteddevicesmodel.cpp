/*
 * Lists the announced devices as a flat four-column table and tells for each whether it can join
 * the scenario. The status is not stored: data(), flags() and addRowToDb() work it out afresh from
 * the device mapper, the two libraries and the device's own data. Signals from the devices, the
 * mapper and the scenario's device list therefore only have to emit dataChanged for views to read
 * it again. Rows come in through onDeviceInitialized() and leave through dropDestroyedDevices(),
 * the two places that change the list. Adding a row's device is passed on to the mapper.
 */
#include "qel/mapping/systemconnecteddevicesmodel.h"

#include "qel/devices/connectionstring.h"
#include "qel/logging.h"
#include "qel/mapping/devicemapper.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dsplibrary.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "qel/scenario/devicesmodel.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/deviceconfigrepo.h"

#include <algorithm>

namespace Qel {

namespace {

constexpr int ColumnCount = 4;
constexpr int StatusColumn = 3;

// The switch has no default, so a compiler can warn when a new status lacks a text; a value
// outside the enumeration gives an empty string.
QString statusText(SystemConnectedDevicesModel::IdentificationStatus status)
{
    switch (status) {
    case SystemConnectedDevicesModel::Ready:
        return SystemConnectedDevicesModel::tr("Ready");
    case SystemConnectedDevicesModel::NoDdd:
        // The abbreviation is filled in after translation, so translators see only "No %1";
        // untranslated, the cell reads "No DDD".
        return SystemConnectedDevicesModel::tr("No %1").arg(QStringLiteral("ddd").toUpper());
    case SystemConnectedDevicesModel::SpecialDevice:
        return SystemConnectedDevicesModel::tr("Special Device");
    case SystemConnectedDevicesModel::FirmwareTooOld:
        return SystemConnectedDevicesModel::tr("FW Too Old");
    case SystemConnectedDevicesModel::Installed:
        return SystemConnectedDevicesModel::tr("Installed");
    }
    return {};
}

QString statusToolTip(SystemConnectedDevicesModel::IdentificationStatus status)
{
    switch (status) {
    case SystemConnectedDevicesModel::Ready:
        return SystemConnectedDevicesModel::tr("Device is ready to be added to this scenario");
    case SystemConnectedDevicesModel::NoDdd:
        return SystemConnectedDevicesModel::tr("No DSP defintion installed for this model");
    case SystemConnectedDevicesModel::SpecialDevice:
        return SystemConnectedDevicesModel::tr("This type of device cannot be added automatically.\nManually add it "
                                               "to the project, then use \"Identify\".");
    case SystemConnectedDevicesModel::FirmwareTooOld:
        return SystemConnectedDevicesModel::tr("The device needs a firmware update");
    case SystemConnectedDevicesModel::Installed:
        return SystemConnectedDevicesModel::tr("Device is already part of this scenario");
    }
    return {};
}

} // namespace

// The mapper is a child of this model and is deleted with it. The configuration may be null: both
// library pointers are then null, and identificationStatus() answers NoDdd for a device that gets
// as far as the DSP library test.
SystemConnectedDevicesModel::SystemConnectedDevicesModel(DeviceManager *deviceManager, ScenarioDbManager *dbManager,
                                                         const ScenarioConfiguration *configuration, QObject *parent)
    : AbstractConnectedDevicesModel(parent),
      m_mapper(new DeviceMapper(deviceManager, dbManager, configuration, this)),
      m_deviceManager(deviceManager),
      m_dspLibrary(configuration ? configuration->dspLibrary() : nullptr),
      m_speakerLibrary(configuration ? configuration->speakerLib() : nullptr)
{
    // Connected before the known devices are read below; a device that comes in both ways still
    // gets one row, because onDeviceInitialized() ignores duplicates.
    connect(deviceManager, &DeviceManager::deviceFound, this, &SystemConnectedDevicesModel::onDeviceInitialized);
    // The status of every row follows the mapping and the scenario's devices, not only the device's own
    // signals: a device just added must show Installed at once.
    connect(m_mapper, &DeviceMapper::availableDevicesChanged, this, &SystemConnectedDevicesModel::emitAllRowsChanged);
    if (auto *devices = dbManager->part<DevicesModel>()) {
        connect(devices, &QAbstractItemModel::rowsInserted, this, &SystemConnectedDevicesModel::emitAllRowsChanged);
        connect(devices, &QAbstractItemModel::rowsRemoved, this, &SystemConnectedDevicesModel::emitAllRowsChanged);
        connect(devices, &QAbstractItemModel::modelReset, this, &SystemConnectedDevicesModel::emitAllRowsChanged);
    }
    // Sorting by unique id gives the initial rows an order that does not depend on the manager's
    // container. Devices found later are appended as they come, so the table as a whole is not
    // sorted.
    QVector<Zan::Device *> known(deviceManager->devices().cbegin(), deviceManager->devices().cend());
    std::sort(known.begin(), known.end(),
              [](const Zan::Device *a, const Zan::Device *b) { return a->uniqueId() < b->uniqueId(); });
    for (Zan::Device *device : qAsConst(known))
        onDeviceInitialized(device);
}

SystemConnectedDevicesModel::~SystemConnectedDevicesModel() = default;

int SystemConnectedDevicesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, as Qt's model rules
    // require.
    return parent.isValid() ? 0 : m_devices.size();
}

int SystemConnectedDevicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SystemConnectedDevicesModel::data(const QModelIndex &index, int role) const
{
    // The device is also null for a row whose device was destroyed but whose removal is still to
    // come, so such a row shows nothing.
    Zan::Device *device = index.isValid() ? deviceForRow(index.row()) : nullptr;
    if (!device)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return device->name();
        case 1:
            return Kep::modelNameOrType(device, m_speakerLibrary, false);
        case 2:
            return connectionString(device);
        case StatusColumn:
            return statusText(identificationStatus(device));
        }
        return {};
    case Qt::ToolTipRole:
        if (column == 1)
            return Kep::modelNameOrType(device, m_speakerLibrary, true);
        if (column == StatusColumn)
            return statusToolTip(identificationStatus(device));
        return {};
    case Qt::SizeHintRole:
        if (column == 1 || column == 2)
            return styleHooks().tableCellSizeForTextOfLength(14);
        return {};
    case Qt::UserRole:
        // Hands out the bare pointer, which does not keep the device alive; a receiver that stores
        // it needs its own guard.
        return QVariant::fromValue(device);
    }
    return {};
}

QVariant SystemConnectedDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return tr("Name");
        case 1:
            return tr("Type");
        case 2:
            return tr("Connection");
        case StatusColumn:
            return tr("Status");
        }
    }
    return AbstractConnectedDevicesModel::headerData(section, orientation, role);
}

// Only a Ready row stays enabled. The status is computed on each call, so a row turns disabled as
// soon as its device is installed, and views learn of it through the dataChanged signals.
Qt::ItemFlags SystemConnectedDevicesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = AbstractConnectedDevicesModel::flags(index);
    Zan::Device *device = index.isValid() ? deviceForRow(index.row()) : nullptr;
    if (!device || identificationStatus(device) != Ready)
        flags &= ~Qt::ItemIsEnabled;
    return flags;
}

// The order of the tests decides the answer. Installed comes first, so a device already in the
// scenario is not offered again whatever its type. Configurable systems are settled by the speaker
// guess alone and never reach the DSP library. Hardcoded support is tested before the library, so
// those models need no entry there. The firmware test comes last and applies only to models the
// library knows. The device must not be null; the callers here check that first.
SystemConnectedDevicesModel::IdentificationStatus SystemConnectedDevicesModel::identificationStatus(
    Zan::Device *device) const
{
    // Logical-channel amplifiers count as installed too: objectForDevice does not search them.
    if (m_mapper->objectForDevice(device) || m_mapper->amp2ForDevice(device))
        return Installed;
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(device);
    // Only an unambiguous guess can be added automatically: one candidate gives Ready, while none
    // or two give SpecialDevice. addRowToDb() relies on this when it takes the first candidate.
    if (Zan::DeviceConfigRepo::isDeviceTypeConfigurableSystem(spec.deviceTypeId))
        return Kep::guessPossibleSpeakerSpecs(spec, m_speakerLibrary).size() == 1 ? Ready : SpecialDevice;
    if (DCRUniversal::hasHardcodedKepSupport(spec))
        return Ready;
    // A missing library counts the same as a model without an entry, for which the lookup gives
    // -1.
    if (!m_dspLibrary || m_dspLibrary->rowForModelId(spec.fullModelId()) == -1)
        return NoDdd;
    if (DCRUniversal::isReadingUserPresetsBroken(device->deviceData()))
        return FirmwareTooOld;
    return Ready;
}

// The status is computed again here instead of relying on the view having disabled the row, since
// the device may have been installed or changed since the last repaint.
bool SystemConnectedDevicesModel::addRowToDb(int row)
{
    Zan::Device *device = deviceForRow(row);
    if (!device) {
        qCWarning(lcMapping) << "No connected device in row" << row;
        return false;
    }
    // The unique id is logged in hexadecimal, so an id of 255 appears as (0xff).
    qCDebug(lcMapping).noquote() << "Adding" << device->name()
                                 << QStringLiteral("(0x%1)").arg(device->uniqueId().value(), 0, 16);
    const IdentificationStatus status = identificationStatus(device);
    if (status != Ready) {
        qCWarning(lcMapping).noquote() << "Not adding" << device->name() << "to the scenario:" << statusText(status);
        return false;
    }
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(device);
    // For a configurable system, Ready means the guess had exactly one candidate, so first() has
    // an element to return.
    if (!Zan::DeviceConfigRepo::isDeviceTypeConfigurableSystem(spec.deviceTypeId))
        m_mapper->addDspAmpFromPhysical(device);
    else
        m_mapper->addSpeakerFromPhysical(device, Kep::guessPossibleSpeakerSpecs(spec, m_speakerLibrary).first());
    // True means that the row was Ready and the mapper was called; the outcome of the mapper's
    // call is not looked at.
    return true;
}

int SystemConnectedDevicesModel::rowForDevice(Zan::Device *device) const
{
    // Without this test a null argument would match a row whose device has been destroyed, because
    // its guarded pointer reads as null too.
    if (!device)
        return -1;
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices.at(row) == device)
            return row;
    }
    return -1;
}

Zan::Device *SystemConnectedDevicesModel::deviceForRow(int row) const
{
    return row >= 0 && row < m_devices.size() ? m_devices.at(row).data() : nullptr;
}

void SystemConnectedDevicesModel::onDeviceInitialized(Zan::Device *device)
{
    // A device announced again keeps its row and its single set of connections; a second set would
    // make each signal run the slots twice.
    if (!device || rowForDevice(device) >= 0)
        return;
    // The new row's number is the size before the append: with three devices present it is 3. The
    // append must stay between the begin and end calls, or attached views and proxies lose track
    // of the rows.
    const int row = m_devices.size();
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(device);
    endInsertRows();
    connect(device, &Zan::Device::onlineStateChanged, this, &SystemConnectedDevicesModel::onDeviceOnlineStateChanged);
    connect(device, &Zan::Device::deviceDataChanged, this, &SystemConnectedDevicesModel::onDeviceDataReceived);
    connect(device, &QObject::destroyed, this, &SystemConnectedDevicesModel::dropDestroyedDevices);
    emitRowChanged(row);
}

void SystemConnectedDevicesModel::onDeviceOnlineStateChanged(Zan::Device *device)
{
    // For a device without a row the lookup gives -1, which emitRowChanged() ignores.
    if (device)
        emitRowChanged(rowForDevice(device));
}

void SystemConnectedDevicesModel::onDeviceDataReceived(Zan::Device *device)
{
    if (!device)
        return;
    qCDebug(lcMapping).noquote() << "Received device data for" << device->technicalName();
    emitRowChanged(rowForDevice(device));
}

void SystemConnectedDevicesModel::dropDestroyedDevices()
{
    // Qt clears guarded pointers before it emits destroyed(), so the leaving device already reads
    // as null here. Going from the end keeps the numbers of the unvisited rows valid: if rows 1
    // and 2 are null, removing 2 first leaves row 1 in place.
    for (int row = m_devices.size() - 1; row >= 0; --row) {
        if (m_devices.at(row))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_devices.removeAt(row);
        endRemoveRows();
    }
}

void SystemConnectedDevicesModel::emitRowChanged(int row)
{
    // The range check lets callers pass the result of rowForDevice() unchecked. The empty role
    // list tells views that all roles may have changed, which covers the enabled state and tooltip
    // as well as the text.
    if (row >= 0 && row < m_devices.size())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {});
}

void SystemConnectedDevicesModel::emitAllRowsChanged()
{
    // An empty table has no valid corner cells, so nothing is emitted for it.
    if (!m_devices.isEmpty())
        emit dataChanged(index(0, 0), index(m_devices.size() - 1, ColumnCount - 1), {});
}

} // namespace Qel
