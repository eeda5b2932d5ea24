/*
 * Feeds small JSON descriptions of filters, limiters and filtersets through the speaker library's
 * parser and checks what the library then hands out, or which error text comes back. Free
 * functions build the JSON fragments, and the fixture's read() wraps them in a data file, parses
 * it into the fixture's library and returns the parse error. An empty string means success, so
 * tests of valid input first assert isEmpty() and then look objects up by file key and local id.
 * The library keeps its contents between reads within one test, which the tests with two files
 * depend on. The last test needs no library and checks alias lookup on a bare filterset
 * description.
 */
#include "support/dsdtestfile.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlimiter.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/serialfilter.h"

#include <gtest/gtest.h>

#include <cmath>

using Qel::SpeakerLibrary;
using DsdKey = SpeakerLibrary::DsdKey;

namespace {

// Must stay equal to the default dsdId of read(), because lookups use this key for whatever read()
// stored under that id.
const DsdKey Acme(QStringLiteral("acme.line"));

// The invert argument is a QJsonValue rather than a bool so that a test can also pass a value of
// the wrong type, such as the string "yes". With the default null value the phase_invert key is
// left out altogether.
QJsonObject gainDelay(double gainDb, double delayMs, const QJsonValue &invert = QJsonValue())
{
    QJsonObject o{{QStringLiteral("strategy"), QStringLiteral("gain_delay")},
                  {QStringLiteral("gain_db"), gainDb},
                  {QStringLiteral("delay_ms"), delayMs}};
    if (!invert.isNull() && !invert.isUndefined())
        o.insert(QStringLiteral("phase_invert"), invert);
    return o;
}

// The frequency is fixed at 100. Neither type, characteristic nor order is checked here, so the
// error tests can pass values the parser must refuse, such as type 2 or order 11.
QJsonObject iir(int type, const QString &characteristic, int order = 4)
{
    return QJsonObject{{QStringLiteral("strategy"), QStringLiteral("iir")},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("freq"), 100},
                       {QStringLiteral("char"), characteristic},
                       {QStringLiteral("order"), order}};
}

// The type is an index into the list quoted in the parser's error text, counted from 0: LP6 is 0,
// Peak is 4 and AP12 is 10. So 11 and -1 are the nearest values out of range on either side.
QJsonObject eq(int type)
{
    return QJsonObject{{QStringLiteral("strategy"), QStringLiteral("eq")},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("freq"), 1000},
                       {QStringLiteral("gain"), -3},
                       {QStringLiteral("q"), 2}};
}

QJsonObject serial(const QJsonArray &filters)
{
    return QJsonObject{{QStringLiteral("strategy"), QStringLiteral("serial")}, {QStringLiteral("filters"), filters}};
}

// Works on its own copy of the filter, so the caller's object stays unchanged. Only top-level
// filters are wrapped this way; the filters nested in a serial carry no id. With dsp set, the
// library is also expected to offer the filter through dspFilter().
QJsonObject named(QJsonObject filter, const QString &id, bool dsp = false)
{
    filter.insert(QStringLiteral("filter_id"), id);
    if (dsp)
        filter.insert(QStringLiteral("class"), QStringLiteral("dsp"));
    return filter;
}

// Starts from the given EQ keys, which may be the "eqs" array, the deprecated "eq_*" keys, a mix
// or nothing, and adds the threshold. The time constant and release rate are written only for
// bands meant for "rms_bands".
QJsonObject band(const QJsonObject &eqKeys, bool rms = false)
{
    QJsonObject b = eqKeys;
    b.insert(QStringLiteral("power_threshold"), 100);
    if (rms) {
        b.insert(QStringLiteral("timeconstant"), 0.5);
        b.insert(QStringLiteral("release_rate"), 3);
    }
    return b;
}

QJsonObject limiterJson(const QString &id, const QJsonArray &bands, const QJsonValue &rmsBands = QJsonValue())
{
    QJsonObject l{{QStringLiteral("limiter_id"), id},
                  {QStringLiteral("amp_max_power"), 800},
                  {QStringLiteral("speaker_impedance"), 8},
                  {QStringLiteral("bands"), bands}};
    // Only the default null (or an undefined value) leaves the key out. An empty array would still
    // be written, so an absent list and an empty list are different inputs.
    if (!rmsBands.isUndefined() && !rmsBands.isNull())
        l.insert(QStringLiteral("rms_bands"), rmsBands);
    return l;
}

