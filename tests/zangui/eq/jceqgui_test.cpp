// The control panel's EQ plot: its display modes, the "Total" curve against a scipy reference, the
// tracker texts, the source toggle, and the signals it follows.

#include "zangui/eq/jceqgui.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/toggleeqsrcplotcontrol.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/zanpalette.h"

#include "support/csvtable.h"
#include "support/cusconamp2rig.h"
#include "support/scaledlook.h"
#include "support/testdata.h"
#include "support/markericons.h"
#include "support/testrepository.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanGui;
using namespace CusConRig;
using Zan::CusConCtlType;

namespace {

// The grid point nearest 3 kHz: 20 Hz * 1000^(725/999).
constexpr int At3kHz = 725;

// Copies the levels out of the curve, so they can still be compared after the plot has computed
// new ones.
QVector<double> levels(const QwtPlotCurve *curve)
{
    QVector<double> y;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        y.append(curve->sample(int(i)).y());
    return y;
}

// Counts replots, the plot's most expensive step.
class CountingEqGui : public JcEqGui
{
public:
    // replot() is virtual, so calls the plot makes on itself are counted too. Those made while the
    // base class is being constructed do not reach this override.
    void replot() override
    {
        ++replots;
        JcEqGui::replot();
    }
    int replots = 0;
};

// The bands of tests/data/eq/make_cuscon_total.py: two on channel 0 of the preset, three (one inactive)
// from a controller on channel 0 of the device; a gain control on channel 0 and a band on channel 1 as
// neighbours that must not disturb the plot.
class JcEqGuiTest : public ::testing::Test
{
protected:
    // Installs the controller first, then fills the model, then connects the plot, so that each
    // test starts with both sources of bands in place and the plot in its default mode.
    void SetUp() override
    {
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
        // The order of the controls is their index, both in the values below and in the setValue()
        // calls of the tests: 0 is this channel's EQ, 1 the gain, 2 the EQ of channel 1.
        def->addControl(control("Room EQ", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {0}, 3));
        def->addControl(control("Level", CusConCtlType::Gain, CusConAmp2Rig::Uid, {0}));
        def->addControl(control("Side EQ", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {1}, 1));
        // Takes its shape from the definition, so the controls must all have been added before.
        Zan::CusConValues values = def->buildZeroValues();
        // The trailing false makes the third band inactive. With 8 dB at 500 Hz it would show
        // clearly if the plot counted it by mistake.
        values.ctlValues[0].value = bands({band(3000.0, Zan::EqBell, 2.0, -5.0), band(60.0, Zan::EqHighPass12, 0.7, 0.0),
                                           band(500.0, Zan::EqBell, 1.0, 8.0, false)});
        values.ctlValues[1].value = gain(-2.0);
        values.ctlValues[2].value = bands({band(400.0, Zan::EqBell, 1.0, 6.0)});
        definition = def;
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // controller that was not installed.
        ASSERT_TRUE(rig.install(definition, values)) << rig.log.text().toStdString();

        preset->deviceItem()->resizeChildArray(QStringLiteral("input"), 2);
        model.setAddress(preset.get(), channel(0));
        addBand(Zan::EqBell, 1000.0, 1.4, 6.0);
        addBand(Zan::EqLowShelf12, 100.0, 0.7, -4.0);
        gui.resize(640, 400);
        gui.show();
        gui.setGainScale(-30, 30);
        gui.setEqModel(&model);
        // Model and plot are given the same channel; the controllers' bands are looked up for the
        // one named here.
        gui.init(&view, channel(0));
        gui.setCusConWatcher(&rig.watcher);
    }
    // Takes quality before gain, in the order of the reference bands and unlike the addBand() of
    // the other editor's fixture. Both are plain doubles, so a swap would compile.
    void addBand(Zan::Eqtype type, double hz, double q, double dB)
    {
        const int row = model.addElement();
        model.setData(model.index(row, EqTableModel::TypeColumn), int(type));
        model.setData(model.index(row, EqTableModel::FrequencyColumn), hz);
        model.setData(model.index(row, EqTableModel::QualityColumn), q);
        model.setData(model.index(row, EqTableModel::GainColumn), dB);
    }
    // Asks whether a marker would show if the plot does, which leaves the state of the window
    // itself out of it.
    bool markersShown() const
    {
        for (const EqMarker *marker : gui.markers()) {
            if (marker->isVisibleTo(&gui))
                return true;
        }
        return false;
    }

