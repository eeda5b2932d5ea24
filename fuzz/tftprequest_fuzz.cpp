// Fuzzes the reading of TFTP read requests, which any host on the network can send to the server
// of a version-1 firmware update. Nothing here may throw; a request is only read from a datagram of
// a size the server takes that starts with the read opcode.
#include "zan/protocol/tftpserver.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet)
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const auto request = Zan::TftpServer::readReadRequest(input);
    if (request) {
        if (input.size() < 10 || input.size() > 127 || input.at(0) != 0 || input.at(1) != 1)
            std::abort();
        // Each byte read gives at most one UTF-16 unit: nothing beyond the datagram was read.
        if (request->fileName.size() + request->mode.size() > input.size())
            std::abort();
    }
    return 0;
}
