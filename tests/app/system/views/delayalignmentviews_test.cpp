// The delay alignment's plot, widget and analyser with answers finished by hand: the time axis, stems by
// relevance and the highlighted one, the table's rows and double click; the analyser's absolute time
// axis and impulse start against tests/data/delayalignment (numpy's inverse transform of the same field).

#include "app/common/appstyleconfig.h"
#include "support/app/contrast.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>

#include "delayalignmentfakes.h"

#include "app/system/views/delayalignmentanalyser.h"
#include "app/system/views/delayalignmentcontrols.h"
#include "app/system/views/delayalignmentmodel.h"
#include "app/system/views/delayalignmentplot.h"
#include "app/system/views/delayalignmentwidget.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the whole widget on hand-finished answers. The widget chooses a listener and a source by
// itself, so requests are already waiting when SetUp ends and tests can answer them straight away.
class DelayAlignmentViewsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QLocale::setDefault(QLocale::c());
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setActive(true);
        source = std::make_shared<HandSource>();
        widget = std::make_unique<DelayAlignmentWidget>(&scenario->manager(), nullptr, source);
        // The model is the widget's own; this pointer is good only until the widget is reset.
        model = widget->model();
        ASSERT_EQ(model->rowCount(), 3);
        a = model->lssForRow(0);
        b = model->lssForRow(1);
        c = model->lssForRow(2);
    }

    void TearDown() override
    {
        // The widget uses the scenario's manager, so it goes before the scenario.
        widget.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Finishes both computations of one system, with the level in dB and the delay in seconds,
    // then lets the events run so that the plot is up to date on return.
    void answer(Qel::LoudspeakerSystemObject *lss, double level, double delay_s)
    {
        ASSERT_TRUE(source->answer(HandSource::Level, lss, level));
        ASSERT_TRUE(source->answer(HandSource::Delay, lss, delay_s));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::Simulation *simulation = nullptr;
    std::shared_ptr<HandSource> source;
    std::unique_ptr<DelayAlignmentWidget> widget;
    DelayAlignmentModel *model = nullptr;
    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::LoudspeakerSystemObject *c = nullptr;
};

TEST_F(DelayAlignmentViewsTest, TheControlsChooseTheFirstPositionAndSource)
{
    DelayAlignmentControls *controls = widget->controls();
    EXPECT_EQ(controls->objectName(), QStringLiteral("DelayAlignmentControls"));
    ASSERT_NE(controls->currentListener(), nullptr);
    EXPECT_EQ(controls->currentSource(), a);
    // The choice must reach the model too, and not just show in the selector.
    EXPECT_EQ(model->referencePoint(), controls->currentListener());
    EXPECT_EQ(controls->listenerSelector()->count(), 3);
    EXPECT_EQ(controls->sourceSelector()->count(), 3);
    // Each row's two computations were asked for the chosen position.
    EXPECT_EQ(source->requests.size(), 6);
}

TEST_F(DelayAlignmentViewsTest, TheTimeAxisRoundsTheLatestArrivalUpToAHundredMilliseconds)
{
    // Before any answer the axis already spans 100 ms, which is also the smallest span the cases
    // below expect.
    EXPECT_EQ(widget->plot()->axisInterval(QwtPlot::xBottom), QwtInterval(0.0, 100.0));
    EXPECT_EQ(widget->plot()->axisInterval(QwtPlot::yLeft), QwtInterval(0.0, 120.0));
    const struct
    {
        // An exact multiple stays, as 200.0 gives 200, while 200.1 goes on to 300. The last case
        // follows that one and falls back to 100, so the axis must shrink as well as grow.
        double latest_ms;
        double axis_ms;
    } cases[] = {{143.2, 200.0}, {200.0, 200.0}, {200.1, 300.0}, {12.0, 100.0}};
    for (const auto &cs : cases) {
        // Every round needs fresh requests to answer; without marking, the trigger would have
        // nothing to start.
        model->markRecomputeAll();
        model->triggerRecomputeMarked();
        answer(a, 90.0, 0.010);
        // System b is the latest in each case, since a arrives at 10 ms and c at 5 ms.
        answer(b, 80.0, cs.latest_ms / 1000.0);
        answer(c, 70.0, 0.005);
        EXPECT_DOUBLE_EQ(widget->plot()->axisInterval(QwtPlot::xBottom).maxValue(), cs.axis_ms) << cs.latest_ms;
    }
}

TEST_F(DelayAlignmentViewsTest, StemsStandAtTheArrivalUpToTheLevelColouredByRelevance)
{
    answer(a, 90.0, 0.050);
    answer(b, 95.0, 0.065);
    answer(c, 60.0, 0.040);
    const DelayAlignmentPlot::Stem *stem = widget->plot()->stemFor(b);
    ASSERT_NE(stem, nullptr);
    EXPECT_TRUE(stem->shape.isVisible());
    // A stem is a vertical line, so its rectangle has no width: it stands at 65 ms and rises from
    // 0 to 95 dB.
    EXPECT_EQ(stem->shape.boundingRect(), QRectF(65.0, 0.0, 0.0, 95.0));
    QColor contributing = ZanGui::GlobalStyleParams::instance()->delayAlignColourContributing();
    // A stem that is not highlighted is drawn in its class's colour at 80 % opacity, so the
    // style's colour has to be adjusted before comparing.
    contributing.setAlphaF(0.8);
    EXPECT_EQ(stem->shape.pen().color(), contributing);
    EXPECT_FALSE(stem->label.isVisible());

    // The hovered reference row: wide, with its label.
    widget->onTableRowHovered(0);
    const DelayAlignmentPlot::Stem *reference = widget->plot()->stemFor(a);
    EXPECT_EQ(reference->shape.pen().widthF(), 3.0);
    EXPECT_EQ(reference->shape.pen().color(), ZanGui::GlobalStyleParams::instance()->delayAlignColourReference());
    EXPECT_TRUE(reference->label.isVisible());
    EXPECT_EQ(reference->label.text().text(), a->name() + QStringLiteral("\n(50.0 ms | 90.0 dB)"));
    // The label hangs at the stem's tip, arrival across and level up.
    EXPECT_EQ(reference->label.anchor, QPointF(50.0, 90.0));
    // Row -1 means that no row is hovered, and it must undo the highlight.
    widget->onTableRowHovered(-1);
    EXPECT_FALSE(reference->label.isVisible());

    // Without a reference source every known stem is dotted in the irrelevant colour.
    widget->controls()->sourceSelector()->setCurrentIndex(-1);
    for (auto *s : {a, b, c}) {
        const QPen pen = widget->plot()->stemFor(s)->shape.pen();
        EXPECT_EQ(pen.style(), Qt::DotLine);
        QColor irrelevant = ZanGui::GlobalStyleParams::instance()->delayAlignColourIrrelevant();
        // rgb() leaves out the opacity, so this compares the hue alone; the line style is checked
        // separately.
        EXPECT_EQ(pen.color().rgb(), irrelevant.rgb());
    }
    EXPECT_EQ(widget->tableModel()->rowCount(), 3);
}

TEST_F(DelayAlignmentViewsTest, ASourceWithoutADelayHasNoStemAndOneWithoutALevelReachesTheTop)
{
    // Only b's delay is answered. Its level and everything of a are still computing, which gives
    // one stem without a level and one without a place on the time axis.
    ASSERT_TRUE(source->answer(HandSource::Delay, b, 0.030));
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->plot()->stemFor(a)->shape.isVisible());
    EXPECT_TRUE(widget->plot()->stemFor(b)->shape.isVisible());
    // With no level to end at, the stem is made 500 high, far beyond the 120 of the level axis, so
    // it crosses the whole plot.
    EXPECT_EQ(widget->plot()->stemFor(b)->shape.boundingRect().height(), 500.0);
}

