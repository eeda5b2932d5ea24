/*
 * Checks how ConnectionInfo compares and prints for hosts and serial ports, and that what
 * DeviceCommunicator reports or is asked for can travel through queued connections. The serial
 * part depends on the ports the machine lists. The communicator test emits the signals itself and
 * then runs the event loop once, as queued slots do not run before that.
 */
#include "zan/protocol/connectioninfo.h"
#include "zan/protocol/devicecommunicator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSerialPortInfo>

using Zan::ConnectionInfo;

TEST(ConnectionInfoTest, SameHostWithoutPortIsEqual)
{
    const ConnectionInfo a(QHostAddress(QStringLiteral("127.0.0.2")));
    const ConnectionInfo b(QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.3"))));
    EXPECT_EQ(a.toString(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(a.serialPort().isNull());
}

TEST(ConnectionInfoTest, SerialPortPrintsPortName)
{
    // Only ports the system lists give a non-null port description.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty())
        GTEST_SKIP() << "no serial port listed on this machine";
    const ConnectionInfo serial(ports.first());
    EXPECT_EQ(serial.toString(), ports.first().portName());
    EXPECT_TRUE(serial.hostAddress().isNull());
    // Built again from nothing but the port name, the description still has to compare equal.
    EXPECT_EQ(serial, ConnectionInfo(QSerialPortInfo(ports.first().portName())));
    // Both sides have a null host address here, so a comparison that looked at the host alone
    // would call them equal.
    EXPECT_NE(serial, ConnectionInfo(QHostAddress()));
    if (ports.size() > 1) {
        EXPECT_NE(serial, ConnectionInfo(ports.at(1)));
    }
}

namespace {

// Empty overrides make the class concrete; nothing is transported, so the signals seen below are
// those the test emits.
class SilentCommunicator : public Zan::DeviceCommunicator
{
public:
    void queueCmd(Zan::DeviceCommand) override {}
    void cancelCmd(Zan::DeviceCommand) override {}
};

} // namespace

// Requests listen to transports through queued connections: the argument types must be known.
TEST(DeviceCommunicatorTest, ReportsCrossQueuedConnections)
{
    SilentCommunicator communicator;
    QObject receiver;
    int responses = 0;
    int nonResponses = 0;
    QObject::connect(
        &communicator, &Zan::DeviceCommunicator::receivedResponse, &receiver,
        [&](Zan::DeviceCommand, Zan::AbstractHeaderPtr header, QByteArray data) {
            ++responses;
            EXPECT_EQ(header->seqNo(), 7);
            EXPECT_EQ(data, QByteArray("blk"));
        },
        Qt::QueuedConnection);
    // Only a header that arrives with type 9 is counted, so one that lost its content on the way
    // would leave the count at 0.
    QObject::connect(
        &communicator, &Zan::DeviceCommunicator::receivedNonResponse, &receiver,
        [&](Zan::BasicHeader h) { nonResponses += h.msgType() == 9; }, Qt::QueuedConnection);
    auto header = QSharedPointer<Zan::BasicHeader>::create();
    header->setSeqNo(7);
    Zan::BasicHeader notification;
    notification.setMsgType(Zan::BasicHeader::MsgType(9));
    emit communicator.receivedResponse(Zan::DeviceCommand(), header, QByteArray("blk"));
    emit communicator.receivedNonResponse(notification);
    QCoreApplication::processEvents();
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(nonResponses, 1);
    const QHostAddress ip(QStringLiteral("127.0.0.2"));
    // A queued invokeMethod finds the method by name and copies the argument by its meta type; it
    // returns false if either is unknown.
    EXPECT_TRUE(QMetaObject::invokeMethod(&communicator, "lockIp", Qt::QueuedConnection, Q_ARG(QHostAddress, ip)));
    EXPECT_TRUE(QMetaObject::invokeMethod(&communicator, "queueCmd", Qt::QueuedConnection,
                                          Q_ARG(Zan::DeviceCommand, Zan::DeviceCommand())));
    QCoreApplication::processEvents();
}
