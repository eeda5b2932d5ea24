// The extra curve: switched on by picking a measurement, raised by its gain, shaped by the current
// input's EQs.

#include "../document/documentfixture.h"
#include "support/app/scriptedcurvesource.h"

#include "app/designer/plots/extracurvepicker.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <cmath>

namespace {

const Zan::TIAddr Device = Zan::TIAddr::fromString(QStringLiteral("/device"));

// The same real value in 513 bins: constant magnitude and zero phase, so the magnitude read from
// the picker shows directly what gain and EQs did.
Qel::MeasurementCurve flat(float value)
{
    return {QVector<std::complex<float>>(513, value), Zan::SamplingMetaData(48000, 513)};
}

// The curve's magnitude at the bin nearest to freqHz.
double magnitudeAt(const Qel::MeasurementCurve &curve, double freqHz)
{
    // omegaStep() is an angular frequency, hence the division by 2 * pi. With 513 bins up to 24
    // kHz a step is 46.875 Hz, so 1000 Hz falls on bin 21 at 984.4 Hz. The curve must not be
    // empty, as at() needs a valid index.
    const int bin = int(std::lround(freqHz / (curve.second.omegaStep() / (2 * M_PI))));
    return std::abs(curve.first.at(bin));
}

} // namespace

class ExtraCurveTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because working() and db are used right after it. Two inputs are
        // needed to tell edits of the current input from edits of another.
        DocumentTest::SetUp();
        working()->setNChildren(Device, Zan::InputTag, 2);
        source = std::make_unique<ScriptedCurveSource>(working());
        measurements = db->extraMeasurementListModel();
    }
    void TearDown() override
    {
        // The source was built on working(), so it goes before the base's objects. Pickers are
        // locals of the test bodies and are already gone by then.
        source.reset();
        DocumentTest::TearDown();
    }
    void addMeasurement(const QString &name, float value)
    {
        // A failing ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(measurements->addMeasurement(name, flat(value)), 0);
    }
    // A peak of +gainDb at 1 kHz on input's EQ slot, a room EQ when special.
    void setEq(int input, int slot, double gainDb, bool active, bool special)
    {
        const Zan::TIAddr eq = Zan::inputItemAddress(input).child(Zan::EqTag, slot);
        // The EQ list only grows here, so setting slot 0 again keeps slots 1 and 2.
        if (working()->nChildren(Zan::inputItemAddress(input), Zan::EqTag) <= slot)
            working()->setNChildren(Zan::inputItemAddress(input), Zan::EqTag, slot + 1);
        working()->writeValue(eq.child(Zan::GainTag), gainDb, false);
        working()->writeValue(eq.child(Zan::ActiveTag), active, false);
        working()->writeValue(eq.child(Zan::IsSpecialTag), special, false);
    }

    std::unique_ptr<ScriptedCurveSource> source;
    Qel::MeasurementListModel *measurements = nullptr;
};

TEST_F(ExtraCurveTest, OffWithoutARowAndSwitchedOnByPicking)
{
    ExtraCurvePicker picker(measurements, source.get());
    EXPECT_EQ(ExtraCurvePicker::curveId, Qel::FullCurveId(Qel::Overlay, Qel::InputSide, 0));
    EXPECT_FALSE(picker.checkBox()->isEnabled());
    EXPECT_TRUE(picker.currentCurve().first.isEmpty());
    EXPECT_FALSE(picker.offsetGainBox()->isEnabled());

    addMeasurement(QStringLiteral("Floor"), 1.0f); // the selector takes the first row by itself
    addMeasurement(QStringLiteral("Balcony"), 2.0f);
    picker.curveSelector()->setCurrentIndex(0);
    EXPECT_TRUE(picker.isExtraCurveChecked()) << "picking switches the curve on";
    EXPECT_TRUE(picker.offsetGainBox()->isEnabled());
    EXPECT_FLOAT_EQ(std::abs(picker.currentCurve().first.at(3)), 1.0f);

    // Both spies start with the curve already on, so they see only the change of row.
    QSignalSpy changed(&picker, &ExtraCurvePicker::curveChanged);
    QSignalSpy toggled(picker.checkBox(), &QCheckBox::toggled);
    picker.curveSelector()->setCurrentIndex(1);
    EXPECT_EQ(changed.count(), 1) << "another row while on: one signal";
    EXPECT_EQ(toggled.count(), 0) << "and no toggle";
    EXPECT_FLOAT_EQ(std::abs(picker.currentCurve().first.at(3)), 2.0f);

    picker.checkBox()->setChecked(false);
    EXPECT_TRUE(picker.currentCurve().first.isEmpty());
    EXPECT_FALSE(picker.offsetGainBox()->isEnabled());
    changed.clear();
    // Called directly while the selector still stands on row 1: the missing pick is reported once,
    // but the box is not disabled, unlike below, where the curve is on when the selection is lost.
    picker.onCurvePicked(-1);
    EXPECT_TRUE(picker.checkBox()->isEnabled()) << "already off: it stays enabled";
    EXPECT_EQ(changed.count(), 1);
    picker.checkBox()->setChecked(true);
    picker.curveSelector()->setCurrentIndex(-1);
    EXPECT_FALSE(picker.isExtraCurveChecked()) << "losing the selection switches it off";
    EXPECT_FALSE(picker.checkBox()->isEnabled());
}

