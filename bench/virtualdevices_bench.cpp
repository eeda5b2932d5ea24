// How fast a logical-channel virtual device handles controller traffic: an Amp2 device with 8 custom
// controllers of 16 controls each (gains and delays on its four channels) takes value transfers and live
// command groups of 10 straight through executeCmd. The yardstick is the 500 ms answer delay a virtual
// device waits before it answers: "time_ratio" is the handling time of one command over that delay (the
// target is at most 0.1). "encodes_per_group" counts the live-preset image encodes per live group
// (target: at most one).
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/device/devicedata.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"

#include "quietapplication.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstring>

namespace {

// The same id goes to the mock device, to every control's connection and to dataForDevice, so the
// controllers built here refer to the device under test.
constexpr Zan::DeviceUniqueId Uid{0xFFFF0001};
constexpr int Controllers = 8;
constexpr int ControlsPerController = 16;
constexpr double AnswerDelayMs = 500.0;
constexpr int GroupSize = 10;

// The application is ensured before the repository is fetched, so callers need no set-up order of
// their own.
const Qel::DCRUniversal &repo()
{
    ensureQuietApplication<QCoreApplication>();
    return *faxRepository();
}

// Wraps message data and an optional payload as one command. Only a non-empty payload sets BLS and
// inserts a block size. Controller definitions take that path, while value transfers and live
// groups carry everything in msgData.
Zan::DeviceCommand command(Zan::BasicHeader::MsgType type, const QByteArray &msgData,
                           const QByteArray &payload = QByteArray())
{
    Zan::BasicHeader header;
    header.setMsgType(type);
    header.setFlag(Zan::BasicHeader::EXP, true);
    header.addByteArray(msgData);
    if (!payload.isEmpty()) {
        header.setFlag(Zan::BasicHeader::BLS, true);
        header.insertBlockSize(payload.size());
    }
    return Zan::DeviceCommand(Zan::ConnectionInfo(), QSharedPointer<Zan::BasicHeader>::create(header), payload);
}

// Gives "bench-0" to "bench-7". Installation and gainTransfer both build the id here, so a
// transfer names a controller that exists.
QByteArray controllerId(int c)
{
    return QByteArray("bench-") + QByteArray::number(c);
}

// Each call builds a fresh device, sets an empty live preset and then installs the controllers
// through executeCmd, the same entry point that the benchmarks time.
std::unique_ptr<Qel::Amp2MockDevice> deviceWithControllers()
{
    Zan::tDeviceData r;
    r.typeId = Zan::DeviceTypeId(176);
    r.firmwareVersion = 0x00090A00;
    auto device = std::make_unique<Qel::Amp2MockDevice>(Zan::DeviceData(r), &repo(), Uid, false);
    const std::unique_ptr<Zan::DPreset> live(Qel::Amp2::buildEmptyPreset(&repo(), DAGlobalBin::SpecVYK260K));
    device->setLivePreset(live.get());
    for (int c = 0; c < Controllers; ++c) {
        Zan::CusConDefinition def(QStringLiteral("Bench %1").arg(c), QColor(Qt::red));
        def.setId(controllerId(c));
        for (int k = 0; k < ControlsPerController; ++k) {
            Zan::CusConCtlDefinition control;
            control.name = QByteArray("ctl") + QByteArray::number(k);
            // Even controls are gains and odd ones delays. As the channel is k % 4, inputs 0 and 2
            // get four gains each per controller, inputs 1 and 3 four delays each.
            control.type = k % 2 ? Zan::CusConCtlType::Delay : Zan::CusConCtlType::Gain;
            control.connections.push_back({Uid, Zan::TIAddr::fromString(QStringLiteral("/device/input[%1]").arg(k % 4))});
            def.addControl(control);
        }
        const Zan::tCusConInfo info = def.infoStruct();
        // The info struct is sent as its raw bytes after two zero bytes.
        const QByteArray record = QByteArray(2, '\0') + QByteArray(reinterpret_cast<const char *>(&info), int(sizeof info));
        device->executeCmd(command(Zan::BasicHeader::MsgCusConDefinition, record,
                                   def.dataForDevice(Uid, *repo().binaryConverter())));
    }
    return device;
}

QByteArray gainTransfer(int controller, int control, double db)
{
    // The 27-byte head holds the controller id from offset 2, zero-padded, the control's index at
    // 25 and its type at 26; the converted value follows. An id longer than 23 bytes would run
    // into the index.
    QByteArray record(27, '\0');
    const QByteArray id = controllerId(controller);
    std::memcpy(record.data() + 2, id.constData(), size_t(id.size()));
    record[25] = char(control);
    record[26] = char(Zan::CusConCtlType::Gain);
    return record + repo().binaryConverter()->convertSingleValueToBinary(
                        Zan::CusConValue{Zan::CusConCtlType::Gain, QVariant::fromValue(qMakePair(false, db)), false});
}

void ValueTransfers(benchmark::State &state)
{
    const auto device = deviceWithControllers();
    QVector<Zan::DeviceCommand> commands;
    // Commands are built before the clock starts, so encoding them is not timed. Doubling i % 8
    // picks even indices, which are gains: i = 9 sends -1.0 to control 2 of controller 1. Eight
    // commands later the same control gets a different level.
    for (int i = 0; i < 64; ++i)
        commands.append(command(Zan::BasicHeader::MsgCusConValue, gainTransfer(i % Controllers, 2 * (i % 8), -0.5 * (i % 7))));
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(device->executeCmd(commands.at(i++ % commands.size())));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double perCommandMs = ms / double(state.iterations());
    state.counters["per_second"] = 1000.0 / perCommandMs;
    state.counters["time_ratio"] = perCommandMs / AnswerDelayMs;
}

void LiveGroups(benchmark::State &state)
{
    const auto device = deviceWithControllers();
    QVector<Zan::DeviceCommand> groups;
    for (int g = 0; g < 16; ++g) {
        QByteArray data;
        for (int k = 0; k < GroupSize; ++k) {
            // Ten commands cycle over four channels, so a group writes some gains repeatedly: in
            // group 0, input 0 gets 700, 704 and 708. The offset g makes the next group end on
            // different values.
            const auto cmd = Zan::buildV2LiveCmdFromValue(
                Zan::TIAddr::fromString(QStringLiteral("/device/input[%1]/gain").arg(k % 4)), quint32(700 + g + k), false);
            data += cmd->first.toByteArray();
        }
        groups.append(command(Zan::BasicHeader::MsgLiveCommand, data));
    }
    // Read after the set-up, so that encodes made while installing the controllers are not charged
    // to the groups.
    const int encodesBefore = device->presetEncodeCount();
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(device->executeCmd(groups.at(i++ % groups.size())));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double perGroupMs = ms / double(state.iterations());
    state.counters["per_second"] = 1000.0 / perGroupMs;
    // A group handled in 50 ms would give 0.1, just on the target.
    state.counters["time_ratio"] = perGroupMs / AnswerDelayMs;
    state.counters["encodes_per_group"] = double(device->presetEncodeCount() - encodesBefore) / double(state.iterations());
}

} // namespace

// No iteration count is fixed, so the library chooses it and may call the function several times;
// each call sets up its own device outside the timed loop.
BENCHMARK(ValueTransfers)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveGroups)->Unit(benchmark::kMillisecond);
