// What the measurement information panel says about a measurement in a preset.

#include "../document/documentfixture.h"

#include "app/designer/measurement/measurementinfodisplay.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/preset/treetags.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>

#include <cmath>

namespace {

// A pure delay: the impulse sits at delayMs.
Qel::MeasurementCurve delayed(double sampleRateHz, int bins, double delayMs)
{
    // The bins run evenly from 0 to half the sample rate, so 8193 bins at 48000 Hz lie 24000 /
    // 8192 = 2.93 Hz apart.
    const Zan::SamplingMetaData meta(sampleRateHz, std::uint64_t(bins));
    QVector<std::complex<float>> values(bins);
    // A delay turns the phase by the same negative angle from bin to bin while the magnitude stays
    // 0.5. For 12 ms with 8193 bins at 48000 Hz, omegaStep is 18.41 rad/s, which gives -0.22 rad
    // per bin.
    for (int k = 0; k < bins; ++k)
        values[k] = std::polar(0.5f, float(-k * meta.omegaStep() * delayMs / 1000.0));
    return {values, meta};
}

class MeasurementInfoTest : public DocumentTest
{
protected:
    // Returns the row, not the id: the display is given rows, while the model's voltage and
    // impulse start are asked for by id. The check is an EXPECT because a fatal assertion cannot
    // stand in a function that returns a value.
    int addRow(const QString &name, const Qel::MeasurementCurve &curve)
    {
        const int row = manager->measurementListModel()->addMeasurement(name, curve);
        EXPECT_GE(row, 0);
        return row;
    }
    // Writes the rate and reads it back, since a preset may hold another value than the one
    // written. It returns void because GTEST_SKIP leaves the function by a plain return.
    void setPresetRate(double hz)
    {
        const Zan::TIAddr address = Zan::TIAddr::fromString(QStringLiteral("/device/samplerate"));
        if (!working()->itemForAddressOrNull(address))
            GTEST_SKIP() << "this preset has no sample rate";
        working()->writeValue(address, hz, false);
        if (working()->readValue(address).toDouble() != hz)
            GTEST_SKIP() << "this preset does not take " << hz;
    }
};

TEST_F(MeasurementInfoTest, DistanceAndGridDecideTheIcon)
{
    Qel::MeasurementListModel *model = manager->measurementListModel();
    const int row = addRow(QStringLiteral("Top"), delayed(48000, 8193, 12.0));
    const int id = model->index(row, 0).data().toInt();
    // The distances below are judged against this detected start, so it is first pinned to within
    // 0.1 ms of the delay: 11.7 then lies surely before it and 12.5 surely after it.
    const double start = model->computedImpulseStartForId(id);
    ASSERT_NEAR(start, 12.0, 0.1);
    MeasurementInfoDisplay display(model, working());
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Block);
    display.setMeasurementRow(row);
    display.setMeasurementDistance(11.7);
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Check);
    EXPECT_TRUE(display.toolTip().isEmpty());
    EXPECT_EQ(display.findChild<QLabel *>(QStringLiteral("samplesLabel"))->text(), QStringLiteral("8193"));
    EXPECT_EQ(display.findChild<QLabel *>(QStringLiteral("samplingRateLabel"))->text(), QStringLiteral("48.0 kHz"));
    display.setMeasurementDistance(12.5);
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Warning);
    EXPECT_EQ(display.toolTip(), QStringLiteral("The detected offset is smaller than\nthe specified microphone distance."));

    // Half the resolution of the preset: 4097 bins where 8193 are expected. The distance goes to 0
    // before the row is selected, so a warning can come only from the sampling data.
    const int shortRow = addRow(QStringLiteral("Short"), delayed(48000, 4097, 12.0));
    display.setMeasurementDistance(0);
    display.setMeasurementRow(shortRow);
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Warning);
    EXPECT_TRUE(display.toolTip().startsWith(QStringLiteral("The sampling data of this measurement do not match\nthe current preset (48.0 kHz, 8193 samples).")));

    // Back to the matching row, still at distance 0, to show that the warning is withdrawn. The
    // rate then changes under this unchanged selection.
    display.setMeasurementRow(row);
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Check);
    setPresetRate(96000);
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Warning) << "the preset's rate is followed at once";
    EXPECT_NE(display.toolTip().indexOf(QStringLiteral("(96.0 kHz, 8193 samples)")), -1);
}

