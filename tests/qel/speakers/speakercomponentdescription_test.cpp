/*
 * Writes speaker components as JSON into definition files, loads them through a SpeakerLibrary and
 * checks the description, the error text or the radiator that comes out. ComponentTest::read() is
 * the way in: it adds a limiter and two filters, clears the library and parses, after which cab()
 * fetches the component by its id. Loading includes a trial build, so many faults in the element
 * tree show as parse errors. A full build starts with buildRadiator(), whose future finish() waits
 * for. The DsdTest helpers give valid objects, which a test then alters where it needs to.
 */
#include "support/dsdtestfile.h"

#include "support/csvtable.h"

#include "qel/speakers/speakercomponentdescription.h"
#include "support/waitfor.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/measuredradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/measurement/affinetransformation.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>

using Qel::SpeakerComponentDescription;
using Qel::SpeakerLibrary;
using ComponentId = SpeakerLibrary::ComponentId;

namespace {

// route is the index of the radiator that the channel drives. The two levels are fixed, and the
// test that reads channels back expects exactly these numbers.
QJsonObject channel(const QString &filter, const QString &limiter, int route = 0)
{
    return QJsonObject{{QStringLiteral("filter"), filter},
                       {QStringLiteral("limiter"), limiter},
                       {QStringLiteral("route"), route},
                       {QStringLiteral("dac_out_dbu"), 18},
                       {QStringLiteral("amp_gain"), 32}};
}

// The model id is passed as a JSON value and goes in unchecked, so numbers outside the range can
// be written too.
QJsonObject dsp(const QJsonValue &modelId, const QJsonArray &channels)
{
    return QJsonObject{{QStringLiteral("model_id"), modelId}, {QStringLiteral("channels"), channels}};
}

// A composite of three unnamed pistons: radiators 0 to 2.
QJsonObject threeWay(int nSettings = 1)
{
    // The "~" stands for the id of the definition that holds the component, so "~.cab" is read
    // back as "acme.line.cab".
    QJsonObject c = DsdTest::component(QStringLiteral("~.cab"), QJsonObject(), nSettings);
    // The helper makes a component with a single "element"; the composite type takes its parts
    // from "elements" instead.
    c.remove(QStringLiteral("element"));
    c.insert(QStringLiteral("type"), QStringLiteral("composite_radiator"));
    // Each piston gets the same nSettings as the component, because an element must have as many
    // filters as the component has filter settings.
    c.insert(QStringLiteral("elements"),
             QJsonArray{DsdTest::piston(nSettings), DsdTest::piston(nSettings), DsdTest::piston(nSettings)});
    return c;
}

class ComponentTest : public ::testing::Test
{
protected:
    // Reads a file holding the component (with a limiter "lim", DSP filter "eqdsp" and simulation
    // filter "sim"); returns the error text or "".
    QString read(const QJsonObject &component, const QJsonArray &measurements = QJsonArray(),
                 const QVector<Qel::DsdMember> &extra = {})
    {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("speaker_components"), QJsonArray{component});
        top.insert(QStringLiteral("limiters"), QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                                                      {QStringLiteral("amp_max_power"), 500},
                                                                      {QStringLiteral("speaker_impedance"), 8},
                                                                      {QStringLiteral("bands"), QJsonArray()}}});
        // The "class" makes the difference: a DSP channel can name "eqdsp", but "sim" counts as
        // undefined there. "sim" serves the filter lists of the elements.
        top.insert(QStringLiteral("filters"),
                   QJsonArray{QJsonObject{{QStringLiteral("filter_id"), QStringLiteral("eqdsp")},
                                          {QStringLiteral("class"), QStringLiteral("dsp")},
                                          {QStringLiteral("strategy"), QStringLiteral("gain_delay")},
                                          {QStringLiteral("gain_db"), 0},
                                          {QStringLiteral("delay_ms"), 0}},
                              QJsonObject{{QStringLiteral("filter_id"), QStringLiteral("sim")},
                                          {QStringLiteral("strategy"), QStringLiteral("gain_delay")},
                                          {QStringLiteral("gain_db"), -3},
                                          {QStringLiteral("delay_ms"), 0}}});
        top.insert(QStringLiteral("measurements"), measurements);
        // A new name for each call, so that one test can write many files side by side.
        const QString file = folder.write(QStringLiteral("c%1.cvsd").arg(++counter), top, DsdTest::baseMembers() + extra);
        // The components share one id, so what an earlier read() left has to go before the next
        // file is parsed.
        library.clearAll();
        return DsdTest::parseError(library, file);
    }

    // Returns the description by value. It has to be fetched after the read() whose result is
    // wanted.
    SpeakerComponentDescription cab() const { return library.componentForId(ComponentId(QStringLiteral("acme.line.cab"))); }

    DsdTest::Folder folder;
    SpeakerLibrary library{nullptr};
    int counter = 0;
};

} // namespace