TEST_F(ExtraCurveTest, OffsetGainScalesTheMagnitude)
{
    addMeasurement(QStringLiteral("Floor"), 1.0f);
    ExtraCurvePicker picker(measurements, source.get());
    ASSERT_TRUE(picker.checkBox()->isEnabled()) << "a row is current";
    picker.checkBox()->setChecked(true);
    picker.offsetGainBox()->setValue(6);
    // 6 dB is a factor of 10^(6/20) = 1.995 on a magnitude of 1.
    EXPECT_NEAR(std::abs(picker.currentCurve().first.at(5)), 1.995, 1e-3);
    picker.offsetGainBox()->setValue(-200);
    // Values below the range are clamped to its lower end.
    EXPECT_DOUBLE_EQ(picker.offsetGainBox()->value(), -99.9);
}

TEST_F(ExtraCurveTest, RoomAndMasterEqsApplySeparatelyAndOnlyWhenActive)
{
    addMeasurement(QStringLiteral("Floor"), 1.0f);
    setEq(0, 0, 6, true, false);   // master
    setEq(0, 1, -6, true, true);   // room
    setEq(0, 2, 12, false, false); // inactive master
    ExtraCurvePicker picker(measurements, source.get());
    ASSERT_TRUE(picker.checkBox()->isEnabled()) << "a row is current";
    picker.checkBox()->setChecked(true);

    struct Case
    {
        bool master, room;
        double gainDb;
    };
    // With both applied, +6 and -6 dB cancel out. If the inactive EQ counted, the master case
    // would show 18 dB. The tolerance of 0.3 dB leaves room for the bin lying slightly beside the
    // peak.
    for (const Case &c : {Case{false, false, 0}, Case{true, false, 6}, Case{false, true, -6}, Case{true, true, 0}}) {
        picker.applyMasterEqBox()->setChecked(c.master);
        picker.applyRoomEqBox()->setChecked(c.room);
        EXPECT_NEAR(20 * std::log10(magnitudeAt(picker.currentCurve(), 1000)), c.gainDb, 0.3) << c.master << c.room;
    }
}

TEST_F(ExtraCurveTest, EqEditsOfTheCurrentInputRedrawWhileAnEqIsApplied)
{
    addMeasurement(QStringLiteral("Floor"), 1.0f);
    setEq(0, 0, 3, true, false);
    setEq(1, 0, 3, true, false);
    ExtraCurvePicker picker(measurements, source.get());
    ASSERT_TRUE(picker.checkBox()->isEnabled()) << "a row is current";
    picker.checkBox()->setChecked(true);
    QSignalSpy changed(&picker, &ExtraCurvePicker::curveChanged);

    // The gain really changes, from 3 to 4, so the silence comes from no EQ being applied and not
    // from an edit without effect.
    setEq(0, 0, 4, true, false);
    EXPECT_EQ(changed.count(), 0) << "no EQ applied";
    picker.applyMasterEqBox()->setChecked(true);
    // Ticking the box may redraw the curve itself, so the count starts afresh for the edits.
    changed.clear();
    setEq(1, 0, 5, true, false);
    EXPECT_EQ(changed.count(), 0) << "another input";
    setEq(0, 0, 5, true, false);
    // setEq() writes three values one after the other, so more than one signal is allowed.
    EXPECT_GE(changed.count(), 1);

    // SetUp() created inputs 0 and 1 only, so index 7 must give an empty curve, even though the
    // measurement is still selected.
    picker.setCurrentInput(7);
    EXPECT_TRUE(picker.currentCurve().first.isEmpty()) << "an input the preset lacks";
}

// A preset read from a file may hold an EQ the filter code cannot build (here above half the rate), as
// the simulation allows for: the extra curve is then left out, the program goes on.
TEST_F(ExtraCurveTest, AnEqThatCannotBeBuiltLeavesTheCurveOut)
{
    addMeasurement(QStringLiteral("Floor"), 1.0f);
    setEq(0, 0, 6, true, false);
    // Set on the tree item itself, not through writeValue(). 30000 Hz lies above 24000 Hz, half
    // the measurement's rate.
    working()->itemForAddress(Zan::inputItemAddress(0).child(Zan::EqTag, 0))
        ->setChildData(QStringLiteral("frequency"), 30000.0);
    ExtraCurvePicker picker(measurements, source.get());
    picker.checkBox()->setChecked(true);
    // The bad EQ does no harm until it is applied, so the empty curve below is caused by the
    // filter and not by the measurement.
    EXPECT_FALSE(picker.currentCurve().first.isEmpty()) << "no EQ applied yet";
    picker.applyMasterEqBox()->setChecked(true);
    EXPECT_TRUE(picker.currentCurve().first.isEmpty());
}
