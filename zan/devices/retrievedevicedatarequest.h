#pragma once

#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/devices/basicrequest.h"

#include <QHostAddress>
#include <QList>
#include <QVector>

namespace Zan {

class AbstractDeviceCommandFactory;
class Device;

// Reads the device records (one per component) and, with protocol version 2, their extension
// blocks. Also used during discovery, before a device object exists; then the first answer fixes
// the unique id that every further answer must carry.
class RetrieveDeviceDataRequest : public BasicRequest
{
    Q_OBJECT
public:
    // Reloads a known device through its first command factory; answers from another unique id
    // fail the request.
    explicit RetrieveDeviceDataRequest(Device *device);
    RetrieveDeviceDataRequest(const AbstractDeviceCommandFactory *factory, DeviceCommunicator *communicator);

    DeviceData deviceData() const { return DeviceData(m_records); }
    DeviceDataExtension extension() const { return DeviceDataExtension(m_extensionBlocks); }
    QHostAddress hostAddress() const;
    // 0 until the first answer of a discovery request.
    DeviceUniqueId uniqueId() const { return m_uniqueId; }

public slots:
    void send() override;

protected:
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    const AbstractDeviceCommandFactory *m_factory;
    QList<tDeviceData> m_records;
    QVector<QByteArray> m_extensionBlocks;
    int m_expected = 0;
    int m_received = 0;
    DeviceUniqueId m_uniqueId{};
};

} // namespace Zan
