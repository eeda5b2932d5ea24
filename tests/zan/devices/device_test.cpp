#include "zan/devices/device.h"

#include "support/deviceids.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/testrepository.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::DeviceCommand;
using Zan::SimpleCommandRequest;

namespace {

const QHostAddress DeviceIp(QStringLiteral("127.0.0.9"));

Zan::DeviceData record(const QString &name, Zan::DeviceTypeId type, quint32 firmware)
{
    Zan::tDeviceData r;
    r.typeId = type;
    r.firmwareVersion = firmware;
    Zan::DeviceData data(r);
    data.setName(name);
    return data;
}

Zan::AbstractHeaderPtr answerTo(const DeviceCommand &cmd, std::optional<quint32> genericWord = {})
{
    auto h = QSharedPointer<BasicHeader>::create(cmd.header->data());
    h->setFlag(BasicHeader::RES, true);
    if (genericWord) {
        h->clearPayload();
        const quint32 w = *genericWord;
        const char bytes[4] = {char(w & 0xFF), char((w >> 8) & 0xFF), char((w >> 16) & 0xFF), char(w >> 24)};
        h->addData(bytes, 4);
    }
    return h;
}

class DeviceTest : public ::testing::Test
{
protected:
    FakeCommunicator communicator;
    TestDevice device{&communicator, Zan::ConnectionInfo(DeviceIp)};
};

} // namespace

TEST_F(DeviceTest, TechnicalNameCarriesIdentity)
{
    device.data = record(QStringLiteral("Stage L"), Zan::DeviceTypeId(0x1A2), 0x01020304);
    device.uid = 0xBEEF_uid;
    EXPECT_EQ(device.technicalName(), QStringLiteral("\"Stage L\" (uid=0xbeef, dti=0x1a2, fw=%1)")
                                          .arg(device.firmwareVersion().toString()));
    device.uid = 0xFFFFFFFF_uid;
    EXPECT_TRUE(device.technicalName().contains(QLatin1String("uid=0xffffffff")));
    device.data = Zan::DeviceData();
    EXPECT_TRUE(device.technicalName().startsWith(QLatin1String("\"\" (uid=")));
}

TEST_F(DeviceTest, OnlineWhenEveryBitIsSet)
{
    struct Case
    {
        QBitArray status;
        bool online;
    };
    QBitArray mixed(3, true);
    mixed.clearBit(1);
    const Case cases[] = {{QBitArray(), true}, {QBitArray(1, true), true}, {QBitArray(1, false), false},
                          {QBitArray(3, true), true}, {mixed, false}};
    for (const Case &c : cases) {
        device.status = c.status;
        EXPECT_EQ(device.isOnline(), c.online) << c.status.size();
    }
}

TEST_F(DeviceTest, RecallSendsOneRecallPerFactoryWithItsTimeout)
{
    TestDevice twoFactories(&communicator, Zan::ConnectionInfo(DeviceIp), 2);
    QPointer<SimpleCommandRequest> r = twoFactories.sendRecallRequest({3, true, 0}, {});
    QSignalSpy finished(r.data(), &AbstractRequest::finished);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
    for (const DeviceCommand &cmd : qAsConst(communicator.queued)) {
        EXPECT_EQ(cmd.timeout_ms, 2000);
        EXPECT_EQ(cmd.header->msgType(), BasicHeader::MsgPresetRecall);
    }
    emit communicator.receivedResponse(communicator.queued.at(0), answerTo(communicator.queued.at(0)), {});
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 0) << "one of two answers";
    emit communicator.receivedResponse(communicator.queued.at(1), answerTo(communicator.queued.at(1)), {});
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
}

TEST_F(DeviceTest, AnswerCarryingANotificationIsPassedToTheDevice)
{
    QPointer<SimpleCommandRequest> r = device.sendRecallRequest({1, false, 0}, {});
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    const DeviceCommand cmd = communicator.queued.first();
    emit communicator.receivedResponse(cmd, answerTo(cmd, 0x80), {});
    ASSERT_TRUE(waitFor([&] { return r.isNull(); }));
    ASSERT_EQ(device.ancillary.size(), 1);
    EXPECT_EQ(device.ancillary.first().msgType(), BasicHeader::MsgPresetRecall);
}