    // Before the plot, which makes one marker per badge.
    const bool badges = (ensureMarkerIcons(), true);
    // Construction runs downwards and destruction upwards. The plot comes last because it refers
    // to the watcher in the rig, the model and the view, which must all still exist when it goes.
    CusConAmp2Rig rig;
    std::shared_ptr<const Zan::CusConDefinition> definition;
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
    EqTableModel model;
    QTableView view;
    CountingEqGui gui;
};

TEST_F(JcEqGuiTest, TotalCurveMatchesTheScipyReference)
{
    // The stored values are the script's: nothing was quantised on the way.
    ASSERT_DOUBLE_EQ(model.samplerate(), 48000.0);
    // The inactive band is listed as well, hence three; leaving it out of the sum is up to the
    // plot.
    const QVector<Zan::CusConEqValue::Band> cusCon = rig.watcher.cusConEqsForChannel(channel(0));
    ASSERT_EQ(cusCon.size(), 3);
    EXPECT_EQ(cusCon[0].first, (Zan::BiquadParam{3000.0, Zan::EqBell, 2.0, -5.0}));
    EXPECT_EQ(cusCon[1].first, (Zan::BiquadParam{60.0, Zan::EqHighPass12, 0.7, 0.0}));
    EXPECT_DOUBLE_EQ(model.data(model.index(0, EqTableModel::QualityColumn), AbstractTreeTableModel::RawValueRole).toDouble(), 1.4);
    EXPECT_DOUBLE_EQ(model.data(model.index(1, EqTableModel::QualityColumn), AbstractTreeTableModel::RawValueRole).toDouble(), 0.7);

    ASSERT_EQ(gui.displayMode(), JcEqGui::SeparateTotal);
    ASSERT_TRUE(gui.totalCurve()->isVisible());
    // Two columns: the frequency and the level of the total in dB.
    const QVector<QVector<double>> reference = TestData::readCsvNumbers(QStringLiteral("eq/cuscon_total.csv"), 2);
    ASSERT_EQ(reference.size(), 1000);
    const QwtPlotCurve *total = gui.totalCurve();
    ASSERT_EQ(total->dataSize(), 1000u);
    double worst = 0.0;
    for (int k = 0; k < 1000; ++k) {
        const QPointF p = total->sample(k);
        // Relative to the frequency, so the demand is equally strict along the grid: 2e-8 Hz at 20
        // Hz, 2e-5 Hz at 20 kHz. Different grids would make the comparison of levels meaningless.
        ASSERT_NEAR(p.x(), reference[k][0], 1e-9 * p.x()) << k;
        // Keeps the largest deviation, so a wrong curve gives one message with its size instead of
        // up to a thousand.
        worst = std::max(worst, std::abs(p.y() - reference[k][1]));
    }
    EXPECT_LT(worst, 1e-9);
}

TEST_F(JcEqGuiTest, DisplayModesChooseTheCurvesAndTheMarkers)
{
    // Collects the two parts on their own first, the model's bands and then the controllers', to
    // build the expected total without the plot's help.
    gui.setDisplayMode(JcEqGui::Local);
    const QVector<double> device = levels(gui.mainCurve());
    gui.setDisplayMode(JcEqGui::External);
    const QVector<double> cusCon = levels(gui.mainCurve());
    QVector<double> sum(device.size());
    for (int k = 0; k < sum.size(); ++k)
        sum[k] = device[k] + cusCon[k];
    // If the controllers' bands made no visible difference, the modes could not be told apart and
    // the table below would prove little.
    ASSERT_GT(std::abs(device[At3kHz] - sum[At3kHz]), 0.5) << "the controllers' bands show at 3 kHz";

    const struct
    {
        JcEqGui::DisplayMode mode;
        // A reference to one of the three vectors above, which live longer than the table.
        const QVector<double> &main;
        bool markers; // the model's bands take part
        bool totalShown;
    } cases[] = {
        {JcEqGui::Local, device, true, false},
        {JcEqGui::External, cusCon, false, false},
        {JcEqGui::Total, sum, true, false},
        {JcEqGui::SeparateTotal, device, true, true},
    };
    // The last case leaves the plot in SeparateTotal. The checks of the total curve and of setting
    // the same mode again depend on that.
    for (const auto &c : cases) {
        gui.setDisplayMode(c.mode);
        const QVector<double> main = levels(gui.mainCurve());
        ASSERT_EQ(main.size(), c.main.size());
        // Every 37th point is enough for smooth curves and takes in both ends, as 27 * 37 = 999.
        for (int k = 0; k < main.size(); k += 37)
            EXPECT_NEAR(main[k], c.main[k], 1e-9) << int(c.mode) << " at " << k;
        EXPECT_EQ(markersShown(), c.markers) << int(c.mode);
        EXPECT_EQ(gui.totalCurve()->isVisible(), c.totalShown) << int(c.mode);
    }
    // "Total" in its own mode is the main curve plus the controllers' bands.
    const QVector<double> total = levels(gui.totalCurve());
    for (int k = 0; k < total.size(); k += 37)
        EXPECT_NEAR(total[k], sum[k], 1e-9) << k;

    // The same mode again recomputes and replots nothing.
    const int replots = gui.replots;
    // The mode is already set, so the call must return before any work; the count of replots shows
    // it.
    gui.setDisplayMode(JcEqGui::SeparateTotal);
    EXPECT_EQ(gui.replots, replots);
}

TEST_F(JcEqGuiTest, ControllerChangesOfThisChannelOnlyReachThePlot)
{
    // Another channel's band and another kind of control: untouched.
    int replots = gui.replots;
    // Index 2 is the EQ on channel 1 and index 1 the gain control. Both writes must succeed, or an
    // unchanged count would mean nothing.
    ASSERT_TRUE(rig.setValue(definition->id(), 2, bands({band(800.0, Zan::EqBell, 1.0, -6.0)})));
    ASSERT_TRUE(rig.setValue(definition->id(), 1, gain(-4.0)));
    EXPECT_EQ(gui.replots, replots);

    // This channel's band: the "Total" curve follows; where the main curve holds the controllers'
    // bands (External, Total) it follows too.
    const QVector<double> before = levels(gui.totalCurve());
    // The value holds the whole list of bands, so the two that stay the same are given again. What
    // differs is the bell at 3 kHz, from -5 to -12 dB.
    ASSERT_TRUE(rig.setValue(definition->id(), 0, bands({band(3000.0, Zan::EqBell, 2.0, -12.0), band(60.0, Zan::EqHighPass12, 0.7, 0.0),
                                                         band(500.0, Zan::EqBell, 1.0, 8.0, false)})));
    EXPECT_GT(gui.replots, replots);
    // The cut deepens by 7 dB at the bell's centre; 3 is asked for, which leaves room for the grid
    // point beside it.
    EXPECT_LT(levels(gui.totalCurve())[At3kHz], before[At3kHz] - 3.0);

    gui.setDisplayMode(JcEqGui::External);
    const double cutDb = levels(gui.mainCurve())[At3kHz];
    // From -12 to -2 dB the level near 3 kHz rises by about 10 dB, well over the 3 asked for.
    ASSERT_TRUE(rig.setValue(definition->id(), 0, bands({band(3000.0, Zan::EqBell, 2.0, -2.0), band(60.0, Zan::EqHighPass12, 0.7, 0.0),
                                                         band(500.0, Zan::EqBell, 1.0, 8.0, false)})));
    EXPECT_GT(levels(gui.mainCurve())[At3kHz], cutDb + 3.0) << "the main curve of External follows the controller";
}

TEST_F(JcEqGuiTest, ControllerErasedTakesTheTotalCurveAway)
{
    ASSERT_TRUE(gui.totalCurve()->isVisible());
    rig.manager.cusConById(definition->id())->triggerErase();
    // Erasing is not finished when the call returns, so the test waits until the plot has lost the
    // filter. Checking the curve straight away could still find the old state.
    ASSERT_TRUE(waitFor([&] { return !gui.hasCusConFilter(); }, 10000)) << rig.log.text().toStdString();
    EXPECT_FALSE(gui.totalCurve()->isVisible());
}

TEST_F(JcEqGuiTest, HoveredTableColumnHighlightsItsBand)
{
    // The table shows one band per column.
    QStandardItemModel cells(5, 2);
    view.setModel(&cells);
    // Qt emits entered() only while mouse tracking is on, so the plot must have switched it on in
    // the view it was given.
    EXPECT_TRUE(view.testAttribute(Qt::WA_MouseTracking));
    // Row 3, column 1: the column picks the band, the row plays no part.
    emit view.entered(cells.index(3, 1));
    EXPECT_EQ(gui.highlightEq(), 1);
    EXPECT_TRUE(gui.markers()[1]->isHighlighted());
    QEvent leave(QEvent::Leave);
    // Goes to the view itself, the object given to init(), and must clear the highlight without
    // any signal from the view's cells.
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(gui.highlightEq(), -1);
    EXPECT_FALSE(gui.markers()[1]->isHighlighted());
}

TEST_F(JcEqGuiTest, TrackerNamesTheHoveredBand)
{
    // A default-constructed QLocale takes the present default, so it has to be made before the
    // next line changes that.
    const QLocale saved;
    // Fixes the decimal point, which would follow the system's settings otherwise.
    QLocale::setDefault(QLocale::c());
    auto *picker = gui.picker();
    ASSERT_NE(picker, nullptr);
    // 1.25 can be held exactly in binary, so it is a real tie between 1.2 and 1.3; the tracker
    // rounds it up.
    EXPECT_EQ(picker->trackerTextF(QPointF(250.0, 1.25)).text(), QStringLiteral("250 Hz | 1.3 dB"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(gui.markers()[0], &enter);
    // Same position as before, other text: type, frequency and gain now come from band 0 of the
    // model.
    EXPECT_EQ(picker->trackerTextF(QPointF(250.0, 1.25)).text(), QStringLiteral("Bell\n1000 Hz | 6.0 dB"));
    gui.setFontColor(Qt::yellow);
    EXPECT_EQ(picker->trackerTextF(QPointF(250.0, 1.25)).color(), QColor(Qt::yellow));
    EXPECT_EQ(gui.fontColor(), QColor(Qt::yellow));
    QLocale::setDefault(saved);
}

// The plot without controllers: a filter preset beside the channel adds its active filters in
// SeparateTotal, and a replaced preset is followed like a changed value.
TEST(JcEqGuiExtraFilters, FollowsTheFilterPresetsChanges)
{
    ensureMarkerIcons();
    auto preset = emptyPreset(6500);
    EqTableModel model;
    model.setAddress(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0});
    QTableView view;
    CountingEqGui gui;
    gui.resize(640, 400);
    // The plot is never shown in this test; its curves are computed all the same.
    gui.setEqModel(&model);
    gui.init(&view, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0});

    auto filters = emptyPreset(6500);
    gui.setExtraFilterPreset(filters.get());
    // Neither the model nor the filter preset has an active filter yet, so the curve must be
    // exactly 0 and not merely close.
    gui.updateMainCurves();
    const int at10kHz = 833; // 20 Hz * 1000^(833/999) = 10 kHz
    EXPECT_EQ(levels(gui.mainCurve())[at10kHz], 0.0);

    // A value below the channel outside any filter: no recompute.
    int replots = gui.replots;
    // The gain lies below the same output as the filters, so comparing the start of the address
    // would not be enough to tell that the curves are unaffected.
    filters->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, -3.0, false);
    EXPECT_EQ(gui.replots, replots);

