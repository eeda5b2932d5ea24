/*
 * Checks the functions that turn preset tree items into filters and back: builders for filter and
 * EQ items, the sample rate reader, FIR tap storage and the crossover FIR settings. The free tests
 * work on presets from the shared test repository, while the fixture uses a separate description
 * through which illegal values can reach the builders. A typical test writes values into an item,
 * calls a builder at a chosen sample rate and compares the result with a directly constructed
 * filter or with the exact refusal text. The fixture's item pointers belong to its current preset,
 * so they must be fetched again whenever that preset is replaced.
 */
#include "zan/preset/presetfilters.h"

#include "support/logcapture.h"
#include "support/loosefamily.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/filters/armautils.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Zan;

namespace {

// The item addresses used below need output 0 and its filter 0 to exist, so the child counts are
// raised in that order: first the output, then the filter inside it.
std::unique_ptr<DPreset> dspPreset()
{
    std::unique_ptr<DPreset> preset = emptyPreset(6500);
    const TIAddr device = TIAddr::fromString(QStringLiteral("/device"));
    // Outputs that the default preset already has are kept; one is requested just when there is
    // none.
    if (preset->nChildren(device, OutputTag) < 1)
        preset->setNChildren(device, OutputTag, 1);
    preset->setNChildren(TIAddr::fromString(QStringLiteral("/device/output[0]")), FilterTag, 1);
    return preset;
}

// The returned item is part of the preset's tree, so the preset must outlive the pointer.
TreeItem *filterItem(const DPreset &preset)
{
    return preset.itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/filter[0]")));
}

// Serves two directions: building a filter from an item's children, and writing a filter to an
// item and reading it back.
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
        // A fresh preset per case keeps the children of one design from leaking into the next.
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

        // The reference filter is constructed directly from the same numbers. Its grid of 8193
        // samples has to match the one the builder uses for items.
        const IirFilter expected(c.freqHz, c.type, c.characteristic, c.order, SamplingMetaData(c.sampleRateHz, 8193));
        const auto got = filter->coeffs();
        const auto want = expected.coeffs();
        ASSERT_EQ(got.size(), want.size());
        // Second-order sections come in (order + 1) / 2: order 4 gives 2, order 3 also gives 2
        // because the odd pole takes a section of its own, and order 5 gives 3.
        ASSERT_EQ(got.size(), std::size_t((c.order + 1) / 2));
        // Coefficients are compared with == and not within a tolerance, since both filters must
        // come from the same design calculation with identical input.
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
    // Holds the descriptions that the tree refers to by raw pointer. It is declared before the
    // item, so it is destroyed after it; growing the vector moves the unique_ptrs but not the
    // objects they point to.
    std::vector<std::unique_ptr<TreeItemDescription>> owned;
    auto make = [&owned](const char *tag, int type) {
        owned.push_back(std::make_unique<TreeItemDescription>(QString::fromLatin1(tag), QString::fromLatin1(tag), type));
        return owned.back().get();
    };
    TreeItemDescription *filter = make("filter", QMetaType::Void);
    // Minimum and maximum of 1 give the filter exactly one child of each kind, which the
    // setChildData calls further down rely on.
    filter->addChildItem(make("filtertype", QMetaType::Int), 1, 1);
    filter->addChildItem(make("frequency", QMetaType::Double), 1, 1);
    filter->addChildItem(make("characteristic", QMetaType::Int), 1, 1);
    filter->addChildItem(make("order", QMetaType::Int), 1, 1);
    TreeItem item(filter, true);
    item.setChildData(QStringLiteral("frequency"), 1000.0);
    item.setChildData(QStringLiteral("order"), 2);

    // The values lie just outside the list on both sides: 1 is accepted as a high pass at the end
    // of the test, 2 is one beyond it and -1 is below zero.
    for (const int bad : {2, -1}) {
        item.setChildData(QStringLiteral("filtertype"), bad);
        // An exception of another type is not caught here and fails the test by itself. FAIL
        // returns from the test and throws nothing, so the handler cannot swallow it.
        try {
            buildFilterFromFilterItem(&item, 48000.0);
            FAIL() << "no exception for " << bad;
        } catch (const TreeItemDataOutOfRange &e) {
            EXPECT_STREQ(e.what(),
                         QStringLiteral("Illegal value %1 on item of tag filtertype").arg(bad).toUtf8().constData());
        }
    }
    // The same item builds a filter once its type is legal again, so the refusals above were due
    // to the type alone.
    item.setChildData(QStringLiteral("filtertype"), 1);
    EXPECT_EQ(buildFilterFromFilterItem(&item, 48000.0)->filterType(), FilterHighPass);
}

