#pragma once

// The state of the device manager: its transports and the tables of discovery and announcement.

#include "qel/sync/devicemanager.h"

#include <QHash>
#include <QMap>

#include <memory>
#include <vector>

class QTimer;

namespace Zan {
class BinaryConverter;
class V2DeviceCommandFactory;
} // namespace Zan

namespace Qel {

struct DeviceManager::Private
{
    DCRUniversal *repository = nullptr;
    Zan::BinaryConverter *converter = nullptr;
    std::unique_ptr<Zan::V2DeviceCommandFactory> discoveryFactory;
    Zan::SlipDataExchanger *slipExchanger = nullptr;
    Zan::IpDataExchanger *ipExchanger = nullptr;
    QTimer *serialPollTimer = nullptr;
    SerialPortLister serialPortLister;
    Intervals intervals;

    QList<QSerialPortInfo> activeSerialPorts;
    QMap<Zan::DirectlyConnectedDevice *, QTimer *> retryTimers;
    QMap<Zan::DeviceUniqueId, Zan::DirectlyConnectedDevice *> uninitialised;
    QMap<Zan::DeviceUniqueId, Zan::DirectlyConnectedDevice *> initialised;
    QSet<Zan::Device *> announced;
    QHash<const Zan::Device *, AbstractSyncManager *> syncManagers;
    QHash<const Zan::Device *, DeviceResourceState *> resourceStates;
    QHash<const Zan::Device *, UserPresetListModel *> userPresetListModels;
    QHash<const Zan::Device *, QObject *> modelHolders;
    QMap<Zan::DirectlyConnectedDevice *, QSerialPortInfo> serialPortOfDevice;
    QMap<Zan::DirectlyConnectedDevice *, QHostAddress> ipOfDevice;
    // Declared last: destroyed first, so each guard still finds its sync manager.
    std::vector<SyncInterest> interests;
};

} // namespace Qel