// The custom-controller list may change after erasing controllers, whether the erase worked or not.
TEST_F(DeviceTest, EraseFlashFollowUpByFlags)
{
    struct Case
    {
        int flags;
        bool fails;
        int listChanges;
    };
    const Case cases[] = {{4, false, 1}, {4, true, 1}, {6, false, 1}, {12, true, 1}, {2, false, 0}, {8, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        communicator.queued.clear();
        QSignalSpy changes(&device, &Zan::Device::cusConListChangePossible);
        QPointer<SimpleCommandRequest> r = device.eraseFlashMemory(Zan::EraseFlashFlags(c.flags));
        ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
        EXPECT_EQ(communicator.queued.first().timeout_ms, 20000);
        for (const DeviceCommand &cmd : qAsConst(communicator.queued)) {
            if (c.fails)
                emit communicator.cmdTimedOut(cmd);
            else
                emit communicator.receivedResponse(cmd, answerTo(cmd), {});
        }
        ASSERT_TRUE(waitFor([&] { return r.isNull(); }));
        EXPECT_EQ(changes.count(), c.listChanges);
    }
}

TEST_F(DeviceTest, SubmitNameChecksTheNameBeforeAnythingIsSent)
{
    device.data = record(QStringLiteral("Old"), Zan::DeviceTypeId(1), 0);
    for (const QString &bad : {QString(), QString(32, QLatin1Char('x')), QStringLiteral("Zw\u00f6lf \u20ac")}) {
        EXPECT_THROW(device.submitName(bad), Zan::IllegalDeviceName) << bad.toStdString();
    }
    EXPECT_TRUE(device.submissions.empty());

    device.submitName(QString(31, QLatin1Char('y')));
    ASSERT_EQ(device.submissions.size(), 1u);
    EXPECT_EQ(device.submissions[0].data.name(), QString(31, QLatin1Char('y')));
    EXPECT_EQ(device.submissions[0].component, 255);
    EXPECT_FALSE(device.submissions[0].extensionOnly);
    EXPECT_EQ(device.data.name(), QStringLiteral("Old")) << "the device's own record is not touched";
}

TEST_F(DeviceTest, DeviceDataSubmissionsPassTheirParts)
{
    device.data = record(QStringLiteral("Kept"), Zan::DeviceTypeId(1), 0);
    device.submitDeviceData(record(QStringLiteral("New"), Zan::DeviceTypeId(1), 0), 2);
    device.submitDeviceDataExtension(QByteArray("\x05\x01", 2), 1);
    ASSERT_EQ(device.submissions.size(), 2u);
    EXPECT_EQ(device.submissions[0].data.name(), QStringLiteral("New"));
    EXPECT_TRUE(device.submissions[0].extension.isEmpty());
    EXPECT_FALSE(device.submissions[0].extensionOnly);
    EXPECT_EQ(device.submissions[0].component, 2);
    EXPECT_EQ(device.submissions[1].data.name(), QStringLiteral("Kept"));
    EXPECT_EQ(device.submissions[1].extension, QByteArray("\x05\x01", 2));
    EXPECT_TRUE(device.submissions[1].extensionOnly);
}

// Without a converter, or without the preprocessor that splits the preset for the device, nothing
// can be converted: the preset is submitted without blocks (which fails the upload) and logged.
TEST_F(DeviceTest, PresetWithoutConverterIsSubmittedWithoutBlocksAndLogged)
{
    struct ConvertingDevice : TestDevice
    {
        using TestDevice::TestDevice;
        using Zan::Device::setBinaryConverter;
    };
    Zan::BinaryConverter converter(&testRepository());
    const auto preset = emptyPreset(6502);
    for (Zan::BinaryConverter *c : {static_cast<Zan::BinaryConverter *>(nullptr), &converter}) {
        SCOPED_TRACE(c ? "no preprocessor" : "no converter");
        ConvertingDevice d(&communicator, Zan::ConnectionInfo(DeviceIp));
        d.setBinaryConverter(c);
        LogCapture log;
        d.submitPresetToPresetIdx(c ? preset.get() : nullptr, {1, false, 0});
        ASSERT_EQ(d.submittedBlocks.size(), 1);
        EXPECT_TRUE(d.submittedBlocks.first().isEmpty());
        EXPECT_EQ(log.messages({QtWarningMsg}).size(), 1) << log.text().toStdString();
    }
}

TEST_F(DeviceTest, ConnectionLockPinsTheContactAddress)
{
    device.lockConnection();
    device.unlockConnection();
    EXPECT_EQ(communicator.locked, QList<QHostAddress>{DeviceIp});
    EXPECT_EQ(communicator.unlocked, QList<QHostAddress>{DeviceIp});
}

TEST_F(DeviceTest, RetainedLocalAddressGoesIntoEveryCommandOfEveryFactory)
{
    TestDevice twoFactories(&communicator, Zan::ConnectionInfo(DeviceIp), 2);
    communicator.localIp = QHostAddress(QStringLiteral("127.0.0.5"));
    auto *r = new SimpleCommandRequest(&twoFactories, [](const Zan::AbstractDeviceCommandFactory *f) {
        return f->eraseFlashCmds(Zan::EraseFlashUserSettingsOnly) + f->eraseFlashCmds(Zan::EraseFlashUserSettingsOnly);
    });
    r->retainLocalIp();
    EXPECT_EQ(r->localAddress(), communicator.localIp);
    r->send();
    EXPECT_EQ(r->sentCommandCount(), 4);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 4; }));
    for (const DeviceCommand &cmd : qAsConst(communicator.queued))
        EXPECT_EQ(cmd.localAddress, communicator.localIp);
    r->abort();
}

TEST_F(DeviceTest, DeviceWithoutHostAddressRetainsNoLocalAddress)
{
    TestDevice serial(&communicator);
    LogCapture log;
    auto *r = new SimpleCommandRequest(&serial, [](const Zan::AbstractDeviceCommandFactory *) {
        return QList<DeviceCommand>();
    });
    r->retainLocalIp();
    EXPECT_TRUE(r->localAddress().isNull());
    EXPECT_TRUE(log.has(QtDebugMsg, {"No IP to retain."}));
    delete r;
}

