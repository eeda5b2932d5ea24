// An amplifier for trying the program's device and firmware windows by hand where none is attached: a virtual
// Jov amplifier (type 132, "Mock Device") on 10.77.0.2 of the veth pair cvtest0/cvtest1, answering the
// program's broadcast ping there as a device on a network does. It starts only inside a private network
// namespace that holds nothing but lo and that pair, so that none of its datagrams can leave the machine:
//
//   ip link add cvtest0 type veth peer name cvtest1
//   ip addr add 10.77.0.1/24 dev cvtest0 && ip addr add 10.77.0.2/24 dev cvtest1
//   ip link set cvtest0 up && ip link set cvtest1 up
//   CORVANA_TEST_VETH_NET=10.77.0.0/24 standin_amplifier [UNIQUE-ID]
//
// and the program, in the same namespace, with --itf 10.77.0.1. It prints "answering on 10.77.0.2" once it
// listens and runs until it is ended. It takes no firmware: an upload that gets past the program's checks
// fails at the bootloader switch.
#include "support/jovdevicefixture.h"
#include "support/testveth.h"
#include "support/virtualdevicepeer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (!TestVeth::inside()) {
        err << "standin_amplifier: only inside a private network namespace with lo and the veth pair "
               "cvtest0/cvtest1 on 10.77.0.0/24 (CORVANA_TEST_VETH_NET=10.77.0.0/24)\n";
        return 2;
    }
    bool ok = true;
    const quint32 uniqueId = argc > 1 ? QByteArray(argv[1]).toUInt(&ok, 0) : 0xFFFF0077u;
    if (!ok) {
        err << "standin_amplifier: the unique id is a number: " << argv[1] << "\n";
        return 2;
    }
    const std::unique_ptr<Qel::JovMockDevice> device = JovDeviceFixture::device(Zan::DeviceUniqueId(uniqueId));
    try {
        VirtualDevicePeer peer(device.get(), TestVeth::DeviceIp);
        peer.answerBroadcastPings();
        std::printf("answering on %s\n", qPrintable(TestVeth::DeviceIp.toString()));
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &e) {
        err << "standin_amplifier: " << e.what() << "\n";
        return 1;
    }
}
