// Fuzzes the parser of received live command groups: any byte string must give a group or nothing,
// never a crash or a read outside the input; every parsed command must map to an address, print,
// and travel in one message that parses back to the same commands.
#include "zan/live/livecommand.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)

    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const Zan::LiveCmdGroup group = Zan::liveCmdGroupFromByteArray(input);
    qint64 consumed = 0;
    for (const Zan::LiveCmd &cmd : group) {
        consumed += Zan::tV2LiveCommandMsg::Size + cmd.second.size();
        if (cmd.first.crtFlags & Zan::tV2LiveCommandMsg::UnsupportedCrtBits)
            std::abort();
        if (cmd.first.carriesString() != !cmd.second.isEmpty() && cmd.first.value != 0)
            std::abort();
        if (Zan::addressFromMsg(cmd.first).level() > 1 + Zan::tV2LiveCommandMsg::PathPairs)
            std::abort();
    }
    if (consumed > input.size())
        std::abort();
    Zan::printV2LiveCmdGroup(group);

    const std::optional<Zan::BasicHeader> message = Zan::buildV2LiveMessage(group);
    if (group.isEmpty() != !message)
        std::abort();
    if (message) {
        const Zan::LiveCmdGroup again = Zan::liveCmdGroupFromByteArray(message->msgData());
        if (again.size() != group.size())
            std::abort();
        for (int i = 0; i < group.size(); ++i) {
            if (again.at(i).first.toByteArray() != group.at(i).first.toByteArray() || again.at(i).second != group.at(i).second)
                std::abort();
        }
    }
    return 0;
}
