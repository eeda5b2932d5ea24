/*
 * Drives the EQ editor from both ends: bands are written to an EqTableModel, hover and mouse
 * events are sent to the markers, and the outcome is read back from the model, the curves, the
 * marker positions or the painted canvas. The fixture joins preset, model and editor; a drag in
 * its tests is hover, press, moves and release, in that order. Places expected on the canvas are
 * worked out with the plot's own scale maps, which is why they follow its size and scales. The
 * marker and the quality mover are also tried without the fixture towards the end.
 */
#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/qualitymover.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/style/zanpalette.h"

#include "support/markericons.h"
#include "support/testrepository.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/bypassfilter.h"
#include "zan/response/serialfilter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ZanGui;

using Zan::TIAddr;
using namespace ZanGui;

namespace {

// The fixture addresses its model here, and a test that clears the model must set this same
// address again to be back on the channel it edits.
const TIAddr Output = TIAddr::fromString(QStringLiteral("/device/output[0]"));

// googletest builds a new fixture for each test, so bands, highlights and drag state do not carry
// over from one test to the next. What is shared by the whole program, such as the override
// cursor, has to be put back by hand in TearDown().
class EqGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any editor exists, as the markers draw with these icons.
        ensureMarkerIcons();
        preset = emptyPreset(6500);
        model = std::make_unique<EqTableModel>();
        // The model gets a plain pointer; the preset stays owned by the fixture and has to outlive
        // the model.
        model->setAddress(preset.get(), Output);
        gui = std::make_unique<EqGui>();
        gui->resize(640, 400);
        gui->show();
        gui->setEqModel(model.get());
        // Leaves room for the highest level used here, two 6 dB bells that sum to 12 dB, and for
        // the -3 dB line of the pass bands.
        gui->setGainScale(-20, 20);
    }
    void TearDown() override
    {
        // Override cursors form a stack that belongs to the application. A test that stops in the
        // middle of a drag may leave some on it, and they would upset later tests that expect no
        // override cursor, so the stack is emptied down to null.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // A band: type, frequency, gain, quality; active.
    int addBand(Zan::Eqtype type, double hz, double db, double q)
    {
        // The editor is already attached, so it sees the new row and then four separate writes,
        // not one finished band. The active column is not written: the tests count on a new row
        // being active as it comes.
        const int row = model->addElement();
        const auto set = [&](int column, const QVariant &value) {
            // A refused value is reported without stopping, so the remaining columns are still
            // written.
            EXPECT_TRUE(model->setData(model->index(row, column), value));
        };
        set(EqTableModel::TypeColumn, int(type));
        set(EqTableModel::FrequencyColumn, hz);
        set(EqTableModel::GainColumn, db);
        set(EqTableModel::QualityColumn, q);
        return row;
    }
    // Reads the raw number instead of the display text. A cell without a value converts to 0, so
    // an expected 0 would not prove that the row exists.
    double value(int row, int column) const
    {
        return model->data(model->index(row, column), EqTableModel::RawValueRole).toDouble();
    }
    // The map is a copy of the scale as it stands at the call. Fetch it anew after a resize or a
    // changed scale instead of keeping one.
    QwtScaleMap xMap() const { return gui->canvasMap(QwtPlot::xBottom); }
    QwtScaleMap yMap() const { return gui->canvasMap(QwtPlot::yLeft); }
    // A marker's pos() is relative to its parent, the canvas, so the sum is in canvas pixels and
    // can be compared with what the scale maps return.
    QPoint centreOf(const EqMarker *marker) const { return marker->pos() + marker->relativeCentre(); }

    // Mouse events go to the marker and reach the editor the way Qt propagates them.
    void hover(EqMarker *marker)
    {
        // sendEvent() delivers at once, so the hover has taken effect when this returns, and the
        // event can live on the stack.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(marker, &enter);
    }
    void mouse(EqMarker *marker, QEvent::Type type, const QPoint &onCanvas, Qt::KeyboardModifiers modifiers = {})
    {
        // Qt's buttons() tells what is held after the event: the left button during press and
        // move, nothing any more on release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The marker moves under the pointer during a drag, so the canvas point is turned into
        // marker coordinates anew for each event. A local point kept from the press would drift
        // along with the marker.
        QMouseEvent event(type, marker->mapFrom(gui->canvas(), onCanvas), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(marker, &event);
    }

    // Members are destroyed in reverse order: the editor first, then the model it shows, then the
    // preset the model points into. Keep this order of declaration.
    std::unique_ptr<Zan::DPreset> preset;
    std::unique_ptr<EqTableModel> model;
    std::unique_ptr<EqGui> gui;
};

TEST_F(EqGuiTest, MarkersSitAtTheirBandsThroughTheScaleMaps)
{
    addBand(Zan::EqBell, 1000, 6, 1);
    addBand(Zan::EqLowPass12, 5000, 4, 0.7);
    addBand(Zan::EqAllpass6, 200, 0, 0.7);
    model->setData(model->index(2, EqTableModel::ActiveColumn), false);

    const QVector<EqMarker *> &markers = gui->markers();
    // The list has an entry for each band the editor can hold, not for each row: three rows, eight
    // markers. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(markers.size(), 8);
    EXPECT_TRUE(markers[0]->isVisibleTo(gui.get()));
    EXPECT_TRUE(markers[1]->isVisibleTo(gui.get()));
    EXPECT_FALSE(markers[2]->isVisibleTo(gui.get())); // inactive
    EXPECT_FALSE(markers[3]->isVisibleTo(gui.get())); // no row
    // The comparison is exact, so the conversion has to cut the fraction off as the marker's place
    // does: 123.7 becomes 123, where rounding would give 124.
    EXPECT_EQ(centreOf(markers[0]), QPoint(int(xMap().transform(1000)), int(yMap().transform(6))));
    // Pass bands are drawn at -3 dB and report their nominal gain.
    EXPECT_EQ(centreOf(markers[1]).y(), int(yMap().transform(-3)));
    // Three different numbers are in play for this band: 4 dB stored in the model, -3 dB where it
    // is drawn, and -12 dB reported. Mixing up two of them fails here or in the line before.
    EXPECT_EQ(markers[1]->gain(), -12.0);
    // A marker reads its frequency back from a whole pixel, so the tolerance is the width of one
    // pixel in Hz at 1000 Hz: go to the pixel, step one to the right, and convert back.
    EXPECT_NEAR(markers[0]->freq(), 1000, xMap().invTransform(xMap().transform(1000) + 1) - 1000);
}

// An editor has a badge per band it may hold, and most stay unused: a marker is made when its band first
// shows, and kept once made.
TEST_F(EqGuiTest, MarkersAreMadeWhenTheirBandsFirstShow)
{
    // Detached, so that in this test the fresh editor alone follows the model.
    gui->setEqModel(nullptr);
    addBand(Zan::EqBell, 1000, 6, 1);
    addBand(Zan::EqBell, 2000, 3, 1);
    addBand(Zan::EqBell, 4000, 3, 1);
    model->setData(model->index(2, EqTableModel::ActiveColumn), false);
    EqGui fresh;
    // Counts the widgets that exist under the canvas. Calling markers() for this would spoil the
    // count, since asking for the list makes the ones still lacking, as the end of the test shows.
    const auto made = [&fresh] { return fresh.canvas()->findChildren<EqMarker *>().size(); };
    EXPECT_EQ(made(), 0) << "no model yet";
    fresh.resize(640, 400);
    fresh.show();
    fresh.setEqModel(model.get());
    EXPECT_EQ(made(), 2) << "the inactive band needs none";

    model->setData(model->index(2, EqTableModel::ActiveColumn), true);
    EXPECT_EQ(made(), 3);
    // Children are listed in the order they were added unless one is raised, so the id is checked
    // before this marker is taken for band 2.
    EqMarker *third = fresh.canvas()->findChildren<EqMarker *>().at(2);
    EXPECT_EQ(third->id(), 2);
    EXPECT_TRUE(third->isVisibleTo(&fresh));
    model->setData(model->index(2, EqTableModel::ActiveColumn), false);
    EXPECT_EQ(made(), 3) << "a made marker is hidden, not made again";
    EXPECT_FALSE(third->isVisibleTo(&fresh));

    // The model has rows 0 to 2, so band 5 has no row at all; the highlight alone makes its
    // marker, and three become four.
    fresh.setHighlightEq(5);
    EXPECT_EQ(made(), 4) << "a highlighted band's marker is needed too";
    fresh.setHighlightEq(-1);
    // The menu's band entry reaches a marker made after the entries.
    EXPECT_EQ(fresh.markers()[6]->eqAction(), fresh.eqActions()[6]);
    // The markers() call above made the four still lacking: bands 3, 4, 6 and 7.
    EXPECT_EQ(made(), 8) << "asked for all, all are made";
}

TEST_F(EqGuiTest, MainCurveSumsTheActiveBands)
{
    addBand(Zan::EqBell, 1000, 6, 1);
    const QVector<double> &f = CurvePlot::DefaultFrequencyVector;
    // Finds the first grid point at or above 1000 Hz, which needs an ascending grid. On 20 Hz *
    // 1000^(k/999) that is k = 566, about 1001.7 Hz, a little beside the bell's peak; hence a
    // tolerance instead of an exact 6 dB.
    const int at1k = int(std::lower_bound(f.begin(), f.end(), 1000.0) - f.begin());
    EXPECT_NEAR(gui->mainCurveDb()[at1k], 6.0, 0.1);
    EXPECT_LT(gui->mainCurveDb().first(), 0.01);

    addBand(Zan::EqBell, 1000, 6, 1);
    // Filters in series multiply, so their levels in dB add: 6 + 6 = 12. The deviations add too,
    // and the tolerance is doubled with them.
    EXPECT_NEAR(gui->mainCurveDb()[at1k], 12.0, 0.2);
    model->setData(model->index(1, EqTableModel::ActiveColumn), false);
    EXPECT_NEAR(gui->mainCurveDb()[at1k], 6.0, 0.1);

    // The curve is where the numbers say: probe the canvas in the curve colour.
    gui->setMainCurveColor(QColor(255, 0, 255));
    // Three pixels wide, so that the pixel probed below lies on the line although its coordinates
    // are cut to whole numbers.
    gui->setMainCurveWidth(3);
    gui->replot();
    // The probe below uses canvas coordinates as image coordinates, which agree at a device pixel
    // ratio of 1.
    const QImage image = gui->canvas()->grab().toImage();
    // For people to look at, beside the test program in the build folder.
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eqgui-bell.png")));
    // Magenta is strong in red and has no green, so a pixel high in one and low in the other
    // belongs to the curve and not to something grey or white. The limits leave room for smoothed
    // edges.
    const QColor probe = image.pixelColor(int(xMap().transform(1000)), int(yMap().transform(gui->mainCurveDb()[at1k])));
    EXPECT_GT(probe.red(), 150);
    EXPECT_LT(probe.green(), 100);

    // A flat band leaves only rounding noise, and what lies within 1e-6 dB is exactly 0.
    model->setData(model->index(0, EqTableModel::GainColumn), 0.0);
    // The level must be either exactly 0 or clearly above the cut: 2e-5 dB passes as noise, 5e-7
    // dB fails because it should have been set to 0.
    for (double db : gui->mainCurveDb()) {
        ASSERT_LT(std::abs(db), 1e-4);
        ASSERT_TRUE(db == 0.0 || std::abs(db) > 1e-6) << db;
    }

    gui->setBypassModelEqs(true);
    for (const EqMarker *marker : gui->markers())
        EXPECT_FALSE(marker->isVisibleTo(gui.get()));
    gui->updateMainCurves();
    // Without the bypass this write would lift the curve to 6 dB at 1 kHz again. The editor still
    // hears of the change but leaves the model's bands out, so the level is exactly 0.
    model->setData(model->index(0, EqTableModel::GainColumn), 6.0);
    EXPECT_EQ(gui->mainCurveDb()[at1k], 0.0); // only the neutral extra filter
}

TEST_F(EqGuiTest, DragWritesFrequencyAndGainOnRelease)
{
    addBand(Zan::EqBell, 1000, 0, 1);
    EqMarker *marker = gui->markers()[0];
    // A copy, to hold the old levels while the editor computes new ones.
    const QVector<double> before = gui->mainCurveDb();
    const QPoint start = centreOf(marker);
    // The height is cut to a whole pixel, so the target lies near 6 dB and not on it. The expected
    // values further down are therefore computed back from the pixel.
    const QPoint target(start.x() + 40, int(yMap().transform(6.0)));

    // Created after addBand(), so that the writes of the band itself are not counted.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    hover(marker);
    mouse(marker, QEvent::MouseButtonPress, start);
    EXPECT_TRUE(marker->isMoving());
    mouse(marker, QEvent::MouseMove, target);
    // By default a drag leaves the model and the summed curve alone until release; the highlight
    // curve is what shows meanwhile.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(gui->mainCurveDb(), before);
    EXPECT_TRUE(gui->highlightCurve()->isVisible());

    mouse(marker, QEvent::MouseButtonRelease, target);
    EXPECT_FALSE(marker->isMoving());
    // Gain is stored in steps of 0.1 dB and frequency in whole Hz: a pixel at 5.96 dB gives
    // round(59.6) / 10 = 6.0.
    EXPECT_EQ(value(0, EqTableModel::GainColumn), std::round(yMap().invTransform(target.y()) * 10) / 10);
    EXPECT_EQ(value(0, EqTableModel::FrequencyColumn), std::round(xMap().invTransform(target.x())));
    EXPECT_EQ(changed.count(), 2); // frequency, gain: once each
    EXPECT_NE(gui->mainCurveDb(), before);
    // The drag must take back any override cursor it has set, or the whole application keeps it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EqGuiTest, LiveDragWritesOnEveryMove)
{
    addBand(Zan::EqBell, 1000, 0, 1);
    // With this on, each move writes to the model, so the loop checks the gain before any release.
    gui->liveModelUpdate = true;
    EqMarker *marker = gui->markers()[0];
    const QPoint start = centreOf(marker);
    hover(marker);
    mouse(marker, QEvent::MouseButtonPress, start);
    for (int step = 1; step <= 3; ++step) {
        // The offsets count from the start and not from the last position: 10, 20, then 30 pixels
        // up.
        const QPoint to(start.x(), start.y() - 10 * step);
        mouse(marker, QEvent::MouseMove, to);
        EXPECT_EQ(value(0, EqTableModel::GainColumn), std::round(yMap().invTransform(to.y()) * 10) / 10);
    }
    mouse(marker, QEvent::MouseButtonRelease, QPoint(start.x(), start.y() - 30));
}

// Each band's curve is kept between updates and evaluated again only when its coefficients change: after
// live moves of one band, edits of another and a removed row, the summed curve is the one a fresh editor
// computes from the same bands, bit for bit.
TEST_F(EqGuiTest, KeptBandCurvesSumAsAFreshEditorDoes)
{
    addBand(Zan::EqBell, 1000, 0, 1);
    addBand(Zan::EqHighShelf12, 4000, 3, 0.7);
    addBand(Zan::EqBell, 200, -4, 2);
    gui->liveModelUpdate = true;
    // Builds an editor that has kept nothing and lets it compute the curve from the model as it is
    // at the time of the call. It is gone again on return; the levels are returned by value.
    const auto freshCurve = [&] {
        EqGui fresh;
        fresh.resize(gui->size());
        fresh.setEqModel(model.get());
        fresh.setGainScale(-20, 20);
        return fresh.mainCurveDb();
    };
    EqMarker *marker = gui->markers()[0];
    const QPoint start = centreOf(marker);
    hover(marker);
    mouse(marker, QEvent::MouseButtonPress, start);
    for (int step = 1; step <= 3; ++step)
        mouse(marker, QEvent::MouseMove, QPoint(start.x() + 7 * step, start.y() - 9 * step));
    // Lets go where the third step ended, 7 * 3 = 21 to the right and 9 * 3 = 27 up, so the
    // release brings no further move.
    mouse(marker, QEvent::MouseButtonRelease, QPoint(start.x() + 21, start.y() - 27));
    // The vectors are compared value by value without tolerance. Floating-point sums depend on
    // their order, so kept curves must also be added in the order a fresh editor uses.
    EXPECT_EQ(gui->mainCurveDb(), freshCurve());

    // The edits build on each other and are not undone. Switching row 1 off and on again checks
    // that its curve, with the quality changed before, returns unaltered.
    const struct
    {
        const char *edit;
        int row, column;
        QVariant value;
    } edits[] = {{"quality", 1, EqTableModel::QualityColumn, 1.4},
                 {"type", 2, EqTableModel::TypeColumn, int(Zan::EqLowShelf12)},
                 {"inactive", 1, EqTableModel::ActiveColumn, false},
                 {"active again", 1, EqTableModel::ActiveColumn, true}};
    for (const auto &e : edits) {
        ASSERT_TRUE(model->setData(model->index(e.row, e.column), e.value)) << e.edit;
        EXPECT_EQ(gui->mainCurveDb(), freshCurve()) << e.edit;
    }
    // The rows behind move up: the shelf that was row 1 is now row 0. A curve kept for row 0 would
    // belong to the removed band, so matching by row alone is not enough.
    ASSERT_TRUE(model->removeRows(0, 1));
    gui->updateMainCurves();
    EXPECT_EQ(gui->mainCurveDb(), freshCurve()) << "row removed";
}

// An editor whose extra filter is a chain of two bands and a stage of another kind; wrapped, the same
// chain stands behind a filter of its own kind and is asked for its values as a whole.
class ChainEqGui : public EqGui
{
public:
    // Both fields are read when the filter is built, and setting them announces nothing. A change
    // shows once the editor builds the filter again, as updateMainCurves() does.
    bool wrapped = false;
    double secondGainDb = 3.0;

protected:
    // The caller receives a newly built filter and owns it. The stage of another kind stands
    // between the two bands, so the editor has to pass over it and still find the second band.
    std::unique_ptr<Zan::Filter> buildExtraFilter() override
    {
        auto chain = std::make_unique<Zan::SerialFilter>(Zan::StandardGrid);
        chain->addFilter(std::make_shared<Zan::BiquadFilter>(80.0, Zan::EqBell, 2.0, -5.0, Zan::StandardGrid));
        chain->addFilter(std::make_shared<Zan::BypassFilter>(Zan::StandardGrid));
        chain->addFilter(std::make_shared<Zan::BiquadFilter>(6000.0, Zan::EqHighShelf12, 0.7, secondGainDb, Zan::StandardGrid));
        if (!wrapped)
            return chain;
        // Hides the chain's type: what the editor gets is a plain Filter that owns the chain and
        // hands each frequency on unchanged. No single bands can be picked out of it and kept.
        struct Whole : Zan::Filter
        {
            // In the initialiser the name in the parentheses means the parameter, which hides the
            // member of the same name.
            explicit Whole(std::unique_ptr<Zan::Filter> inner) : Filter(Zan::StandardGrid), inner(std::move(inner)) {}
            std::complex<double> valueAt(double omega) const override { return inner->valueAt(omega); }
            std::unique_ptr<Zan::Filter> inner;
        };
        return std::make_unique<Whole>(std::move(chain));
    }
};

TEST_F(EqGuiTest, KeptChainBandsSumAsTheChainItself)
{
    addBand(Zan::EqBell, 1000, 4, 1);
    ChainEqGui kept, whole;
    whole.wrapped = true;
    // Pointers, because widgets cannot be copied into the list.
    for (ChainEqGui *editor : {&kept, &whole}) {
        editor->resize(gui->size());
        editor->setEqModel(model.get());
    }
    EXPECT_EQ(kept.mainCurveDb(), whole.mainCurveDb());
    for (ChainEqGui *editor : {&kept, &whole}) {
        // Changes the shelf alone, from 3 to -2 dB. The curve kept for the 80 Hz bell is still
        // right and the one for the shelf is not, so reusing both would part the two editors.
        editor->secondGainDb = -2.0;
        editor->updateMainCurves();
    }
    EXPECT_EQ(kept.mainCurveDb(), whole.mainCurveDb());
    // The fixture's editor has the same model but no chain. Without this line the two could agree
    // simply by both leaving the chain out.
    EXPECT_NE(kept.mainCurveDb(), gui->mainCurveDb());
}

// A live drag paints the canvas without its backing store, for the same picture, and gives the store back
// when it ends; a drag that writes on release keeps it (a move repaints only the marker's place).
TEST_F(EqGuiTest, LiveDragPaintsTheSamePictureWithoutTheBackingStore)
{
    addBand(Zan::EqBell, 1000, 0, 1);
    addBand(Zan::EqBell, 300, 5, 2);
    auto *canvas = qobject_cast<QwtPlotCanvas *>(gui->canvas());
    ASSERT_NE(canvas, nullptr);
    // The store has to be on at the start, or finding it on after the drag would say nothing.
    ASSERT_TRUE(canvas->testPaintAttribute(QwtPlotCanvas::BackingStore));
    for (const bool live : {true, false}) {
        gui->liveModelUpdate = live;
        EqMarker *marker = gui->markers()[0];
        // Read anew in each pass, as the first drag has moved the marker.
        const QPoint start = centreOf(marker);
        const QPoint target(start.x() + 30, start.y() - 30);
        hover(marker);
        mouse(marker, QEvent::MouseButtonPress, start);
        mouse(marker, QEvent::MouseMove, target);
        QApplication::processEvents();
        EXPECT_EQ(canvas->testPaintAttribute(QwtPlotCanvas::BackingStore), !live) << live;
        if (live) {
            // The drag's own picture, and the one the store gives for the same state.
            const QImage without = canvas->grab().toImage();
            canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, true);
            const QImage with = canvas->grab().toImage();
            // Off again, as the drag had it. Left on, the check after the release would pass even
            // if the drag never gave the store back.
            canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
            EXPECT_TRUE(without == with);
        }
        mouse(marker, QEvent::MouseButtonRelease, target);
        EXPECT_TRUE(canvas->testPaintAttribute(QwtPlotCanvas::BackingStore)) << live;
    }
    // Turned off by its owner, the store stays off after a live drag.
    canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
    gui->liveModelUpdate = true;
    EqMarker *marker = gui->markers()[1];
    hover(marker);
    mouse(marker, QEvent::MouseButtonPress, centreOf(marker));
    mouse(marker, QEvent::MouseButtonRelease, centreOf(marker));
    // The drag must return to the state it found at the press; switching the store on at every
    // release would fail here.
    EXPECT_FALSE(canvas->testPaintAttribute(QwtPlotCanvas::BackingStore));
}

TEST_F(EqGuiTest, PassBandDragMovesOnlyTheFrequency)
{
    for (Zan::Eqtype type : {Zan::EqLowPass6, Zan::EqHighPass12, Zan::EqAllpass12}) {
        model->clear();
        // Setting the address may bring back the band of the last pass, so rows are removed until
        // none is left and the new band is row 0.
        model->setAddress(preset.get(), Output);
        while (model->rowCount() > 0)
            model->removeRows(0, 1);
        addBand(type, 1000, 4.5, 0.7);
        EqMarker *marker = gui->markers()[0];
        const QPoint start = centreOf(marker);
        // Moves both ways on purpose: the 30 pixels to the left must reach the model, the 60
        // upwards must not.
        const QPoint target(start.x() - 30, start.y() - 60);
        hover(marker);
        mouse(marker, QEvent::MouseButtonPress, start);
        mouse(marker, QEvent::MouseMove, target);
        mouse(marker, QEvent::MouseButtonRelease, target);
        // Ends the hover, so the next pass, which uses the same marker, starts from an untouched
        // state.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(marker, &leave);

        EXPECT_EQ(value(0, EqTableModel::FrequencyColumn), std::round(xMap().invTransform(target.x()))) << type;
        EXPECT_EQ(value(0, EqTableModel::GainColumn), 4.5) << "the stored gain stays, type " << type;
        EXPECT_EQ(centreOf(marker).y(), start.y()) << type; // back at its fixed height
    }
}

TEST_F(EqGuiTest, ControlDragChangesTheQuality)
{
    // Fifty pixels up multiply the quality by e, and the result is rounded to 0.1. So 0.7 with 100
    // pixels gives 0.7 * e^2 = 5.17, stored as 5.2. 200 with 300 pixels would be about 80,700 and
    // stops at 1000; 2 with 500 pixels down would be about 0.0001 and stops at 0.1.
    const struct {
        Zan::Eqtype type;
        double startQ;
        int upPx;
        double expectedQ; // 0 for no quality drag
    } cases[] = {
        {Zan::EqBell, 0.7, 100, std::round(0.7 * std::exp(2.0) * 10) / 10},
        {Zan::EqBell, 200, 300, 1000},  // capped
        {Zan::EqBell, 2, -500, 0.1},    // floored
        {Zan::EqLowShelf12, 1, 50, std::round(std::exp(1.0) * 10) / 10},
        {Zan::EqLowShelf6, 1, 100, 0},
        {Zan::EqAllpass6, 1, 100, 0},
    };
    for (const auto &c : cases) {
        while (model->rowCount() > 0)
            model->removeRows(0, 1);
        addBand(c.type, 1000, 0, c.startQ);
        EqMarker *marker = gui->markers()[0];
        const QPoint start = centreOf(marker);
        hover(marker);
        mouse(marker, QEvent::MouseButtonPress, start, Qt::ControlModifier);
        // A quality mover exists during the drag exactly for the types listed with an expected
        // quality; the 6 dB shelf and the first allpass get none.
        EXPECT_EQ(gui->qualityMover() != nullptr, c.expectedQ != 0) << c.type;
        // Measured from the marker's top edge and not from its centre, because the mover counts
        // from there. Starting at the centre would add the distance between the two to the drag.
        const QPoint to(start.x(), marker->y() - c.upPx);
        mouse(marker, QEvent::MouseMove, to, Qt::ControlModifier);
        mouse(marker, QEvent::MouseButtonRelease, to, Qt::ControlModifier);
        // Where no quality drag takes place, the quality must stay as it was written.
        const double expected = c.expectedQ != 0 ? c.expectedQ : c.startQ;
        EXPECT_NEAR(value(0, EqTableModel::QualityColumn), expected, 0.0025) << c.type << " " << c.startQ;
        EXPECT_EQ(value(0, EqTableModel::FrequencyColumn), 1000.0);
        EXPECT_EQ(gui->qualityMover(), nullptr);
        EXPECT_FALSE(marker->isHighlighted());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(marker, &leave);
    }
}

TEST_F(EqGuiTest, MarkerMenuSwitchesBandAndType)
{
    for (int i = 0; i < 3; ++i)
        addBand(Zan::EqBell, 500 * (i + 1), -2, 1);
    EqMarker *third = gui->markers()[2];
    // Brings the menu entries in line with the model before their text, check mark and visibility
    // are read.
    gui->updateActions();
    QAction *eq3 = third->eqAction();
    ASSERT_NE(eq3, nullptr);
    // Labels count from 1 while ids count from 0, so id 2 reads "EQ 3".
    EXPECT_EQ(eq3->text(), QStringLiteral("EQ 3"));
    EXPECT_TRUE(eq3->isChecked());
    EXPECT_FALSE(gui->eqActions()[3]->isVisible());
    // setChecked() emits toggled() but not triggered(), so switching a band has to hang on the
    // former.
    eq3->setChecked(false);
    EXPECT_FALSE(model->isRowActive(2));
    EXPECT_FALSE(third->isVisibleTo(gui.get()));

    EqMarker *first = gui->markers()[0];
    // The actions are looked up by the enum's value, so the group must list the types in the order
    // of the enum.
    QAction *highShelf = first->typeActions()->actions()[Zan::EqHighShelf12];
    EXPECT_EQ(highShelf->text(), QStringLiteral("High Shelf 12"));
    highShelf->trigger();
    EXPECT_EQ(int(value(0, EqTableModel::TypeColumn)), int(Zan::EqHighShelf12));
    // A shelf is drawn at its gain, here -2 dB; the low pass chosen next goes to the fixed -3 dB
    // although the band's gain was not edited.
    EXPECT_EQ(centreOf(first).y(), int(yMap().transform(-2)));
    QAction *lowPass = first->typeActions()->actions()[Zan::EqLowPass6];
    lowPass->trigger();
    EXPECT_EQ(centreOf(first).y(), int(yMap().transform(-3)));
}

TEST_F(EqGuiTest, HoverReportsTheBandUnlessOneIsHighlighted)
{
    addBand(Zan::EqBell, 500, 3, 1);
    addBand(Zan::EqBell, 5000, -3, 1);
    QSignalSpy hovered(gui.get(), &EqGui::eqHovered);
    hover(gui->markers()[1]);
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered.first().at(0).toInt(), 1);
    EXPECT_TRUE(gui->highlightCurve()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(gui->markers()[1], &leave);
    // -1 stands for no band, here as in setHighlightEq().
    EXPECT_EQ(gui->hoveredEq(), -1);
    EXPECT_FALSE(gui->highlightCurve()->isVisible());

    gui->setHighlightEq(0);
    EXPECT_TRUE(gui->highlightCurve()->isVisible());
    EXPECT_EQ(gui->currentMarkerOrNull(), gui->markers()[0]);
    // With a band highlighted by call, the pointer over another marker changes nothing: the
    // hovered band stays -1.
    hover(gui->markers()[1]);
    EXPECT_EQ(gui->hoveredEq(), -1);
}

TEST_F(EqGuiTest, WithoutModelCurvesHide)
{
    addBand(Zan::EqBell, 500, 3, 1);
    gui->setEqModel(nullptr);
    EXPECT_FALSE(gui->mainCurve()->isVisible());
    EXPECT_FALSE(gui->phaseCurve()->isVisible());
    for (const EqMarker *marker : gui->markers())
        EXPECT_FALSE(marker->isVisibleTo(gui.get()));
    gui->setEqModel(model.get());
    EXPECT_TRUE(gui->mainCurve()->isVisible());

    // A destroyed model counts as none.
    model.reset();
    // The editor outlives its model here, so it has to notice the destruction itself; a plain
    // pointer would still look set.
    EXPECT_FALSE(gui->isModelReady());
    EXPECT_EQ(gui->modelSR(), 0.0);
    // Has no expectation of its own: it must get through without a model to read from.
    gui->updateAll();
}

TEST_F(EqGuiTest, PhaseAxisShowsWhileThePhaseOrItsPermanenceIsOn)
{
    addBand(Zan::EqLowPass12, 1000, 0, 0.7);
    EXPECT_FALSE(gui->axisEnabled(QwtPlot::yRight));
    gui->setPhaseVisible(true);
    EXPECT_TRUE(gui->axisEnabled(QwtPlot::yRight));
    EXPECT_TRUE(gui->phaseCurve()->isVisible());
    EXPECT_EQ(gui->phaseCurve()->yAxis(), int(QwtPlot::yRight));
    const QwtScaleDiv div = gui->axisScaleDiv(QwtPlot::yRight);
    EXPECT_EQ(div.ticks(QwtScaleDiv::MajorTick), (QList<double>{-180, -90, 0, 90, 180}));
    // Ticks every 10 degrees from -180 to 180 with both ends counted make 360 / 10 + 1 = 37.
    EXPECT_EQ(div.ticks(QwtScaleDiv::MinorTick).size(), 37);
    // At 20 Hz, a fiftieth of the corner, a second-order low pass with quality 0.7 lags by about
    // 1.6 degrees, inside the 3 allowed. Sample 999 is the last of the grid, where the lag nears
    // 180.
    EXPECT_NEAR(gui->phaseCurve()->sample(0).y(), 0.0, 3.0); // a low pass far below its corner
    EXPECT_NEAR(gui->phaseCurve()->sample(999).y(), -180.0, 10.0); // and far above
    // Either setting keeps the axis, so it goes when both are off; the curve follows the
    // visibility alone.
    gui->setPhaseAxisPermanent(true);
    gui->setPhaseVisible(false);
    EXPECT_TRUE(gui->axisEnabled(QwtPlot::yRight));
    EXPECT_FALSE(gui->phaseCurve()->isVisible());
    gui->setPhaseAxisPermanent(false);
    EXPECT_FALSE(gui->axisEnabled(QwtPlot::yRight));
}

// All axis titles are set in one font; the phase title once kept the plot's bold default.
TEST_F(EqGuiTest, AxisTitlesShareOneFont)
{
    gui->setPhaseVisible(true);
    QApplication::processEvents();
    // A title may carry its own font or take the widget's. usedFont() settles which one is
    // painted, so both ways of setting a font are covered.
    const auto titleFont = [this](int axis) {
        const QwtScaleWidget *scale = gui->axisWidget(axis);
        return scale->title().usedFont(scale->font());
    };
    const QFont gain = titleFont(QwtPlot::yLeft);
    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yRight)}) {
        const QFont title = titleFont(axis);
        // QFontInfo describes the font the system really picked, which can differ from the one
        // requested.
        EXPECT_EQ(QFontInfo(title).bold(), QFontInfo(gain).bold()) << axis;
        EXPECT_EQ(QFontMetrics(title).height(), QFontMetrics(gain).height()) << axis;
    }
}

