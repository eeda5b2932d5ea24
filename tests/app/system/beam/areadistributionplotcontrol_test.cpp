// The distribution plot's control: "All Areas" with its band (octave, 1 kHz by default), one area
// without it, and the band kept across band types.

#include "app/system/beam/areadistributionplotcontrol.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "support/audiencefixture.h"

#include <QComboBox>

namespace {

// Adds nothing to AudienceTest; it gives the listeners, areas and placed systems of that fixture
// to a suite of its own name.
class AreaDistributionPlotControlTest : public AudienceTest
{
};

TEST_F(AreaDistributionPlotControlTest, AllAreasShowsTheBandOneAreaHidesIt)
{
    Qel::ListenerAreaObject *near = addArea(10, 0);
    addArea(30, 0);
    AudienceInSightOfSpeakerModel inSight(listeners);
    inSight.setSpeakerObject(placedSystem(QStringLiteral("acme.rig.single"), {0, 0, 0}));
    QWidget canvas;
    AreaDistributionPlotControl control(&inSight, &canvas);
    // The canvas has to be shown, since isVisible is false for children of a hidden window.
    canvas.show();
    // Two areas in sight plus the "All Areas" entry, which has index 0 and stands for a null area.
    ASSERT_EQ(control.areaBox()->count(), 3);
    EXPECT_TRUE(control.isSingleBandMode());
    EXPECT_EQ(control.currentArea(), nullptr);
    EXPECT_EQ(control.currentBandType(), Zan::Din::Octave);
    EXPECT_EQ(control.bandBox()->currentText(), QStringLiteral("1 kHz"));
    EXPECT_TRUE(control.bandBox()->isVisible());

    QVector<Qel::ListenerAreaObject *> areasReported;
    QObject::connect(&control, &AreaDistributionPlotControl::areaChanged,
                     [&](Qel::ListenerAreaObject *area) { areasReported << area; });
    // Index 1 is the first area, near, because index 0 is taken. The connection above was made
    // after the set-up, so exactly one report is expected.
    control.areaBox()->setCurrentIndex(1);
    EXPECT_EQ(areasReported, QVector<Qel::ListenerAreaObject *>{near});
    EXPECT_EQ(control.currentArea(), near);
    EXPECT_FALSE(control.isSingleBandMode());
    EXPECT_FALSE(control.bandBox()->isVisible());
    EXPECT_FALSE(control.bandTypeBox()->isVisible());
    control.areaBox()->setCurrentIndex(0);
    EXPECT_TRUE(control.bandTypeBox()->isVisible());

    QVector<int> bandsReported;
    QObject::connect(&control, &AreaDistributionPlotControl::bandChanged,
                     [&](Zan::Din::BandType, int index) { bandsReported << index; });
    // The enum value serves as the index, so the entries of the box have to keep the order of the
    // enum.
    control.bandTypeBox()->setCurrentIndex(Zan::Din::Third);
    ASSERT_FALSE(bandsReported.isEmpty());
    // Several reports are allowed while the band box is refilled, but the last one must match the
    // final selection.
    EXPECT_EQ(bandsReported.last(), control.currentBandIndex());
    EXPECT_EQ(control.bandBox()->currentText(), Zan::Din::frequencyBandName(Zan::Din::Third, control.currentBandIndex()));
    // The index may differ between band types, so the frequency is what has to stay at 1 kHz. The
    // half hertz allows for an exact midband that is not a round number.
    EXPECT_NEAR(control.midbandFrequency(control.currentBandIndex()), 1000.0, 0.5);
}

} // namespace