QJsonObject filtersetJson(const QString &id, const QJsonObject &map)
{
    return QJsonObject{{QStringLiteral("filterset_id"), id},
                       {QStringLiteral("name"), QStringLiteral("set ") + id},
                       {QStringLiteral("filtermap"), map}};
}

// GoogleTest constructs a new fixture for every test, so each test starts with an empty library
// and the counter at 0.
class FiltersTest : public ::testing::Test
{
protected:
    // Writes one data file and parses it into the library, returning the error text, or an empty
    // string when parsing succeeds. "filters" is always written, even when empty, while "limiters"
    // and "filtersets" appear only if they have entries.
    QString read(const QJsonArray &filters, const QJsonArray &limiters = QJsonArray(),
                 const QJsonArray &filtersets = QJsonArray(), const QString &dsdId = QStringLiteral("acme.line"))
    {
        QJsonObject top = DsdTest::top(dsdId);
        top.insert(QStringLiteral("filters"), filters);
        if (!limiters.isEmpty())
            top.insert(QStringLiteral("limiters"), limiters);
        if (!filtersets.isEmpty())
            top.insert(QStringLiteral("filtersets"), filtersets);
        // Adds two.spk to the usual members so that a measured filter can refer to channel 1 of
        // it.
        const QVector<Qel::DsdMember> members = DsdTest::baseMembers() + QVector<Qel::DsdMember>{{QStringLiteral("two.spk"), DsdTest::spk(2)}};
        // The counter gives each read its own file name (f1.cvsd, f2.cvsd and so on), so a second
        // read in the same test does not overwrite the first file.
        const QString file = folder.write(QStringLiteral("f%1.cvsd").arg(++counter), top, members);
        return DsdTest::parseError(library, file);
    }

    DsdTest::Folder folder;
    SpeakerLibrary library{nullptr};
    int counter = 0;
};

} // namespace

TEST_F(FiltersTest, gainDelayBuildsItsLinearGainDelayAndPhase)
{
    ASSERT_TRUE(read(QJsonArray{named(gainDelay(6, 1.5, true), QStringLiteral("gd")),
                                named(gainDelay(-6, 0, QStringLiteral("yes")), QStringLiteral("plain"))})
                    .isEmpty());
    auto gd = std::dynamic_pointer_cast<const Zan::GainDelayPhaseFilter>(library.filter(Acme, QStringLiteral("gd")));
    ASSERT_TRUE(gd);
    // The gain is stored as a linear factor: 10^(6/20) is about 1.9953. The delay goes from
    // milliseconds to seconds, 1.5 to 0.0015, and an inversion becomes a phase of pi.
    EXPECT_NEAR(gd->gain(), 1.9953, 1e-4);
    EXPECT_DOUBLE_EQ(gd->delay(), 0.0015);
    EXPECT_DOUBLE_EQ(gd->phase(), M_PI);
    auto plain = std::dynamic_pointer_cast<const Zan::GainDelayPhaseFilter>(library.filter(Acme, QStringLiteral("plain")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->phase(), 0.0); // a non-boolean invert counts as false
    // "gd" was read without the dsp class, so it exists for filter() but has no stack for
    // dspFilter().
    EXPECT_FALSE(library.dspFilter(Acme, QStringLiteral("gd"), {}));
}

TEST_F(FiltersTest, strategiesBuildTheirFilterKinds)
{
    ASSERT_TRUE(read(QJsonArray{named(iir(1, QStringLiteral("linkwitz-riley")), QStringLiteral("hp")),
                                named(eq(4), QStringLiteral("bell")),
                                named(serial(QJsonArray{eq(0), serial(QJsonArray{gainDelay(1, 1)})}), QStringLiteral("chain")),
                                named(QJsonObject{{QStringLiteral("strategy"), QStringLiteral("measured")},
                                                  {QStringLiteral("spk"), QJsonObject{{QStringLiteral("file"), QStringLiteral("two.spk")},
                                                                                      {QStringLiteral("channel"), 1}}}},
                                      QStringLiteral("meas"))})
                    .isEmpty());
    auto hp = std::dynamic_pointer_cast<const Zan::IirFilter>(library.filter(Acme, QStringLiteral("hp")));
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->filterType(), Zan::FilterHighPass);
    EXPECT_EQ(hp->characteristic(), Zan::CharLinkwitzRiley);
    EXPECT_EQ(hp->order(), 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<const Zan::BiquadFilter>(library.filter(Acme, QStringLiteral("bell"))));
    auto chain = std::dynamic_pointer_cast<const Zan::SerialFilter>(library.filter(Acme, QStringLiteral("chain")));
    ASSERT_TRUE(chain);
    // The nested serial stays one stage of its own: eq(0) and the inner serial make two stages,
    // and the next check confirms that the second is still a SerialFilter.
    ASSERT_EQ(chain->stages().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<const Zan::SerialFilter>(chain->stages()[1]));
    auto meas = std::dynamic_pointer_cast<const Zan::MeasuredFilter>(library.filter(Acme, QStringLiteral("meas")));
    // Asserted before the dereference further down, since the cast gives null if the filter is
    // absent or of another kind.
    ASSERT_TRUE(meas);
    // Shared with other users of the same curve.
    EXPECT_EQ(meas, library.spkChannel(Acme, QStringLiteral("two.spk"), 1));
    EXPECT_NEAR(std::abs(meas->valueAt(0.0)), 2.0 * std::sqrt(2.0), 1e-6);
}