TEST_F(ComponentTest, aPlainComponentHasNoDspsOrInputs)
{
    // A missing "dsps" and an empty array must give the same description. A default QJsonValue is
    // null and not an array, so in the first round the key is left out.
    for (const QJsonValue &dsps : {QJsonValue(), QJsonValue(QJsonArray())}) {
        QJsonObject c = DsdTest::component(QStringLiteral("~.cab"), DsdTest::piston());
        if (dsps.isArray())
            c.insert(QStringLiteral("dsps"), dsps);
        ASSERT_TRUE(read(c).isEmpty());
        const SpeakerComponentDescription d = cab();
        EXPECT_TRUE(d.dsps.isEmpty());
        EXPECT_TRUE(d.inputs.isEmpty());
        // A single element without a name is called "Speaker"; numbered names such as "1EL" belong
        // to composites.
        EXPECT_EQ(d.elementNames, QStringList{QStringLiteral("Speaker")});
        EXPECT_EQ(d.nRadiators, 1);
        EXPECT_EQ(d.library, &library);
        EXPECT_EQ(d.dsdId, SpeakerLibrary::DsdKey(QStringLiteral("acme.line")));
        EXPECT_EQ(d.geometry.id, ComponentId(QStringLiteral("acme.line.cab")));
    }
}

TEST_F(ComponentTest, readsDspsAndTheirChannels)
{
    QJsonObject c = threeWay();
    // 65535 is the highest model id accepted; the error cases try 65536. The input level is
    // optional and set on this DSP alone, so the first one must report none.
    QJsonObject second = dsp(65535, QJsonArray());
    second.insert(QStringLiteral("adc_in_dbu"), 6.5);
    // "$lf" appears twice and has no filter definition, yet it loads: it is an alias. The routes
    // are neither sorted nor distinct, so several channels may drive one radiator and their order
    // has to be kept.
    c.insert(QStringLiteral("dsps"), QJsonArray{dsp(12, QJsonArray{channel(QStringLiteral("$lf"), QStringLiteral("lim"), 2),
                                                                   channel(QStringLiteral("bypass"), QStringLiteral("lim"), 0),
                                                                   channel(QStringLiteral("$lf"), QStringLiteral("lim"), 1),
                                                                   channel(QStringLiteral("eqdsp"), QStringLiteral("lim"), 1)}),
                                                second});
    // The message is evaluated only when the check fails; the second read(c) then fetches the
    // error text.
    ASSERT_TRUE(read(c).isEmpty()) << read(c).toStdString();
    const SpeakerComponentDescription d = cab();
    ASSERT_EQ(d.dsps.size(), 2);
    EXPECT_EQ(d.dsps[0].modelId, 12);
    EXPECT_FALSE(d.dsps[0].adcInDbu);
    EXPECT_EQ(d.dsps[1].modelId, 65535);
    EXPECT_EQ(d.dsps[1].adcInDbu, std::optional<double>(6.5));
    EXPECT_EQ(d.dsps[0].routing(), (QVector<int>{2, 0, 1, 1}));
    EXPECT_EQ(d.dsps[0].filterIds(), (QVector<QString>{QStringLiteral("$lf"), QStringLiteral("bypass"), QStringLiteral("$lf"), QStringLiteral("eqdsp")}));
    EXPECT_EQ(d.dsps[0].channels[0].dacOutDbu, 18.0);
    EXPECT_EQ(d.dsps[0].channels[0].ampGain, 32.0);
    // The channel gives the limiter itself, resolved from its id while loading.
    EXPECT_EQ(d.dsps[0].channels[0].limiter, library.limiter(d.dsdId, SpeakerLibrary::LimiterId(QStringLiteral("lim"))));
    // Adds up the DSPs: 4 channels in the first and 0 in the second.
    EXPECT_EQ(d.nDspChannels(), 4);
    // Two channels with the same alias give one entry, and neither "bypass" nor "eqdsp" counts as
    // an alias.
    EXPECT_EQ(d.aliasesInUse(), QSet<QString>{QStringLiteral("$lf")});
    EXPECT_EQ(d.elementNames, (QStringList{QStringLiteral("1EL"), QStringLiteral("2EL"), QStringLiteral("3EL")}));
}

