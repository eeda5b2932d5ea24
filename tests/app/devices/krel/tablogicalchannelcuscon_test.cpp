// The channel tab with a custom controller's EQ on its channel: the controller's bands follow the
// channel's own in the table and cannot be removed from there.

#include "app/devices/krel/actionmanager.h"
#include "app/devices/krel/tablogicalchannel.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/sync/syncmanageramp2.h"
#include "support/cusconamp2rig.h"
#include "zangui/panel/jccusconconnector.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTimer>

using namespace CusConRig;
using Zan::CusConCtlType;

namespace {

// Installs a controller with one EQ band on the tab's channel, then opens the table's menu over
// the column that this band adds.
TEST(TabLogicalChannelCusCon, TheControllersBandsCannotBeRemovedFromTheTable)
{
    CusConAmp2Rig rig;
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(rig.devices.syncerForDevice(rig.amp2.get()));
    ASSERT_NE(manager, nullptr);
    using Cat = Qel::AbstractSyncManager::LinkCategory;
    Qel::SyncInterest interest({Cat::Connection, Cat::ActivePreset}, manager);
    ASSERT_TRUE(waitFor([&] { return manager->currentLinkState() == Qel::AbstractSyncManager::LinkState::InSync; }, 10000))
        << rig.log.text().toStdString();
    Zan::DPreset *preset = manager->preset();
    // The tab and the controller's EQ are both tied to this channel, so the preset must have it.
    ASSERT_TRUE(preset->hasAddress(channel(0)));

    QWidget window;
    Qel::XoverPresetListModel model;
    KrelCon::ActionManager actions(manager, projectTestRepository(), &model, nullptr, &window);
    ZanGui::JcCusConConnector cusCon(&rig.watcher, preset);
    QAction showPhase(QStringLiteral("Show Phase"));
    showPhase.setCheckable(true);
    // Declared after the objects it points to and after its parent window, so it is destroyed
    // before all of them.
    KrelCon::TabLogicalChannel tab(preset, manager, &rig.watcher, &cusCon, projectTestRepository(), &showPhase, &actions,
                                   channel(0), &window);
    tab.resize(1000, 700);
    window.show();
    tab.show();
    auto *view = tab.findChild<QTableView *>(QStringLiteral("eqTableView"));
    ASSERT_NE(view, nullptr);
    // The table has a column per band. Taken before the controller is installed, this count is
    // also the index of the first column the controller will add.
    const int ownBands = view->model()->columnCount();

    auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
    def->addControl(control("Room EQ", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {0}, 1));
    Zan::CusConValues values = def->buildZeroValues();
    // Entry 0 belongs to the single control added above. It holds one band, hence the one extra
    // column awaited below.
    values.ctlValues[0].value = bands({band(3000.0, Zan::EqBell, 2.0, -5.0)});
    ASSERT_TRUE(rig.install(def, values)) << rig.log.text().toStdString();
    // The band reaches the table some time after the install, so the column count is polled.
    ASSERT_TRUE(waitFor([&] { return view->model()->columnCount() == ownBands + 1; }));
    QApplication::processEvents();

    const QRect cell = view->visualRect(view->model()->index(0, ownBands));
    ASSERT_FALSE(cell.isEmpty());
    QStringList texts;
    // Started before the signal is emitted, because the emit is expected to return only when the
    // menu has closed.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            menu->close();
        }
    });
    emit view->customContextMenuRequested(cell.center());
    // The entry is still offered but disabled. Its number counts from 1: with four own bands the
    // controller's column has index 4 and reads "Remove EQ 5".
    EXPECT_EQ(texts, (QStringList{"Add EQ", QStringLiteral("Remove EQ %1 (disabled)").arg(ownBands + 1)}));
}

} // namespace