// The two gain_delay stages are not added up. A sum would give 1 dB and 2.5 ms, but the stack must
// show the last stage's -2 dB, 0.5 ms and no inversion, so the earlier inversion is dropped too.
// The IIR and the EQ between them land in separate lists.
TEST_F(FiltersTest, aDspSerialTakesTheLastGainDelayAndCollectsTheRest)
{
    ASSERT_TRUE(read(QJsonArray{named(serial(QJsonArray{gainDelay(3, 2, true), iir(0, QStringLiteral("butterworth")),
                                                        eq(7), gainDelay(-2, 0.5, false)}),
                                      QStringLiteral("dsp1"), true)})
                    .isEmpty());
    const auto stack = library.dspFilter(Acme, QStringLiteral("dsp1"), {});
    ASSERT_TRUE(stack);
    EXPECT_DOUBLE_EQ(stack->gain_dB(), -2.0);
    EXPECT_DOUBLE_EQ(stack->delay(), 0.0005);
    EXPECT_FALSE(stack->isInverted());
    EXPECT_EQ(stack->iirFilters().size(), 1u);
    EXPECT_EQ(stack->eqs().size(), 1u);
    // Every caller shares the library's stack.
    EXPECT_EQ(stack, library.dspFilter(Acme, QStringLiteral("dsp1"), {}));
    // A dsp filter is stored in both forms, so the ordinary lookup finds it under the same id.
    EXPECT_TRUE(library.filter(Acme, QStringLiteral("dsp1")));
}

