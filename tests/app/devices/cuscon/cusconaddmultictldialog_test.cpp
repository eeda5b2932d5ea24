// The multi-control wizard over two virtual amplifiers.

#include "app/devices/cuscon/cusconaddmultictldialog.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "zan/devices/device.h"

#include "cusconflow.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

namespace {

// Replaces the selection: the old one is cleared, then the rows are added in the order given. An
// empty list just deselects everything.
void select(QListView *view, const QList<int> &rows)
{
    view->selectionModel()->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
}

} // namespace

TEST_F(CusConFlowTest, MultiControlWizardGivesEveryChannelOnEveryDevice)
{
    Qel::Cus::DeviceSelectionModel selection(&deviceManager());
    CusConAddMultiCtlDialog dialog(&selection, Zan::CusConCtlType::Gain);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Multi-Control Wizard"));
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    // Fatal, because rows 0 and 1 are both selected further down.
    ASSERT_EQ(dialog.devicesView()->model()->rowCount(), 2);
    EXPECT_EQ(dialog.channelsView()->model()->rowCount(), 0) << "no device, no channel";

    // Both devices: only the channels both support.
    select(dialog.devicesView(), {1, 0});
    // The list holds channels that both devices support, so it cannot be longer than the shorter
    // of the two single lists. At least two are needed for the pairing below.
    const int common = dialog.channelsView()->model()->rowCount();
    const int onA = Qel::Cus::channelsSupportedByDevice(ampA, Zan::CusConCtlType::Gain).size();
    const int onB = Qel::Cus::channelsSupportedByDevice(ampB, Zan::CusConCtlType::Gain).size();
    EXPECT_LE(common, std::min(onA, onB));
    ASSERT_GE(common, 2);

    // Rows are picked in reverse here and for the devices, so the checks show that results follow
    // row order and not the order of selection.
    select(dialog.channelsView(), {1, 0});
    EXPECT_TRUE(ok->isEnabled());
    const QVector<Zan::Device *> devices = dialog.selectedDevices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_LE(devices[0]->name(), devices[1]->name()) << "in row order, by name";
    const std::vector<Zan::CusConConnection> connections = dialog.buildConnections();
    // Two devices times two channels make four connections. Devices form the outer loop: first
    // device with channels 0 and 1, then second device with channels 0 and 1.
    ASSERT_EQ(connections.size(), 4u);
    const QVector<Zan::TIAddr> channels = dialog.selectedChannels();
    EXPECT_EQ(connections[0].deviceUniqueId, devices[0]->uniqueId());
    EXPECT_EQ(connections[1].deviceUniqueId, devices[0]->uniqueId());
    EXPECT_EQ(connections[2].deviceUniqueId, devices[1]->uniqueId());
    EXPECT_EQ(connections[0].address, channels[0]);
    EXPECT_EQ(connections[1].address, channels[1]);

    // Both devices stay selected, but without a channel there is nothing to connect, so OK goes
    // off again.
    select(dialog.channelsView(), {});
    EXPECT_FALSE(ok->isEnabled());
}