TEST_F(ComponentTest, dspErrors)
{
    struct Case { QJsonObject dsp; QString error; };
    // The model id has to lie within 0 to 65535. Where both names are unknown the limiter is
    // reported, so it is looked up before the filter. The routes 3 and -1 lie just outside the
    // three radiators 0 to 2. The last case has no "channels", which is an error here, while an
    // empty list is not.
    const Case cases[] = {
        {dsp(65536, QJsonArray()), QStringLiteral("Value 65536 outside allowed range.")},
        {dsp(-1, QJsonArray()), QStringLiteral("Value -1 outside allowed range.")},
        {dsp(1, QJsonArray{channel(QStringLiteral("nofilter"), QStringLiteral("nolimiter"))}),
         QStringLiteral("\"limiter\": Undefined limiter in DSP definition")},
        {dsp(1, QJsonArray{channel(QStringLiteral("nofilter"), QStringLiteral("lim"))}),
         QStringLiteral("\"filter\": Undefined filter in DSP definition")},
        {dsp(1, QJsonArray{channel(QStringLiteral("sim"), QStringLiteral("lim"))}),
         QStringLiteral("\"filter\": Undefined filter in DSP definition")},
        // A DSP output must drive a radiator of the component.
        {dsp(1, QJsonArray{channel(QStringLiteral("bypass"), QStringLiteral("lim"), 3)}), QStringLiteral("\"route\": Route out of bounds")},
        {dsp(1, QJsonArray{channel(QStringLiteral("bypass"), QStringLiteral("lim"), -1)}), QStringLiteral("\"route\": Route out of bounds")},
        {QJsonObject{{QStringLiteral("model_id"), 1}}, QStringLiteral("Expected an array.")},
    };
    for (const Case &c : cases) {
        QJsonObject comp = threeWay();
        comp.insert(QStringLiteral("dsps"), QJsonArray{c.dsp});
        const QString error = read(comp);
        // The text begins with the place of the error, so just its end is compared.
        EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
}

TEST_F(ComponentTest, inputsListDistinctRadiators)
{
    struct Case { QJsonArray inputs; QString error; QVector<QVector<int>> expected; };
    // One input may feed several radiators, but a radiator may belong to one input only: the
    // repeat is refused both across two inputs and within one. A number with a fraction is not
    // rounded: 1.5 reads as radiator 0, and not as 1 or 2.
    const Case cases[] = {
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{0, 2}}}, QJsonObject{{QStringLiteral("route"), QJsonArray{1}}}},
         QString(), {{0, 2}, {1}}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{1.5}}}}, QString(), {{0}}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{1}}}, QJsonObject{{QStringLiteral("route"), QJsonArray{1}}}},
         QStringLiteral("Duplicate route"), {}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{1, 1}}}}, QStringLiteral("Duplicate route"), {}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{QStringLiteral("1")}}}}, QStringLiteral("Expecting numbers"), {}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{3}}}}, QStringLiteral("Route out of bounds"), {}},
        {QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{-1}}}}, QStringLiteral("Route out of bounds"), {}},
        {QJsonArray{QJsonObject()}, QStringLiteral("Expected an array."), {}},
    };
    for (const Case &c : cases) {
        QJsonObject comp = threeWay();
        comp.insert(QStringLiteral("inputs"), c.inputs);
        const QString error = read(comp);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(cab().inputs, c.expected);
        } else {
            EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
            // The path in front of the message must lead to the faulty key, also where the key is
            // missing.
            EXPECT_TRUE(error.contains(QStringLiteral("route"))) << error.toStdString();
        }
    }
}

