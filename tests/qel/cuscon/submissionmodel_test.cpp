#include "qel/cuscon/submissionmodel.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "support/deviceids.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/fakecusconpeer.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::BasicHeader;

namespace {

class UidTypeExpert : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const override
    {
        return QStringLiteral("Model %1%2").arg(device->uniqueId().value()).arg(fullIdIfUnknown ? "+" : "");
    }
};

std::shared_ptr<const Zan::CusConDefinition> controller(const char *name, std::vector<quint32> devices)
{
    auto def = std::make_shared<Zan::CusConDefinition>(QString::fromLatin1(name), Qt::red);
    Zan::CusConCtlDefinition gain;
    gain.name = "Main";
    gain.type = Zan::CusConCtlType::Gain;
    for (quint32 uid : devices)
        gain.connections.push_back({Zan::DeviceUniqueId(uid), Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}});
    def->addControl(gain);
    return def;
}

// The end signals of the model, in the order they came.
struct EndSignals
{
    explicit EndSignals(SubmissionModel *model)
    {
        const std::pair<void (SubmissionModel::*)(), const char *> all[] = {
            {&SubmissionModel::submissionFinished, "submissionFinished"},
            {&SubmissionModel::submissionFailed, "submissionFailed"},
            {&SubmissionModel::submissionFailedPartially, "submissionFailedPartially"},
            {&SubmissionModel::removeOldVersionFinished, "removeOldVersionFinished"},
            {&SubmissionModel::removeOldVersionFailed, "removeOldVersionFailed"},
            {&SubmissionModel::valueSubmissionFinished, "valueSubmissionFinished"},
            {&SubmissionModel::valueSubmissionFailed, "valueSubmissionFailed"},
        };
        for (const auto &[signal, name] : all)
            QObject::connect(model, signal, model, [this, name = name] { names << QString::fromLatin1(name); });
    }
    QStringList names;
};

class SubmissionModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.setRescanIntervalMs(20);
        manager.setSyncerBatchIntervalMs(20);
        for (FakeCusConDevice *d : {&a, &b, &c})
            devices.injectDevice(d);
    }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }
    QString state(int row) const { return cell(row, SubmissionModel::ColState); }
    static int definitionWrites(const FakeCusConDevice &d)
    {
        return int(std::count_if(d.peer.received.begin(), d.peer.received.end(), [](const Zan::DeviceCommand &cmd) {
            return cmd.header->msgType() == Definition && !cmd.payload.isEmpty();
        }));
    }
    bool waitForEnd(int n = 1) { return waitFor([&] { return ends.names.size() >= n; }); }
    static constexpr int Definition = BasicHeader::MsgCusConDefinition;

    LogCapture log;
    FakeCusConDevice a{7_uid};
    FakeCusConDevice b{9_uid};
    FakeCusConDevice c{11_uid};
    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Manager manager{&devices, nullptr};
    SubmissionModel model{&manager, std::make_shared<UidTypeExpert>()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    EndSignals ends{&model};
    std::shared_ptr<const Zan::CusConDefinition> stage = controller("Stage", {7, 9, 11});
};

} // namespace

