// The directivity plot on a coded piston array: normalisation to the axis and to the maximum, the
// deferred refresh of a hidden plot, the geometry edits and reset, the colour steps and the picker text.

#include "app/system/beam/directivitydata.h"
#include "app/system/beam/directivityplot.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/beam/hardstepcolormap.h"

#include "support/beampistonarray.h"
#include "support/logcapture.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Drives a directivity plot on a steered piston array through its own methods and through the
// boxes of its control, then reads the results back from its data object. Levels lie in flat
// matrices indexed by frequency + NF * angle, raw and normalised apart, which lets a test tell a
// new normalisation from a new evaluation. Evaluation needs a shown plot; a hidden one just notes
// that a refresh is due. The colour map is tested on its own.
constexpr int NF = DirectivityData::NFrequencies;

std::shared_ptr<const Qel::BeamsteeringArray> steered()
{
    return BeamPistons::steeredArray();
}

// The tests index this list by position, so it relies on the order in which the control's boxes
// were added as children.
QVector<QDoubleSpinBox *> boxes(DirectivityPlot &plot)
{
    return plot.control()->findChildren<QDoubleSpinBox *>().toVector(); // axis, x, z, radius
}

double valueAt(const DirectivityData *data, int frequency, int angle)
{
    return data->valueMatrix().at(frequency + NF * angle);
}

TEST(DirectivityPlot, WithoutAnArrayNothingHappens)
{
    DirectivityPlot plot;
    plot.update();
    plot.refresh();
    plot.onNormalizationChanged();
    plot.onGeometryChanged();
    plot.resetGeometry();
    EXPECT_EQ(plot.data(), nullptr);
}

TEST(DirectivityPlot, AxisNormalisationPutsTheAxisRowAtZero)
{
    DirectivityPlot plot;
    plot.resize(800, 400);
    plot.show();
    plot.setBeamsteeringArray(steered());
    const DirectivityData *data = plot.data();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(int(data->points().size()), 181);
    ASSERT_EQ(data->valueMatrix().size(), 181 * NF);
    // Row 90 lies at 0°, the axis: every column there is 0 dB.
    for (int i = 0; i < NF; i += 37)
        EXPECT_NEAR(valueAt(data, i, 90), 0.0, 1e-9) << i;
    // The semicircle: 1000 m around the array centre, in the x-z plane.
    const Zan::Point w = data->array()->fromSpeakerTiltedCoordinates(data->array()->centreInSpeakerTiltedCoords());
    // At 0° the point lies the full radius along x at the centre's height. The last row, at about
    // 89.5°, rises 1000 * sin(89.5°) = 999.96 m, hence the bound of 999.
    EXPECT_NEAR(data->points()[90].x - w.x, 1000.0, 1e-9);
    EXPECT_NEAR(data->points()[90].z, w.z, 1e-9);
    EXPECT_GT(data->points()[180].z, w.z + 999.0);

    // Another axis renormalises without evaluating the grid again.
    const QVector<double> raw = data->rawLevels();
    // Moving the axis to -30° leaves the raw levels equal to the copy taken before, while the 0°
    // row is no longer the zero reference.
    boxes(plot)[0]->setValue(-30.0);
    EXPECT_EQ(data->rawLevels(), raw);
    EXPECT_GT(std::abs(valueAt(data, 150, 90)), 1e-6);
}

TEST(DirectivityPlot, MaximumNormalisationLeavesHalfTheTopGapAboveZero)
{
    DirectivityPlot plot;
    plot.show();
    plot.setBeamsteeringArray(steered());
    QSignalSpy normalised(plot.control(), &DirectivityPlotContol::normalizationChanged);
    plot.control()->findChild<QComboBox *>()->setCurrentIndex(1);
    EXPECT_EQ(normalised.count(), 1);
    // isHidden tells that the axis box itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(boxes(plot)[0]->isHidden());
    const DirectivityData *data = plot.data();
    EXPECT_EQ(data->strategy(), DirectivityData::NormaliseToMaximum);
    for (int i = 0; i < NF; i += 23) {
        std::vector<double> column;
        for (int j = 0; j < 181; ++j)
            column.push_back(data->rawLevels().at(i + NF * j));
        std::sort(column.rbegin(), column.rend());
        double top = -1e300;
        for (int j = 0; j < 181; ++j)
            top = std::max(top, valueAt(data, i, j));
        // The reference is the mean of the two largest levels, so the top keeps half their gap: 96
        // and 94 dB give a reference of 95 dB and a maximum of +1 dB.
        EXPECT_NEAR(top, 0.5 * (column[0] - column[1]), 1e-9) << i;
    }
    plot.control()->findChild<QComboBox *>()->setCurrentIndex(0);
    EXPECT_EQ(normalised.count(), 2);
    EXPECT_FALSE(boxes(plot)[0]->isHidden());

    // A new array takes the control's choice at once.
    plot.control()->findChild<QComboBox *>()->setCurrentIndex(1);
    plot.setBeamsteeringArray(steered());
    EXPECT_EQ(plot.data()->strategy(), DirectivityData::NormaliseToMaximum);
}

