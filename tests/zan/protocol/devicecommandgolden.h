#pragma once

// Shared by the golden-byte tests of both command factories: hand-written hex in, checks of every
// built command's bytes and defaults out.

#include "support/hexbytes.h"
#include "zan/protocol/devicecommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DeviceCommandGolden {

inline std::string zeros(int n)
{
    return std::string(size_t(2 * n), '0');
}

// 0, 1, 2, ... wrapping at 256.
inline QByteArray counting(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i & 0xFF);
    return bytes;
}

struct Expected
{
    std::string message; // everything the header puts on the wire
    std::string payload;
};

inline QList<Zan::DeviceCommand> one(const Zan::DeviceCommand &command)
{
    return {command};
}

inline void expectCommands(const QList<Zan::DeviceCommand> &commands, const std::vector<Expected> &expected,
                           const Zan::ConnectionInfo &connection, Zan::AbstractHeader::ProtocolVersion version)
{
    ASSERT_EQ(commands.size(), int(expected.size()));
    for (int i = 0; i < commands.size(); ++i) {
        const Zan::DeviceCommand &cmd = commands.at(i);
        ASSERT_TRUE(cmd.header) << "command " << i;
        EXPECT_EQ(cmd.header->protocolVersion(), version);
        EXPECT_EQ(cmd.header->data().toHex(), hex(expected[size_t(i)].message).toHex()) << "command " << i;
        EXPECT_EQ(cmd.payload.toHex(), hex(expected[size_t(i)].payload).toHex()) << "command " << i;
        EXPECT_TRUE(cmd.connectionInfo == connection);
        EXPECT_TRUE(cmd.localAddress.isNull());
        EXPECT_EQ(cmd.timeout_ms, 500);
        EXPECT_EQ(cmd.blockTimeout_ms, 500);
    }
}

} // namespace DeviceCommandGolden
