#pragma once

#include "zan/device/deviceuniqueid.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/devicecommunicator.h"

#include <QHash>
#include <QSerialPortInfo>
#include <QSharedPointer>

#include <optional>

namespace Zan {

class AbstractDEProtocol;
class SlipUdpPort;

// The transport to devices on serial lines: version-2 messages in UDP datagrams in SLIP frames,
// one port object and one version-2 engine per serial port, made when the first command goes to
// that port.
class SlipDataExchanger : public DeviceCommunicator, public AbstractDataExchanger
{
    Q_OBJECT
public:
    static constexpr unsigned short LocalPort = 5002;
    static constexpr unsigned short DevicePort = 5001;

    explicit SlipDataExchanger(QObject *parent = nullptr);
    ~SlipDataExchanger() override;

    // Opens the port afresh; false when it cannot be opened.
    bool updatePort(const QSerialPortInfo &port);
    // Forgets the port; its engine reports what it still holds as timed out.
    void notifyConnectionLost(const QSerialPortInfo &port);
    bool isProtocolBusyOnPort(const QSerialPortInfo &port) const;
    SlipUdpPort *portForProtocol(const AbstractDEProtocol *protocol) const;

    bool sendDataForProtocol(AbstractDEProtocol *protocol, const QByteArray &data) override;
    bool isReadyForComm(AbstractDEProtocol *protocol) const override;
    void notifyCmdSent(const DeviceCommand &cmd) override;
    // Reported one event-loop turn later, so that the engine calling this finishes first.
    void notifyTimeout(const DeviceCommand &cmd) override;
    void redetermineBestSocket(AbstractDEProtocol *protocol, const DeviceCommand &cmd) override;

signals:
    void portBusyChanged(const QSerialPortInfo &port);

public slots:
    void queueCmd(Zan::DeviceCommand cmd) override;
    void cancelCmd(Zan::DeviceCommand cmd) override;
    void onPacketReceived(const QByteArray &data);
    void onOnlineStateChanged(Zan::AbstractDEProtocol *protocol, Zan::DeviceUniqueId uniqueId, int protocolVersion,
                              bool online);

protected:
    // Makes the port object for a serial port. Ports the system does not list (pseudo-terminals,
    // in-memory lines) come in here.
    virtual SlipUdpPort *createPort(const QSerialPortInfo &port);

private:
    // A serial port is known by its system location alone.
    struct PortKey
    {
        QSerialPortInfo info;
        bool operator==(const PortKey &other) const { return info.systemLocation() == other.info.systemLocation(); }
    };
    friend uint qHash(const PortKey &key, uint seed) { return qHash(key.info.systemLocation(), seed); }

    std::optional<QSerialPortInfo> portOfProtocol(const AbstractDEProtocol *protocol) const;

    QHash<PortKey, QSharedPointer<SlipUdpPort>> m_ports;
    QHash<PortKey, QSharedPointer<AbstractDEProtocol>> m_protocols;
};

} // namespace Zan