TEST_F(FiltersTest, filterErrors)
{
    // simulationStored tells whether filter() still finds "x" after the error. It is true where
    // the filter itself is valid and only its use as a dsp filter is refused, as with a measured
    // filter or a serial inside a serial.
    struct Case { QJsonObject filter; QString error; bool simulationStored; };
    const Case cases[] = {
        {named(QJsonObject{{QStringLiteral("strategy"), QStringLiteral("fir")}}, QStringLiteral("x")),
         QStringLiteral("\"strategy\": Allowed values for x_filter.strategy are \"iir\", \"gain_delay\", \"serial\", \"measured\" and \"eq\"."), false},
        {named(QJsonObject{{QStringLiteral("strategy"), QStringLiteral("measured")},
                           {QStringLiteral("spk"), QJsonObject{{QStringLiteral("file"), QStringLiteral("flat.spk")}, {QStringLiteral("channel"), 0}}}},
               QStringLiteral("x"), true),
         QStringLiteral("\"strategy\": Allowed values for class dsp filter.strategy are \"iir\", \"gain_delay\", and \"eq\"."), true},
        {named(serial(QJsonArray{serial(QJsonArray{eq(1)})}), QStringLiteral("x"), true),
         QStringLiteral("Allowed values for class dsp filter.strategy"), true},
        {named(iir(2, QStringLiteral("bessel")), QStringLiteral("x")),
         QStringLiteral("\"type\": Allowed values for x_filter.type are 0 (LP) or 1 (HP)."), false},
        {named(iir(-1, QStringLiteral("bessel")), QStringLiteral("x")), QStringLiteral("0 (LP) or 1 (HP)."), false},
        {named(iir(0, QStringLiteral("Butterworth")), QStringLiteral("x")), QStringLiteral("Unknown filter type \"Butterworth\""), false},
        // Designs the filter classes refuse are faults of the file, located at the order.
        {named(iir(0, QStringLiteral("bessel"), 11), QStringLiteral("x")), QStringLiteral("order"), false},
        {named(iir(1, QStringLiteral("linkwitz-riley"), 3), QStringLiteral("x"), true), QStringLiteral("order"), false},
        {named(eq(11), QStringLiteral("x")),
         QStringLiteral("Allowed values for x_filter.type (biquad) are 0..10:\nLP6, LP12, HP6, HP12, Peak,LS6, LS12, HS6, HS12, AP6, AP12"), false},
        {named(eq(-1), QStringLiteral("x")), QStringLiteral("(biquad) are 0..10"), false},
        {named(QJsonObject{{QStringLiteral("strategy"), QStringLiteral("gain_delay")}, {QStringLiteral("gain_db"), 1}}, QStringLiteral("x")),
         QStringLiteral("Expected a number."), false},
        {named(QJsonObject{{QStringLiteral("strategy"), QStringLiteral("measured")},
                           {QStringLiteral("spk"), QJsonObject{{QStringLiteral("file"), QStringLiteral("flat.spk")}, {QStringLiteral("channel"), 1}}}},
               QStringLiteral("x")),
         QStringLiteral("Channel 1 not available in spk"), false},
        {gainDelay(0, 0), QStringLiteral("Expected a string."), false},
    };
    for (const Case &c : cases) {
        // Every case uses the same file id and filter id. Without clearing, an "x" stored by a
        // case with simulationStored set would still be found in the next one and upset its check.
        library.clearAll();
        const QString error = read(QJsonArray{c.filter});
        // Some expected texts are only fragments of the message, so a match anywhere in it is
        // enough. The location in front of it is checked only where the expected text includes it.
        EXPECT_TRUE(error.endsWith(c.error) || error.contains(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
        EXPECT_EQ(bool(library.filter(Acme, QStringLiteral("x"))), c.simulationStored) << c.error.toStdString();
        // Whichever form failed, no dsp stack may remain after an error.
        EXPECT_FALSE(library.dspFilter(Acme, QStringLiteral("x"), {}));
    }
}

TEST_F(FiltersTest, dspFilterResolvesBypassAliasesAndFiltersets)
{
    // The filter with the empty id is there on purpose: a missing alias that turned into an empty
    // string would find it. The "~" in the filterset id stands for the file's own id, so "~.fs" is
    // looked up below as "acme.line.fs".
    ASSERT_TRUE(read(QJsonArray{named(gainDelay(1, 0), QStringLiteral("dsp1"), true), named(gainDelay(2, 0), QStringLiteral(""), true)},
                     QJsonArray(),
                     QJsonArray{filtersetJson(QStringLiteral("~.fs"), QJsonObject{{QStringLiteral("lf"), QStringLiteral("dsp1")},
                                                                                  {QStringLiteral("flat"), QStringLiteral("bypass")},
                                                                                  {QStringLiteral("odd"), 5}})})
                    .isEmpty());
    const SpeakerLibrary::FiltersetId fs(QStringLiteral("acme.line.fs"));
    const auto direct = library.dspFilter(Acme, QStringLiteral("dsp1"), {});
    ASSERT_TRUE(direct);
    // The leading "$" marks an alias: "$lf" is looked up as "lf" in the filterset, gives "dsp1"
    // and must end at the very same stack as the direct lookup.
    EXPECT_EQ(library.dspFilter(Acme, QStringLiteral("$lf"), fs), direct);
    const auto bypass1 = library.dspFilter(Acme, QStringLiteral("bypass"), {});
    const auto bypass2 = library.dspFilter(Acme, QStringLiteral("$flat"), fs);
    ASSERT_TRUE(bypass1 && bypass2);
    EXPECT_NE(bypass1, bypass2); // a new flat stack each time
    EXPECT_TRUE(bypass1->eqs().empty() && bypass1->iirFilters().empty());
    // An unknown filterset gives no filter, even though another filterset defines the alias.
    EXPECT_FALSE(library.dspFilter(Acme, QStringLiteral("$lf"), SpeakerLibrary::FiltersetId(QStringLiteral("acme.line.none"))));
    // A missing alias is nothing, even though a filter of the file has an empty id.
    EXPECT_FALSE(library.dspFilter(Acme, QStringLiteral("$hf"), fs));
    // A value that is not a string maps to an empty reference.
    EXPECT_EQ(library.filtersetForId(fs).filterMap.value(QStringLiteral("odd"), QStringLiteral("unset")), QString());
    EXPECT_FALSE(library.dspFilter(Acme, QStringLiteral("dsp2"), {}));

    struct Case { QString filter; bool valid; };
    // The check gets no filterset, so it accepts any "$" name without resolving it. "bypass" is
    // case-sensitive, and other names must be dsp filters of the given file.
    for (const Case &c : {Case{QStringLiteral("bypass"), true}, Case{QStringLiteral("$anything"), true},
                          Case{QStringLiteral("dsp1"), true}, Case{QStringLiteral("Bypass"), false},
                          Case{QStringLiteral("dsp2"), false}})
        EXPECT_EQ(library.isValidDspFilterId(Acme, c.filter), c.valid) << c.filter.toStdString();
    EXPECT_FALSE(library.isValidDspFilterId(DsdKey(QStringLiteral("other")), QStringLiteral("dsp1")));
}

TEST_F(FiltersTest, sameLocalIdsInTwoFilesAreTwoFilters)
{
    ASSERT_TRUE(read(QJsonArray{named(gainDelay(1, 0), QStringLiteral("f"))}).isEmpty());
    ASSERT_TRUE(read(QJsonArray{named(gainDelay(2, 0), QStringLiteral("f"))}, {}, {}, QStringLiteral("other.line")).isEmpty());
    const auto a = std::dynamic_pointer_cast<const Zan::GainDelayPhaseFilter>(library.filter(Acme, QStringLiteral("f")));
    const auto b = std::dynamic_pointer_cast<const Zan::GainDelayPhaseFilter>(
        library.filter(DsdKey(QStringLiteral("other.line")), QStringLiteral("f")));
    ASSERT_TRUE(a && b);
    // Both are called "f", so only the file key tells them apart. The gains are about 1.122 for 1
    // dB and 1.259 for 2 dB; equal values would mean that one file had replaced or hidden the
    // other's filter.
    EXPECT_NE(a->gain(), b->gain());
}

// A band can state its EQs in three ways: the "eqs" array gives one per entry, the deprecated
// "eq_*" keys give exactly one, and eq_active set to false gives none and needs no further EQ
// keys. Hence the sizes 2, 1 and 0.
TEST_F(FiltersTest, limitersReadBandsAndTheirEqs)
{
    const QJsonObject eqsKey{{QStringLiteral("eqs"), QJsonArray{eq(4), eq(5)}}};
    const QJsonObject deprecated{{QStringLiteral("eq_type"), 4}, {QStringLiteral("eq_freq"), 80}, {QStringLiteral("eq_q"), 1}, {QStringLiteral("eq_gain"), 3}};
    const QJsonObject off{{QStringLiteral("eq_active"), false}};
    ASSERT_TRUE(read({}, QJsonArray{limiterJson(QStringLiteral("lim"), QJsonArray{band(eqsKey), band(deprecated), band(off)},
                                                QJsonArray{band(off, true)}),
                                    limiterJson(QStringLiteral("peakOnly"), QJsonArray())})
                    .isEmpty());
    const auto lim = library.limiter(Acme, SpeakerLibrary::LimiterId(QStringLiteral("lim")));
    ASSERT_TRUE(lim);
    EXPECT_EQ(lim->ampMaxPower, 800.0);
    EXPECT_EQ(lim->speakerImpedance, 8.0);
    // The size is asserted before indexing, so a wrong count ends the test instead of reading past
    // the end.
    ASSERT_EQ(lim->bands.size(), 3);
    EXPECT_EQ(lim->bands[0].eqs.size(), 2);
    EXPECT_EQ(lim->bands[1].eqs.size(), 1);
    EXPECT_EQ(lim->bands[2].eqs.size(), 0);
    ASSERT_EQ(lim->rmsBands.size(), 1);
    EXPECT_EQ(lim->rmsBands[0].timeConstant, 0.5);
    EXPECT_EQ(lim->rmsBands[0].releaseRate, 3.0);
    EXPECT_EQ(lim->rmsBands[0].powerThreshold, 100.0);
    EXPECT_TRUE(library.limiter(Acme, SpeakerLibrary::LimiterId(QStringLiteral("peakOnly")))->rmsBands.isEmpty());
}

// Mixing "eqs" with any deprecated key is an error, even when the array is empty. A band with no
// EQ keys at all fails too, because eq_type is then required; only eq_active set to false lifts
// that, as the limiter test shows.
TEST_F(FiltersTest, bandErrors)
{
    struct Case { QJsonObject band; QString error; };
    const Case cases[] = {
        {band(QJsonObject{{QStringLiteral("eqs"), QJsonArray{eq(4)}}, {QStringLiteral("eq_active"), true}}),
         QStringLiteral("\"eqs\": \"eqs\" can't be used together with deprecated \"eq_type\", \"eq_active\"")},
        {band(QJsonObject{{QStringLiteral("eqs"), QJsonArray()}, {QStringLiteral("eq_type"), 1}}), QStringLiteral("can't be used together")},
        {band(QJsonObject()), QStringLiteral("Expected an integer.")},
        {band(QJsonObject{{QStringLiteral("eq_type"), 11}}),
         QStringLiteral("\"eq_type\": Allowed values for x_filter.type (limiter.band) are 0..10:\nLP6, LP12, HP6, HP12, Peak,LS6, LS12, HS6, HS12, AP6, AP12")},
        {band(QJsonObject{{QStringLiteral("eq_type"), 1}, {QStringLiteral("eq_freq"), 1}, {QStringLiteral("eq_q"), 1}}), QStringLiteral("Expected a number.")},
        {band(QJsonObject{{QStringLiteral("eqs"), QJsonArray{eq(12)}}}), QStringLiteral("(biquad) are 0..10")},
    };
    for (const Case &c : cases) {
        const QString error = read({}, QJsonArray{limiterJson(QStringLiteral("l"), QJsonArray{c.band})});
        EXPECT_TRUE(error.endsWith(c.error) || error.contains(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
}

// Both files use the full id "shared.fs" without "~", so they describe one filterset. The second
// read adds "hf" but leaves "lf" at "a" rather than changing it to "b". The name is the same in
// both files, so it does not show which one is kept.
TEST_F(FiltersTest, aRepeatedFiltersetMergesAndTheFirstAliasWins)
{
    ASSERT_TRUE(read({}, {}, QJsonArray{filtersetJson(QStringLiteral("shared.fs"), QJsonObject{{QStringLiteral("lf"), QStringLiteral("a")}})}).isEmpty());
    ASSERT_TRUE(read({}, {},
                     QJsonArray{filtersetJson(QStringLiteral("shared.fs"), QJsonObject{{QStringLiteral("lf"), QStringLiteral("b")},
                                                                                       {QStringLiteral("hf"), QStringLiteral("c")}})},
                     QStringLiteral("other.line"))
                    .isEmpty());
    const Qel::FiltersetDescription fs = library.filtersetForId(SpeakerLibrary::FiltersetId(QStringLiteral("shared.fs")));
    EXPECT_EQ(fs.filterMap.value(QStringLiteral("lf")), QStringLiteral("a"));
    EXPECT_EQ(fs.filterMap.value(QStringLiteral("hf")), QStringLiteral("c"));
    EXPECT_EQ(fs.name, QStringLiteral("set shared.fs"));
}

// The references carry the "$" but the map keys do not. All of them must be defined: with only
// "lf" in the map, asking for "$lf" and "$hf" gives false. An empty request is true even for an
// empty map.
TEST(FiltersetDescriptionTest, definesAliases)
{
    Qel::FiltersetDescription fs;
    EXPECT_TRUE(fs.definesAliases({}));
    EXPECT_FALSE(fs.definesAliases({QStringLiteral("$lf")}));
    fs.filterMap.insert(QStringLiteral("lf"), QStringLiteral("x"));
    EXPECT_FALSE(fs.definesAliases({QStringLiteral("$lf"), QStringLiteral("$hf")}));
    fs.filterMap.insert(QStringLiteral("hf"), QStringLiteral("y"));
    EXPECT_TRUE(fs.definesAliases({QStringLiteral("$lf"), QStringLiteral("$hf")}));
}