TEST_F(SubmissionModelTest, PartialFailureIsRetriedOnTheFailedDevicesOnly)
{
    b.peer.silentAnswers[Definition] = 1;
    model.submitToDevices({&a, &b, &c}, stage);
    EXPECT_EQ(model.phase(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(state(0), QStringLiteral("In Progress"));
    EXPECT_EQ(model.data(model.index(0, SubmissionModel::ColState), Qt::ForegroundRole).value<QColor>(),
              Qel::styleHooks().semiAlertFontColour());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends.names, QStringList{QStringLiteral("submissionFailedPartially")});
    EXPECT_EQ(model.phase(), 0);
    EXPECT_EQ(state(0), QStringLiteral("Installed"));
    EXPECT_EQ(state(1), QStringLiteral("Timeout"));
    EXPECT_EQ(state(2), QStringLiteral("Installed"));
    EXPECT_EQ(model.data(model.index(1, SubmissionModel::ColState), Qt::ForegroundRole).value<QColor>(),
              Qel::styleHooks().alertFontColour());
    EXPECT_FALSE(model.data(model.index(0, SubmissionModel::ColState), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.nDevicesSuccess(), 2);
    EXPECT_EQ(model.nInstalled(), 3);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Installing CusCon on", "failed:"}));
    ASSERT_TRUE(a.peer.controllers.contains(stage->id()));
    EXPECT_EQ(a.peer.controllers.value(stage->id()).share, stage->dataForDevice(Zan::DeviceUniqueId(7), *a.binaryConverter()));

    model.tryFinishSubmit();
    EXPECT_EQ(state(1), QStringLiteral("In Progress"));
    EXPECT_EQ(model.deviceState(&b), SubmissionModel::DevInProgress);
    ASSERT_TRUE(waitForEnd(2));
    EXPECT_EQ(ends.names.last(), QStringLiteral("submissionFinished"));
    EXPECT_EQ(definitionWrites(a), 1);
    EXPECT_EQ(definitionWrites(b), 2);
    EXPECT_EQ(definitionWrites(c), 1);
    EXPECT_EQ(model.nDevicesSuccess(), 3);
    // The manager reads the lists again after each phase and so learns of the new controller.
    ASSERT_TRUE(waitFor([&] { return manager.cusConById(stage->id()) != nullptr; })) << log.text().toStdString();
}

TEST_F(SubmissionModelTest, FailureTextsPerReason)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeCusConPeer &)> script;
        const char *text;
    };
    const Case cases[] = {
        {"busy", [](FakeCusConPeer &p) { p.busyAnswers[Definition] = 1; }, "Rejected (   3)"},
        {"unknown resource",
         [](FakeCusConPeer &p) {
             p.busyAnswers[Definition] = 1;
             p.rejectionCode = Zan::DeviceError::UnknownResource;
         },
         "Rejected (   2)"},
        {"time-out", [](FakeCusConPeer &p) { p.silentAnswers[Definition] = 1; }, "Timeout"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ends.names.clear();
        for (FakeCusConDevice *d : {&a, &b}) {
            d->peer.rejectionCode = Zan::DeviceError::Busy;
            k.script(d->peer);
        }
        model.submitToDevices({&a, &b}, stage);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(ends.names, QStringList{QStringLiteral("submissionFailed")});
        EXPECT_EQ(state(0), QString::fromLatin1(k.text));
        EXPECT_EQ(model.nDevicesSuccess(), 0);
    }
    EXPECT_TRUE(log.has(QtWarningMsg, {"Installing CusCon on", "(BUSY)"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"(UNKNOWN_RESOURCE)"}));
}

TEST_F(SubmissionModelTest, ReplacingAnOldVersionThenSendingValues)
{
    // The old version lives on a and c; the new one goes to a and b.
    const auto old = controller("Old", {7, 11});
    install(a, *old);
    install(c, *old);
    manager.forceFullRescan();
    ASSERT_TRUE(waitFor([&] {
        DeviceSyncer *s = manager.cusConById(old->id());
        return s && s->devices().size() == 2 && !s->isBusy();
    })) << log.text().toStdString();
    DeviceSyncer *oldSyncer = manager.cusConById(old->id());

    const auto fresh = controller("Stage", {7, 9});
    model.submitToDevices({&a, &b}, fresh);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(ends.names.last(), QStringLiteral("submissionFinished"));

    model.removeOldVersion(oldSyncer);
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_TRUE(waitForEnd(2));
    EXPECT_EQ(ends.names.last(), QStringLiteral("removeOldVersionFinished"));
    const int rowA = 0;
    const int rowC = 2;
    EXPECT_EQ(model.devices()[std::size_t(rowC)], &c);
    EXPECT_EQ(state(rowA), QStringLiteral("Replaced"));
    EXPECT_EQ(state(1), QStringLiteral("Installed"));
    EXPECT_EQ(state(rowC), QStringLiteral("Removed"));
    EXPECT_EQ(model.nReplaced(), 1);
    EXPECT_EQ(model.nInstalled(), 1);
    EXPECT_EQ(model.nRemoved(), 1);
    EXPECT_FALSE(c.peer.controllers.contains(old->id()));

    // Values only to the devices that received the definition.
    Zan::CusConValues values = fresh->buildZeroValues();
    values.ctlValues[0].value = QVariant::fromValue(QPair<bool, double>(false, -6.0));
    model.submitValues(values);
    EXPECT_EQ(model.phase(), 3);
    ASSERT_TRUE(waitForEnd(3));
    EXPECT_EQ(ends.names.last(), QStringLiteral("valueSubmissionFinished"));
    for (FakeCusConDevice *d : {&a, &b})
        EXPECT_EQ(d->peer.valuesOf(fresh->id()).ctlValues.value(0), values.ctlValues[0]);
    EXPECT_FALSE(c.peer.controllers.contains(fresh->id()));
}