// Follows how loading counts and names radiators. Three elements give 3 + 0 + 1 = 4 radiators, as
// a repeat counts each copy and a nested composite counts once.
TEST_F(ComponentTest, namesAndCountsOfTheStructuralPass)
{
    QJsonObject lf = DsdTest::piston();
    lf.insert(QStringLiteral("name"), QStringLiteral("LF"));
    // A repeated element has its copies numbered from 1 after its name: LF1, LF2, LF3.
    lf.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 3}, {QStringLiteral("shift"), QJsonArray{0, 0, 0.5}}});
    QJsonObject none = DsdTest::piston();
    // A count of 0 is allowed beside other elements and gives no radiator. The element still takes
    // up its place in the list.
    none.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 0}, {QStringLiteral("shift"), QJsonArray{0, 0, 0.5}}});
    // Has two pistons inside, yet shows as a single radiator. Its name "3EL" comes from being the
    // third entry of "elements", not from the radiator index, which is 3 counted from 0.
    QJsonObject group = DsdTest::piston();
    group.insert(QStringLiteral("type"), QStringLiteral("composite"));
    QJsonObject inner = DsdTest::piston();
    inner.insert(QStringLiteral("position"), QJsonArray{0, 0, 0.3});
    group.insert(QStringLiteral("elements"), QJsonArray{DsdTest::piston(), inner});
    group.insert(QStringLiteral("position"), QJsonArray{1, 0, 0});
    QJsonObject c = threeWay();
    c.insert(QStringLiteral("elements"), QJsonArray{lf, none, group});
    ASSERT_TRUE(read(c).isEmpty()) << read(c).toStdString();
    const SpeakerComponentDescription d = cab();
    EXPECT_EQ(d.elementNames, (QStringList{QStringLiteral("LF1"), QStringLiteral("LF2"), QStringLiteral("LF3"), QStringLiteral("3EL")}));
    EXPECT_EQ(d.nRadiators, 4);
    EXPECT_EQ(d.elementName(3), QStringLiteral("3EL"));
    // An index outside the list is answered with a made-up name instead of a failure, on both
    // sides of the range and for an empty description.
    EXPECT_EQ(d.elementName(4), QStringLiteral("EL 4"));
    EXPECT_EQ(d.elementName(-1), QStringLiteral("EL -1"));

    const SpeakerComponentDescription empty;
    EXPECT_TRUE(empty.elementNames.isEmpty());
    EXPECT_EQ(empty.nDspChannels(), 0);
    EXPECT_TRUE(empty.aliasesInUse().isEmpty());
    EXPECT_EQ(empty.elementName(7), QStringLiteral("EL 7"));
}