TEST_F(DelayAlignmentViewsTest, ADoubleClickNamesTheRowsDevice)
{
    QSignalSpy clicked(widget.get(), &DelayAlignmentWidget::deviceDoubleClicked);
    widget->onTableDoubleClick(widget->tableModel()->index(1, 0));
    ASSERT_EQ(clicked.count(), 1);
    // Both sides are cast to DeviceObject, the pointer type the signal carries.
    EXPECT_EQ(clicked.at(0).at(0).value<Qel::DeviceObject *>(), static_cast<Qel::DeviceObject *>(b));
    // A row whose system went: null.
    const QModelIndex row = widget->tableModel()->index(2, 0);
    c->remove();
    widget->onTableDoubleClick(row);
    // The signal is still sent, with a null device, so whoever receives it has to be ready for
    // null.
    EXPECT_EQ(clicked.last().at(0).value<Qel::DeviceObject *>(), nullptr);
}

TEST_F(DelayAlignmentViewsTest, RenamingASourceRenamesItsStemAndRow)
{
    // The new name reaches plot and table without a recomputation or a trigger.
    Qel::writeText(*b, QStringLiteral("name"), QStringLiteral("Delay Tower"));
    EXPECT_EQ(widget->plot()->stemFor(b)->shape.title().text(), QStringLiteral("Delay Tower"));
    EXPECT_EQ(widget->tableModel()->index(1, 0).data().toString(), QStringLiteral("Delay Tower"));
}