    // A preset replaced as a whole with one that filters the channel.
    auto lowPass = emptyPreset(6500);
    // Prepared in a preset the plot does not know, then copied over as a whole. The plot gets to
    // see one replacement and no single value changes.
    Zan::TreeItem *output = lowPass->deviceItem()->child(Zan::OutputTag, 0);
    Zan::TreeItem *filter = output->createChild(Zan::FilterTag);
    filter->setChildData(QStringLiteral("frequency"), 1000.0);
    filter->setChildData(QStringLiteral("active"), true);
    filters->copyStateFrom(lowPass.get(), true);
    // No updateMainCurves() in between: the plot has to follow the replacement by itself.
    EXPECT_LT(levels(gui.mainCurve())[at10kHz], -20.0);

    // Switched off through a value: followed as well; Local leaves the filters out.
    filters->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FilterTag, 0, Zan::ActiveTag}, false, false);
    EXPECT_EQ(levels(gui.mainCurve())[at10kHz], 0.0);
    // On again before the mode changes; otherwise the flat curve in Local could come from the
    // filter being off.
    filters->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FilterTag, 0, Zan::ActiveTag}, true, false);
    gui.setDisplayMode(JcEqGui::Local);
    EXPECT_EQ(levels(gui.mainCurve())[at10kHz], 0.0);
    // Without controllers External is flat.
    gui.setDisplayMode(JcEqGui::External);
    // No watcher was given to this plot, so there are no controllers' bands to show.
    EXPECT_EQ(levels(gui.mainCurve())[at10kHz], 0.0);
}

