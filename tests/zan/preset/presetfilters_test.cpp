#include "zan/preset/presetfilters.h"

#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zan;

namespace {

std::unique_ptr<DPreset> dspPreset()
{
    std::unique_ptr<DPreset> preset = emptyPreset(6500);
    const TIAddr device = TIAddr::fromString(QStringLiteral("/device"));
    if (preset->nChildren(device, QStringLiteral("output")) < 1)
        preset->setNChildren(device, QStringLiteral("output"), 1);
    preset->setNChildren(TIAddr::fromString(QStringLiteral("/device/output[0]")), QStringLiteral("filter"), 1);
    return preset;
}

TreeItem *filterItem(const DPreset &preset)
{
    return preset.itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/filter[0]")));
}

struct FilterCase
{
    Filtertype type;
    double freqHz;
    Characteristic characteristic;
    int order;
    double sampleRateHz;
};

TEST(PresetFiltersFilterItem, DesignsFromTheItemsChildrenAtTheGivenRate)
{
    const FilterCase cases[] = {
        {FilterHighPass, 100.0, CharLinkwitzRiley, 4, 48000.0},
        {FilterLowPass, 2000.0, CharButterworth, 3, 96000.0},
        {FilterLowPass, 500.0, CharBessel, 5, 48000.0},
    };
    for (const FilterCase &c : cases) {
        auto preset = dspPreset();
        TreeItem *item = filterItem(*preset);
        item->setChildData(QStringLiteral("filtertype"), int(c.type));
        item->setChildData(QStringLiteral("frequency"), c.freqHz);
        item->setChildData(QStringLiteral("characteristic"), int(c.characteristic));
        item->setChildData(QStringLiteral("order"), c.order);

        const std::unique_ptr<IirFilter> filter = buildFilterFromFilterItem(item, c.sampleRateHz);
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->filterType(), c.type);
        EXPECT_DOUBLE_EQ(filter->freq(), c.freqHz);
        EXPECT_EQ(filter->characteristic(), c.characteristic);
        EXPECT_EQ(filter->order(), c.order);

        const IirFilter expected(c.freqHz, c.type, c.characteristic, c.order, SamplingMetaData(c.sampleRateHz, 8193));
        const auto got = filter->coeffs();
        const auto want = expected.coeffs();
        ASSERT_EQ(got.size(), want.size());
        ASSERT_EQ(got.size(), std::size_t((c.order + 1) / 2));
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].a1 == want[i].a1 && got[i].a2 == want[i].a2 && got[i].b0 == want[i].b0
                        && got[i].b1 == want[i].b1 && got[i].b2 == want[i].b2)
                << "section " << i;
    }
}

// A filter item whose "filtertype" is a plain int, so that a value outside the list can reach the builder
// (as it can from a device image or a hand-edited file).
TEST(PresetFiltersFilterItem, IllegalFilterTypeThrowsOutOfRange)
{
    std::vector<std::unique_ptr<TreeItemDescription>> owned;
    auto make = [&owned](const char *tag, int type) {
        owned.push_back(std::make_unique<TreeItemDescription>(QString::fromLatin1(tag), QString::fromLatin1(tag), type));
        return owned.back().get();
    };
    TreeItemDescription *filter = make("filter", QMetaType::Void);
    filter->addChildItem(make("filtertype", QMetaType::Int), 1, 1);
    filter->addChildItem(make("frequency", QMetaType::Double), 1, 1);
    filter->addChildItem(make("characteristic", QMetaType::Int), 1, 1);
    filter->addChildItem(make("order", QMetaType::Int), 1, 1);
    TreeItem item(filter, true);
    item.setChildData(QStringLiteral("frequency"), 1000.0);
    item.setChildData(QStringLiteral("order"), 2);

    for (const int bad : {2, -1}) {
        item.setChildData(QStringLiteral("filtertype"), bad);
        try {
            buildFilterFromFilterItem(&item, 48000.0);
            FAIL() << "no exception for " << bad;
        } catch (const TreeItemDataOutOfRange &e) {
            EXPECT_STREQ(e.what(),
                         QStringLiteral("Illegal value %1 on item of tag filtertype").arg(bad).toUtf8().constData());
        }
    }
    item.setChildData(QStringLiteral("filtertype"), 1);
    EXPECT_EQ(buildFilterFromFilterItem(&item, 48000.0)->filterType(), FilterHighPass);
}

TEST(PresetFiltersSamplerate, ReadsHzAndDefaultsTo48000)
{
    EXPECT_EQ(readSamplerate(nullptr), 48000.0);

    auto preset = dspPreset();
    const TIAddr samplerate = TIAddr::fromString(QStringLiteral("/device/samplerate"));
    for (const int hz : {44100, 96000, 192000}) {
        preset->writeValue(samplerate, hz, false);
        EXPECT_EQ(readSamplerate(preset.get()), double(hz));
    }

    // The user-preset family has no sample-rate item.
    std::unique_ptr<DPreset> user = emptyPreset(6501);
    ASSERT_FALSE(user->hasAddress(samplerate));
    EXPECT_EQ(readSamplerate(user.get()), 48000.0);
}

} // namespace