TEST(PresetFiltersSamplerate, ReadsHzAndDefaultsTo48000)
{
    // A null preset is a permitted argument and yields the default rate.
    EXPECT_EQ(readSamplerate(nullptr), 48000.0);

    auto preset = dspPreset();
    const TIAddr samplerate = TIAddr::fromString(QStringLiteral("/device/samplerate"));
    for (const int hz : {44100, 96000, 192000}) {
        preset->writeValue(samplerate, hz, false);
        EXPECT_EQ(readSamplerate(preset.get()), double(hz));
    }

    // The user-preset family has no sample-rate item.
    std::unique_ptr<DPreset> user = emptyPreset(6501);
    // Asserted first, so that the 48000 on the next line is known to come from the missing item
    // and not from a stored value.
    ASSERT_FALSE(user->hasAddress(samplerate));
    EXPECT_EQ(readSamplerate(user.get()), 48000.0);
}

class LoosePresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The description has to be filled before reset(), because the preset builds its tree from
        // it.
        readLooseFamily(&description);
        reset();
    }

    // A fresh preset with a designable filter and EQ band.
    void reset()
    {
        // Replacing the preset destroys the old tree, and the three item pointers with it. They
        // are therefore looked up again right away, and a test must not keep copies of them across
        // a reset().
        preset = std::make_unique<DPreset>(&description);
        filter = item("/device/output[0]/filter[0]");
        eq = item("/device/output[0]/eq[0]");
        crossoverFir = item("/device/output[0]/crossover-fir[0]");
        // Both items start out designable, so when a test changes one value, a refusal can be
        // traced to that value.
        setAll(filter, {{"filtertype", int(FilterLowPass)}, {"characteristic", int(CharButterworth)},
                        {"order", 2}, {"frequency", 1000.0}, {"active", true}});
        setAll(eq, {{"eqtype", int(EqBell)}, {"frequency", 1000.0}, {"gain", 6.0}, {"quality", 1.4}, {"active", true}});
    }

    TreeItem *item(const char *address) const
    {
        return preset->itemForAddress(TIAddr::fromString(QString::fromLatin1(address)));
    }

    // Writes the pairs in the order given. A tag not mentioned keeps its value, which lets a test
    // change two children and leave the rest of the design alone.
    static void setAll(TreeItem *target, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        for (const auto &value : values)
            target->setChildData(QString::fromLatin1(value.first), value.second);
    }

    // Declared before the preset so that it is destroyed after it; the preset works with a pointer
    // to this description.
    PresetDescription description;
    std::unique_ptr<DPreset> preset;
    TreeItem *filter = nullptr;
    TreeItem *eq = nullptr;
    TreeItem *crossoverFir = nullptr;
};

