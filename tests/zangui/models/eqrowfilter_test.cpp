/*
 * Compares the filter that buildFilterForEqRow makes from a row of the EQ table with the one the
 * signal flow builds from the same band's tree item. makePreset writes the wanted bands into a
 * fresh preset and puts an EqTableModel over it; the tests then reach a band by two routes,
 * through the model by row number and through eqItem by address. Both routes must agree on rate,
 * grid and curve, or both must refuse the band. The last test puts proxy models between the caller
 * and the table.
 */
#include "zangui/models/eqrowfilter.h"
#include "zangui/models/eqtablemodel.h"

#include "support/loosefamily.h"
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/bypassfilter.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Zan::TIAddr;
using ZanGui::AbstractTreeTableModel;
using ZanGui::EqTableModel;

const TIAddr Output = TIAddr::fromString(QStringLiteral("/device/output[0]"));

struct Band {
    bool active;
    int type;
    double frequencyHz;
};

// One active band in a preset of one rate.
struct BandCase {
    const char *name;
    int sampleRateHz;
    int type;
    double frequencyHz;
};

// A preset at one sample rate with an EQ table over the bands of its first output.
class EqRowFilterTest : public ::testing::Test
{
protected:
    // Its values carry no value lists or limits, so that a type or frequency a device image or a
    // hand-edited file may hold reaches the row unchanged.
    void SetUp() override { readLooseFamily(&description); }

    // Replaces the preset and the table over it, so that a test can call it once per case. The
    // bands become EQ children 0, 1, 2 and so on in list order, all with gain -4 and quality 2.
    void makePreset(int sampleRateHz, std::initializer_list<Band> bands)
    {
        // The table looks at the old preset, which the next line destroys, so the table has to go
        // first.
        model.reset();
        preset = std::make_unique<Zan::DPreset>(&description);
        preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/samplerate")))->setData(sampleRateHz);
        // The children must exist before the loop below looks them up by address.
        preset->setNChildren(Output, Zan::EqTag, int(bands.size()));
        int row = 0;
        for (const Band &band : bands) {
            Zan::TreeItem *eq = eqItem(row++);
            eq->setChildData(Zan::ActiveTag, band.active);
            eq->setChildData(Zan::EqTypeTag, band.type);
            eq->setChildData(Zan::FrequencyTag, band.frequencyHz);
            eq->setChildData(Zan::GainTag, -4.0);
            eq->setChildData(Zan::QualityTag, 2.0);
        }
        model = std::make_unique<EqTableModel>();
        model->setAddress(preset.get(), Output);
    }

    // The child number of a band under the output is also its row in the table.
    Zan::TreeItem *eqItem(int row) const { return preset->itemForAddress(Output.child(Zan::EqTag, row)); }

    // Declared before preset, which holds a pointer to it, so that it is destroyed last.
    Zan::PresetDescription description;
    std::unique_ptr<Zan::DPreset> preset;
    std::unique_ptr<EqTableModel> model;
};

// The row's curve against the signal flow's filter of the same band, on every 64th bin of the grid.
void expectSameSpectrum(const Zan::Filter &row, const Zan::Filter &flow)
{
    // With the same rate and the same number of samples, a bin number means the same frequency on
    // both sides. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(row.samplingMetaData().sampleRate(), flow.samplingMetaData().sampleRate());
    ASSERT_EQ(row.samplingMetaData().nSamples(), flow.samplingMetaData().nSamples());
    // The grid runs from 0 Hz to half the rate with both ends included, hence one step fewer than
    // samples: at 96 kHz with 8193 samples, 48000 / 8192 = 5.859375 Hz.
    const double stepHz = row.samplingMetaData().sampleRate() / 2.0 / double(row.samplingMetaData().nSamples() - 1);
    for (std::uint64_t bin = 0; bin < row.samplingMetaData().nSamples(); bin += 64) {
        const double omega = 2.0 * M_PI * stepHz * double(bin);
        // Compared without tolerance, so a row that reaches nearly the same curve by other
        // arithmetic fails.
        ASSERT_EQ(row.valueAt(omega), flow.valueAt(omega)) << "bin " << bin;
    }
}