TEST_F(ComponentTest, elementTreeErrors)
{
    // Changes a valid piston before wrapping it in a component, so that the alteration is the only
    // thing wrong with it.
    auto withElement = [](const std::function<void(QJsonObject &)> &change, int nSettings = 1) {
        QJsonObject e = DsdTest::piston(nSettings);
        change(e);
        return DsdTest::component(QStringLiteral("~.cab"), e, nSettings);
    };
    struct Case { QJsonObject component; QString error; };
    QJsonObject badType = threeWay();
    badType.insert(QStringLiteral("type"), QStringLiteral("array"));
    QJsonObject noElements = threeWay();
    noElements.insert(QStringLiteral("elements"), QJsonArray());
    // The count 0 is accepted by itself, but here it is the sole element, so the composite ends up
    // with no radiator and the trial build fails.
    QJsonObject zeroCount = threeWay();
    QJsonObject zero = DsdTest::piston();
    zero.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 0}, {QStringLiteral("shift"), QJsonArray{0, 0, 1}}});
    zeroCount.insert(QStringLiteral("elements"), QJsonArray{zero});
    // One more than a single repeat may ask for; the nested repeats below use the highest allowed
    // count, 1000.
    QJsonObject huge = threeWay();
    QJsonObject many = DsdTest::piston();
    many.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 1001}, {QStringLiteral("shift"), QJsonArray{0, 0, 1}}});
    huge.insert(QStringLiteral("elements"), QJsonArray{many});
    // Three nested repeats of 1000 would ask for 10^9 radiators.
    const auto repeated = [](QJsonObject element, int count) {
        element.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), count}, {QStringLiteral("shift"), QJsonArray{0, 0, 0.01}}});
        return element;
    };
    // Wraps one element in another composite, which is how both the nested repeats and the deep
    // tree are made.
    const auto composite = [](const QJsonObject &inner) {
        QJsonObject e = DsdTest::piston();
        e.insert(QStringLiteral("type"), QStringLiteral("composite"));
        e.insert(QStringLiteral("elements"), QJsonArray{inner});
        return e;
    };
    QJsonObject multiplied = threeWay();
    // Each count passes its own check, so the product needs a limit as well. Two of the levels
    // already ask for 1000 * 1000 radiators, against 10000 allowed.
    multiplied.insert(QStringLiteral("elements"),
                      QJsonArray{repeated(composite(repeated(composite(repeated(DsdTest::piston(), 1000)), 1000)), 1000)});
    QJsonObject deep = threeWay();
    QJsonObject nested = DsdTest::piston();
    // Eight wraps around a piston. With the component's own elements as the first level, the
    // piston lands on the ninth, one deeper than allowed.
    for (int level = 0; level < 8; ++level)
        nested = composite(nested);
    deep.insert(QStringLiteral("elements"), QJsonArray{nested});
    QJsonObject badShift = threeWay();
    QJsonObject shifted = DsdTest::piston();
    // The shift has two coordinates instead of three.
    shifted.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 2}, {QStringLiteral("shift"), QJsonArray{0, 1}}});
    badShift.insert(QStringLiteral("elements"), QJsonArray{shifted});
    // Pairs each broken tree with the end of its error text. Type names are compared with their
    // case, so "Piston" is unknown. An impedance of 0 is refused because its product with the
    // power has to be above 0.
    const Case cases[] = {
        {badType, QStringLiteral("\"type (of component acme.line.cab)\": type \"array\" not supported.")},
        {withElement([](QJsonObject &e) { e.insert(QStringLiteral("type"), QStringLiteral("Piston")); }),
         QStringLiteral("\"element (of component acme.line.cab)\": Unknown type")},
        {withElement([](QJsonObject &e) { e.insert(QStringLiteral("filter"), QJsonArray{QStringLiteral("bypass"), QStringLiteral("bypass")}); }, 3),
         QStringLiteral("\"element (of component acme.line.cab)\": 2 filters, but 3 filter_settings")},
        {withElement([](QJsonObject &e) { e.insert(QStringLiteral("filter"), QJsonArray{QStringLiteral("nosuch")}); }),
         QStringLiteral("\"element (of component acme.line.cab)\": filter nosuch is not defined")},
        {withElement([](QJsonObject &e) { e.insert(QStringLiteral("impedance"), 0); }),
         QStringLiteral("\"element (of component acme.line.cab)\": max_power_aes times impedance must be greater than 0")},
        {withElement([](QJsonObject &e) { e.remove(QStringLiteral("radius")); }), QStringLiteral("Expected a number.")},
        {withElement([](QJsonObject &e) { e.insert(QStringLiteral("freq_resp_spk"), QStringLiteral("none.spk")); }),
         QStringLiteral("\"none.spk\": cannot be opened")},
        {withElement([](QJsonObject &e) {
             // An empty composite inside the component fails the same way as a component whose own
             // list is empty.
             e.insert(QStringLiteral("type"), QStringLiteral("composite"));
             e.insert(QStringLiteral("elements"), QJsonArray());
         }),
         QStringLiteral("\"speaker_component\": Test build failed")},
        {noElements, QStringLiteral("\"speaker_component\": Test build failed")},
        {zeroCount, QStringLiteral("\"speaker_component\": Test build failed")},
        {huge, QStringLiteral("Value 1001 outside allowed range.")},
        {multiplied, QStringLiteral("\"element (of component acme.line.cab)\": more than 10000 radiators")},
        {deep, QStringLiteral("\"element (of component acme.line.cab)\": elements nested more than 8 deep")},
        {badShift, QStringLiteral("Expecting an array with 3 coordinates.")},
        {withElement([](QJsonObject &e) {
             // No measurements are handed to read() here, so the name can't be found.
             e.insert(QStringLiteral("type"), QStringLiteral("measured"));
             e.insert(QStringLiteral("measurement"), QStringLiteral("m0"));
         }),
         QStringLiteral("\"measurement::m0\": Measurement is unknown")},
    };
    for (const Case &c : cases) {
        const QString error = read(c.component);
        EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
}

// An element lists one filter per filter setting, and the setting's index picks the entry.
TEST_F(ComponentTest, eachFilterSettingIsWalkedAndBypassNeedsNoFilter)
{
    QJsonObject e = DsdTest::piston(2);
    e.insert(QStringLiteral("filter"), QJsonArray{QStringLiteral("bypass"), QStringLiteral("sim")});
    EXPECT_TRUE(read(DsdTest::component(QStringLiteral("~.cab"), e, 2)).isEmpty());
    // The unknown name belongs to setting 1, so the error can be found only if loading goes beyond
    // the first setting.
    e.insert(QStringLiteral("filter"), QJsonArray{QStringLiteral("bypass"), QStringLiteral("missing")});
    EXPECT_TRUE(read(DsdTest::component(QStringLiteral("~.cab"), e, 2)).endsWith(QStringLiteral("filter missing is not defined")));

    // No filter settings: nothing is walked, so every route is out of bounds.
    QJsonObject noSettings = DsdTest::component(QStringLiteral("~.cab"), DsdTest::piston(0), 0);
    // A component with no settings loads without an error, but with 0 radiators. Route 0, valid
    // for any component that has a radiator, is then refused too.
    ASSERT_TRUE(read(noSettings).isEmpty());
    EXPECT_EQ(cab().nRadiators, 0);
    noSettings.insert(QStringLiteral("inputs"), QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{0}}}});
    EXPECT_TRUE(read(noSettings).endsWith(QStringLiteral("Route out of bounds")));
}