// The highlighted band's fill lies under the summed curve: where both run, the curve keeps its own
// colour instead of being tinted by the fill and covered by the band's outline.
TEST_F(EqGuiTest, HighlightFillLeavesTheSummedCurveOnTop)
{
    addBand(Zan::EqBell, 1000, 12, 1.0);
    gui->setMainCurveColor(Qt::white);
    gui->setMainCurveWidth(4);
    gui->setHighlightEq(0);
    gui->replot();
    QApplication::processEvents();
    ASSERT_TRUE(gui->highlightCurve()->isVisible());

    // An octave above the band, clear of its marker, where the fill reaches up to the curve.
    const QVector<double> &hz = CurvePlot::DefaultFrequencyVector;
    const int i = int(std::lower_bound(hz.begin(), hz.end(), 2000.0) - hz.begin());
    // Makes sure the curve is well above 0 dB here, so there is a fill beneath it to be tinted by.
    ASSERT_GT(gui->mainCurveDb()[i], 3.0);
    const int x = qRound(xMap().transform(hz[i]));
    const int y = qRound(yMap().transform(gui->mainCurveDb()[i]));
    const QImage canvas = gui->canvas()->grab().toImage();
    // The curve's centre row, where the band's outline runs too, and the row below it inside the fill;
    // the 4-pixel line covers both wholly.
    for (int row : {y, y + 1}) {
        const QColor pixel = canvas.pixelColor(x, row);
        // White has all three channels at the top and any tint lowers at least one, so the
        // smallest channel is the one to test.
        EXPECT_GE(std::min({pixel.red(), pixel.green(), pixel.blue()}), 250)
            << "row " << row - y << ": " << pixel.name().toStdString();
    }
}

