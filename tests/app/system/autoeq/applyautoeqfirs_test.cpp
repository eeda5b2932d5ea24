// The FIRs of "Input FIRs": one per distinct length, the shortest drawn, a failed design left out.

#include "app/system/autoeq/applyautoeqfirs.h"

#include "qel/autoeq/autoeqcurves.h"
#include "zan/filters/firfilter.h"

#include "support/app/apptest.h"

#include <cmath>

namespace {

class ApplyAutoEqFirsTest : public AppTest
{
};

TEST_F(ApplyAutoEqFirsTest, OneFirPerDistinctLength)
{
    // A gentle tilt on the standard grid: the design has a finite result.
    Qel::Kep::AutoEqCurves curves(Zan::StandardGrid);
    for (int i = 0; i < curves.modelCurve.size(); ++i)
        curves.modelCurve[i] = 1.0 + 0.2 * std::sin(i * 0.01);
    const ApplyAutoEqFirSet shared = applyAutoEqDesignFirs(curves, {1024, 1024});
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared.at(1024)->getFirCoeffs().size(), 1024u);
    EXPECT_EQ(applyAutoEqFirTitle(applyAutoEqShortestFir(shared)->getFirCoeffs().size()), QStringLiteral("FIR (1024 Taps)"));

    const ApplyAutoEqFirSet mixed = applyAutoEqDesignFirs(curves, {1024, 0, 512, 1024, -3});
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(applyAutoEqShortestFir(mixed), mixed.at(512).get());
    EXPECT_EQ(applyAutoEqShortestFir(ApplyAutoEqFirSet()), nullptr);
}

TEST_F(ApplyAutoEqFirsTest, ADesignWithoutFiniteResultIsLeftOut)
{
    // Zeros cannot be scaled to a mean gain of 1.
    const Qel::Kep::AutoEqCurves zeros(Zan::StandardGrid);
    ApplyAutoEqFirSet firs;
    EXPECT_NO_THROW(firs = applyAutoEqDesignFirs(zeros, {1024}));
    EXPECT_TRUE(firs.empty());
}

} // namespace
