/*
 * Gives buildFilterForEqRow a plain QStandardItemModel whose cells answer the raw value and sample
 * rate roles, and checks the kind of filter, its values and its grid.
 */
#include "zangui/models/eqrowfilter.h"
#include "zangui/models/eqtablemodel.h"

#include "zan/filters/biquadfilter.h"
#include "zan/response/bypassfilter.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;

namespace {

// One row laid out like the EQ table, values in the raw value role.
std::unique_ptr<QStandardItemModel> eqRow(bool active, int type, double sampleRate)
{
    auto model = std::make_unique<QStandardItemModel>(1, 5);
    // In column order: active, type, frequency, gain, quality.
    const QVariant values[] = {active, type, 2000.0, -4.0, 2.0};
    for (int column = 0; column < 5; ++column) {
        auto *item = new QStandardItem;
        item->setData(values[column], AbstractTreeTableModel::RawValueRole);
        // Every cell carries the rate, so it does not matter which column is asked.
        item->setData(sampleRate, AbstractTreeTableModel::SampleRateRole);
        // The model takes ownership of the item and deletes it.
        model->setItem(0, column, item);
    }
    return model;
}

TEST(EqRowFilterTest, ActiveRowsBecomeBiquadsOnTheirRate)
{
    // The model is a temporary that dies at the end of this statement, so the filter must hold its
    // own values for the checks below.
    const auto bell = ZanGui::buildFilterForEqRow(eqRow(true, Zan::EqBell, 96000).get(), 0);
    const auto *biquad = dynamic_cast<const Zan::BiquadFilter *>(bell.get());
    ASSERT_NE(biquad, nullptr);
    EXPECT_EQ(biquad->freq(), 2000.0);
    EXPECT_EQ(biquad->gain(), -4.0);
    EXPECT_EQ(biquad->q(), 2.0);
    EXPECT_EQ(biquad->samplingMetaData().sampleRate(), 96000.0);
    EXPECT_EQ(biquad->samplingMetaData().nSamples(), 8193u);

    // Inactive rows pass through on a 48 kHz grid, whatever their rate.
    const auto off = ZanGui::buildFilterForEqRow(eqRow(false, Zan::EqBell, 96000).get(), 0);
    ASSERT_NE(dynamic_cast<const Zan::BypassFilter *>(off.get()), nullptr);
    EXPECT_EQ(off->samplingMetaData().sampleRate(), 48000.0);

    // An active row with a type just outside either end of the range gives null.
    EXPECT_EQ(ZanGui::buildFilterForEqRow(eqRow(true, 11, 48000).get(), 0), nullptr);
    EXPECT_EQ(ZanGui::buildFilterForEqRow(eqRow(true, -1, 48000).get(), 0), nullptr);
}

} // namespace
