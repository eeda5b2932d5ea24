/*
 * Checks the commands that the device command factory builds for both protocol versions, without
 * sending any. Each test gets a factory from create(), calls its builder methods and inspects the
 * returned command or list. An operation missing from version 1 shows as an empty result plus one
 * critical log message, which LogCapture collects. Connection and component count can change
 * during a factory's life and affect what is built afterwards.
 */
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "zan/cuscon/tcusconinfo.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include "support/logcapture.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Zan::AbstractDeviceCommandFactory;
using Zan::AbstractHeader;
using Zan::ConnectionInfo;
using Zan::DeviceCommand;

namespace {

ConnectionInfo host(const char *address)
{
    return ConnectionInfo(QHostAddress(QString::fromLatin1(address)));
}

// The factory function returns a raw pointer that the caller owns, so it goes straight into a
// unique_ptr.
std::unique_ptr<AbstractDeviceCommandFactory> create(AbstractHeader::ProtocolVersion version, int nComponents = 1,
                                                     quint16 firstSeqNo = 0)
{
    return std::unique_ptr<AbstractDeviceCommandFactory>(
        AbstractDeviceCommandFactory::createDeviceCommandFactory(version, host("127.0.0.2"), nComponents,
                                                                 firstSeqNo));
}

} // namespace

TEST(AbstractDeviceCommandFactoryTest, CreatesTheFactoryOfTheProtocolVersion)
{
    EXPECT_EQ(create(AbstractHeader::V2)->protocolVersion(), AbstractHeader::V2);
    EXPECT_EQ(create(AbstractHeader::V1)->protocolVersion(), AbstractHeader::V1);
    // 7 matches no known version; the function then falls back to version 1 instead of returning
    // null.
    EXPECT_EQ(create(static_cast<AbstractHeader::ProtocolVersion>(7))->protocolVersion(), AbstractHeader::V1);
}

TEST(AbstractDeviceCommandFactoryTest, Version2FactoryStartsAtFirstSequenceNumber)
{
    const auto factory = create(AbstractHeader::V2, 1, 0x4321);
    // The first command carries the given number itself, not the one after it.
    EXPECT_EQ(factory->rebootCmd().header->seqNo(), 0x4321);
}

TEST(AbstractDeviceCommandFactoryTest, Version1LacksTheVersion2OnlyOperations)
{
    const auto factory = create(AbstractHeader::V1, 2);
    Zan::tCusConInfo info;
    const Zan::tPresetLibraryVersionInfo version;
    // Operations are split by return type: these give one command, those further down a list. The
    // lambdas capture by reference, so factory, info and version must outlive both loops.
    const std::vector<std::function<DeviceCommand()>> single = {
        [&] { return factory->rebootCmd(); },
        [&] { return factory->customControllerCmd(true, info, QByteArray("d")); },
        [&] { return factory->retrieveCusConDefCmd("id"); },
        [&] { return factory->retrieveCusConValuesCmd("id"); },
        [&] { return factory->submitCusConValuesCmd(info, QByteArray("v")); },
        [&] { return factory->eraseCusConCmd("id"); },
        [&] { return factory->identifyCmd(0); },
        [&] { return factory->channelTestCmd(1, 2); },
        [&] { return factory->returnToEncoderSettingCmd(); },
    };
    for (size_t i = 0; i < single.size(); ++i) {
        SCOPED_TRACE(i);
        // A new capture for each call, so the message compared below belongs to this operation
        // alone.
        LogCapture log;
        const DeviceCommand cmd = single[i]();
        // The null header marks a command that cannot be sent, so callers have to test it before
        // using it.
        EXPECT_FALSE(cmd.header);
        EXPECT_EQ(cmd.timeout_ms, 0);
        EXPECT_EQ(cmd.blockTimeout_ms, 0);
        EXPECT_EQ(log.messages({QtCriticalMsg}), QStringList{QStringLiteral("Unimplemented protocol message for 0")});
    }
    const std::vector<std::function<QList<DeviceCommand>()>> lists = {
        [&] { return factory->uploadFirmwareCmds(QByteArray("img"), false, 255); },
        [&] { return factory->retrieveCusConListCmds(); },
        [&] { return factory->submitPresetMapping(255, QByteArray("m"), version); },
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        LogCapture log;
        // An unsupported list operation gives no placeholder entries, and it logs once per call
        // even though the factory has two components.
        EXPECT_TRUE(lists[i]().isEmpty());
        EXPECT_EQ(log.messages({QtCriticalMsg}), QStringList{QStringLiteral("Unimplemented protocol message for 0")});
    }
}

TEST(AbstractDeviceCommandFactoryTest, NewConnectionReachesOnlyLaterCommands)
{
    for (const auto version : {AbstractHeader::V1, AbstractHeader::V2}) {
        SCOPED_TRACE(int(version));
        const auto factory = create(version);
        const DeviceCommand before = factory->activePresetIdCmd();
        factory->setConnectionInfo(host("127.0.0.9"));
        const DeviceCommand after = factory->activePresetIdCmd();
        // A command keeps the connection it was built with, so those created earlier still go to
        // the old address.
        EXPECT_TRUE(before.connectionInfo == host("127.0.0.2"));
        EXPECT_TRUE(after.connectionInfo == host("127.0.0.9"));
        EXPECT_TRUE(factory->connectionInfo() == host("127.0.0.9"));
    }
}

TEST(AbstractDeviceCommandFactoryTest, ComponentCountChangesPerComponentLists)
{
    for (const auto version : {AbstractHeader::V1, AbstractHeader::V2}) {
        SCOPED_TRACE(int(version));
        const auto factory = create(version, 1);
        // One preset index gives one command per component: 1 at first, then 3 from the same
        // factory after setNumComponents(3).
        EXPECT_EQ(factory->retrievePresetCmds(Zan::PresetInfoList::Index(1, false, 0), std::nullopt).size(), 1);
        factory->setNumComponents(3);
        EXPECT_EQ(factory->retrievePresetCmds(Zan::PresetInfoList::Index(1, false, 0), std::nullopt).size(), 3);
    }
}