// A pure delay at the distance it stands for: its impulse start lies a little before the arrival, and
// that is no reason to doubt the distance.
TEST_F(MeasurementInfoTest, TheDistanceOfAPureDelayMatchesIt)
{
    Qel::MeasurementListModel *model = manager->measurementListModel();
    MeasurementInfoDisplay display(model, working());
    // In the first and third case the distance equals the delay, although the detected start is
    // slightly earlier, so a strict comparison would warn. 2.00 m comes to 5.827 ms, just under
    // 5.83, while 6.0 is 0.17 ms too far and must warn.
    const struct
    {
        double delayMs;
        double distanceMs;
        MeasurementInfoDisplay::MeasurementState state;
    } cases[] = {
        {5.83, 5.83, MeasurementInfoDisplay::Check},
        {5.83, 2000.0 / 343.21462268256795, MeasurementInfoDisplay::Check}, // 2.00 m
        {2.9, 2.9, MeasurementInfoDisplay::Check},
        {5.83, 6.0, MeasurementInfoDisplay::Warning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms measured, " << c.distanceMs << " ms of distance");
        // One display serves all cases, so both row and distance are set anew in each round. Three
        // rows get the name "Delay 5.83"; the returned row number tells them apart.
        display.setMeasurementRow(addRow(QStringLiteral("Delay %1").arg(c.delayMs), delayed(48000, 8193, c.delayMs)));
        display.setMeasurementDistance(c.distanceMs);
        EXPECT_EQ(display.state(), c.state);
    }
}

TEST_F(MeasurementInfoTest, VoltageIsWrittenOnlyByTheUser)
{
    Qel::MeasurementListModel *model = manager->measurementListModel();
    const int row = addRow(QStringLiteral("Top"), delayed(48000, 8193, 5.0));
    const int id = model->index(row, 0).data().toInt();
    // Stored before the spy exists, so that the spy counts only changes made after the display is
    // there.
    ASSERT_TRUE(model->setMeasurementVoltageForId(id, 4.0));
    MeasurementInfoDisplay display(model, working());
    QSignalSpy written(model, &Qel::MeasurementListModel::measurementVoltageChanged);
    display.setMeasurementRow(row);
    auto *voltage = display.findChild<QDoubleSpinBox *>(QStringLiteral("voltageBox"));
    EXPECT_DOUBLE_EQ(voltage->value(), 4.0);
    EXPECT_EQ(written.count(), 0) << "filling the box writes nothing back";
    // From here both directions are tried: the box writes to the model, then the model's own
    // change comes back into the box.
    voltage->setValue(8.0);
    EXPECT_DOUBLE_EQ(model->measurementVoltageForId(id), 8.0);
    ASSERT_TRUE(model->setMeasurementVoltageForId(id, 2.0));
    EXPECT_DOUBLE_EQ(voltage->value(), 2.0);

    display.setMeasurementRow(0); // the flat measurement, id 0
    EXPECT_FALSE(voltage->isEnabled());
    EXPECT_EQ(display.state(), MeasurementInfoDisplay::Block);
    EXPECT_EQ(display.findChild<QLabel *>(QStringLiteral("samplesLabel"))->text(), QStringLiteral("-"));
    // The edits above may already have raised the count, so it is compared with its present value
    // and not with 0.
    const int before = written.count();
    // A disabled box still takes setValue() and reports the change, so this checks that the
    // display itself drops an edit without a measurement.
    voltage->setValue(3.0);
    EXPECT_EQ(written.count(), before) << "no measurement, nothing written";
}

// The icon judges the distance the preset stores, from the first look on and after every change of it,
// not only the page's next edit of its box.
TEST_F(MeasurementInfoTest, TheStoredDistanceIsJudgedFromTheStart)
{
    Qel::MeasurementListModel *model = manager->measurementListModel();
    const int row = addRow(QStringLiteral("Near"), delayed(48000, 8193, 1.2));
    // The preset stores metres while setMeasurementDistance() takes milliseconds. That setter is
    // not called in this test; the display has to fetch and convert the distance itself.
    const Zan::TIAddr distance{Zan::DeviceTag, Zan::MeasurementMicDistanceTag};
    const struct
    {
        double storedM;
        MeasurementInfoDisplay::MeasurementState state;
    } cases[] = {
        {4.0, MeasurementInfoDisplay::Warning}, // 11.7 ms, beyond the impulse start
        {0.3, MeasurementInfoDisplay::Check},   // 0.87 ms
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedM);
        working()->writeValue(distance, c.storedM, false);
        MeasurementInfoDisplay display(model, working());
        display.setMeasurementRow(row);
        EXPECT_EQ(display.state(), c.state);
        // Picks the distance on the other side of the 1.2 ms impulse: 4.0 m becomes 0.3 m and the
        // reverse, so the state has to flip in both cases.
        const double other = c.storedM > 1.0 ? 0.3 : 4.0;
        working()->writeValue(distance, other, false);
        EXPECT_NE(display.state(), c.state) << "a change of the stored distance is judged at once";
    }
}

} // namespace