// The texts a plot would give; they show which of the two the tracker asked for.
class TextPicker : public EqGuiPlotPicker
{
public:
    explicit TextPicker(EqGui *gui) : EqGuiPlotPicker(gui) {}

protected:
    QString pointTrackerText(const QPointF &pos) const override { return QStringLiteral("at %1").arg(pos.x()); }
    // The type arrives as a number and is printed as such; a bell shows as 4.
    QString eqPointTrackerText(int type, double hz, double db) const override
    {
        return QStringLiteral("<b>%1</b> %2 %3").arg(type).arg(hz).arg(db);
    }
};

TEST_F(EqGuiTest, TrackerShowsTheHoveredBand)
{
    addBand(Zan::EqBell, 500, 3, 1);
    auto *picker = new TextPicker(gui.get());
    picker->setTrackerTextColor(Qt::yellow);
    // The picker made itself known to the editor when it was constructed; nobody called
    // setPicker().
    EXPECT_EQ(gui->picker(), picker);
    QwtText text = picker->trackerTextF(QPointF(123, 0));
    EXPECT_EQ(text.text(), QStringLiteral("at 123"));
    EXPECT_EQ(text.color(), QColor(Qt::yellow));

    hover(gui->markers()[0]);
    text = picker->trackerTextF(QPointF(123, 0));
    // The numbers are the band's, 500 Hz and 3 dB, and no longer the 123 of the pointer's
    // position.
    EXPECT_EQ(text.text(), QStringLiteral("<b>4</b> 500 3"));
    EXPECT_EQ(text.color(), QColor(Qt::yellow));
}

