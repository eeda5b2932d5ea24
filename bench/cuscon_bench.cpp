// The connection model of the controller creator, painted whole: a table of 32 connections on Amp2 channels
// (an EQ control, so that every cell of the free-EQ column does the full arithmetic) in which a view asks
// every role it paints of every cell. Each cell builds its preset helper and the connection list anew (no
// caching, by design). Counter: frame_share, the time of one full repaint over one 60 Hz frame; target at
// most 0.25.
#include "qel/controllers/connectionmodel.h"
#include "qel/controllers/deviceselectionmodel.h"
#include "qel/controllers/manager.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "zan/protocol/devicecommunicator.h"

#include "support/testdevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "cuscon_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        qInstallMessageHandler(quiet);
        return new QCoreApplication(argc, argv);
    }();
    Q_UNUSED(app)
}

Qel::DCRUniversal *repo()
{
    static Qel::DCRUniversal *r = [] {
        ensureApplication();
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return r;
}

// A link that takes every command and never answers: the sync managers stay waiting, as a device that is
// being read does.
class SilentLink : public Zan::DeviceCommunicator
{
public:
    void queueCmd(Zan::DeviceCommand) override {}
    void cancelCmd(Zan::DeviceCommand) override {}
};

// The roles a table view asks of each cell when it paints it.
constexpr int PaintedRoles[] = {Qt::DisplayRole,         Qt::DecorationRole,    Qt::ToolTipRole,
                                Qt::ForegroundRole,      Qt::BackgroundRole,    Qt::FontRole,
                                Qt::TextAlignmentRole,   Qt::CheckStateRole,    Qt::SizeHintRole,
                                Qel::Cus::ConnectionModel::BusyRole, Qel::Cus::ConnectionModel::CellKindRole};

void BM_ConnectionModelRepaint(benchmark::State &state)
{
    ensureApplication();
    constexpr int NDevices = 8;
    constexpr int NRows = 32;
    SilentLink link;
    std::vector<std::unique_ptr<TestDevice>> amps;
    Qel::DeviceManager devices(repo(), QHostAddress(QStringLiteral("127.0.0.1")));
    for (int n = 0; n < NDevices; ++n) {
        auto device = std::make_unique<TestDevice>(&link);
        device->uid = quint32(100 + n);
        Zan::tDeviceData record{};
        record.typeId = 176;
        device->data = Zan::DeviceData(record);
        device->status = QBitArray(1, true);
        devices.injectDevice(device.get());
        amps.push_back(std::move(device));
    }
    Qel::Cus::DeviceSelectionModel selection(&devices);
    Qel::Cus::Manager manager(&devices, nullptr);
    Zan::CusConCtlDefinition eq;
    eq.type = Zan::CusConCtlType::EqParametric;
    eq.defaultValueEq = Zan::CusConEqValue::buildZeroEq(4);
    for (int row = 0; row < NRows; ++row)
        eq.connections.push_back({quint32(100 + row % NDevices), Zan::TIAddr{"device", "input", row / NDevices}});
    Qel::Cus::ConnectionModel model(eq, &selection, &manager, {});

    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                for (int role : PaintedRoles)
                    benchmark::DoNotOptimize(model.index(row, column).data(role));
    }
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    state.counters["frame_share"] =
        benchmark::Counter(seconds / FrameSeconds, benchmark::Counter::kAvgIterations);
    amps.clear();
}
BENCHMARK(BM_ConnectionModelRepaint)->Unit(benchmark::kMillisecond);

} // namespace
