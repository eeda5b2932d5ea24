/*
 * Puts a mock device behind a UDP peer on a loopback address and talks to it through the real
 * network transport, losing packets at chosen rates. Requests end in SlotDevice::executeCmd, whose
 * stored images and counters the tests read directly and compare with what was sent. ProgramSide
 * finds the peer while it is being constructed, so the device and its peer must exist first, and a
 * test has to check found before it sends anything. Notifications go the other way, from the peer
 * to the exchanger's signal.
 */
#include "support/virtualdevicepeer.h"

#include "mockcommands.h"
#include "qel/virtualdevices/mockcommandframe.h"
#include "support/deviceids.h"
#include "support/loopback.h"
#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/device/devicedata.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <map>

using Zan::BasicHeader;

namespace {

// The program's own end of the link; the peers sit on loopbackAddressOfThisProcess() instead.
const QHostAddress ProgramIp(QStringLiteral("127.0.0.1"));

// Stores images per slot, answers the device data with a record and a long extension block, refuses
// recalls of empty images: enough of a device to see whole commands and answers cross the link.
class SlotDevice : public Zan::MockDevice
{
public:
    explicit SlotDevice(quint32 uid) : MockDevice(nullptr, nullptr), m_uid(uid)
    {
        Zan::tDeviceData r;
        r.typeId = 132_dti;
        m_data = Zan::DeviceData(r);
        QByteArray block;
        for (int i = 0; i < 40; ++i) // 40 uptime-like records of 10 bytes: past one 512-byte block
            block += QByteArray::fromHex("090a") + QByteArray(8, char(i));
        m_extension = Zan::DeviceDataExtension(QVector<QByteArray>{block});
    }

    Zan::DeviceData deviceData() const override { return m_data; }
    Zan::DeviceDataExtension deviceDataExtension() const override { return m_extension; }
    Zan::DeviceUniqueId uniqueId() const override { return Zan::DeviceUniqueId(m_uid); }

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        Qel::MockCommandFrame::Options options;
        options.uniqueId = Zan::DeviceUniqueId(m_uid);
        options.permittedFlags = [](BasicHeader::MsgType) { return QList<int>{0}; };
        return Qel::MockCommandFrame::answer(cmd, options, [this](Qel::MockCommandFrame &f) {
            // Counted before the switch, so refused and unhandled commands count too. A command
            // repeated after a lost answer and wrongly executed again would raise this number,
            // which is how the test notices it.
            ++executed[f.msgType()];
            // Byte 2 of the request picks the slot for both storing and recalling.
            const quint8 position = f.genericByte(2);
            switch (f.msgType()) {
            case BasicHeader::MsgPreset:
                if (f.isRead())
                    f.answerPayload() = images[position];
                else
                    images[position] = f.requestPayload();
                return true;
            case BasicHeader::MsgPresetRecall:
                // count() asks without creating the slot, where operator[] would insert an empty
                // image. Slot 7 in the test was never written, so its recall ends here and reaches
                // the program as Rejected.
                if (!images.count(position))
                    throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource);
                return true;
            case BasicHeader::MsgDeviceData:
                // Two zero bytes, the device record, then the extension block. The test compares
                // only the extension after a reload, so it also shows that the program's side
                // splits the answer at the right place.
                f.answerPayload() = QByteArray(2, '\0') + m_data.data().toBytes() + m_extension.first();
                return true;
            default:
                return false;
            }
        });
    }

    // Keyed by slot and public, so that a test can compare the stored bytes without asking over
    // the link.
    std::map<quint8, QByteArray> images;
    std::map<int, int> executed;

private:
    quint32 m_uid;
    Zan::DeviceData m_data;
    Zan::DeviceDataExtension m_extension;
};

// A reproducible pattern in which misplaced pieces show. The term i * 31 alone repeats every 256
// bytes; i / 511 shifts it by one every 511 bytes. With seed 1, byte 255 is 226 and byte 511 is
// 227, where without the shift both would be 226.
QByteArray image(int size, int seed)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 31 + seed + i / 511) & 0xFF);
    return d;
}

// The program's side: the real network transport and a device object for the peer's address.
struct ProgramSide
{
    explicit ProgramSide(quint32 uid)
    {
        // The spy has to be in place before init(), or an early discovery would go uncounted and
        // found would stay false.
        QSignalSpy started(&exchanger, &Zan::IpDataExchanger::newProtocolStarted);
        exchanger.setPollIntervalMs(50);
        exchanger.setWatchlist({loopbackAddressOfThisProcess()});
        exchanger.init();
        // Only recorded here, because the fatal assertions of GoogleTest cannot be used in a
        // constructor; the tests assert it.
        found = waitFor([&] { return started.count() >= 1; }, 10000);
        exchanger.stopSendingPing();
        if (found)
            foundUid = started.first().at(1).toUInt();
        // A short answer time-out makes the program notice a lost packet soon, so that lossy runs
        // fit into the limit of run(). When nothing was found the cast gives null and the step is
        // left out.
        if (auto *engine = qobject_cast<Zan::V2DataExchangerProtocol *>(
                exchanger.protocolForIp(loopbackAddressOfThisProcess()).data()))
            engine->setAnswerTimeoutMs(100);
        // Built with the id the test expects, not with foundUid, so the test compares the
        // discovered id separately.
        device = std::make_unique<Zan::DirectlyConnectedDevice>(
            &exchanger, Zan::ConnectionInfo(loopbackAddressOfThisProcess()), Zan::DeviceUniqueId(uid),
            Zan::AbstractHeader::V2);
        // The same type id as in SlotDevice, so both ends describe the same kind of device.
        Zan::tDeviceData r;
        r.typeId = 132_dti;
        device->init(Zan::DeviceData(r), nullptr, nullptr, 1, {}, nullptr);
    }

