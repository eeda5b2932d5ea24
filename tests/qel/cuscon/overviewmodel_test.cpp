/*
 * Checks the table model that shows one row per controller found by the manager. Three fake
 * devices carry the same controller; as they come, go offline, disagree about the definition or
 * lose the controller, the status text, its colour, the enabled cells and the actions of the row
 * have to follow. The tests change the fakes and read the result through the ordinary model
 * interface, while a model tester watches the model for breaches of the Qt item model rules.
 */
#include "qel/cuscon/overviewmodel.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "support/deviceids.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/fakecusconpeer.h"

#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;

namespace {

// Connects a single gain to output 0 of each device id given. With 7, 9 and 11 these are the three
// fakes of the fixture.
Zan::CusConDefinition controller(const char *name, std::vector<quint32> devices)
{
    Zan::CusConDefinition def(QString::fromLatin1(name), Qt::red);
    Zan::CusConCtlDefinition gain;
    gain.name = "Main";
    gain.type = Zan::CusConCtlType::Gain;
    for (quint32 uid : devices)
        gain.connections.push_back({Zan::DeviceUniqueId(uid), Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}});
    def.addControl(gain);
    return def;
}

class OverviewModelTest : public ::testing::Test
{
protected:
    // All three devices start with the same definition. It becomes visible to the manager once a
    // test injects them.
    void SetUp() override
    {
        for (FakeCusConDevice *d : {&a, &b, &c})
            install(*d, stage);
    }
    // The waits check rowCount() before they call this, so that they compare the text of a row
    // that exists.
    QString status(int row) const { return model.data(model.index(row, OverviewModel::ColStatus)).toString(); }
    // An invalid variant means that the row has no colour of its own, as in the ready state.
    QVariant colour(int row) const { return model.data(model.index(row, OverviewModel::ColStatus), Qt::ForegroundRole); }
    bool enabled(int row, int column) const { return model.flags(model.index(row, column)) & Qt::ItemIsEnabled; }

    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Manager manager{&devices, nullptr};
    OverviewModel model{&manager};
    // Checks the model whenever it changes and aborts the run on a breach. It points to the model,
    // as the model does to the manager, so the order of these members matters.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Zan::CusConDefinition stage = controller("Stage", {7, 9, 11});
    FakeCusConDevice a{7_uid};
    FakeCusConDevice b{9_uid};
    FakeCusConDevice c{11_uid};
    LogCapture log;
};