TEST_F(ComponentTest, buildRadiatorRefusesIndicesOutsideTheSettings)
{
    ASSERT_TRUE(read(DsdTest::component(QStringLiteral("~.cab"), DsdTest::piston(2), 2)).isEmpty());
    // With two settings the valid indices are 0 and 1, so these are the nearest ones on either
    // side.
    for (int index : {-1, 2}) {
        try {
            // The exception comes from the call itself and not through the future, so nothing has
            // to be waited for.
            cab().buildRadiator(index);
            // Reached when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << index;
        } catch (const Zan::ConfigurationError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("element (of component acme.line.cab)"))) << e.message().toStdString();
        }
    }
    // A default description has no settings, so even index 0 lies outside.
    EXPECT_THROW(SpeakerComponentDescription().buildRadiator(0), Zan::ConfigurationError);
}

namespace {

// Waits for a build; null when it ended cancelled.
std::unique_ptr<Zan::CompositeRadiator> finish(QFuture<Zan::CompositeRadiator> future)
{
    // Being finished is not enough: a cancelled future is finished as well and may hold no result,
    // and result() needs one. Running out of waiting time also ends in null.
    if (!waitFor([&] { return future.isFinished(); }) || future.isCanceled() || future.resultCount() == 0)
        return nullptr;
    return std::make_unique<Zan::CompositeRadiator>(future.result());
}

} // namespace

// Builds one repeated piston and one nested composite, then compares each placement with the
// numbers in the JSON.
TEST_F(ComponentTest, buildPlacesRepeatedAndNestedElements)
{
    QJsonObject lf = DsdTest::piston(2);
    lf.insert(QStringLiteral("name"), QStringLiteral("LF"));
    lf.insert(QStringLiteral("position"), QJsonArray{0, 1, 0});
    // The first angle turns about z and the second about y, both in degrees. The checks below
    // convert them to radians.
    lf.insert(QStringLiteral("direction"), QJsonArray{30, -10, 0});
    // Setting 0 takes "bypass" and setting 1 takes "sim", so the two builds must differ in their
    // filter.
    lf.insert(QStringLiteral("filter"), QJsonArray{QStringLiteral("bypass"), QStringLiteral("sim")});
    lf.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 3}, {QStringLiteral("shift"), QJsonArray{0, 0, 0.5}}});
    QJsonObject group = DsdTest::piston(2);
    group.insert(QStringLiteral("type"), QStringLiteral("composite"));
    QJsonObject inner = DsdTest::piston(2);
    inner.insert(QStringLiteral("position"), QJsonArray{0, 0, 0.3});
    // A direction needs three numbers. This one has two, and the nested piston is expected to stay
    // unturned.
    inner.insert(QStringLiteral("direction"), QJsonArray{1, 2});
    group.insert(QStringLiteral("elements"), QJsonArray{DsdTest::piston(2), inner});
    group.insert(QStringLiteral("position"), QJsonArray{1, 0, 0});
    QJsonObject c = threeWay(2);
    c.insert(QStringLiteral("elements"), QJsonArray{lf, group});
    ASSERT_TRUE(read(c).isEmpty()) << read(c).toStdString();

    const auto built = finish(cab().buildRadiator(0));
    ASSERT_TRUE(built);
    // Three copies of "LF" plus the group as one radiator.
    ASSERT_EQ(built->radiators().size(), 4u);
    // Copy k is moved k times the shift: 0, 0.5 and 1.0 along z, while y stays at 1. These numbers
    // are exact in binary, so the origins can be compared for equality.
    const double z[] = {0.0, 0.5, 1.0};
    for (int k = 0; k < 3; ++k) {
        const Zan::Radiator &r = *built->radiators()[std::size_t(k)];
        EXPECT_EQ(r.transformation().origin(), (Zan::Point{0, 1, z[k]})) << k;
        EXPECT_NEAR(r.transformation().angleY(), -10 * M_PI / 180, 1e-12);
        EXPECT_NEAR(r.transformation().sinZ(), std::sin(30 * M_PI / 180), 1e-12);
        EXPECT_EQ(r.maxV2(), std::optional<double>(3200.0));
        EXPECT_FALSE(r.internalFilter()); // "bypass" in setting 0
        EXPECT_TRUE(dynamic_cast<const Zan::PistonRadiator *>(&r));
    }
    // The group stays a composite of its own and is not dissolved into its parts.
    const auto *nested = dynamic_cast<const Zan::CompositeRadiator *>(built->radiators()[3].get());
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->transformation().origin(), (Zan::Point{1, 0, 0}));
    ASSERT_EQ(nested->radiators().size(), 2u);
    // Given relative to the group: z is 0.3 and x stays 0, although the group itself sits at x =
    // 1.
    EXPECT_EQ(nested->radiators()[1]->transformation().origin(), (Zan::Point{0, 0, 0.3}));
    EXPECT_EQ(nested->radiators()[1]->transformation().angleY(), 0.0); // two entries count as none

    // Setting 1 selects the simulation filter of the repeated entry.
    const auto second = finish(cab().buildRadiator(1));
    ASSERT_TRUE(second);
    // The radiator carries the library's own filter, looked up by the id of the definition and the
    // filter name.
    EXPECT_EQ(second->radiators()[0]->internalFilter(), library.filter(cab().dsdId, QStringLiteral("sim")));
    // Neither gain is set by the build; both stay at the neutral 1.
    EXPECT_EQ(built->amplifierGain(), 1.0);
    EXPECT_EQ(built->normalizeGain(), 1.0);
}

