/*
 * Checks the plain records of the beam optimisation: their defaults, the small lookups beside them
 * and the stored JSON form of the settings. The archive tests pass settings through toJson and
 * fromJson and compare the resulting text, then hold both directions against a fixture file.
 * Changing a default, a field name or the class version therefore shows up here.
 */
#include "qel/beam/areatype.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/momtypes.h"
#include "qel/beam/optimizerparamsarchive.h"
#include "support/testdata.h"
#include "zan/response/samplingmetadata.h"

#include <cereal/archives/json.hpp>
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMetaEnum>

#include <limits>
#include <sstream>

using namespace Qel::Mom;

namespace {

// Every field off its default, so that a field the archive drops or swaps shows.
OptimizerParams storedParams()
{
    // These values must match beam/optimizer_params.json, which is compared with them in both
    // directions. A change to one needs the same change to the other.
    OptimizerParams p;
    p.nBeams = 2;
    p.order = 3;
    p.loudnessWeight = 0.65;
    p.silenceWeight = 0.45;
    p.sampleSpacing = 0.2;
    p.sampleSpacingMRad = 12.5;
    p.inertiaWeight = 0.1;
    p.frequencyWeighting = false;
    p.gaussAmplitude = true;
    p.useOneKHzTarget = true;
    p.localOptimization = false;
    p.nFreqNodes = 9;
    p.notBelowFrequency = 63.0;
    p.relativePhase = false;
    p.useLegacyRef = true;
    p.goStrategy = 1;
    p.goPopulation = 120;
    p.goReducedAnsatz = true;
    p.deParF = 0.6;
    p.goInitBounds = 0.25;
    p.itpStrategy = 2;
    p.tightenUlf = true;
    p.fixedGaussTaper = true;
    return p;
}

std::string toJson(const OptimizerParams &p)
{
    std::ostringstream out;
    {
        // The inner block ends the archive before the text is taken: cereal writes the closing
        // brace of the JSON in the archive's destructor, so reading the stream earlier would give
        // incomplete text.
        cereal::JSONOutputArchive archive(out);
        archive(cereal::make_nvp("optimizerParams", p));
    }
    return out.str();
}

OptimizerParams fromJson(const std::string &text)
{
    std::istringstream in(text);
    cereal::JSONInputArchive archive(in);
    OptimizerParams p;
    archive(cereal::make_nvp("optimizerParams", p));
    return p;
}

// Compares through the archive, so a field that the archive leaves out goes unnoticed here. The
// comparison with the fixture file catches that case.
void expectSame(const OptimizerParams &a, const OptimizerParams &b)
{
    EXPECT_EQ(toJson(a), toJson(b));
}

} // namespace

TEST(BeamRecordsTest, DefaultsOfSettingsScoreAndResult)
{
    const OptimizerParams p;
    EXPECT_EQ(p.nBeams, 1);
    EXPECT_EQ(p.order, 4);
    EXPECT_EQ(p.sampleSpacing, 0.15);
    EXPECT_EQ(p.nFreqNodes, 15);
    EXPECT_EQ(p.goPopulation, 300);
    EXPECT_EQ(p.goInitBounds, 0.125);
    EXPECT_TRUE(p.frequencyWeighting && p.localOptimization && p.relativePhase);
    EXPECT_FALSE(p.gaussAmplitude || p.useOneKHzTarget || p.useLegacyRef || p.fixedGaussTaper);

    const OptimizerScore s;
    EXPECT_EQ(s.level + s.shape + s.silence + s.total, 0.0);
    const OptimizerResult r;
    EXPECT_TRUE(r.beamFilters.empty());
    // The largest double marks a result without a rating. Zero would look like a very good one,
    // since lower totals are better.
    EXPECT_EQ(r.bestValue, std::numeric_limits<double>::max());
}

TEST(BeamRecordsTest, LevelFallPerDistribution)
{
    // Settings outside the known range, here 9 and -1, fall back to 3, the value of setting 0.
    const std::vector<std::pair<int, double>> cases{{0, 3}, {1, 0}, {2, 1}, {3, 2}, {4, 4},
                                                    {5, 5}, {6, 6}, {9, 3}, {-1, 3}};
    for (const auto &[setting, fall] : cases)
        EXPECT_EQ(levelFallPerDoubling(setting), fall) << setting;
}

TEST(BeamRecordsTest, AreaRolesAreKnownByName)
{
    const QMetaEnum e = QMetaEnum::fromType<AreaType>();
    EXPECT_STREQ(e.name(), "AreaType");
    EXPECT_STREQ(e.valueToKey(Silence), "Silence");
    // The shown text can differ from the enum key: Ignore is displayed as "Ignored".
    EXPECT_EQ(areaTypeText(Ignore), QStringLiteral("Ignored"));
    EXPECT_EQ(areaTypeText(Sound), QStringLiteral("Sound"));
}

TEST(BeamRecordsTest, ConstViewKeepsEveryChannelInOrder)
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    std::vector<CfsPtrPlus> channels;
    // The flags are set on channels 1 and 3, so a view that skipped flagged channels would come
    // out shorter than four.
    for (int i = 0; i < 4; ++i)
        channels.push_back({std::make_shared<Qel::ChannelFilterStack>(grid), i == 1, i == 3});
    const ConstStackVector view = toCfsConstVector(channels);
    ASSERT_EQ(view.size(), 4u);
    for (std::size_t i = 0; i < view.size(); ++i)
        EXPECT_EQ(view[i], channels[i].cfs);
}

// The stored form: class version 1, named fields, read back by C++ and by Python
// (tests/data/beam/check_optimizer_params.py reads the same file).
TEST(BeamRecordsTest, SettingsRoundTripThroughTheArchive)
{
    expectSame(fromJson(toJson(storedParams())), storedParams());
    expectSame(fromJson(toJson(OptimizerParams{})), OptimizerParams{});

    const QByteArray fixture = TestData::read("beam/optimizer_params.json");
    expectSame(fromJson(fixture.toStdString()), storedParams());
    // Parsed documents are compared rather than text, so that spacing and key order in the fixture
    // do not matter.
    const QJsonDocument written = QJsonDocument::fromJson(QByteArray::fromStdString(toJson(storedParams())));
    EXPECT_EQ(written, QJsonDocument::fromJson(fixture));
    EXPECT_EQ(written["optimizerParams"]["cereal_class_version"].toInt(), 1);
}