// Adds an analyser to the widget fixture, fed by the same HandSource. It starts without controls,
// so a test decides when it learns which source and listener are chosen.
class DelayAnalyserTest : public DelayAlignmentViewsTest
{
protected:
    void SetUp() override
    {
        DelayAlignmentViewsTest::SetUp();
        analyser = std::make_unique<DelayAlignmentAnalyser>(&scenario->manager(), nullptr, source);
    }
    void TearDown() override
    {
        // The analyser may hold the widget's controls, so it is destroyed before the base class
        // resets the widget.
        analyser.reset();
        DelayAlignmentViewsTest::TearDown();
    }

    // The field of make_impulse_reference.py: arrivals at 12.5 ms (1.0) and 20 ms (0.4) over a 4 kHz
    // first-order low pass, 8193 bins at 48 kHz.
    static std::vector<std::complex<double>> referenceField()
    {
        // 8193 bins are the non-negative half of a 16384-point spectrum, 16384 / 2 + 1, with both
        // 0 Hz and 24 kHz included.
        std::vector<std::complex<double>> field(8193);
        const std::complex<double> j(0.0, 1.0);
        for (int k = 0; k < 8193; ++k) {
            // The step between bins is 48000 / 16384 Hz, written here as pi * 48000 / 8192 in
            // angular terms; bin 8192 lands on 2 pi * 24000.
            const double omega = M_PI * 48000.0 * k / 8192.0;
            const std::complex<double> lowpass = 1.0 / (1.0 + j * omega / (2.0 * M_PI * 4000.0));
            // A delay of t seconds is a phase of -omega * t, so each arrival is one exponential
            // and the later one is scaled by 0.4. The low pass applies to both.
            field[k] = (std::exp(-j * omega * 0.0125) + 0.4 * std::exp(-j * omega * 0.020)) * lowpass;
        }
        return field;
    }

    std::unique_ptr<DelayAlignmentAnalyser> analyser;
};

TEST_F(DelayAnalyserTest, WithoutControlsOrANominalDelayTheCurvesHide)
{
    // Entries are made for system a alone; the step to b further down relies on b having no
    // nominal delay.
    source->nominal[a] = 0.005;
    source->fields[a] = referenceField();
    // Not assigned yet: as with no source.
    analyser->update();
    EXPECT_FALSE(analyser->impulseCurve().isVisible());
    analyser->setControls(widget->controls());
    EXPECT_EQ(analyser->currentSource(), a);
    EXPECT_EQ(analyser->currentCoord(), widget->controls()->currentListener()->pos());
    analyser->update();
    EXPECT_TRUE(analyser->impulseCurve().isVisible());
    // Kept in order to show that hiding the curves does not move the marker.
    const double marker = analyser->startMarker().xValue();
    // A source the simulation has no chain for: hidden again, the marker where it was.
    widget->controls()->sourceSelector()->setCurrentIndex(1);
    analyser->update();
    EXPECT_FALSE(analyser->impulseCurve().isVisible());
    EXPECT_FALSE(analyser->phaseCurve().isVisible());
    EXPECT_EQ(analyser->startMarker().xValue(), marker);
}

