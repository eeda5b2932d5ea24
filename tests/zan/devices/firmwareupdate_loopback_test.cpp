#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zan/protocol/abstractbootloaderrepository.h"
#include "zan/protocol/ipdataexchanger.h"

#include "support/versionrecord.h"

#include "support/loopback.h"
#include "support/scriptedblockdevice.h"
#include "support/scriptedtftppeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using Zan::FirmwareUploader;
using Version = BlockTransferDevice::Version;

// Firmware updates through the real UDP transport: the device on this process's own loopback
// address, port 5001; a version-2 image goes in-band as a block transfer, a version-1 image is
// fetched over TFTP by the device's bootloader once it has taken the switch. Nothing leaves loopback.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));

// A repository whose bootloaders never need replacing.
class CurrentBootloaders : public Zan::AbstractBootloaderRepository
{
public:
    bool blUpdateRequired(const Zan::DeviceData &, const Zan::FirmwareVersionNumber &,
                          const Zan::FirmwareVersionNumber &) const override
    {
        return false;
    }
    QString blFilename(const Zan::DeviceData &, const Zan::FirmwareVersionNumber &) const override { return {}; }
};

QByteArray body(int size)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 13 + i / 509) & 0xFF);
    return d;
}

class FirmwareUpdateLoopbackTest : public ::testing::Test
{
protected:
    void connectTo(UdpBlockDevice &scripted) { findByWatchlistPing(exchanger, scripted); }

    std::unique_ptr<Zan::DirectlyConnectedDevice> makeDevice(Version v)
    {
        auto d = std::make_unique<Zan::DirectlyConnectedDevice>(
            &exchanger, Zan::ConnectionInfo(loopbackAddressOfThisProcess()), BlockTransferDevice::UniqueId,
            v == Version::V2 ? Zan::AbstractHeader::V2 : Zan::AbstractHeader::V1);
        Zan::DeviceData data{Zan::tDeviceData()};
        data.setName(QStringLiteral("Amp"));
        d->init(data, nullptr, nullptr, 1, {}, nullptr);
        return d;
    }

    std::unique_ptr<FirmwareUploader> makeUploader(const QByteArray &file)
    {
        QFile f(dir.filePath(QStringLiteral("fw.sfwu")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        auto u = std::make_unique<FirmwareUploader>(QStringLiteral("tftp_tmp"), &repository);
        u->setFirmwareFile(f.fileName());
        u->setTimeoutInterval(std::chrono::milliseconds(3000));
        QObject::connect(u.get(), &FirmwareUploader::finished, [this](FirmwareUploader::Status s) { ends << int(s); });
        return u;
    }

    QTemporaryDir dir;
    CurrentBootloaders repository;
    Zan::IpDataExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
    QList<int> ends;
};

} // namespace

TEST_F(FirmwareUpdateLoopbackTest, Version2ImageGoesInBandOverALossyLink)
{
    const LinkFaults faults{0.05, 0.05, 0.05};
    UdpBlockDevice scripted(Version::V2, LocalIp, faults, faults, 21);
    int switches = 0;
    scripted.intercept = [&](const QByteArray &d) -> std::optional<QList<QByteArray>> {
        using B = Zan::BasicHeader;
        if (!Zan::hasBasicHeader(d))
            return std::nullopt;
        const B h(d);
        if (h.msgType() == B::MsgDeviceData && h.isRequest() && h.msgData() == QByteArray::fromHex("01000000"))
            return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, versionRecord(0x02000000, 0x100, 0x100))};
        if (h.msgType() == B::MsgBootloader) {
            ++switches;
            return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, {})};
        }
        return std::nullopt;
    };
    connectTo(scripted);
    if (auto *engine = qobject_cast<Zan::V2DataExchangerProtocol *>(
            exchanger.protocolForIp(loopbackAddressOfThisProcess()).data()))
        engine->setAnswerTimeoutMs(100);
    scripted.faulty = true;
    auto device = makeDevice(Version::V2);
    const QByteArray file = ")JOV)FWU" + body(9000);
    auto u = makeUploader(file);
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return switches > 0 || !ends.isEmpty(); }, 15000));
    ASSERT_TRUE(ends.isEmpty()) << u->logText().toStdString();
    EXPECT_EQ(scripted.logic.received, file);
    // The device installs the image: off-line, then back, once the uploader waits for that (the switch's
    // answer may still be on its way over the lossy link).
    ASSERT_TRUE(waitFor([&] { return u->logText().contains(QStringLiteral("is initiating the update")); }, 15000));
    device->setConnectionAlive(false);
    device->setConnectionAlive(true);
    ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }, 15000));
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success}) << u->logText().toStdString();
}

TEST_F(FirmwareUpdateLoopbackTest, Version1ImageIsFetchedOverTftpAfterTheSwitch)
{
    UdpBlockDevice scripted(Version::V1, LocalIp);
    int switches = 0;
    scripted.intercept = [&](const QByteArray &d) -> std::optional<QList<QByteArray>> {
        // The bootloader switch is the only version-1 command of an update.
        if (d.size() != Zan::tDevParHeader::Size || Zan::hasBasicHeader(d))
            return std::nullopt;
        ++switches;
        return QList<QByteArray>{BlockTransferDevice::v1Answer(qFromLittleEndian<quint16>(d.constData() + 10))};
    };
    connectTo(scripted);
    auto device = makeDevice(Version::V1);
    const QByteArray plain = body(3000);
    auto u = makeUploader(")QOR)FWU" + plain);
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(LocalIp, 0));
    u->setTftpPort(probe.localPort());
    probe.close();
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return switches > 0; }));
    device->setConnectionAlive(false);
    ScriptedTftpPeer bootloader(LocalIp, loopbackAddressOfThisProcess());
    EXPECT_EQ(bootloader.fetch("firmware.bin", u->tftpPort()), plain);
    ASSERT_TRUE(waitFor([&] { return u->phase() == FirmwareUploader::Finishing; }));
    device->setConnectionAlive(true);
    emit device->deviceDataChanged(device.get());
    ASSERT_TRUE(waitFor([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success}) << u->logText().toStdString();
    EXPECT_EQ(switches, 1);
}
