// A channel strip assembled as the logical-channel controller window assembles it: gain slider, mute,
// delay editors, the EQ plot over its table, the source toggle, the controller connector and the glass
// overlay, over the virtual amplifier behind a device manager, driven with mouse and controller changes.

#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/eq/toggleeqsrcplotcontrol.h"
#include "zangui/models/amp2eqtablemodel.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/panel/jcglassoverlay.h"
#include "zangui/panel/jchelper.h"
#include "zangui/widgets/fancyslider.h"

#include "qel/sync/syncmanagerbase.h"
#include "zan/preset/dpreset.h"

#include "support/cusconamp2rig.h"
#include "support/markericons.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

using namespace ZanGui;
using namespace CusConRig;
using Zan::CusConCtlType;
using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;

namespace {

// The strip of channel 0 over the sync manager's copy of the device's active preset.
struct Strip
{
    Strip(CusConAmp2Rig &rig, Zan::DPreset *preset)
        : model(&rig.watcher, projectTestRepository()), connector(&rig.watcher, preset)
    {
        auto *layout = new QHBoxLayout(&window);
        auto *controls = new QVBoxLayout;
        slider = new FancySlider;
        // Positions are tenths of a decibel, so this fader runs from -80 to +12 dB.
        slider->setRange(-800, 120);
        mute = new QPushButton(QStringLiteral("Mute"));
        delay = new DelayEditor;
        delay192 = new Delay192Editor;
        // The list needs its element type spelled out, because the four pointers have different
        // classes and a bare braced list would not deduce a common one.
        for (QWidget *w : std::initializer_list<QWidget *>{slider, mute, delay, delay192})
            controls->addWidget(w);
        layout->addLayout(controls);
        auto *eq = new QVBoxLayout;
        plot = new JcEqGui;
        plot->setMinimumSize(480, 260);
        toggle = new ToggleEqSrcPlotControl(plot);
        // The toggle's mode counts one lower than the plot's DisplayMode, hence the added one
        // before the cast. The plot is also the context object, so the lambda is no longer called
        // once the plot is destroyed.
        QObject::connect(toggle, &ToggleEqSrcPlotControl::modeChanged, plot,
                         [this](Jc::EqMode mode) { plot->setDisplayMode(JcEqGui::DisplayMode(mode + 1)); });
        view = new QTableView;
        eq->addWidget(plot);
        eq->addWidget(view);
        layout->addLayout(eq);

        model.setAddress(preset, channel(0));
        JcHelper::setEqTableJovControllerLayout(view);
        JcHelper::prepareEqGui(plot, view, &model);
        plot->setCusConWatcher(&rig.watcher);
        connector.addGainSlider(slider, channel(0));
        connector.addMuteWidget(mute, channel(0));
        connector.addDelayEditor(delay, channel(0));
        connector.addDelay192Editor(delay192, channel(0));
        window.resize(900, 520);
    }

    // Members are destroyed in reverse order: the window goes first and takes the widgets in its
    // layouts with it, while the model and the connector they are joined to still exist. Moving
    // the window above these two would turn that round.
    Amp2EqTableModel model;
    JcCusConConnector connector;
    QWidget window;
    FancySlider *slider;
    QPushButton *mute;
    DelayEditor *delay;
    Delay192Editor *delay192;
    JcEqGui *plot;
    ToggleEqSrcPlotControl *toggle;
    QTableView *view;
};

// Brings the rig to the point where the preset can be edited. The rig is the first member and
// therefore dies last, after the interest that refers to a manager found through it.
class ChannelStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureMarkerIcons();
        manager = dynamic_cast<Qel::SyncManagerBase *>(rig.devices.syncerForDevice(rig.amp2.get()));
        ASSERT_NE(manager, nullptr);
        // Kept in a member so that the interest lasts for the whole test and does not end with
        // SetUp.
        interest = Qel::SyncInterest({Cat::Connection, Cat::ActivePreset}, manager);
        ASSERT_TRUE(waitFor([&] { return manager->currentLinkState() == State::InSync; }, 10000)) << rig.log.text().toStdString();
        // Fetched after the wait for InSync, and borrowed: the fixture never deletes it.
        preset = manager->preset();
        ASSERT_NE(preset, nullptr);
        ASSERT_TRUE(preset->hasAddress(channel(0)));
    }
    // Takes a new clone of the live preset on each call, so a wait that polls this sees values as
    // they arrive on the device.
    double devicesValue(const Zan::TIAddr &address) const
    {
        return rig.amp2->getLivePresetClone()->readValue(address).toDouble();
    }

    CusConAmp2Rig rig;
    Qel::SyncManagerBase *manager = nullptr;
    Qel::SyncInterest interest;
    Zan::DPreset *preset = nullptr;
};

