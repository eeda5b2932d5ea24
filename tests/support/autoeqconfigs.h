/*
 * Each field has its own non-fatal EXPECT_EQ, so one run reports all the listed fields that
 * differ; a field added to the configuration is compared only once it gets a line here.
 */
#pragma once

// Field-by-field comparison of two auto-EQ configurations, so that a failure names the field.

#include "zan/filters/autoeqconfig.h"

#include <gtest/gtest.h>

inline void expectEqualConfigs(const Zan::AutoEqConfig &a, const Zan::AutoEqConfig &b)
{
    EXPECT_EQ(a.lowCutOffFilterChar, b.lowCutOffFilterChar);
    EXPECT_EQ(a.lowCutOffFreq, b.lowCutOffFreq);
    EXPECT_EQ(a.lowCutOffOrder, b.lowCutOffOrder);
    EXPECT_EQ(a.highCutOffFilterChar, b.highCutOffFilterChar);
    EXPECT_EQ(a.highCutOffFreq, b.highCutOffFreq);
    EXPECT_EQ(a.highCutOffOrder, b.highCutOffOrder);
    // Compared exactly, without a tolerance.
    EXPECT_EQ(a.slopeDbOctave, b.slopeDbOctave);
    EXPECT_EQ(a.logSmoothBWOctFraction, b.logSmoothBWOctFraction);
    EXPECT_EQ(a.maxBoost_dB, b.maxBoost_dB);
    EXPECT_EQ(a.nTaps, b.nTaps);
    EXPECT_EQ(a.biquads, b.biquads);
}
