#pragma once

// The state of the device manager: its transports and the tables of discovery and announcement.

#include "qel/sync/devicemanager.h"

#include "zan/common/logthrottle.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/connectioninfo.h"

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

namespace DeviceManagerDetail {

// The transports report the protocol version as an int: the value of version 2.
constexpr int SupportedVersion = Zan::AbstractHeader::V2;

inline QString hexId(Zan::DeviceUniqueId uniqueId)
{
    return QStringLiteral("0x%1").arg(uniqueId.value(), 0, 16);
}

inline bool isSerial(const Zan::ConnectionInfo &connection)
{
    return !connection.serialPort().systemLocation().isEmpty() || !connection.serialPort().portName().isEmpty();
}

} // namespace DeviceManagerDetail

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
    // Addresses that claimed an initialised device while it answered elsewhere or before a query
    // there confirmed them, newest last.
    QHash<Zan::DeviceUniqueId, QList<QHostAddress>> claims;
    // Per initialised device, the stand-in that queries one claimed address.
    QHash<Zan::DeviceUniqueId, Zan::DirectlyConnectedDevice *> probes;
    // Failed device-data queries per device being prepared.
    QHash<const Zan::DirectlyConnectedDevice *, int> failedQueries;
    // What a sender's datagrams make us warn about, at most once a minute per sender.
    Zan::LogThrottle senderWarnings;
    // Declared last: destroyed first, so each guard still finds its sync manager.
    std::vector<SyncInterest> interests;
};

} // namespace Qel