// Two copies of a turned piston against their placement worked out apart
// (tests/data/speakers/make_turned_pistons.py): the built composite's field at each point is the sum of
// one piston's field at the distance and the distance along the axis the script gives per copy.
TEST_F(ComponentTest, repeatedTurnedPistonsMatchTheirPlacementWorkedOutApart)
{
    QJsonObject element = DsdTest::piston();
    element.insert(QStringLiteral("position"), QJsonArray{0.2, 0.1, -0.3});
    // All three angles differ from 0, so a wrong order or sign of the turns would move the field.
    element.insert(QStringLiteral("direction"), QJsonArray{30, -10, 15});
    element.insert(QStringLiteral("repeat"), QJsonObject{{QStringLiteral("count"), 2}, {QStringLiteral("shift"), QJsonArray{0, 0.05, 0.4}}});
    QJsonObject c = threeWay();
    c.insert(QStringLiteral("elements"), QJsonArray{element});
    ASSERT_TRUE(read(c).isEmpty()) << read(c).toStdString();
    const auto built = finish(cab().buildRadiator(0));
    ASSERT_TRUE(built);
    ASSERT_EQ(built->radiators().size(), 2u);
    const auto *first = dynamic_cast<const Zan::PistonRadiator *>(built->radiators()[0].get());
    ASSERT_TRUE(first);
    // An unplaced piston with the radius and response of the built one. Its own coordinates have
    // the axis along x, so a copy's part of the field can be asked for without using the placement
    // under test.
    Zan::PistonRadiator alone(first->radius());
    alone.setFrequencyResponse(first->frequencyResponse());

    // Inside the measured band of "flat.spk", where the correction interpolates between bins.
    const std::vector<double> omegas{2 * M_PI * 700.0, 2 * M_PI * 3100.0, 2 * M_PI * 9000.0, 2 * M_PI * 17000.0};
    // Groups the rows by the point number in column 0, one row per copy. Columns 1 to 3 hold the
    // point, column 5 the distance from the copy and column 6 the distance along its axis.
    QMap<int, QVector<QVector<double>>> rowsByPoint;
    for (const QVector<double> &row : TestData::readCsvNumbers(QStringLiteral("speakers/turned_pistons.csv"), 7))
        rowsByPoint[int(row[0])].append(row);
    // Fails on a missing or shortened table, which would otherwise leave the loop with little or
    // nothing to compare.
    ASSERT_EQ(rowsByPoint.size(), 5);
    for (auto it = rowsByPoint.cbegin(); it != rowsByPoint.cend(); ++it) {
        // The point's coordinates are the same for its rows, so the first row is enough.
        const QVector<double> &head = it->front();
        const Zan::Point p{head[1], head[2], head[3]};
        std::vector<std::complex<double>> expected(omegas.size());
        for (const QVector<double> &copy : *it) {
            const double r = copy[5];
            const double axial = copy[6];
            // The piston's field is symmetric about its axis, so the direction of the sideways
            // part is free and y is taken. For r = 5 and axial = 3 the point is (3, 4, 0).
            // Rounding can make the difference slightly negative for a point on the axis; max()
            // keeps the root from giving NaN.
            const Zan::Point local{axial, std::sqrt(std::max(0.0, r * r - axial * axial)), 0.0};
            const std::vector<std::complex<double>> one = alone.fieldVectorInMyCoords(omegas, local);
            // Adds complex values, so the phases of the two copies count as well as their levels.
            for (std::size_t k = 0; k < omegas.size(); ++k)
                expected[k] += one[k];
        }
        const std::vector<std::complex<double>> actual = built->fieldVectorInMyCoords(omegas, p);
        for (std::size_t k = 0; k < omegas.size(); ++k) {
            // The bound below is relative to the expected value. At 0 it would be 0 too, and no
            // result could pass.
            ASSERT_GT(std::abs(expected[k]), 0.0) << "point " << it.key() << " omega " << omegas[k];
            EXPECT_LT(std::abs(actual[k] - expected[k]), 1e-9 * std::abs(expected[k]))
                << "point " << it.key() << " omega " << omegas[k] << ": " << actual[k] << " vs " << expected[k];
        }
    }
}