TEST_F(SubmissionModelTest, RemovalThatCannotStartEndsAtOnce)
{
    model.submitToDevices({&a}, stage);
    ASSERT_TRUE(waitForEnd());

    // No syncer: failed, rows and states untouched.
    model.removeOldVersion(nullptr);
    EXPECT_EQ(ends.names.last(), QStringLiteral("removeOldVersionFailed"));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(state(0), QStringLiteral("Installed"));

    // Every device of the old version offline: "Not Reached", failed at once.
    const auto old = controller("Old", {9, 11});
    install(b, *old);
    install(c, *old);
    manager.forceFullRescan();
    ASSERT_TRUE(waitFor([&] {
        DeviceSyncer *s = manager.cusConById(old->id());
        return s && s->devices().size() == 2 && !s->isBusy();
    }));
    b.setOnline(false);
    c.setOnline(false);
    const int before = ends.names.size();
    model.removeOldVersion(manager.cusConById(old->id()));
    ASSERT_EQ(ends.names.size(), before + 1);
    EXPECT_EQ(ends.names.last(), QStringLiteral("removeOldVersionFailed"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(state(1), QStringLiteral("Not Reached"));
    EXPECT_EQ(state(2), QStringLiteral("Not Reached"));
    EXPECT_EQ(cell(1, SubmissionModel::ColConnection), QStringLiteral("Offline"));
    EXPECT_EQ(model.data(model.index(1, SubmissionModel::ColDevice), Qt::ForegroundRole).value<QColor>(),
              Qel::styleHooks().tableFontColourWeak());
    EXPECT_FALSE(model.areAllDevicesOnline());
}

TEST_F(SubmissionModelTest, EmptyRunsAndTidyUp)
{
    model.submitToDevices({}, stage);
    QTest::qWait(20);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(ends.names.isEmpty());
    EXPECT_TRUE(model.areAllDevicesOnline());

    // Before the manager has seen the controller, tidying up does nothing.
    model.tryTriggerTidyUp();
    EXPECT_EQ(a.peer.count(BasicHeader::MsgEraseCusCon), 0);
    b.peer.silentAnswers[Definition] = 1;
    model.submitToDevices({&a, &b}, stage);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends.names.last(), QStringLiteral("submissionFailedPartially"));
    ASSERT_TRUE(waitFor([&] { return manager.cusConById(stage->id()) != nullptr; })) << log.text().toStdString();
    ASSERT_TRUE(waitFor([&] { return !manager.cusConById(stage->id())->isBusy(); }));
    model.tryTriggerTidyUp();
    ASSERT_TRUE(waitFor([&] { return !a.peer.controllers.contains(stage->id()); })) << log.text().toStdString();

    // Values when no row received the definition: nothing sent, the phase ends at once.
    const int before = ends.names.size();
    model.submitToDevices({}, stage);
    model.submitValues(stage->buildZeroValues());
    ASSERT_EQ(ends.names.size(), before + 1);
    EXPECT_EQ(ends.names.last(), QStringLiteral("valueSubmissionFinished"));
}

TEST_F(SubmissionModelTest, RequestsOfAnEarlierRunAreIgnored)
{
    // The first run's request is refused, the second run's accepted; both answers come after the second
    // run began. The refusal must not end the second run nor mark its device.
    a.peer.busyAnswers[Definition] = 1;
    model.submitToDevices({&a}, stage);
    model.submitToDevices({&a}, stage);
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(20);
    EXPECT_EQ(ends.names, QStringList{QStringLiteral("submissionFinished")});
    EXPECT_EQ(state(0), QStringLiteral("Installed"));
    EXPECT_FALSE(log.has(QtWarningMsg, {"Installing CusCon on"}));
}

TEST_F(SubmissionModelTest, TableTextsAndOnlineChanges)
{
    model.submitToDevices({&a, &b}, stage);
    EXPECT_EQ(model.headerData(SubmissionModel::ColState, Qt::Horizontal).toString(), QStringLiteral("State"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).isValid());
    EXPECT_EQ(cell(0, SubmissionModel::ColDevice), QStringLiteral("Amp7"));
    EXPECT_EQ(cell(0, SubmissionModel::ColType), QStringLiteral("Model 7+"));
    EXPECT_EQ(cell(0, SubmissionModel::ColConnection), QStringLiteral("Virtual"));
    EXPECT_EQ(model.data(model.index(0, SubmissionModel::ColDevice), Qt::SizeHintRole).toSize(),
              Qel::styleHooks().tableCellSizeForTextOfLength(32));

    QSignalSpy online(&model, &SubmissionModel::deviceOnlineStateChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    b.setOnline(false);
    ASSERT_EQ(online.count(), 1);
    EXPECT_EQ(changed.last().at(0).toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model.index(1, 3));
    c.setOnline(false); // not listed
    EXPECT_EQ(online.count(), 1);
    ASSERT_TRUE(waitForEnd());
}

TEST(SubmissionModelDevices, DestroyedDeviceLeavesTheTable)
{
    LogCapture log;
    FakeCusConDevice a{7_uid};
    auto b = std::make_unique<FakeCusConDevice>(9_uid);
    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Manager manager{&devices, nullptr};
    SubmissionModel model{&manager, std::make_shared<UidTypeExpert>()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy finished(&model, &SubmissionModel::submissionFinished);
    QSignalSpy lists(&manager, &Manager::receivedListFromDevice);
    model.submitToDevices({&a, b.get()}, controller("Stage", {7, 9}));
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1 && lists.count() == 2; }));
    b.reset();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Amp7"));
    EXPECT_EQ(model.nInstalled(), 1);
}