TEST(JcEqGuiTracker, TextsNameTheFilterType)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Pass and allpass types are shown without a gain, bells and shelves with one. Types 11 and -1
    // lie outside the known range and are given the text of type 0. The numbers are rounded: 980.4
    // to 980, -3.24 to -3.2.
    const struct
    {
        int type;
        const char *text;
    } cases[] = {
        {0, "LP6\n980 Hz"},       {1, "LP12\n980 Hz"},      {2, "HP6\n980 Hz"},       {3, "HP12\n980 Hz"},
        {4, "Bell\n980 Hz | -3.2 dB"}, {5, "LS6\n980 Hz | -3.2 dB"}, {6, "LS12\n980 Hz | -3.2 dB"},
        {7, "HS6\n980 Hz | -3.2 dB"},  {8, "HS12\n980 Hz | -3.2 dB"}, {9, "AP6\n980 Hz"}, {10, "AP12\n980 Hz"},
        {11, "LP6\n980 Hz"},      {-1, "LP6\n980 Hz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jcEqPointTrackerText(c.type, 980.4, -3.24), QString::fromLatin1(c.text)) << c.type;
    // Whole Hz and one decimal for the level, which is kept even when it is zero.
    EXPECT_EQ(jcPointTrackerText(QPointF(1234.4, -6.04)), QStringLiteral("1234 Hz | -6.0 dB"));
    EXPECT_EQ(jcPointTrackerText(QPointF(20.0, 3.0)), QStringLiteral("20 Hz | 3.0 dB"));
    QLocale::setDefault(saved);
}

TEST(ToggleEqSrcPlotControlTest, ButtonsReportTheirModeAndFitTheirTexts)
{
    for (double factor : {1.0, 2.0}) {
        // Held by name for the whole pass and declared before the widgets, so it is also destroyed
        // after them.
        const ScaledLook look(factor);
        QWidget plot;
        plot.resize(Scaler().size(QSize(640, 300)));
        // A child of the plot but on the stack: it is declared after its parent, so it is
        // destroyed first and the parent does not delete it.
        ToggleEqSrcPlotControl toggle(&plot);
        plot.show();
        QApplication::processEvents();
        EXPECT_EQ(toggle.size(), Scaler().size(QSize(306, 56)));
        EXPECT_EQ(toggle.objectName(), QStringLiteral("ToggleEqSrcPlotControl"));
        EXPECT_EQ(toggle.currentMode(), Jc::Total);
        // QRect::right() is the last column inside, hence the 1. In a plot 640 wide it is 634,
        // which leaves the five columns 635 to 639 free; this gap is the same at both factors.
        EXPECT_EQ(toggle.geometry().right(), plot.width() - 1 - 5) << "placed top right";

        QSignalSpy changed(&toggle, &ToggleEqSrcPlotControl::modeChanged);
        // Local comes first because the control starts in Total: in this order each click really
        // changes the mode.
        const struct
        {
            const char *name;
            const char *text;
            const char *blockPos;
            Jc::EqMode mode;
        } buttons[] = {{"buttonLocal", "Local", "left", Jc::Local},
                       {"buttonCusCon", "External", "centre", Jc::External},
                       {"buttonTotal", "Total", "right", Jc::Total}};
        for (const auto &b : buttons) {
            auto *button = toggle.findChild<QPushButton *>(QString::fromLatin1(b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text(), QString::fromLatin1(b.text));
            EXPECT_EQ(button->property("blockPos").toString(), QString::fromLatin1(b.blockPos));
            // The whole text shows: the button is at least as wide as its text asks.
            EXPECT_GE(button->width(), button->sizeHint().width()) << factor << ' ' << b.name;
            EXPECT_GE(button->height(), button->sizeHint().height()) << factor << ' ' << b.name;
            QTest::mouseClick(button, Qt::LeftButton);
            // takeLast() must not be called on an empty list, so a missing signal has to end the
            // test here. Taking the entry out also keeps it from answering for the next button.
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_EQ(changed.takeLast().at(0).value<Jc::EqMode>(), b.mode) << b.name;
            EXPECT_EQ(toggle.currentMode(), b.mode);
        }
    }
}

} // namespace

namespace {

// Whether a pixel within one of (x, y) on the canvas leans towards the colour from the background:
// curves are drawn antialiased, so a thin line's pixels are the colour blended with the background.
bool colourNear(const QImage &canvas, int x, int y, const QColor &colour, const QColor &background)
{
    // The direction from background to colour, as a vector in red, green and blue. full is its
    // squared length.
    const double dr = colour.red() - background.red();
    const double dg = colour.green() - background.green();
    const double db = colour.blue() - background.blue();
    const double full = dr * dr + dg * dg + db * db;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (!canvas.rect().contains(p))
                continue;
            const QColor c = canvas.pixelColor(p);
            // Projects the pixel on that direction: along / full is its share of the colour. With
            // blue on black full is 65025, so a pixel of blue 128 gives 32640 and passes the limit
            // of 26010, while blue 100 gives 25500 and does not. If colour and background are
            // equal both sides are 0 and the answer is false.
            const double along = (c.red() - background.red()) * dr + (c.green() - background.green()) * dg
                               + (c.blue() - background.blue()) * db;
            if (along > 0.4 * full)
                return true;
        }
    }
    // Also reached when the neighbourhood lies wholly outside the canvas, where no pixel was
    // looked at.
    return false;
}

