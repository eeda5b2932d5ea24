#pragma once

#include "support/blocktransferdevice.h"
#include "support/loopback.h"
#include "support/waitfor.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

// The scripted device on its UDP port, with seeded faults in each direction once `faulty` is set.
class UdpBlockDevice
{
public:
    UdpBlockDevice(BlockTransferDevice::Version v, const QHostAddress &host, const LinkFaults &toDevice = {},
                   const LinkFaults &fromDevice = {}, unsigned seed = 1)
        : logic(v)
        , m_host(host)
        , m_in(toDevice, seed, [this](const QByteArray &d) { answer(d); })
        , m_out(fromDevice, seed + 1000, [this](const QByteArray &d) { m_socket.writeDatagram(d, m_host, m_hostPort); })
    {
        EXPECT_TRUE(m_socket.bind(loopbackAddressOfThisProcess(), Zan::IpDataExchanger::DevicePort))
            << m_socket.errorString().toStdString();
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(d.data(), d.size(), nullptr, &m_hostPort);
                fromHost << d;
                if (faulty)
                    m_in.pass(d);
                else
                    answer(d);
            }
        });
    }

    BlockTransferDevice logic;
    bool faulty = false;
    QList<QByteArray> fromHost;
    // Answers the device gives itself before the block logic sees the datagram (version records,
    // the bootloader switch); nullopt passes the datagram on.
    std::function<std::optional<QList<QByteArray>>(const QByteArray &)> intercept;
    // Sends a message of the device's own, through the faults when they are on.
    void send(const QByteArray &d)
    {
        if (faulty)
            m_out.pass(d);
        else
            m_socket.writeDatagram(d, m_host, m_hostPort);
    }

private:
    void answer(const QByteArray &d)
    {
        if (intercept) {
            if (const auto own = intercept(d)) {
                for (const QByteArray &a : *own)
                    send(a);
                return;
            }
        }
        QList<QByteArray> later;
        for (const QByteArray &a : logic.take(d, later))
            send(a);
        for (const QByteArray &a : later)
            QTimer::singleShot(logic.waitAnswerMs, &m_socket, [this, a] { send(a); });
    }
    QHostAddress m_host;
    QUdpSocket m_socket;
    quint16 m_hostPort = 0;
    FaultyDirection m_in;
    FaultyDirection m_out;
};

// Lets the exchanger find the device by its watchlist ping, which gives it the engine of the
// device's version, then stops the pings and lets their last answers drain.
inline void findByWatchlistPing(Zan::IpDataExchanger &exchanger, const UdpBlockDevice &device)
{
    QSignalSpy started(&exchanger, &Zan::IpDataExchanger::newProtocolStarted);
    exchanger.setPollIntervalMs(50);
    exchanger.setWatchlist({loopbackAddressOfThisProcess()});
    exchanger.init();
    ASSERT_TRUE(waitFor([&] { return started.count() >= 1; }));
    exchanger.stopSendingPing();
    QTest::qWait(60);
    ASSERT_EQ(started.last().at(2).toInt(), int(device.logic.version));
}