// The message a call throws as TreeItemDataOutOfRange, or a note that it threw nothing or something else.
template <typename Call>
QString outOfRangeMessage(Call &&call)
{
    try {
        call();
    } catch (const TreeItemDataOutOfRange &e) {
        // This handler stands before the general one, which would otherwise take the exception and
        // add its prefix to the text.
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        // Another exception becomes a text as well, so the caller's comparison fails and shows
        // what was thrown, and a loop over cases can go on.
        return QStringLiteral("other error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

// Builds the refusal text the builders are expected to give, for example "Illegal value -1 on item
// of tag order".
QString illegal(const char *value, const char *tag)
{
    return QStringLiteral("Illegal value %1 on item of tag %2").arg(QString::fromLatin1(value), QString::fromLatin1(tag));
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The tag that is written and the tag the message names are separate fields, because a bad sample
// rate is passed as an argument and is reported as "samplerate" whatever child was set.
struct RefusedFilter
{
    const char *tag;
    QVariant value;
    double sampleRateHz;
    const char *shownValue;
    const char *namedTag;
};

// Values no design exists for, as a file or device may carry them: each names its tag instead of
// reaching the design code (an out-of-table Bessel order, a broken Linkwitz-Riley precondition, NaN
// coefficients from a rate of 0 or a NaN corner).
TEST_F(LoosePresetTest, FilterItemValuesWithoutADesignThrowNamingTheirTag)
{
    // The corner must lie strictly between 0 and half the rate: 24000 at 48000 Hz is exactly half
    // and is refused, and 23000 at 44100 Hz is above 22050. In the last rows the frequency of 1000
    // is fine and the rate is at fault.
    const RefusedFilter cases[] = {
        {"filtertype", 2, 48000.0, "2", "filtertype"},
        {"filtertype", -1, 48000.0, "-1", "filtertype"},
        {"characteristic", 4, 48000.0, "4", "characteristic"},
        {"characteristic", -1, 48000.0, "-1", "characteristic"},
        {"order", -1, 48000.0, "-1", "order"},
        {"frequency", 0.0, 48000.0, "0", "frequency"},
        {"frequency", -100.0, 48000.0, "-100", "frequency"},
        {"frequency", NaN, 48000.0, "nan", "frequency"},
        {"frequency", 24000.0, 48000.0, "24000", "frequency"},
        {"frequency", 23000.0, 44100.0, "23000", "frequency"},
        {"frequency", 1000.0, 0.0, "0", "samplerate"},
        {"frequency", 1000.0, -48000.0, "-48000", "samplerate"},
        {"frequency", 1000.0, NaN, "nan", "samplerate"},
    };
    for (const RefusedFilter &c : cases) {
        // Without a reset the illegal value of the previous case would remain and could be the one
        // reported.
        reset();
        filter->setChildData(QString::fromLatin1(c.tag), c.value);
        EXPECT_EQ(outOfRangeMessage([&] { buildFilterFromFilterItem(filter, c.sampleRateHz); }),
                  illegal(c.shownValue, c.namedTag))
            << c.tag << " " << c.shownValue << " at " << c.sampleRateHz;
    }
}

// Pairs an order with a characteristic, as the same order can be legal for one and refused for
// another.
struct OrderCase
{
    Characteristic characteristic;
    int order;
    bool designable;
};

TEST_F(LoosePresetTest, OrderLimitsFollowTheCharacteristic)
{
    // Bessel stops at order 10, while Butterworth still takes 11. Linkwitz-Riley takes 4 and 0 but
    // refuses the odd order 3. Order 0 counts as a design too.
    const OrderCase cases[] = {
        {CharBessel, 10, true},        {CharBessel, 11, false},     {CharLinkwitzRiley, 4, true},
        {CharLinkwitzRiley, 3, false}, {CharLinkwitzRiley, 0, true}, {CharButterworth, 11, true},
        {CharCritical, 1, true},       {CharButterworth, 0, true},
    };
    for (const OrderCase &c : cases) {
        // No reset is needed, since both children that vary are overwritten in every round.
        setAll(filter, {{"characteristic", int(c.characteristic)}, {"order", c.order}});
        const QString message = outOfRangeMessage([&] {
            const std::unique_ptr<IirFilter> built = buildFilterFromFilterItem(filter, 48000.0);
            // Reached when the build did not throw. Order 0 gives (0 + 1) / 2 = 0 sections, order
            // 1 gives 1 and order 11 gives 6.
            EXPECT_EQ(built->sections().size(), std::size_t((c.order + 1) / 2));
        });
        EXPECT_EQ(message, c.designable ? QStringLiteral("no error") : illegal(QByteArray::number(c.order).constData(), "order"))
            << c.characteristic << "/" << c.order;
    }
}

TEST_F(LoosePresetTest, EqItemDesignsItsBandOnTheItemGrid)
{
    const std::unique_ptr<BiquadFilter> band = buildFilterFromEqItem(eq, 96000.0);
    EXPECT_EQ(band->param(), (BiquadParam{1000.0, EqBell, 1.4, 6.0}));
    // The rate passed in ends up in the filter's metadata; the sample count is the fixed grid size
    // used for items.
    EXPECT_EQ(band->samplingMetaData().sampleRate(), 96000.0);
    EXPECT_EQ(band->samplingMetaData().nSamples(), 8193u);
    // A bell is at its gain at its centre.
    EXPECT_NEAR(20.0 * std::log10(std::abs(band->valueAt(2.0 * M_PI * 1000.0))), 6.0, 1e-9);
}

TEST_F(LoosePresetTest, EqItemValuesWithoutADesignThrowNamingTheirTag)
{
    // As for filter items, the rate sets the upper limit of the frequency: 30000 is above half of
    // 48000.
    const RefusedFilter cases[] = {
        {"eqtype", 11, 48000.0, "11", "eqtype"},
        {"eqtype", -1, 48000.0, "-1", "eqtype"},
        {"frequency", 0.0, 48000.0, "0", "frequency"},
        {"frequency", NaN, 48000.0, "nan", "frequency"},
        {"frequency", 30000.0, 48000.0, "30000", "frequency"},
        {"frequency", 1000.0, 0.0, "0", "samplerate"},
    };
    for (const RefusedFilter &c : cases) {
        reset();
        eq->setChildData(QString::fromLatin1(c.tag), c.value);
        EXPECT_EQ(outOfRangeMessage([&] { buildFilterFromEqItem(eq, c.sampleRateHz); }),
                  illegal(c.shownValue, c.namedTag))
            << c.tag << " " << c.shownValue;
        // The builder that picks by tag must pass the same refusal on unchanged.
        EXPECT_EQ(outOfRangeMessage([&] { buildFilterFromItem(eq, c.sampleRateHz); }), illegal(c.shownValue, c.namedTag));
    }
}

TEST_F(LoosePresetTest, ItemFilterByTagAndAUnityPassWhenInactive)
{
    // Angular frequencies, as valueAt takes 2 * pi * f. They run from 0 up to 20 kHz, which is
    // still below half of the 44100 Hz used for the bypass.
    const double omegas[] = {0.0, 2.0 * M_PI * 100.0, 2.0 * M_PI * 1000.0, 2.0 * M_PI * 20000.0};

    const std::unique_ptr<Filter> band = buildFilterFromItem(eq, 48000.0);
    // The result type is the base class, so the cast shows which builder the item's tag led to.
    ASSERT_NE(dynamic_cast<const BiquadFilter *>(band.get()), nullptr);
    const std::unique_ptr<Filter> pass = buildFilterFromItem(filter, 48000.0);
    ASSERT_NE(dynamic_cast<const IirFilter *>(pass.get()), nullptr);
    // A Butterworth filter has a magnitude of 1 / sqrt(2), about -3 dB, at its corner frequency.
    EXPECT_NEAR(std::abs(pass->valueAt(2.0 * M_PI * 1000.0)), std::sqrt(0.5), 1e-9);

    for (TreeItem *inactive : {eq, filter}) {
        inactive->setChildData(QStringLiteral("active"), false);
        // Inactive items are not designed, so their values need not be designable.
        inactive->setChildData(QStringLiteral("frequency"), 0.0);
        // A rate other than the 48000 above shows that the bypass also takes its grid from the
        // argument.
        const std::unique_ptr<Filter> bypass = buildFilterFromItem(inactive, 44100.0);
        EXPECT_EQ(bypass->samplingMetaData().sampleRate(), 44100.0);
        EXPECT_EQ(bypass->samplingMetaData().nSamples(), 8193u);
        // Exact equality with 1 + 0i: the bypass changes neither level nor phase.
        for (const double omega : omegas)
            EXPECT_EQ(bypass->valueAt(omega), std::complex<double>(1.0, 0.0)) << omega;
    }

    try {
        // A tag without a matching builder is an error that names the tag, not a null result.
        buildFilterFromItem(crossoverFir, 48000.0);
        FAIL() << "no error for a crossover-fir item";
    } catch (const TreeItemError &e) {
        EXPECT_STREQ(e.what(), "No filter for an item of tag crossover-fir");
    }
}

// Legal values must come back unchanged; the others must be refused with the item's tag.
struct WindowingCase
{
    int value;
    bool legal;
};

TEST_F(LoosePresetTest, IrWindowingIsOneOfThreeValues)
{
    const WindowingCase cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {7, false}, {-1, false}};
    for (const WindowingCase &c : cases) {
        crossoverFir->setChildData(QStringLiteral("ir-windowing"), c.value);
        // Starts at a value that is not legal, so that a call which returns without giving a
        // result cannot pass for one of the three settings.
        int read = -100;
        const QString message = outOfRangeMessage([&] { read = irWindowingOfItem(crossoverFir, 0); });
        if (c.legal) {
            EXPECT_EQ(message, QStringLiteral("no error"));
            EXPECT_EQ(read, c.value);
        } else {
            EXPECT_EQ(message, illegal(QByteArray::number(c.value).constData(), "ir-windowing"));
        }
    }
}

// Pairs the stored text with the rate it must give and with whether falling back to the default is
// reported.
struct SamplerateCase
{
    const char *stored;
    double expectedHz;
    bool warned;
};

// A value that would become a rate of 0 or NaN counts as missing, so no design divides by it.
TEST_F(LoosePresetTest, SamplerateThatIsNoPositiveNumberCountsAsMissing)
{
    // The empty text, a word, zero, a negative number, nan and inf all end at 48000 with a
    // warning; a usable rate is returned in silence.
    const SamplerateCase cases[] = {
        {"44100", 44100.0, false}, {"96000", 96000.0, false}, {"", 48000.0, true},      {"fast", 48000.0, true},
        {"0", 48000.0, true},      {"-44100", 48000.0, true}, {"nan", 48000.0, true}, {"inf", 48000.0, true},
    };
    for (const SamplerateCase &c : cases) {
        item("/device/samplerate")->setData(QString::fromLatin1(c.stored));
        // Created after the value is stored and anew in each round, so it holds the messages of
        // this one read.
        LogCapture log;
        EXPECT_EQ(readSamplerate(preset.get()), c.expectedHz) << c.stored;
        EXPECT_EQ(log.has(QtWarningMsg, {"Sample rate", "48000"}), c.warned) << c.stored << log.text().toStdString();
    }
}

// Coefficient items hold the taps last tap first.
struct StoredTapsCase
{
    std::vector<float> taps; // of the filter
    FloatVector stored;      // in the item
    std::vector<float> read; // taps of the filter built back from the item
};

TEST(PresetFiltersFirCoeffs, TapsAreStoredLastFirstAndSurviveReadingBack)
{
    const SamplingMetaData grid = Zan::StandardGrid;
    // The second row ends in a zero tap, which must be kept: trimming it would turn the filter
    // into the pass-through with its empty list.
    const StoredTapsCase cases[] = {
        {{0.25f, 0.5f, 1.0f, -0.125f}, {-0.125f, 1.0f, 0.5f, 0.25f}, {0.25f, 0.5f, 1.0f, -0.125f}},
        {{1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}},
        // A single tap that is not the pass-through keeps its gain or polarity.
        {{-1.0f}, {-1.0f}, {-1.0f}},
        {{0.5f}, {0.5f}, {0.5f}},
        {{0.0f}, {0.0f}, {0.0f}},
        // The pass-through is stored as the empty list, which reads back as one unity tap.
        {{1.0f}, {}, {1.0f}},
    };
    auto preset = dspPreset();
    TreeItem *coeffs = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/fir")));
    // One item serves all the cases, so each write has to replace the previous list completely,
    // also when the new one is shorter.
    for (const StoredTapsCase &c : cases) {
        const std::unique_ptr<FirFilter> fir = FirFilter::fromFirCoeffs(c.taps, grid, FirFilter::MinimumPhase);
        setItemCoeffsFromFirFilter(fir.get(), coeffs);
        // Compares the raw stored order, which a round trip alone would not reveal: reversing
        // twice and not reversing at all read back alike.
        EXPECT_EQ(variantToFloatVector(coeffs->data()), c.stored) << c.taps.size() << " taps from " << c.taps.front();
        const std::unique_ptr<FirFilter> back = buildFirFilterFromCoeffsItem(coeffs, grid, FirFilter::MinimumPhase);
        EXPECT_EQ(back->getFirCoeffs(), c.read);
        // The response at frequency 0 is the sum of the taps, 1.625 for the first case, so the
        // gain is checked along with the list.
        EXPECT_EQ(back->valueAt(0.0), fir->valueAt(0.0));
    }

    // A null filter is accepted and leaves the item with the empty list, the same form the
    // pass-through has.
    setItemCoeffsFromFirFilter(nullptr, coeffs);
    EXPECT_TRUE(variantToFloatVector(coeffs->data()).isEmpty());
}

TEST(PresetFiltersFirCoeffs, BuiltOnTheGivenGridWithTheGivenPhase)
{
    auto preset = dspPreset();
    TreeItem *coeffs = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/fir")));
    coeffs->setData(variantFromFloatVector(FloatVector(101, 0.01f)));
    // Both the rate and the sample count differ from the grid used for filter items, so a builder
    // that ignored the argument would show.
    const SamplingMetaData grid(96000.0, 4097);

    const std::unique_ptr<FirFilter> linear = buildFirFilterFromCoeffsItem(coeffs, grid, FirFilter::LinearPhase);
    // A linear-phase FIR delays by half its length: (101 - 1) / 2 = 50 samples. The same taps
    // taken as minimum phase report 0.
    EXPECT_EQ(linear->delaySamples(), 50);
    EXPECT_EQ(linear->samplingMetaData().sampleRate(), 96000.0);
    EXPECT_EQ(linear->samplingMetaData().nSamples(), 4097u);
    EXPECT_EQ(buildFirFilterFromCoeffsItem(coeffs, grid, FirFilter::MinimumPhase)->delaySamples(), 0);

    // The empty list becomes a single tap of 1, whose linear-phase delay is (1 - 1) / 2 = 0.
    coeffs->setData(variantFromFloatVector({}));
    const std::unique_ptr<FirFilter> empty = buildFirFilterFromCoeffsItem(coeffs, grid, FirFilter::LinearPhase);
    EXPECT_EQ(empty->getFirCoeffs(), std::vector<float>{1.0f});
    EXPECT_EQ(empty->delaySamples(), 0);
}

// What the writers put into the real description's items reads back as the same filter.
TEST(PresetFiltersWriters, WrittenFiltersReadBackActiveAndUnchanged)
{
    auto preset = dspPreset();
    const TIAddr output = TIAddr::fromString(QStringLiteral("/device/output[0]"));
    // dspPreset() provides a filter but no EQ band. The band is added before the item pointers are
    // fetched.
    preset->setNChildren(output, EqTag, 1);
    TreeItem *eqItem = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/eq[0]")));
    TreeItem *filter = filterItem(*preset);

    const BiquadParam bands[] = {{250.0, EqLowShelf12, 0.7, -4.5}, {8000.0, EqHighPass12, 2.0, 0.0}};
    for (const BiquadParam &band : bands) {
        // Switched off first, so that the check for an active item after the write proves that the
        // writer sets the flag.
        eqItem->setChildData(QStringLiteral("active"), false);
        writeBiquadFilterToItem(BiquadFilter(band, Zan::StandardGrid), eqItem);
        EXPECT_TRUE(eqItem->childData(ActiveTag, 0).toBool());
        const BiquadParam back = buildFilterFromEqItem(eqItem, 48000.0)->param();
        EXPECT_EQ(back.type, band.type);
        // The values pass through the items of the real description, so they are compared within
        // small tolerances; the type has to match exactly.
        EXPECT_NEAR(back.freq, band.freq, 0.5);
        EXPECT_NEAR(back.q, band.q, 1e-3);
        EXPECT_NEAR(back.gain, band.gain, 0.05);
    }

    const FilterCase designs[] = {
        {FilterHighPass, 80.0, CharLinkwitzRiley, 8, 48000.0},
        {FilterLowPass, 3200.0, CharBessel, 3, 96000.0},
    };
    for (const FilterCase &c : designs) {
        filter->setChildData(QStringLiteral("active"), false);
        writeIirFilterToItem(IirFilter(c.freqHz, c.type, c.characteristic, c.order, SamplingMetaData(c.sampleRateHz, 8193)),
                             filter);
        EXPECT_TRUE(filter->childData(ActiveTag, 0).toBool());
        // Read at the rate the filter was designed for, because the item holds the design
        // parameters and the rate comes from the caller.
        const std::unique_ptr<IirFilter> back = buildFilterFromFilterItem(filter, c.sampleRateHz);
        EXPECT_EQ(back->filterType(), c.type);
        EXPECT_EQ(back->characteristic(), c.characteristic);
        EXPECT_EQ(back->order(), c.order);
        EXPECT_NEAR(back->freq(), c.freqHz, 0.5);
    }
}

// Tells apart whether a window is applied at all and whether the configuration itself carries its
// samples.
struct WindowCase
{
    int windowing;
    bool applied;
    bool manualWindow;
};

TEST(PresetFiltersCrossoverConfig, ReadsTheDesignSettingsOfACrossoverFirItem)
{
    auto preset = dspPreset();
    TreeItem *item = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[0]/crossover-fir")));
    item->setChildData(QStringLiteral("smoothing-oct-fraction"), 6);
    item->setChildData(QStringLiteral("target-delay"), 7.5);
    item->setChildData(QStringLiteral("target-spl"), 96.0);
    item->setChildData(QStringLiteral("taps"), 2048);
    item->setChildData(QStringLiteral("equalize-measurement"), false);
    item->setChildData(QStringLiteral("low-pass-only"), true);
    item->setChildData(QStringLiteral("use-optimizer"), true);
    // The window type and its parameter occur twice: index 0 supplies the first pair of
    // taperedWindow arguments below, index 1 the second.
    item->child(WindowTypeTag, 0)->setData(int(WindowPlanck));
    item->child(WindowTypeTag, 1)->setData(int(WindowTukey));
    item->child(WindowParameterTag, 0)->setData(0.25);
    item->child(WindowParameterTag, 1)->setData(0.75);

    const WindowCase cases[] = {{IrWindowingOff, false, false},
                                {IrWindowingAutomatic, true, false},
                                {IrWindowingManual, true, true}};
    for (const WindowCase &c : cases) {
        item->setChildData(QStringLiteral("ir-windowing"), c.windowing);
        const CrossoverConfig config = crossoverConfigFromItem(item);
        EXPECT_EQ(config.smoothingOctFraction, 6.0);
        // The item holds milliseconds and the configuration seconds: 7.5 becomes 0.0075.
        EXPECT_DOUBLE_EQ(config.targetDelay, 0.0075);
        EXPECT_EQ(config.targetSpl, 96.0);
        EXPECT_EQ(config.nTaps, 2048);
        EXPECT_FALSE(config.equalizeMeasurement);
        EXPECT_TRUE(config.lowPassOnly);
        EXPECT_TRUE(config.useOptimizer);
        EXPECT_EQ(config.applyIrWindow, c.applied) << c.windowing;
        // With automatic windowing the flag is set but the sample list stays empty; samples are
        // filled in for the manual setting.
        if (!c.manualWindow) {
            EXPECT_TRUE(config.iRWindow.empty()) << c.windowing;
            continue;
        }
        const arma::fvec expected = taperedWindow(2048, WindowPlanck, 0.25f, WindowTukey, 0.75f);
        // The size is asserted before std::equal, which takes its length from the first range
        // alone.
        ASSERT_EQ(config.iRWindow.size(), 2048u);
        EXPECT_TRUE(std::equal(config.iRWindow.begin(), config.iRWindow.end(), expected.begin()));
        // Both ends taper.
        EXPECT_NE(config.iRWindow.front(), 1.0f);
        EXPECT_NE(config.iRWindow.back(), 1.0f);
    }
}

TEST_F(LoosePresetTest, CrossoverConfigRefusesTapCountsNoWindowOrDesignTakes)
{
    crossoverFir->setChildData(QStringLiteral("ir-windowing"), int(IrWindowingAutomatic));
    // Covers zero, a negative count and the first value above the limit of 16384.
    for (const int taps : {0, -5, 16385}) {
        crossoverFir->setChildData(QStringLiteral("taps"), taps);
        EXPECT_EQ(outOfRangeMessage([&] { crossoverConfigFromItem(crossoverFir); }),
                  illegal(QByteArray::number(taps).constData(), "taps"));
    }
    // The limit itself is accepted. It also leaves a legal tap count behind, so the refusal that
    // follows can come only from the windowing value.
    crossoverFir->setChildData(QStringLiteral("taps"), 16384);
    EXPECT_EQ(crossoverConfigFromItem(crossoverFir).nTaps, 16384);
    crossoverFir->setChildData(QStringLiteral("ir-windowing"), -1);
    EXPECT_EQ(outOfRangeMessage([&] { crossoverConfigFromItem(crossoverFir); }), illegal("-1", "ir-windowing"));
}

} // namespace
