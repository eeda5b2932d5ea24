// Fuzzes the virtual devices' command handling: the input is a sequence of commands, each of them
// a device selector (logical-channel, beam-steering, Jov module), message type, header flags, message data and block data, all handed to the
// selected device's executeCmd. Only an answer, a Zan::MockDeviceError or a Zan::Exception may come
// out, and each device must still answer a device-data read afterwards.
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const Qel::DCRUniversal &repository()
{
    static const Qel::DCRUniversal *repo = [] {
        static int argc = 1;
        static char name[] = "virtualdevices_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return *repo;
}

Zan::DeviceData record(Zan::DeviceTypeId type)
{
    Zan::tDeviceData r;
    r.typeId = type;
    r.nComponentsClaimed = 1;
    r.vendorId = Zan::VendorId(type == Zan::DeviceTypeId(273) ? 29 : 1);
    return Zan::DeviceData(r);
}

// Takes n bytes off the front of the input, fewer when it ends.
QByteArray take(const uint8_t *&data, size_t &size, size_t n)
{
    n = std::min(n, size);
    const QByteArray taken(reinterpret_cast<const char *>(data), int(n));
    data += n;
    size -= n;
    return taken;
}

Zan::DeviceCommand command(quint8 type, quint8 flags, const QByteArray &msgData, const QByteArray &payload)
{
    Zan::BasicHeader header;
    header.setMsgType(Zan::BasicHeader::MsgType(type));
    header.setFlag(Zan::BasicHeader::REQ, flags & 0x01);
    header.setFlag(Zan::BasicHeader::BLS, flags & 0x02);
    header.addByteArray(msgData);
    return Zan::DeviceCommand(Zan::ConnectionInfo(), QSharedPointer<Zan::BasicHeader>::create(header), payload);
}

void run(Zan::MockDevice &device, const Zan::DeviceCommand &cmd)
{
    try {
        device.executeCmd(cmd);
    } catch (const Zan::MockDeviceError &) {
    } catch (const Zan::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Qel::DCRUniversal &repo = repository();
    {
        const std::unique_ptr<Zan::DPreset> amp2Live(Qel::Amp2::buildEmptyPreset(&repo, DAGlobalBin::SpecVYK260K));
        Qel::Amp2MockDevice amp2(record(Zan::DeviceTypeId(176)), &repo, Zan::DeviceUniqueId(0xFFFF0000), data[0] & 0x80);
        amp2.setLivePreset(amp2Live.get());
        const std::unique_ptr<Zan::DPreset> bsaLive(repo.createEmptyPreset(252));
        Qel::BsaMockDevice bsa(record(Zan::DeviceTypeId(273)), &repo, Zan::DeviceUniqueId(0xFFFF0001));
        bsa.setLivePreset(bsaLive.get());
        const std::unique_ptr<Zan::DPreset> jovLive(repo.createEmptyPreset(6500));
        Qel::JovMockDevice jov(record(Zan::DeviceTypeId(132)), &repo, Zan::DeviceUniqueId(0xFFFF0002));
        jov.setLivePreset(jovLive.get());
        Zan::MockDevice *devices[] = {&amp2, &bsa, &jov};

        int commands = 0;
        while (size >= 4 && commands++ < 16) {
            const quint8 selector = data[0];
            const quint8 type = data[1] % 20;
            const quint8 flags = data[2];
            const size_t msgLength = data[3];
            data += 4;
            size -= 4;
            const QByteArray msgData = take(data, size, msgLength);
            const size_t payloadLength = size >= 2 ? size_t(data[0]) | (size_t(data[1]) << 8) : 0;
            take(data, size, 2);
            const QByteArray payload = take(data, size, payloadLength);
            Zan::MockDevice &device = *devices[selector % 3];
            run(device, command(type, flags, msgData, payload));
            // Still usable: the device data read is always answered.
            const auto answer = device.executeCmd(command(Zan::BasicHeader::MsgDeviceData, 0x01, QByteArray(4, '\0'), {}));
            if (!answer.first || answer.second.size() < 70)
                std::abort();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