TEST_F(ChannelStripTest, DrivenLikeTheControllerWindow)
{
    Strip strip(rig, preset);
    JcGlassOverlay overlay(rig.amp2.get(), manager, &strip.window);
    strip.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.window));
    // SetUp has waited for the link to be in sync, so there is nothing to cover yet.
    EXPECT_FALSE(overlay.isActive());
    // No controller is installed at this point, and without a controller gain the slider has no
    // marker.
    EXPECT_FALSE(strip.slider->markerValue().has_value());

    // A band of the channel, dragged by its marker: the model and then the device follow.
    const int row = strip.model.addElement();
    // The channel starts without bands, so the new one is band 0; the addresses and indexes below
    // rely on that.
    ASSERT_EQ(row, 0);
    strip.model.setData(strip.model.index(0, EqTableModel::TypeColumn), int(Zan::EqBell));
    strip.model.setData(strip.model.index(0, EqTableModel::FrequencyColumn), 1000.0);
    strip.model.setData(strip.model.index(0, EqTableModel::GainColumn), 6.0);
    QApplication::processEvents();
    EqMarker *marker = strip.plot->markers()[0];
    ASSERT_TRUE(marker->isVisibleTo(strip.plot));
    // The marker's centre in canvas coordinates. The target lies 80 pixels to the right and 30
    // down, which means a higher frequency and a lower gain than the 1000 Hz and 6 dB set above.
    const QPoint from = marker->pos() + marker->relativeCentre();
    const QPoint to = from + QPoint(80, 30);
    // Takes canvas positions and maps them at each call, because the marker moves along during the
    // drag and a position fixed in its own coordinates would drift. On release no button counts as
    // held any more, as in Qt's own events.
    const auto mouse = [&](QEvent::Type type, const QPoint &onCanvas) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, marker->mapFrom(strip.plot->canvas(), onCanvas), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(marker, &event);
    };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(marker, &enter);
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, (from + to) / 2);
    const double midway = strip.model.data(strip.model.index(0, EqTableModel::FrequencyColumn),
                                           AbstractTreeTableModel::RawValueRole).toDouble();
    EXPECT_GT(midway, 1000.0) << "the plot writes while dragging";
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
    const Zan::TIAddr frequency{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 0, Zan::FrequencyTag};
    const Zan::TIAddr gainAt{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 0, Zan::GainTag};
    const double hz = preset->readValue(frequency).toDouble();
    const double dB = preset->readValue(gainAt).toDouble();
    EXPECT_GT(hz, midway);
    EXPECT_LT(dB, 6.0);
    // The preset has the new values at once, but the sync carries them to the device later, so the
    // comparison has to poll.
    ASSERT_TRUE(waitFor([&] { return std::abs(devicesValue(frequency) - hz) < 1e-6 && std::abs(devicesValue(gainAt) - dB) < 1e-6; },
                        10000))
        << devicesValue(frequency) << " Hz on the device, " << hz << " in the window; " << rig.log.text().toStdString();

    // A controller with a gain and a two-band EQ on the channel: the marker, two read-only columns and "Total".
    auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
    def->addControl(control("Level", CusConCtlType::Gain, CusConAmp2Rig::Uid, {0}));
    def->addControl(control("Room EQ", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {0}, 2));
    // The values stand in the order in which the controls were added: 0 is "Level", 1 is "Room
    // EQ".
    Zan::CusConValues values = def->buildZeroValues();
    values.ctlValues[0].value = gain(-6.0);
    values.ctlValues[1].value = bands({band(3000.0, Zan::EqBell, 2.0, -5.0), band(8000.0, Zan::EqHighShelf12, 0.7, 3.0)});
    ASSERT_TRUE(rig.install(def, values)) << rig.log.text().toStdString();
    // One local band plus the controller's two make three columns.
    ASSERT_TRUE(waitFor([&] { return strip.view->model()->columnCount() == 3; }));
    for (int column : {1, 2}) {
        // The view's model is turned against strip.model: here the parameter picks the row and the
        // band the column.
        const QModelIndex cell = strip.view->model()->index(EqTableModel::GainColumn, column);
        EXPECT_FALSE(cell.flags().testFlag(Qt::ItemIsEditable)) << column;
        EXPECT_TRUE(cell.data(IsCusConRowRole).toBool()) << column;
    }
    EXPECT_EQ(strip.view->model()->index(EqTableModel::TypeColumn, 1).data().toString(), QStringLiteral("Bell"));
    EXPECT_TRUE(strip.plot->totalCurve()->isVisible());
    // The controller's -6.0 dB on a channel gain this test leaves alone: -60 tenths.
    EXPECT_EQ(strip.slider->markerValue(), -60);

    // The toggle chooses the plot's sources.
    QTest::mouseClick(strip.toggle->findChild<QPushButton *>(QStringLiteral("buttonCusCon")), Qt::LeftButton);
    EXPECT_EQ(strip.plot->displayMode(), JcEqGui::External);
    // With external sources chosen, the marker of the local band has to disappear, and it returns
    // with the local mode below.
    EXPECT_FALSE(marker->isVisibleTo(strip.plot));
    QTest::mouseClick(strip.toggle->findChild<QPushButton *>(QStringLiteral("buttonLocal")), Qt::LeftButton);
    EXPECT_EQ(strip.plot->displayMode(), JcEqGui::Local);
    EXPECT_TRUE(marker->isVisibleTo(strip.plot));

    // The mouse over the table's first column highlights its band.
    const QRect cell = strip.view->visualRect(strip.view->model()->index(EqTableModel::FrequencyColumn, 0));
    QTest::mouseMove(strip.view->viewport(), cell.center());
    ASSERT_TRUE(waitFor([&] { return strip.plot->highlightEq() == 0; }, 2000));
    EXPECT_TRUE(marker->isHighlighted());
    // Sent by hand to the view itself, since moving the pointer inside the viewport does not make
    // it leave. Afterwards -1 stands for no highlighted band.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip.view, &leave);
    EXPECT_EQ(strip.plot->highlightEq(), -1);

    // The device drops out: the overlay covers the window.
    rig.amp2->setOnline(false);
    // Emitted after the flag is set, so a listener that asks the device in its slot already finds
    // it offline.
    emit rig.amp2->onlineStateChanged(rig.amp2.get());
    ASSERT_TRUE(waitFor([&] { return overlay.isActive(); }, 10000)) << int(manager->currentLinkState());
    QApplication::processEvents();
    EXPECT_EQ(overlay.geometry(), strip.window.rect());
    EXPECT_TRUE(overlay.label()->text().contains(QStringLiteral("\"Amp Two\""))) << overlay.label()->text().toStdString();
    EXPECT_FALSE(overlay.button()->isEnabled());
}

} // namespace