TEST_F(OverviewModelTest, RowFollowsTheControllerStates)
{
    for (FakeCusConDevice *d : {&a, &b, &c})
        devices.injectDevice(d);
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1 && status(0) == QStringLiteral("Ready (3 Device(s))"); }))
        << status(0).toStdString();
    DeviceSyncer *syncer = manager.cusConById(stage.id());
    EXPECT_EQ(model.data(model.index(0, OverviewModel::ColName)).toString(), QStringLiteral("Stage"));
    EXPECT_FALSE(colour(0).isValid());
    EXPECT_TRUE(enabled(0, OverviewModel::ColController));
    EXPECT_TRUE(model.actionForCusCon(syncer, OverviewModel::ActCloneForEditing)->isEnabled());
    EXPECT_EQ(model.data(model.index(0, OverviewModel::ColMenu), OverviewModel::KindRole).toString(), QStringLiteral("menu"));
    const auto menu = model.data(model.index(0, OverviewModel::ColMenu), OverviewModel::ActionsRole).value<QList<QAction *>>();
    // Four actions and a separator. The separator at index 3 sets the erase action apart as the
    // last entry.
    ASSERT_EQ(menu.size(), 5);
    EXPECT_TRUE(menu[3]->isSeparator());
    EXPECT_EQ(menu[4], model.actionForCusCon(syncer, OverviewModel::ActErase));
    EXPECT_TRUE(model.flags(model.index(0, OverviewModel::ColStatus)) & Qt::ItemIsEditable);

    // The status is compared without a wait, so the model has to update while setOnline() runs.
    // With one of three devices gone the controller can still be opened, and the colour is the
    // milder warning.
    c.setOnline(false);
    EXPECT_EQ(status(0), QStringLiteral("2 of 3 Device(s) Ready"));
    EXPECT_EQ(colour(0).value<QColor>(), Qel::styleHooks().semiAlertFontColour());
    EXPECT_TRUE(enabled(0, OverviewModel::ColController));

    a.setOnline(false);
    b.setOnline(false);
    // With no device left the row turns weak in colour and its controller cell is disabled. The
    // name cell stays enabled, and cloning remains possible, unlike with an inconsistent
    // definition.
    EXPECT_EQ(status(0), QStringLiteral("Offline"));
    EXPECT_EQ(colour(0).value<QColor>(), Qel::styleHooks().tableFontColourWeak());
    EXPECT_FALSE(enabled(0, OverviewModel::ColController));
    EXPECT_TRUE(enabled(0, OverviewModel::ColName));
    EXPECT_TRUE(model.actionForCusCon(syncer, OverviewModel::ActCloneForEditing)->isEnabled());

    // Clicking the show button asks for the window.
    QList<QPair<const OverviewModel::Entry *, bool>> toggles;
    QObject::connect(&model, &OverviewModel::toggleControllerRequested,
                     [&](const OverviewModel::Entry *entry, bool shown) { toggles.append({entry, shown}); });
    // The model does not open a window itself: triggering the action emits a request with the
    // row's entry and the wanted state, here true for shown.
    model.actionForCusCon(syncer, OverviewModel::ActToggleController)->trigger();
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0].first, model.entryForRow(0));
    EXPECT_TRUE(toggles[0].second);

    // Erased: the row goes.
    a.setOnline(true);
    // All devices are back online before the erase, so the controller can be removed from each of
    // them.
    b.setOnline(true);
    c.setOnline(true);
    syncer->triggerErase();
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 0; })) << log.text().toStdString();
    // The pointer serves as a lookup key here. Without a row there is no action, and the model
    // answers with null.
    EXPECT_EQ(model.actionForCusCon(syncer, OverviewModel::ActErase), nullptr);
}

TEST_F(OverviewModelTest, InconsistentControllerCannotBeShownOrCloned)
{
    // The copy keeps the id, so the changed control name makes it a second version of the same
    // controller and not another row.
    Zan::CusConDefinition other = stage;
    other.controls[0].name = "Other";
    // Replaces the definition from SetUp on the second device and therefore comes before the
    // injection. The third device is not injected in this test.
    install(b, other);
    devices.injectDevice(&a);
    devices.injectDevice(&b);
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1 && status(0) == QStringLiteral("Definition Inconsistent"); }));
    DeviceSyncer *syncer = manager.cusConById(stage.id());
    // The full alert colour, in contrast to the milder one for a partly offline controller.
    EXPECT_EQ(colour(0).value<QColor>(), Qel::styleHooks().alertFontColour());
    EXPECT_FALSE(enabled(0, OverviewModel::ColController));
    // Two devices give different definitions, so none can serve as the source of a clone.
    EXPECT_FALSE(model.actionForCusCon(syncer, OverviewModel::ActCloneForEditing)->isEnabled());
}

TEST_F(OverviewModelTest, HeaderTexts)
{
    const char *names[] = {"Name", "Status", "Controller", "Menu"};
    // The texts are listed in column order, so this also fixes the order of the four columns.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(model.headerData(col, Qt::Horizontal).toString(), QString::fromLatin1(names[col]));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    // The name column takes its size from the style hooks, for a text of 32 characters.
    EXPECT_EQ(model.headerData(OverviewModel::ColName, Qt::Horizontal, Qt::SizeHintRole).toSize(),
              Qel::styleHooks().tableCellSizeForTextOfLength(32));
}

} // namespace
