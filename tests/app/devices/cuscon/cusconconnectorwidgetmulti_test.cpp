// The connection page of gain, delay and mute controls over the channels of two virtual amplifiers.

#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"
#include "support/deviceids.h"

#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "zan/devices/device.h"

#include "cusconflow.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

namespace {

// Sets up the page with an unconnected gain control and waits until channels are listed. Members
// are destroyed in reverse order, so the page goes before the model and selection it works on, and
// the model before the selection.
class CusConConnectorTest : public CusConFlowTest
{
protected:
    void SetUp() override
    {
        CusConFlowTest::SetUp();
        // The two pointers are of more specific types, so the list names the base type. The
        // interests in each active preset are held for the whole test.
        for (Zan::Device *device : std::initializer_list<Zan::Device *>{ampA, ampB})
            interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::ActivePreset},
                                   deviceManager().syncerForDevice(device));
        selection = std::make_unique<Qel::Cus::DeviceSelectionModel>(&deviceManager());
        page.init(selection.get());
        model = std::make_unique<Qel::Cus::ConnectionModel>(control("G", Zan::CusConCtlType::Gain, {}), selection.get(),
                                                            manager.get(), QByteArray("new"));
        page.setModel(model.get());
        // The channel list fills while events run, so the wait allows up to 10 s. A failure here
        // is fatal and keeps the test body from running.
        ASSERT_TRUE(waitFor([&] { return page.proxy()->sourceModel()->rowCount() >= 2; }, 10000));
        QTest::qWait(50);
    }

    std::vector<Qel::SyncInterest> interests;
    std::unique_ptr<Qel::Cus::DeviceSelectionModel> selection;
    std::unique_ptr<Qel::Cus::ConnectionModel> model;
    CusConConnectorWidgetMulti page;
};

// A connection that counts towards the limit but takes no channel out of the page's list. The
// index makes each one different.
Zan::CusConConnection elsewhere(int i)
{
    return {0x7000_uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i}};
}

} // namespace

// "Add All" depends on the sum of listed and connected channels: up to 32 it is on, above that it
// is off, and with nothing listed it is off as well.
TEST_F(CusConConnectorTest, AddAllOnlyWhileEverythingFitsIntoThirtyTwo)
{
    page.showInactiveBox()->setChecked(true);
    const int available = page.proxy()->rowCount();
    // Fewer than 32 listed channels leave at least two connections for the filler list, so one can
    // be dropped later and some still remain.
    ASSERT_LT(available, 32);
    EXPECT_TRUE(page.addAllButton()->isEnabled());
    EXPECT_FALSE(page.removeAllButton()->isEnabled());
    EXPECT_TRUE(page.channelsTable()->isColumnHidden(Qel::Cus::ConnectionModel::ColFreeEqs));

    // Connections elsewhere until available + connected is 33: "Add All" is off, a single add still works.
    QList<Zan::CusConConnection> others;
    // With 20 channels listed, for example, this makes 13 connections, and 20 + 13 is 33.
    for (int i = 0; i < 33 - available; ++i)
        others.append(elsewhere(i));
    model->addConnections(others);
    EXPECT_FALSE(page.addAllButton()->isEnabled());
    EXPECT_TRUE(page.removeAllButton()->isEnabled());
    // Copied before the add, because adding the channel takes it out of the list.
    const auto first = page.proxy()->allConnections().front();
    page.addConnectionForChannel(first.deviceUniqueId == ampA->uniqueId() ? static_cast<Zan::Device *>(ampA) : ampB,
                                 first.address);
    EXPECT_TRUE(model->hasConnection(first));
    EXPECT_EQ(page.proxy()->rowCount(), available - 1) << "the added channel leaves the list";
    // The add moves one channel from listed to connected, in the example 19 + 14, so the sum does
    // not change.
    EXPECT_FALSE(page.addAllButton()->isEnabled()) << "still 33 in all";

    page.removeAllButton()->click();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(page.proxy()->rowCount(), available);
    EXPECT_FALSE(page.removeAllButton()->isEnabled());
    // One filler less brings the sum to exactly 32, the largest that still allows "Add All".
    others.removeLast();
    model->addConnections(others);
    EXPECT_TRUE(page.addAllButton()->isEnabled()) << "32 in all";
    model->removeAll();

    page.addAllButton()->click();
    EXPECT_EQ(model->rowCount(), available);
    EXPECT_EQ(page.proxy()->rowCount(), 0);
    // The sum would still fit, but no channel is left to add.
    EXPECT_FALSE(page.addAllButton()->isEnabled());
}