TEST_F(DelayAnalyserTest, TheImpulseStartsWhereNumpyFindsIt)
{
    QFile file(TestData::path(QStringLiteral("delayalignment/impulse_reference.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
    source->nominal[a] = 0.005;
    source->fields[a] = referenceField();
    analyser->setControls(widget->controls());
    // Begins capturing before the click, since the message is logged during the update.
    LogCapture log;
    // The update goes through the button here, which also checks that it is connected.
    analyser->updateButton()->click();

    // An absolute time axis from the nominal delay on: 5.0 ms to 5.0 + 16383 / 48 ms.
    const QwtInterval axis = analyser->timeDomainPlot()->axisInterval(QwtPlot::xBottom);
    EXPECT_DOUBLE_EQ(axis.minValue(), 5.0);
    // 16384 samples at 48 per millisecond: the last lies 16383 / 48 = 341.3125 ms after the first,
    // and the nominal 5 ms come on top.
    EXPECT_NEAR(axis.maxValue(), 346.3125, 1e-9);
    const QwtPlotCurve &impulse = analyser->impulseCurve();
    ASSERT_EQ(impulse.dataSize(), 16384u);
    // The phase has one point per bin of the field, while the impulse has 2 * (8193 - 1) = 16384
    // samples.
    ASSERT_EQ(analyser->phaseCurve().dataSize(), 8193u);
    EXPECT_DOUBLE_EQ(analyser->phaseCurve().sample(8192).x(), 24000.0);

    const int start = reference["start"].toInt();
    // The reference gives the start as a sample index, so it is turned into milliseconds and moved
    // by the 5 ms at which the axis begins.
    EXPECT_NEAR(analyser->startMarker().xValue(), 5.0 + start * 1000.0 / 48000.0, 1e-9);
    EXPECT_TRUE(log.has(QtDebugMsg, {"Impulse Start @"}));
    const int peak = reference["peak"].toInt();
    const double peakEnergy = impulse.sample(peak).y();
    // The reference's peak must be the curve's largest value before it can serve as the divisor
    // below. ASSERT stops at the first sample above it and so avoids thousands of messages.
    for (int k = 0; k < int(impulse.dataSize()); ++k)
        ASSERT_LE(impulse.sample(k).y(), peakEnergy) << k;
    // Keys are sample indices as text, values the energy relative to the peak. Dividing by the
    // curve's own peak makes the check independent of its absolute scale. For a ratio of 0.5 the
    // tolerance is 1e-4 * 1 + 1e-6.
    const QJsonObject relative = reference["relative"].toObject();
    for (const QString &index : relative.keys())
        EXPECT_NEAR(impulse.sample(index.toInt()).y() / peakEnergy, relative[index].toDouble(),
                    1e-4 * std::max(1.0, relative[index].toDouble()) + 1e-6)
            << index.toStdString();
}

} // namespace

namespace {

// Under the program's style every row of the delay table reads 3:1 or more against the window.
TEST(DelayAlignmentColoursTest, EveryRelevanceReadsOnTheWindow)
{
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    // The window's grey is written out here and not read from the style, so a change of the
    // program's background has to be repeated on this line.
    const QColor window(0x1d, 0x1d, 0x1d);
    const struct
    {
        const char *name;
        QColor colour;
    } rows[] = {{"reference", style->delayAlignColourReference()},
                {"irrelevant", style->delayAlignColourIrrelevant()},
                {"contributing", style->delayAlignColourContributing()},
                {"incorrect", style->delayAlignColourIncorrect()}};
    for (const auto &r : rows)
        EXPECT_GE(Contrast::ratio(r.colour, window), 3.0) << r.name << " " << r.colour.name(QColor::HexArgb).toStdString();
    // The style sheet belongs to the whole application and would carry over into later tests.
    // EXPECT does not leave the test, so this line is reached even when a colour fails.
    qApp->setStyleSheet(QString());
}

} // namespace