    // Runs the request to its end; -1 when it finished, else the failure reason.
    int run(Zan::AbstractRequest *request, quint16 *code = nullptr)
    {
        Ended ended(request);
        // -2 stands for no outcome within 20 seconds, kept apart from -1 for success; code is then
        // left untouched.
        if (!waitFor([&] { return !ended.outcomes.isEmpty(); }, 20000))
            return -2;
        if (code)
            *code = ended.errorCode;
        return ended.outcomes.first();
    }

    // Declared before the device, which holds a pointer to it, so the device is destroyed first.
    Zan::IpDataExchanger exchanger{ProgramIp, Zan::AbstractHeader::V2};
    std::unique_ptr<Zan::DirectlyConnectedDevice> device;
    bool found = false;
    quint32 foundUid = 0;
};

} // namespace

// The parameter is the loss rate, used for both directions of the link.
class VirtualDevicePeerTest : public ::testing::TestWithParam<double>
{
};

// Images written over the link arrive whole and once, the device data answer (longer than a block)
// comes back whole, a refusal comes back with its code.
TEST_P(VirtualDevicePeerTest, commandsTravelWholeOverALossyLink)
{
    const double loss = GetParam();
    SlotDevice dev(0xFFFF0042);
    // The fixed last argument seeds the faults, so the loss pattern does not depend on a random
    // start.
    VirtualDevicePeer peer(&dev, loopbackAddressOfThisProcess(), {loss, 0, 0}, {loss, 0, 0}, 17);
    ProgramSide program(0xFFFF0042);
    ASSERT_TRUE(program.found);
    EXPECT_EQ(program.foundUid, 0xFFFF0042u);

    // One image far longer than a 512-byte block and one that fits into a single block, so both
    // kinds of transfer are covered.
    const QByteArray big = image(3000, 1);
    const QByteArray small = image(100, 2);
    ASSERT_EQ(program.run(program.device->submitRawPresetToPresetIdx({big}, {0, false, 0})), -1);
    ASSERT_EQ(program.run(program.device->submitRawPresetToPresetIdx({small}, {3, false, 0})), -1);
    EXPECT_EQ(dev.images[0], big);
    EXPECT_EQ(dev.images[3], small);
    EXPECT_EQ(dev.executed[BasicHeader::MsgPreset], 2) << "each command executed once";

    quint16 code = 0;
    EXPECT_EQ(program.run(program.device->sendRecallRequest({7, false, 0}, {}), &code),
              int(Zan::AbstractRequest::Rejected));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(program.run(program.device->sendRecallRequest({3, false, 0}, {})), -1);
    ASSERT_EQ(program.run(program.device->reloadDeviceData()), -1);
    EXPECT_EQ(program.device->deviceDataExtension(), dev.deviceDataExtension());
    // At 1 % a run this short may lose nothing at all, so losses are demanded only at the 10 %
    // rate. This guards against a link that passes because it never dropped anything.
    if (loss >= 0.1) {
        EXPECT_GT(peer.lostToDevice() + peer.lostFromDevice(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Loss, VirtualDevicePeerTest, ::testing::Values(0.0, 0.01, 0.10));

TEST(VirtualDevicePeerNotifyTest, notificationsReachTheProgramUnderTheDevicesId)
{
    SlotDevice dev(0xFFFF0043);
    VirtualDevicePeer peer(&dev, loopbackAddressOfThisProcess());
    ProgramSide program(0xFFFF0043);
    ASSERT_TRUE(program.found);
    // Connected before the peer sends, since a spy records only what is emitted after its
    // creation.
    QSignalSpy nonResponses(&program.exchanger, &Zan::DeviceCommunicator::receivedNonResponse);
    peer.notifyDeviceData(QByteArray::fromHex("0100" "01040200"));
    peer.notifyLiveCommands(QByteArray(16, '\0'));
    ASSERT_TRUE(waitFor([&] { return nonResponses.count() == 2; }));
    // Listed in the order of the two sends, so comparing by index checks the order of arrival as
    // well.
    const struct
    {
        int type;
        QByteArray data;
    } expected[] = {{2, QByteArray::fromHex("0100" "01040200")}, {1, QByteArray(16, '\0')}};
    for (int i = 0; i < 2; ++i) {
        const auto header = nonResponses.at(i).at(0).value<Zan::BasicHeader>();
        EXPECT_TRUE(header.isFlagSet(BasicHeader::NTF));
        EXPECT_EQ(header.msgType(), expected[i].type);
        EXPECT_EQ(header.uniqueId(), 0xFFFF0043_uid);
        EXPECT_EQ(header.msgData(), expected[i].data);
    }
}

TEST(VirtualDevicePeerNotifyTest, refusesAddressesOffLoopback)
{
    SlotDevice dev(1);
    // The constructor itself throws, so no peer object is left behind for the foreign address.
    EXPECT_THROW(VirtualDevicePeer(&dev, QHostAddress(QStringLiteral("10.0.0.1"))), std::invalid_argument);
}