TEST_F(CusConConnectorTest, OrderFilterAndReappearingChannels)
{
    page.showInactiveBox()->setChecked(true);
    const QList<Zan::CusConConnection> all = page.proxy()->allConnections();
    // Neighbours must ascend strictly, by device name and then by address within a name, so a
    // channel listed twice would fail too.
    for (int i = 1; i < all.size(); ++i) {
        const QString before = selection->deviceForUniqueId(all[i - 1].deviceUniqueId)->name();
        const QString after = selection->deviceForUniqueId(all[i].deviceUniqueId)->name();
        EXPECT_TRUE(before < after || (before == after && all[i - 1].address < all[i].address)) << i;
    }
    const int withInactive = page.proxy()->rowCount();
    page.showInactiveBox()->setChecked(false);
    const int shown = page.proxy()->rowCount();
    EXPECT_LE(shown, withInactive);
    int active = 0;
    // Counts the active channels in the unfiltered source model, as a figure that does not depend
    // on the filter. Each true adds 1.
    for (int row = 0; row < page.proxy()->sourceModel()->rowCount(); ++row)
        active += qobject_cast<Qel::Cus::ChannelOverview *>(page.proxy()->sourceModel())->isActiveChannel(row);
    EXPECT_EQ(shown, active) << "only the channels active in their device's preset";
    page.showInactiveBox()->setChecked(true);

    // Inactive channels are shown at this point, so the connected channel is surely among the
    // listed ones and the count drops by exactly one.
    model->addConnection(all.front());
    EXPECT_EQ(page.proxy()->rowCount(), withInactive - 1);
    EXPECT_FALSE(page.proxy()->allConnections().contains(all.front()));
    model->removeAll();
    EXPECT_EQ(page.proxy()->rowCount(), withInactive);
    page.showInactiveBox()->setChecked(false);
    // Connecting and disconnecting must leave the filter on active channels as it was.
    EXPECT_EQ(page.proxy()->rowCount(), shown);

    // Without a control nothing is listed and both buttons are off.
    page.setModel(nullptr);
    EXPECT_EQ(page.proxy()->rowCount(), 0);
    EXPECT_FALSE(page.addAllButton()->isEnabled());
    EXPECT_FALSE(page.removeAllButton()->isEnabled());
}

TEST_F(CusConConnectorTest, AddressCellsOpenNoMenu)
{
    page.showInactiveBox()->setChecked(true);
    // Gives the table its one row, whose address cell is looked up below.
    model->addConnection(page.proxy()->allConnections().front());
    page.resize(600, 300);
    // The page has to be shown at a real size for the cell rectangle and viewport height to mean
    // anything.
    page.show();
    QSignalSpy asked(&page, &CusConConnectorWidgetMulti::replaceDeviceRequested);
    const QRect address = page.connsTable()->visualRect(model->index(0, Qel::Cus::ConnectionModel::ColAddress));
    page.onTableContextMenuRequested(address.center());
    // The second position is near the bottom edge, away from the single row at the top. Neither
    // position may lead to a replace request.
    page.onTableContextMenuRequested(QPoint(2, page.connsTable()->viewport()->height() - 2));
    EXPECT_TRUE(asked.isEmpty());
}
