/*
 * Guesses from a device's vendor, type and model ids which loudspeaker system it may be, and what
 * to call it. The fixture writes a small definition file from JSON and parses it into a
 * SpeakerLibrary; the tests then compare the specs, systems and names found with tables. Model ids
 * belong to the components' DSPs, so a setup matches when its components, taken in order, give the
 * device's sequence of ids. The last test adds a second file and builds whole devices with
 * extension records.
 */
#include "qel/speakers/devicetypeguessing.h"

#include "support/deviceids.h"
#include "support/dsdtestfile.h"
#include "qel/preset/devicetypenames.h"
#include "qel/speakers/devicetypeexpert.h"
#include "support/testdevice.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/preset/devicespecmini.h"

#include <gtest/gtest.h>

#include <memory>

using Qel::SpeakerLibrary;
using ComponentId = SpeakerLibrary::ComponentId;

namespace {

// The single channel refers to the limiter "lim", which the definition file has to define; SetUp()
// does so.
QJsonObject dspJson(int modelId)
{
    return QJsonObject{{QStringLiteral("model_id"), modelId},
                       {QStringLiteral("channels"), QJsonArray{QJsonObject{{QStringLiteral("filter"), QStringLiteral("bypass")},
                                                                           {QStringLiteral("limiter"), QStringLiteral("lim")},
                                                                           {QStringLiteral("route"), 0},
                                                                           {QStringLiteral("dac_out_dbu"), 0},
                                                                           {QStringLiteral("amp_gain"), 0}}}}};
}

// The DSPs keep the order of modelIds, and that order counts: {10, 11} and {11, 10} are different
// devices to the guessing.
QJsonObject componentWithDsps(const QString &id, const QJsonArray &modelIds)
{
    QJsonObject c = DsdTest::component(id, DsdTest::piston());
    QJsonArray dsps;
    for (const QJsonValue &m : modelIds)
        dsps.append(dspJson(m.toInt()));
    c.insert(QStringLiteral("dsps"), dsps);
    return c;
}

// The id serves as the name too, and the elements follow the order of components. All have the
// same position and direction, since only their order and ids matter to these tests.
QJsonObject setupJson(const QString &id, const QJsonArray &components)
{
    QJsonArray elements;
    for (const QJsonValue &c : components)
        elements.append(QJsonObject{{QStringLiteral("direction"), QJsonArray{0, 90, 0}},
                                    {QStringLiteral("component_id"), c},
                                    {QStringLiteral("position"), QJsonArray{0, 0, 1}}});
    return QJsonObject{{QStringLiteral("setup_id"), id}, {QStringLiteral("name"), id}, {QStringLiteral("elements"), elements}};
}

QJsonObject systemJson(const QString &id, const QString &name, int category, int dspType, const QJsonArray &setups,
                       const QJsonArray &componentIds = QJsonArray())
{
    QJsonObject s{{QStringLiteral("speaker_system_id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                  {QStringLiteral("system_category"), category},
                  {QStringLiteral("dsp_type_id"), dspType}};
    // Categories 1 and 4 are described by setups, the others by the components and frames they
    // allow. The list that doesn't fit the category is dropped, so callers pass an empty one or
    // leave it out.
    if (category == 1 || category == 4)
        s.insert(QStringLiteral("setups"), setups);
    else
        s.insert(QStringLiteral("component_ids"), componentIds), s.insert(QStringLiteral("frame_ids"), QJsonArray());
    return s;
}

// Vendor 7. Components: ~.a (one DSP, model 10), ~.b (one DSP, model 11), ~.ab (two DSPs, 10 then 11).
// Systems: ~.s1 (category 4, type 300): setups "ab" (~.a, ~.b), "ba" (~.b, ~.a), "two" (~.ab), "gone"
// (~.a, other.x); ~.s2 (category 4, type 300, empty name): setup "same" (~.a, ~.b); ~.s3 (category 1,
// type 300): setup "ab"; ~.s0 (line array, type 176) allowing ~.b.
class GuessingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A leading ~ in an id stands for the file's own product line: ~.s1 is found in the
        // library as acme.line.s1, the form the tests expect.
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("limiters"), QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                                                      {QStringLiteral("amp_max_power"), 500},
                                                                      {QStringLiteral("speaker_impedance"), 8},
                                                                      {QStringLiteral("bands"), QJsonArray()}}});
        top.insert(QStringLiteral("speaker_components"),
                   QJsonArray{componentWithDsps(QStringLiteral("~.a"), {10}), componentWithDsps(QStringLiteral("~.b"), {11}),
                              componentWithDsps(QStringLiteral("~.ab"), {10, 11})});
        const QString a = QStringLiteral("~.a"), b = QStringLiteral("~.b");
        top.insert(QStringLiteral("speaker_systems"),
                   QJsonArray{systemJson(QStringLiteral("~.s1"), QStringLiteral("One"), 4, 300,
                                         QJsonArray{setupJson(QStringLiteral("ab"), {a, b}), setupJson(QStringLiteral("ba"), {b, a}),
                                                    setupJson(QStringLiteral("two"), {QStringLiteral("~.ab")}),
                                                    setupJson(QStringLiteral("gone"), {a, QStringLiteral("other.x")})}),
                              systemJson(QStringLiteral("~.s2"), QString(), 4, 300, QJsonArray{setupJson(QStringLiteral("same"), {a, b})}),
                              systemJson(QStringLiteral("~.s3"), QStringLiteral("Three"), 1, 300, QJsonArray{setupJson(QStringLiteral("ab"), {a, b})}),
                              systemJson(QStringLiteral("~.s0"), QStringLiteral("Zero"), 0, 176, QJsonArray(), QJsonArray{b})});
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // half-read library.
        const QString error = DsdTest::parseError(library, folder.write(QStringLiteral("g.cvsd"), top));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static Zan::DeviceSpecMini identity(int vendor, int type, const QVector<quint16> &models)
    {
        Zan::DeviceSpecMini spec;
        spec.vendorId = Zan::VendorId(vendor);
        spec.deviceTypeId = Zan::DeviceTypeId(type);
        spec.modelIds = models;
        return spec;
    }

    // Declared before the library and so destroyed after it: the folder outlasts the library that
    // read from it.
    DsdTest::Folder folder;
    SpeakerLibrary library{nullptr};
};

