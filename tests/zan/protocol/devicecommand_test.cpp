/*
 * Pins down DeviceCommand as a value that is copied, compared and passed through Qt's meta type
 * system. Copies share one header object through a pointer, so stamping an action number on one
 * copy shows in the others. Equality covers connection, header and payload but not the times or
 * the local address. Commands without a header have to work as well.
 */
#include "zan/protocol/devicecommand.h"

#include "zan/protocol/basicheader.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"

#include <QMetaType>
#include <gtest/gtest.h>

using Zan::AbstractHeaderPtr;
using Zan::BasicHeader;
using Zan::ConnectionInfo;
using Zan::DeviceCommand;

namespace {

ConnectionInfo host(const char *address)
{
    return ConnectionInfo(QHostAddress(QString::fromLatin1(address)));
}

AbstractHeaderPtr basicHeader(quint16 seqNo, quint8 component)
{
    auto header = QSharedPointer<BasicHeader>::create();
    header->setSeqNo(seqNo);
    header->setComponentId(component);
    return header;
}

} // namespace

TEST(DeviceCommandTest, EmptyCommandHasNothing)
{
    const DeviceCommand cmd;
    EXPECT_FALSE(cmd.header);
    EXPECT_TRUE(cmd.payload.isEmpty());
    EXPECT_TRUE(cmd.localAddress.isNull());
    EXPECT_TRUE(cmd.connectionInfo == ConnectionInfo());
    EXPECT_EQ(cmd.timeout_ms, 0);
    EXPECT_EQ(cmd.blockTimeout_ms, 0);
}

TEST(DeviceCommandTest, ActionNumberStampedThroughACopyShowsInBoth)
{
    const DeviceCommand first(host("127.0.0.2"), basicHeader(1, 0), QByteArray());
    DeviceCommand copy = first;
    copy.setActionNo(300);
    const auto *header = dynamic_cast<const BasicHeader *>(first.header.data());
    ASSERT_NE(header, nullptr);
    // The action number keeps only its low eight bits: 300 - 256 = 44. Setting it also raises the
    // ANS flag.
    EXPECT_EQ(header->actionNo(), 44);
    EXPECT_TRUE(header->isFlagSet(BasicHeader::ANS));
}

TEST(DeviceCommandTest, ActionNumberLeavesVersion1HeaderAndMissingHeaderAlone)
{
    Zan::tDevParHeader::sequence = 7;
    auto v1 = QSharedPointer<Zan::V1CommandHeader>::create(Zan::tDevParHeader::createEraseFlashHeader(), 1);
    DeviceCommand cmd(host("127.0.0.2"), v1, QByteArray());
    // Taken before the call, so any byte that setActionNo changed in the version-1 header would
    // show.
    const QByteArray before = v1->data();
    cmd.setActionNo(5);
    EXPECT_EQ(cmd.header->data(), before);

    DeviceCommand empty;
    empty.setActionNo(5); // must not crash
    EXPECT_FALSE(empty.header);
}

TEST(DeviceCommandTest, EqualityComparesConnectionSequenceComponentAndPayload)
{
    const DeviceCommand base(host("127.0.0.2"), basicHeader(9, 1), QByteArray("ab"));
    // Its header is a separate object with the same numbers, so equality must look at the header's
    // content and not at the pointer.
    DeviceCommand sameButTimes(host("127.0.0.2"), basicHeader(9, 1), QByteArray("ab"));
    sameButTimes.timeout_ms = 20000;
    sameButTimes.localAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(base == sameButTimes);

    EXPECT_FALSE(base == DeviceCommand(host("127.0.0.3"), basicHeader(9, 1), QByteArray("ab")));
    EXPECT_FALSE(base == DeviceCommand(host("127.0.0.2"), basicHeader(10, 1), QByteArray("ab")));
    EXPECT_FALSE(base == DeviceCommand(host("127.0.0.2"), basicHeader(9, 2), QByteArray("ab")));
    EXPECT_FALSE(base == DeviceCommand(host("127.0.0.2"), basicHeader(9, 1), QByteArray("ac")));
    // With a header on one side only, the commands differ; with none on either side, as in the
    // next line, they are equal. Neither case may dereference the null pointer.
    EXPECT_FALSE(base == DeviceCommand(host("127.0.0.2"), AbstractHeaderPtr(), QByteArray("ab")));
    EXPECT_TRUE(DeviceCommand() == DeviceCommand());
}

TEST(DeviceCommandTest, RegisteredUnderItsQualifiedName)
{
    const DeviceCommand cmd;
    // The lookup by name comes first because qMetaTypeId can itself register the type; asked in
    // the other order, the name might be found only thanks to the test.
    const int id = QMetaType::type("Zan::DeviceCommand");
    EXPECT_NE(id, QMetaType::UnknownType);
    EXPECT_EQ(id, qMetaTypeId<DeviceCommand>());
}
