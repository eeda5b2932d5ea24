/*
 * Checks the conversion between fader positions and decibels in both directions, including gains
 * that are off the 0.1 dB grid or have been through single precision.
 */
#include "zangui/panel/jchelper.h"

#include <gtest/gtest.h>

using ZanGui::JcHelper::gainToSlider;
using ZanGui::JcHelper::sliderToGain;

TEST(GainSliderTest, PositionsAreTenthsOfADecibel)
{
    const struct
    {
        int position;
        double gain;
    } cases[] = {{-1, -0.1}, {0, 0.0}, {200, 20.0}, {-800, -80.0}, {35, 3.5}, {-123, -12.3}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(sliderToGain(c.position).toDouble(), c.gain) << c.position;
}

// Excess is cut, not rounded: 4.35 dB is 43.5 tenths and gives 43, and -0.19 gives -1.
TEST(GainSliderTest, GainsGoTowardZeroToTheirStep)
{
    const struct
    {
        double gain;
        int position;
    } cases[] = {
        {20.0, 200}, {-80.0, -800}, {-0.05, 0}, {0.05, 0}, {-0.1, -1}, {0.19, 1}, {-0.19, -1},
        {2.3, 23}, {-2.3, -23}, {0.7, 7}, {-12.3, -123}, {4.35, 43},
        // Gains that went through single precision fall just short of their step (cut plainly: 22, -122).
        {double(2.3f), 23}, {double(-12.2f), -122}, {double(-79.7f), -797}, {double(-0.05f), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gainToSlider(c.gain).toInt(), c.position) << c.gain;
    // Every step survives the way through the fader and back.
    for (int position = -800; position <= 200; ++position) {
        // Covers each position from -80 to +20 dB, first as a double and then through a float,
        // whose error must not cost a step.
        ASSERT_EQ(gainToSlider(sliderToGain(position)).toInt(), position);
        ASSERT_EQ(gainToSlider(double(float(position / 10.0))).toInt(), position);
    }
}