TEST_F(JcEqGuiTest, TotalCurveIsDrawnInItsOwnPenWhereItLeavesTheMainCurve)
{
    gui.setMainCurveColor(Qt::blue);
    gui.setMainCurveWidth(1);
    gui.replot();
    QApplication::processEvents();
    // The pen comes from the global style. It has to differ from the blue set above, or the
    // picture could not tell which curve is which.
    const QColor totalColour = gui.totalCurve()->pen().color();
    ASSERT_EQ(totalColour, GlobalStyleParams::instance()->devCtlCusConCurvePen().color());
    ASSERT_NE(totalColour, QColor(Qt::blue));
    const QImage canvas = gui.canvas()->grab().toImage();
    const QwtScaleMap x = gui.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = gui.canvasMap(QwtPlot::yLeft);
    const int px = qRound(x.transform(CurvePlot::DefaultFrequencyVector[At3kHz]));
    const int mainY = qRound(y.transform(levels(gui.mainCurve())[At3kHz]));
    const int totalY = qRound(y.transform(levels(gui.totalCurve())[At3kHz]));
    // Pixel rows count downwards, so the lower level has the larger y. More than 10 rows between
    // the curves keep their surroundings from overlapping.
    ASSERT_GT(totalY - mainY, 10) << "the controllers' cut lies below the main curve at 3 kHz";
    // Taken 12 rows below the lower curve, clear of both lines.
    const QColor background = canvas.pixelColor(px, totalY + 12);
    EXPECT_TRUE(colourNear(canvas, px, totalY, totalColour, background)) << canvas.pixelColor(px, totalY).name().toStdString();
    EXPECT_TRUE(colourNear(canvas, px, mainY, Qt::blue, background)) << canvas.pixelColor(px, mainY).name().toStdString();
    // The midpoint is at least 5 rows from either line, beyond the one pixel that colourNear()
    // looks around. It fails if the area between the curves is filled.
    EXPECT_FALSE(colourNear(canvas, px, (mainY + totalY) / 2, totalColour, background)) << "nothing between the two";
}

} // namespace