TEST_F(ComponentTest, measuredElementsWaitForTheirMeasurement)
{
    // Makes V000H000, V000H090 and V000H180: the angle is padded to three digits, and the step of
    // 90 matches the "ax" measurement below.
    QVector<Qel::DsdMember> spks;
    for (int h = 0; h <= 180; h += 90)
        spks.append({QStringLiteral("m/V000H%1.spk").arg(h, 3, 10, QLatin1Char('0')), DsdTest::spk(1, 9)});
    // "ax" finds its data in folder "m". "broken" names a folder that holds no data, and "dat" a
    // member that isn't in the file. The two bad ones are to fail at different times.
    const QJsonArray measurements{
        QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("ax")}, {QStringLiteral("symmetry"), QStringLiteral("axial")},
                    {QStringLiteral("spk_dir"), QStringLiteral("m")}, {QStringLiteral("measurement_voltage"), 1},
                    {QStringLiteral("angle_step_h_deg"), 90}, {QStringLiteral("angle_v_deg"), 0}},
        QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("broken")}, {QStringLiteral("symmetry"), QStringLiteral("axial")},
                    {QStringLiteral("spk_dir"), QStringLiteral("none")}, {QStringLiteral("measurement_voltage"), 1},
                    {QStringLiteral("angle_step_h_deg"), 90}, {QStringLiteral("angle_v_deg"), 0}},
        QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("dat")}, {QStringLiteral("symmetry"), QStringLiteral("full")},
                    {QStringLiteral("angle_step_v_deg"), 90}, {QStringLiteral("angle_step_h_deg"), 90},
                    {QStringLiteral("n_v_angles"), 4}, {QStringLiteral("n_h_angles"), 3}, {QStringLiteral("n_freqs"), 3},
                    {QStringLiteral("freq_index_start"), 20}, {QStringLiteral("freqs_per_oct"), 3},
                    {QStringLiteral("delay_offset"), 0}, {QStringLiteral("measurement_voltage"), 1},
                    {QStringLiteral("dat_file"), QStringLiteral("missing.dat")}}};
    // Starts from a piston and swaps the type, so the members that elements have in common are
    // already there.
    auto measured = [](const QString &id) {
        QJsonObject e = DsdTest::piston();
        e.insert(QStringLiteral("type"), QStringLiteral("measured"));
        e.insert(QStringLiteral("measurement"), id);
        return DsdTest::component(QStringLiteral("~.cab"), e);
    };
    // Loading checks the per-angle entries' JSON only; the broken data surfaces when built.
    ASSERT_TRUE(read(measured(QStringLiteral("broken")), measurements, spks).isEmpty());
    // The count comes from the JSON alone, so it is right even though the data can't be read.
    EXPECT_EQ(cab().nRadiators, 1);
    // A failed measurement ends the build without a result, which finish() turns into null.
    EXPECT_FALSE(finish(cab().buildRadiator(0)));

    ASSERT_TRUE(read(measured(QStringLiteral("ax")), measurements, spks).isEmpty());
    const auto built = finish(cab().buildRadiator(0));
    ASSERT_TRUE(built);
    ASSERT_EQ(built->radiators().size(), 1u);
    // The element becomes a MeasuredRadiator once its measurement has arrived.
    EXPECT_TRUE(dynamic_cast<const Zan::MeasuredRadiator *>(built->radiators()[0].get()));

    // A DAT member is read while loading: a failing one fails the file.
    EXPECT_TRUE(read(measured(QStringLiteral("dat")), measurements, spks).endsWith(QStringLiteral("\"speaker_component\": Test build failed")));
}