TEST_F(EqRowFilterTest, ActiveRowsAreTheSignalFlowsBandOnThePresetsRate)
{
    // None of the rates is 48 kHz, so a row on a fixed 48 kHz grid would fail. The shelf at 30 kHz
    // fits only because half of 96 kHz is 48 kHz.
    const BandCase cases[] = {
        {"a bell at 96 kHz", 96000, Zan::EqBell, 2000.0},
        {"a high shelf at 96 kHz above 24 kHz", 96000, Zan::EqHighShelf12, 30000.0},
        {"a low pass at 44.1 kHz", 44100, Zan::EqLowPass12, 500.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makePreset(c.sampleRateHz, {{true, c.type, c.frequencyHz}});
        const auto row = ZanGui::buildFilterForEqRow(model.get(), 0);
        const auto *biquad = dynamic_cast<const Zan::BiquadFilter *>(row.get());
        // The cast gives null both for a missing filter and for one of another kind, so one check
        // covers both.
        ASSERT_NE(biquad, nullptr);
        EXPECT_EQ(biquad->freq(), c.frequencyHz);
        EXPECT_EQ(biquad->gain(), -4.0);
        EXPECT_EQ(biquad->q(), 2.0);
        EXPECT_EQ(biquad->samplingMetaData().sampleRate(), double(c.sampleRateHz));
        EXPECT_EQ(biquad->samplingMetaData().nSamples(), 8193u);
        const auto flow = Zan::buildFilterFromItem(eqItem(0), Zan::readSamplerate(preset.get()));
        expectSameSpectrum(*row, *flow);
    }
}

TEST_F(EqRowFilterTest, InactiveRowsPassOnThePresetsRate)
{
    // The type and frequency of a switched-off band do not matter, not even when no design exists.
    for (const int sampleRateHz : {48000, 96000, 192000}) {
        // Row 0 could be designed if it were switched on. Row 1 could not: its 1 MHz lies above
        // half of even the highest rate here, 96 kHz.
        makePreset(sampleRateHz, {{false, Zan::EqBell, 1000.0}, {false, 11, 1e6}});
        for (int row = 0; row < 2; ++row) {
            const auto off = ZanGui::buildFilterForEqRow(model.get(), row);
            ASSERT_NE(dynamic_cast<const Zan::BypassFilter *>(off.get()), nullptr) << sampleRateHz;
            EXPECT_EQ(off->samplingMetaData().sampleRate(), double(sampleRateHz));
            EXPECT_EQ(off->samplingMetaData().nSamples(), 8193u);
        }
    }
}

// A band the signal flow refuses draws nothing: the row answers null where the flow throws.
TEST_F(EqRowFilterTest, BandsWithoutADesignDrawNoCurve)
{
    // The limit itself is refused too: 24 kHz is exactly half of 48 kHz, while 23 kHz is past the
    // 22050 Hz that 44.1 kHz allows.
    const BandCase cases[] = {
        {"type above the last", 48000, 11, 1000.0},
        {"negative type", 48000, -1, 1000.0},
        {"above half the rate", 44100, Zan::EqBell, 23000.0},
        {"at half the rate", 48000, Zan::EqBell, 24000.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makePreset(c.sampleRateHz, {{true, c.type, c.frequencyHz}});
        EXPECT_THROW(Zan::buildFilterFromItem(eqItem(0), Zan::readSamplerate(preset.get())), Zan::Exception);
        EXPECT_EQ(ZanGui::buildFilterForEqRow(model.get(), 0), nullptr);
    }
}

TEST_F(EqRowFilterTest, RowsAreFoundThroughProxies)
{
    // Sorted downwards, the 8 kHz band of table row 1 becomes row 0 of both proxies. Using the row
    // number without mapping it back through both would find the 100 Hz band.
    makePreset(48000, {{true, Zan::EqBell, 100.0}, {true, Zan::EqBell, 8000.0}});
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(model.get());
    // Sorts by the stored number; the default role would compare the display texts.
    sorted.setSortRole(AbstractTreeTableModel::RawValueRole);
    sorted.sort(EqTableModel::FrequencyColumn, Qt::DescendingOrder);
    QSortFilterProxyModel outer;
    outer.setSourceModel(&sorted);
    const auto first = ZanGui::buildFilterForEqRow(&outer, 0);
    const auto *biquad = dynamic_cast<const Zan::BiquadFilter *>(first.get());
    ASSERT_NE(biquad, nullptr);
    EXPECT_EQ(biquad->freq(), 8000.0);

    // Rows no preset tree stands behind draw nothing.
    QStandardItemModel plain(1, 5);
    EXPECT_EQ(ZanGui::buildFilterForEqRow(&plain, 0), nullptr);
    // The two bands are rows 0 and 1, so row 2 is one past the end.
    EXPECT_EQ(ZanGui::buildFilterForEqRow(&outer, 2), nullptr);
}

} // namespace