// What a pointer moving over the canvas costs the canvas: the regions it repaints, and the children of
// the canvas hidden or shown meanwhile.
class CanvasWatch : public QObject
{
public:
    // Installed on the application and not on the canvas, because the canvas's own events would
    // not tell when a child is hidden or shown.
    explicit CanvasWatch(QWidget *canvas) : m_canvas(canvas) { QApplication::instance()->installEventFilter(this); }
    // Taken out before the region is destroyed, so no late event can write to it.
    ~CanvasWatch() override { QApplication::instance()->removeEventFilter(this); }
    QRegion painted;
    int childrenHiddenOrShown = 0;

protected:
    // Adds up the regions of all paints since the watch was made. For the count, direct children
    // of the canvas matter and deeper ones do not. Returning false lets each event go on to its
    // receiver, so watching changes nothing.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_canvas && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->parentWidget() == m_canvas && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
            ++childrenHiddenOrShown;
        return false;
    }

private:
    // Not owned, and used for comparing addresses.
    QWidget *m_canvas;
};

TEST_F(JcEqGuiTest, TrackerMoveRepaintsOnlyWhereItsTextWasAndIs)
{
    QWidget *canvas = gui.canvas();
    StylablePlotPicker *picker = gui.picker();
    // update() merely schedules a paint, so the events are processed before the canvas is looked
    // at.
    const auto moveTo = [canvas](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QApplication::processEvents();
    };
    // The picture without text is taken with the pointer at the place where it will end. What else
    // the canvas shows then agrees, and the tracker is the one difference left.
    moveTo(QPoint(130, 110));
    picker->setEnabled(false);
    const QImage bare = canvas->grab().toImage();
    picker->setEnabled(true);
    moveTo(QPoint(100, 100));
    const QRect before = picker->trackerRect(picker->trackerFont());
    // An empty rectangle would make the comparisons of its contents pass without showing anything.
    ASSERT_FALSE(before.isEmpty());

    // Made after the first position has been painted, so that it sees the second move alone.
    CanvasWatch watch(canvas);
    moveTo(QPoint(130, 110));
    const QRect after = picker->trackerRect(picker->trackerFont());
    ASSERT_NE(after, before);
    // The tracker has to move without being hidden and shown again, as that would make more of the
    // canvas repaint.
    EXPECT_EQ(watch.childrenHiddenOrShown, 0);
    EXPECT_TRUE(watch.painted.contains(after));
    // What is left after taking away the old and the new text rectangle must be nothing. A repaint
    // of the whole canvas, or of the box around both places, leaves a rest here.
    EXPECT_TRUE((watch.painted - QRegion(before) - QRegion(after)).isEmpty()) << "painted " << watch.painted.boundingRect().width()
                                                                                << " px wide";
    // The text shows where the tracker stands and nowhere else.
    const QImage shown = canvas->grab().toImage();
    EXPECT_NE(shown.copy(after), bare.copy(after));
    // Painting on a copied QImage detaches it, so the two originals stay whole; the bare one is
    // needed once more at the end.
    QImage outside = shown;
    QImage bareOutside = bare;
    for (QImage *image : {&outside, &bareOutside}) {
        QPainter painter(image);
        // Blackens the text's place in both pictures, so that comparing them covers all the rest
        // of the canvas.
        painter.fillRect(after, Qt::black);
    }
    EXPECT_EQ(outside, bareOutside);

    // Leaving the canvas takes the text away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    QApplication::processEvents();
    // Compares the place where the text last stood, now expected to be empty again.
    EXPECT_EQ(canvas->grab().toImage().copy(after), bare.copy(after));
}