// Joins system and setup, as in acme.line.s1/ab, so that a failure shows at once which setups were
// guessed.
QStringList setupsOf(const QVector<Qel::DeviceSpec> &specs)
{
    QStringList names;
    for (const Qel::DeviceSpec &spec : specs)
        names.append(spec.systemType + QLatin1Char('/') + spec.clusterSetup);
    return names;
}

TEST_F(GuessingTest, SpecsWhoseSetupsGiveTheModelIds)
{
    struct Case {
        const char *name;
        Zan::DeviceSpecMini identity;
        QStringList expected;
    };
    // For {10, 11} setup "ab" matches with two components of one DSP each and "two" with one
    // component of two DSPs. s3 has the same "ab" but is of category 1 and isn't offered. {10}
    // fits "gone", because other.x is not in the library and adds no id. Type 176 with {11} finds
    // nothing, although s0 allows ~.b, since s0 has no setups.
    const Case cases[] = {
        {"a then b", identity(7, 300, {10, 11}),
         {"acme.line.s1/ab", "acme.line.s1/two", "acme.line.s2/same"}},
        {"b then a", identity(7, 300, {11, 10}), {"acme.line.s1/ba"}},
        {"only the known part of a setup", identity(7, 300, {10}), {"acme.line.s1/gone"}},
        {"other vendor", identity(8, 300, {10, 11}), {}},
        {"other type", identity(7, 176, {11}), {}},
        {"no models", identity(7, 300, {}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setupsOf(Qel::Kep::guessPossibleSpeakerSpecs(c.identity, &library)), c.expected);
    }
    // The first match is setup "ab" of s1, so the spec has to list its two components in the
    // setup's order.
    const Qel::DeviceSpec spec = Qel::Kep::guessPossibleSpeakerSpecs(identity(7, 300, {10, 11}), &library).first();
    EXPECT_EQ(spec.category, Qel::Kep::DeviceCategory::SpeakerSystem);
    EXPECT_EQ(int(spec.vendorId), 7);
    EXPECT_EQ(spec.deviceTypeId, 300_dti);
    EXPECT_EQ(spec.modelId, 0);
    EXPECT_EQ(spec.components, (QVector<Qel::DeviceSpec::Component>{{"acme.line.a", 0.0}, {"acme.line.b", 0.0}}));
}

TEST_F(GuessingTest, SystemOfAComponent)
{
    struct Case {
        const char *component;
        const char *system; // empty: none
        const char *setup; // empty: no setup
    };
    // ~.a occurs in several setups of s1 and also in s2 and s3; the first setup of the first
    // system wins, which is "ab". ~.b is in those setups too, but s0 comes before s1 and, having
    // no setups, gives a system alone.
    const Case cases[] = {
        {"acme.line.a", "acme.line.s1", "ab"},
        {"acme.line.ab", "acme.line.s1", "two"},
        {"acme.line.b", "acme.line.s0", ""}, // allowed by s0, whose id sorts first
        {"acme.line.none", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        Qel::SpeakerComponentDescription component = library.componentForId(ComponentId(QString::fromLatin1(c.component)));
        // Set by hand so that the unknown component, too, is searched for under its own id.
        component.geometry.id = ComponentId(QString::fromLatin1(c.component));
        const auto found = Qel::Kep::tryFindSystemDesc(component, &library);
        // True for a table entry that isn't the empty string, so a system is demanded exactly
        // where the table names one.
        ASSERT_EQ(found.has_value(), *c.system != 0);
        if (!found)
            continue;
        EXPECT_EQ(found->first.id.toString(), QString::fromLatin1(c.system));
        // The setup may be missing although a system was found; it then counts as an empty string,
        // as in the row for ~.b.
        EXPECT_EQ(found->second ? found->second->setupId.toString() : QString(), QString::fromLatin1(c.setup));
    }
}

TEST(DeviceTypeGuessing, AmplifierSpecAndNullDevice)
{
    Zan::DeviceSpecMini identity;
    identity.vendorId = Zan::VendorId(49);
    identity.deviceTypeId = 176_dti;
    identity.modelIds = {0x23};
    const Qel::DeviceSpec spec = Qel::Kep::translateAmpSpec(identity);
    EXPECT_EQ(spec.category, Qel::Kep::DeviceCategory::Amplifier);
    // An amplifier's spec takes over the model id itself, unlike a guessed loudspeaker system,
    // whose modelId is 0 and whose components are listed instead.
    EXPECT_EQ(spec.modelId, 0x23);
    EXPECT_TRUE(spec.systemType.isEmpty() && spec.clusterSetup.isEmpty() && spec.components.isEmpty());

    EXPECT_EQ(Qel::Kep::modelNameOrType(nullptr, nullptr, true), QStringLiteral("?"));
    auto library = std::make_unique<SpeakerLibrary>(nullptr);
    const Qel::Kep::DeviceTypeExpert expert(library.get());
    // The library is gone before the expert is asked; with no device either, the answer still has
    // to be "?".
    library.reset();
    EXPECT_EQ(expert.modelNameOrType(nullptr, false), QStringLiteral("?"));
}

// A model-identity extension record: name from byte 2, model id at byte 26.
QByteArray modelRecord(const QByteArray &name, quint16 model)
{
    // Filled with zeros, so a name shorter than its field is followed by a zero byte and an empty
    // name leaves the field blank.
    QByteArray r(50, '\0');
    r[0] = 4;
    r[1] = char(50);
    // Replaces as many bytes as the name has, so the record keeps its 50 bytes and the model id
    // its place. Names may have up to 24 bytes before they reach byte 26.
    r.replace(2, name.size(), name);
    // Low byte first: model 0x0123 would be stored as 0x23, 0x01.
    r[26] = char(model & 0xff);
    r[27] = char(model >> 8);
    return r;
}

// The name a device's own records give wins; a configurable system is named after the first system its
// model ids match; then the type's name, the full model id or "unknown".
TEST_F(GuessingTest, ModelNameOfARealDevice)
{
    // A second file whose unnamed system (type 301) is made of the first file's ~.a alone.
    QJsonObject other = DsdTest::top(QStringLiteral("acme.other"));
    // The component belongs to the first file and needs its full id; ~ would stand for acme.other
    // here.
    other.insert(QStringLiteral("speaker_systems"),
                 QJsonArray{systemJson(QStringLiteral("~.nameless"), QString(), 4, 301,
                                       QJsonArray{setupJson(QStringLiteral("a"), {QStringLiteral("acme.line.a")})})});
    ASSERT_TRUE(DsdTest::parseError(library, folder.write(QStringLiteral("o.cvsd"), other)).isEmpty());

    struct Case {
        const char *name;
        int vendor;
        int type;
        QVector<QByteArray> names; // one extension block per component
        // Runs parallel to names: the loop takes one name for each model id, so names needs at
        // least as many entries.
        QVector<quint16> models;
        bool withLibrary;
        bool fullIdIfUnknown;
        QString expected;
    };
    const QString amp176 = Qel::deviceTypeName(Zan::DeviceTypeId(176));
    // An empty name would make the last row of the table expect an empty string.
    ASSERT_FALSE(amp176.isEmpty());
    // One name on two components is given once with its count, "AMP-4 (x2)". {11, 10} still gives
    // "One", through setup "ba" of the same system. A guessed system without a name reads "--
    // unknown --", while plain "unknown" means that nothing was found. The last row asks for the
    // full id as a fallback, but the type's own name comes before it.
    const Case cases[] = {
        {"own model name", 7, 300, {"AMP-4"}, {10}, true, false, QStringLiteral("AMP-4")},
        {"same name on every component", 7, 300, {"AMP-4", "AMP-4"}, {10, 11}, true, false, QStringLiteral("AMP-4 (x2)")},
        {"guessed system", 7, 300, {"", ""}, {10, 11}, true, false, QStringLiteral("One")},
        {"guessed system, elements swapped", 7, 300, {"", ""}, {11, 10}, true, false, QStringLiteral("One")},
        {"guessed system without name", 7, 301, {""}, {10}, true, false, QStringLiteral("-- unknown --")},
        {"no library", 7, 300, {"", ""}, {10, 11}, false, false, QStringLiteral("unknown")},
        {"another vendor", 8, 300, {"", ""}, {10, 11}, true, true, identity(8, 300, {10, 11}).fullModelId()},
        {"type with a name", 7, 176, {""}, {10}, true, true, amp176},
    };
    for (const Case &c : cases) {
        TestDevice device;
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(c.type);
        record.vendorId = Zan::VendorId(c.vendor);
        // Claims as many components as extension blocks are added below, one for each model id.
        record.nComponentsClaimed = quint8(c.models.size());
        device.data = Zan::DeviceData(record);
        QVector<QByteArray> blocks;
        for (int i = 0; i < c.models.size(); ++i)
            blocks.append(modelRecord(c.names.at(i), c.models.at(i)));
        device.extension = Zan::DeviceDataExtension(blocks);
        const QString name = Qel::Kep::modelNameOrType(&device, c.withLibrary ? &library : nullptr, c.fullIdIfUnknown);
        EXPECT_EQ(name, c.expected) << c.name;
        const Qel::Kep::DeviceTypeExpert expert(c.withLibrary ? &library : nullptr);
        // The expert has to give the same answer as the free function in every case, also without
        // a library.
        EXPECT_EQ(expert.modelNameOrType(&device, c.fullIdIfUnknown), name) << c.name;
    }
}

} // namespace