// A request whose factories build nothing has nothing to wait for: it finishes on the next turn.
TEST_F(DeviceTest, RequestWithoutCommandsFinishesOnTheNextTurn)
{
    auto *r = new SimpleCommandRequest(&device, [](const Zan::AbstractDeviceCommandFactory *) {
        return QList<DeviceCommand>();
    });
    QSignalSpy finished(r, &AbstractRequest::finished);
    QSignalSpy failed(r, &AbstractRequest::failed);
    r->send();
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    QTest::qWait(10);
    EXPECT_EQ(finished.count() + failed.count(), 1);
}

// Gone before the request is sent, or already before it is made (a guarded pointer that reads null).
TEST_F(DeviceTest, RequestForADeviceThatIsGoneFails)
{
    for (bool goneBeforeMade : {false, true}) {
        SCOPED_TRACE(goneBeforeMade ? "gone before made" : "gone before sent");
        auto *gone = new TestDevice(&communicator, Zan::ConnectionInfo(DeviceIp));
        if (goneBeforeMade) {
            delete gone;
            gone = nullptr;
        }
        auto *r = new SimpleCommandRequest(gone, [](const Zan::AbstractDeviceCommandFactory *f) {
            return QList<DeviceCommand>{f->activePresetIdCmd()};
        });
        QSignalSpy failed(r, &AbstractRequest::failed);
        delete gone;
        r->send();
        ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.first().first().value<AbstractRequest::FailureReason>(), AbstractRequest::ProcessingError);
        EXPECT_TRUE(communicator.queued.isEmpty());
    }
}

TEST_F(DeviceTest, SimpleCommandRequestNeedsABuilder)
{
    EXPECT_THROW(SimpleCommandRequest(&device, {}), Zan::Exception);
}

// Identity of devices: vendor, device type and model ids of every component.
TEST(DeviceIdentityTest, CompatibilityComparesTheWholeIdentity)
{
    TestDevice a, b, c, d;
    a.data = record(QStringLiteral("A"), Zan::DeviceTypeId(7), 0);
    a.extension = Zan::DeviceDataExtension(QVector<QByteArray>{QByteArray()});
    b.data = record(QStringLiteral("B"), Zan::DeviceTypeId(7), 0);
    b.extension = a.extension;
    c.data = record(QStringLiteral("C"), Zan::DeviceTypeId(8), 0);
    c.extension = a.extension;
    d.data = b.data;
    d.extension = Zan::DeviceDataExtension(QVector<QByteArray>{QByteArray(), QByteArray()});

    EXPECT_TRUE(Zan::areDevicesCompatible(&a, &a));
    EXPECT_TRUE(Zan::areDevicesCompatible(&a, &b)) << "names do not matter";
    EXPECT_FALSE(Zan::areDevicesCompatible(&a, &c));
    EXPECT_FALSE(Zan::areDevicesCompatible(&b, &d)) << "model id lists differ in length only";
    EXPECT_FALSE(Zan::areDevicesCompatible(&a, nullptr));
    EXPECT_FALSE(Zan::areDevicesCompatible(nullptr, nullptr));

    EXPECT_EQ(Zan::deviceSpecMini(static_cast<const Zan::Device *>(nullptr)), Zan::DeviceSpecMini());
    EXPECT_TRUE(Zan::componentModelIds(static_cast<const Zan::Device *>(nullptr)).isEmpty());
    EXPECT_EQ(Zan::componentModelIds(&d).size(), 2);
    EXPECT_EQ(Zan::fullModelId(&a), Zan::deviceSpecMini(&a).fullModelId());
}

TEST(DeviceIdentityTest, ItemIdentityRoundTrips)
{
    TestRepository repository;
    const Zan::PresetDescription *description = repository.descriptionOfFile(QStringLiteral("tqro.fax"));
    ASSERT_NE(description, nullptr);
    const Zan::TreeItemDescription *spec = description->itemDescriptionByXmlTag(QStringLiteral("component-spec-mini"));
    ASSERT_NE(spec, nullptr);
    Zan::TreeItem item(spec, true);

    const Zan::DeviceSpecMini defaults = Zan::deviceSpecMiniFromItem(&item);
    EXPECT_EQ(int(defaults.vendorId), 255);
    EXPECT_EQ(Zan::deviceSpecMiniFromItem(nullptr), Zan::DeviceSpecMini());

    for (const QVector<quint16> &models : {QVector<quint16>{0x1234, 0xFFFF, 7}, QVector<quint16>{42}}) {
        const Zan::DeviceSpecMini written{Zan::VendorId(3), Zan::DeviceTypeId(0x0301), models};
        Zan::setDeviceSpecMiniOnItem(written, &item);
        EXPECT_EQ(item.childCountByXmlTag(Zan::ModelIdTag), models.size());
        EXPECT_EQ(Zan::deviceSpecMiniFromItem(&item), written);
    }
}