// The band under the pointer changes after the tracker was placed, as a drag changes it after the picker saw
// the move: the whole of the wider text shows, as the picker draws it.
TEST_F(JcEqGuiTest, TrackerShowsAllOfATextThatGrewUnderThePointer)
{
    QWidget *canvas = gui.canvas();
    StylablePlotPicker *picker = gui.picker();
    EqMarker *band = gui.markers()[0];
    // The centre of the marker in canvas coordinates, so the move and the enter event below agree
    // on where the pointer is.
    const QPoint at = band->pos() + band->relativeCentre();
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QEvent enter(QEvent::Enter);
    // Sent after the move, so the tracker has been placed with the position's text before the
    // band's text takes over.
    QApplication::sendEvent(band, &enter);
    QApplication::processEvents();
    const QRect before = picker->trackerRect(picker->trackerFont());

    // "6.0" becomes "-12.5", two characters more. No pointer event follows, so the tracker has to
    // grow from the change of the model alone.
    model.setData(model.index(0, EqTableModel::GainColumn), -12.5);
    QApplication::processEvents();
    // The second call picks up what was posted while the first one ran.
    QApplication::processEvents();
    const QRect now = picker->trackerRect(picker->trackerFont());
    ASSERT_GT(now.width(), before.width()) << "the text grew";
    const QImage shown = canvas->grab().toImage();

    // Builds the expected picture by hand: the canvas without its tracker, then the text drawn by
    // the picker straight on the image, where no tracker area of an older size can cut it off.
    picker->setEnabled(false);
    QImage expected = canvas->grab().toImage();
    picker->setEnabled(true);
    {
        // The block ends the painter before the image is compared.
        QPainter painter(&expected);
        painter.setFont(picker->trackerFont());
        painter.setPen(picker->trackerPen());
        picker->drawTracker(&painter);
    }
    EXPECT_EQ(shown.copy(now), expected.copy(now));
}