// The tracker paints through its picker: a picker deleted while the plot stays takes the tracker along.
TEST_F(EqGuiTest, DeletedPickerTakesItsTrackerAlong)
{
    auto *picker = new TextPicker(gui.get());
    QWidget *canvas = gui->canvas();
    // Taken with the picker in place but before its tracker appears, so anything added later is
    // the tracker's.
    const QList<QWidget *> before = canvas->findChildren<QWidget *>();
    QMouseEvent move(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QApplication::processEvents();
    ASSERT_GT(canvas->findChildren<QWidget *>().size(), before.size()) << "the tracker shows";
    delete picker;
    // The editor must let go of the deleted picker before the canvas paints again.
    gui->setPicker(nullptr);
    EXPECT_EQ(canvas->findChildren<QWidget *>(), before);
    // Paints at once instead of scheduling it: a tracker left behind would now draw through a
    // picker that is gone.
    canvas->repaint();
}

// The marker knows its plot only through the scale maps it is given, asked afresh each time, and
// reports hover and type choices as signals.
TEST(EqMarkerTest, PlacesThroughItsScaleMapsAndReportsTheUser)
{
    ensureMarkerIcons();
    // Makes the enum known to the meta-type system, so that the spy can store it as a signal
    // argument.
    qRegisterMetaType<Zan::Eqtype>();
    QWidget canvas;
    canvas.resize(400, 300);
    QwtScaleMap frequency; // 10 Hz a pixel
    frequency.setPaintInterval(0, 400);
    frequency.setScaleInterval(0, 4000);
    QwtScaleMap gain; // 10 pixels a dB, upwards
    gain.setPaintInterval(300, 0);
    gain.setScaleInterval(-15, 15);
    // The maps are reached through functions that refer to the local variables, so a later change
    // of a scale is seen. The marker is declared after its parent and so is destroyed first; the
    // other way round the canvas would delete an object on the stack.
    EqMarker marker(3, ZanPalette::instance(), &canvas, {[&] { return frequency; }, [&] { return gain; }});
    EXPECT_EQ(marker.parentWidget(), &canvas);
    marker.setType(Zan::EqBell);
    marker.setValue(1000, 3);
    // 1000 Hz / 10 is x = 100; 3 dB is 18 dB above the bottom at -15, so y = 300 - 180 = 120.
    EXPECT_EQ(marker.pos() + marker.relativeCentre(), QPoint(100, 120));
    EXPECT_EQ(marker.freq(), 1000.0);
    EXPECT_EQ(marker.gain(), 3.0);
    gain.setScaleInterval(-30, 30);
    // The marker has not moved: it is still 180 pixels above the bottom, now at 5 pixels a dB,
    // which reads -30 + 36 = 6 dB.
    EXPECT_EQ(marker.gain(), 6.0);

    QSignalSpy hovered(&marker, &EqMarker::hoverChanged);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&marker, &enter);
    EXPECT_TRUE(marker.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&marker, &leave);
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_TRUE(hovered.at(0).at(0).toBool());
    EXPECT_FALSE(hovered.at(1).at(0).toBool());

    // Creates the actions, so it has to come before typeActions() is used below.
    marker.initActions();
    QSignalSpy chosen(&marker, &EqMarker::typeChosen);
    marker.typeActions()->actions()[Zan::EqLowShelf6]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 3);
    EXPECT_EQ(chosen.at(0).at(1).value<Zan::Eqtype>(), Zan::EqLowShelf6);
    // The marker only reports: its type follows the band when the plot writes it back.
    EXPECT_EQ(marker.type(), Zan::EqBell);
}

TEST(QualityMoverTest, FiftyPixelsUpMultiplyByE)
{
    ensureMarkerIcons();
    EqGui gui;
    // There is no model here; asking for the list makes the marker all the same.
    EqMarker *marker = gui.markers()[0];
    marker->move(10, 200);
    {
        // The inner block matters: highlight and cursor last as long as the mover, and the checks
        // after it look at what its destructor puts back.
        QualityMover mover(marker, 1.0);
        EXPECT_TRUE(marker->isHighlighted());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
        mover.moveTo(QPoint(0, 150));
        // From y = 200 to 150 is 50 pixels up: 1.0 * e = 2.718, rounded to 2.7. Fifty pixels down
        // give 1 / e = 0.368, rounded to 0.4.
        EXPECT_DOUBLE_EQ(mover.q(), 2.7);
        mover.moveTo(QPoint(0, 250));
        EXPECT_DOUBLE_EQ(mover.q(), 0.4);
        EXPECT_EQ(mover.id(), 0);
    }
    EXPECT_FALSE(marker->isHighlighted());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