TEST(DirectivityPlot, HiddenPlotRefreshesOnceWhenShown)
{
    DirectivityPlot plot;
    plot.setBeamsteeringArray(steered());
    // Setting the array on a hidden plot creates the data but evaluates nothing, so the raw levels
    // are still zero.
    EXPECT_TRUE(plot.isRefreshPending());
    EXPECT_TRUE(std::all_of(plot.data()->rawLevels().begin(), plot.data()->rawLevels().end(),
                            [](double v) { return v == 0.0; }));
    plot.show();
    EXPECT_FALSE(plot.isRefreshPending());
    EXPECT_GT(std::abs(plot.data()->rawLevels().at(NF * 90)), 1.0);
    plot.hide();
    plot.update();
    EXPECT_TRUE(plot.isRefreshPending());
}

TEST(DirectivityPlot, GeometryEditsAndTheirReset)
{
    DirectivityPlot plot;
    plot.show();
    const auto array = steered();
    plot.setBeamsteeringArray(array);
    const QVector<QDoubleSpinBox *> b = boxes(plot);
    ASSERT_EQ(b.size(), 4);
    EXPECT_FALSE(b[1]->keyboardTracking());
    EXPECT_TRUE(b[0]->keyboardTracking());
    const Zan::Point centre = array->centreInSpeakerTiltedCoords();
    // The box holds two decimals, so it is compared with the centre rounded to hundredths.
    EXPECT_DOUBLE_EQ(b[1]->value(), std::round(centre.x * 100) / 100);
    EXPECT_EQ(b[3]->value(), 1000.0);

    b[3]->setValue(20.0);
    EXPECT_EQ(plot.data()->radius(), 20.0);
    b[2]->setValue(3.0);
    EXPECT_EQ(plot.data()->centre().z, 3.0);

    // The spy starts after the edits, so it counts what the reset emits: the boxes change without
    // geometryChanged.
    QSignalSpy geometry(plot.control(), &DirectivityPlotContol::geometryChanged);
    QTest::mouseClick(plot.control()->findChild<QPushButton *>(), Qt::LeftButton);
    EXPECT_EQ(geometry.count(), 0);
    EXPECT_EQ(plot.data()->radius(), 1000.0);
    // The reset restores the exact centre, not the rounded value that the boxes show.
    EXPECT_EQ(plot.data()->centre(), centre);
    EXPECT_EQ(b[3]->value(), 1000.0);

    LogCapture log;
    plot.control()->setMeasurementGeometry(Zan::Point{1.0, 0.5, 2.0}, 10.0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Rotation centre with unexpected y-coord:", "(1.000000, 0.500000, 2.000000)"}))
        << qPrintable(log.text());
    EXPECT_EQ(b[1]->value(), 1.0);
    EXPECT_EQ(geometry.count(), 0);
}

TEST(DirectivityPlot, PickerShowsFrequencyAndAngle)
{
    DirectivityPlot plot;
    auto *picker = plot.canvas()->findChild<ZanGui::StylablePlotPicker *>();
    ASSERT_NE(picker, nullptr);
    const QString text = picker->trackerTextF(QPointF(1000.0, 12.34)).text();
    EXPECT_EQ(text, QStringLiteral("1000 Hz | %1°").arg(QLocale().toString(12.3, 'f', 1)));
}

TEST(HardStepColorMap, EachThreeDecibelBandHasItsColour)
{
    const HardStepColorMap map;
    // From -30 to 3 dB there are eleven bands: -28 falls in the first, 1.5 in the last, and levels
    // outside take the colour of the nearest end.
    const QwtInterval z(-30.0, 3.0);
    const struct
    {
        double db;
        QColor colour;
    } cases[] = {{-40.0, {0, 0, 170}},  {-28.0, {0, 0, 170}},  {-25.5, {0, 0, 255}},   {-19.5, {0, 170, 255}},
                 {-13.5, {85, 255, 170}}, {-7.5, {255, 255, 0}}, {-4.5, {255, 170, 0}}, {-1.5, {255, 85, 0}},
                 {1.5, {255, 0, 0}},      {10.0, {255, 0, 0}}};
    for (const auto &c : cases)
        EXPECT_EQ(QColor(map.rgb(z, c.db)), c.colour) << c.db;
}

} // namespace
