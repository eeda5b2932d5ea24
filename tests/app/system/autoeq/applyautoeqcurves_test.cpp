// The apply page's candidate filter and result curve: the active EQ items of a channel in series,
// and 20 log10(A |H|) against a scipy reference (tests/data/autoeq/make_result_curve_reference.py).

#include "app/system/autoeq/applyautoeqcurves.h"
#include "app/system/kit/plotutilities.h"

#include "qel/preset/dcruniversal.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/response/serialfilter.h"

#include "support/app/apptest.h"
#include "support/csvtable.h"
#include "support/projecttestsupport.h"
#include "zan/preset/treetags.h"

#include <cmath>
#include <memory>

namespace {

// The virtual-matrix preset type: one input with up to 20 EQ items.
constexpr Zan::PresetTypeId ScratchPresetType = 6502;

// The response the reference script uses, with a zero at 0 Hz.
QVector<double> exampleResponse(const Zan::SamplingMetaData &grid)
{
    QVector<double> a(int(grid.nSamples()));
    for (int i = 0; i < a.size(); ++i) {
        const double f = i * grid.omegaStep() / (2.0 * M_PI);
        a[i] = f > 0.0 ? 1.0 + 0.5 * std::sin(std::log2(std::max(f, 1.0) / 1000.0)) : 0.0;
    }
    return a;
}

class ApplyAutoEqCurvesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scratch.reset(projectTestRepository()->createEmptyPreset(ScratchPresetType));
        ASSERT_TRUE(scratch);
    }

    // The scratch input with these bands.
    const Zan::TreeItem *inputWith(const QVector<Zan::BiquadParamExt> &bands)
    {
        Zan::TreeItem *input = scratch->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0});
        input->resizeChildArray(QStringLiteral("eq"), bands.size());
        for (int i = 0; i < bands.size(); ++i)
            Zan::writeBiquadParamExtToItem(bands.at(i), input->child(Zan::EqTag, i));
        return input;
    }

    std::unique_ptr<Zan::DPreset> scratch;
};

TEST_F(ApplyAutoEqCurvesTest, TheResultOfOneBellMatchesTheReference)
{
    // The bell is active, the second band is not and must not count.
    const Zan::TreeItem *input = inputWith({{Zan::BiquadParam{1000.0, Zan::EqBell, 1.4, 6.0}, true},
                                            {Zan::BiquadParam{4000.0, Zan::EqBell, 2.0, -12.0}, false}});
    const std::unique_ptr<Zan::SerialFilter> candidate = applyAutoEqCandidateFilter(input);
    ASSERT_EQ(candidate->stages().size(), 1u);
    const QVector<QPointF> curve = applyAutoEqResultCurve(exampleResponse(ApplyAutoEqGrid), ApplyAutoEqGrid, *candidate);
    ASSERT_EQ(curve.size(), int(Zan::StandardGridBins));
    const QVector<QVector<double>> rows = TestData::readCsvNumbers(QStringLiteral("autoeq/result_curve.csv"), 3);
    ASSERT_GT(rows.size(), 100);
    for (const QVector<double> &row : rows) {
        const int bin = int(row[0]);
        EXPECT_NEAR(curve.at(bin).x(), row[1], 1e-9) << bin;
        EXPECT_NEAR(curve.at(bin).y(), row[2], 1e-6) << bin;
    }
    // The zero bin shows the floor, never minus infinity.
    EXPECT_DOUBLE_EQ(curve.at(0).y(), 20.0 * std::log10(Kos::Kep::MinimumMagnitude));
}

TEST_F(ApplyAutoEqCurvesTest, WithoutActiveBandsTheResultIsTheResponse)
{
    const Zan::SamplingMetaData grid(48000.0, 5);
    const QVector<double> a{0.5, 2.0, 1.0};
    for (const QVector<Zan::BiquadParamExt> &bands :
         {QVector<Zan::BiquadParamExt>{}, QVector<Zan::BiquadParamExt>{{Zan::BiquadParam{}, false}}}) {
        const std::unique_ptr<Zan::SerialFilter> candidate = applyAutoEqCandidateFilter(inputWith(bands));
        EXPECT_TRUE(candidate->stages().empty());
        // The shorter of response and grid decides.
        const QVector<QPointF> curve = applyAutoEqResultCurve(a, grid, *candidate);
        ASSERT_EQ(curve.size(), 3);
        EXPECT_NEAR(curve.at(1).x(), 6000.0, 1e-9);
        EXPECT_NEAR(curve.at(0).y(), 20.0 * std::log10(0.5), 1e-12);
        EXPECT_NEAR(curve.at(1).y(), 20.0 * std::log10(2.0), 1e-12);
        EXPECT_NEAR(curve.at(2).y(), 0.0, 1e-12);
    }
}

} // namespace
