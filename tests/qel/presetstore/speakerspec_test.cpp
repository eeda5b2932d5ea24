/*
 * Checks how a speaker system's spec is resolved through a speaker library into a DSP order,
 * titles, channel counts and the context given to a preset. The fixture builds a small library as
 * JSON, parses it from a file and adds it to the manager, so that presets stored afterwards find
 * their systems in it. Specs name library entries by full id, while the JSON uses ids starting
 * with "~.". The expected values in the case tables follow from the few DSPs defined in SetUp, so
 * changing those means working out the tables again.
 */
#include "support/deviceids.h"
#include "support/dsdtestfile.h"
#include "support/presetstorefixture.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/dspvector.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/treetags.h"

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

// The channels are all alike, so only their number matters to the tests. Without adcInDbu the key
// is left out altogether, which is different from a level of 0 dBu.
QJsonObject dsp(int modelId, int nChannels, std::optional<double> adcInDbu = std::nullopt)
{
    QJsonArray channels;
    for (int c = 0; c < nChannels; ++c)
        channels.append(QJsonObject{{QStringLiteral("filter"), QStringLiteral("bypass")},
                                    {QStringLiteral("limiter"), QStringLiteral("lim")},
                                    {QStringLiteral("route"), 0},
                                    {QStringLiteral("dac_out_dbu"), 0},
                                    {QStringLiteral("amp_gain"), 0}});
    QJsonObject d{{QStringLiteral("model_id"), modelId}, {QStringLiteral("channels"), channels}};
    if (adcInDbu)
        d.insert(QStringLiteral("adc_in_dbu"), *adcInDbu);
    return d;
}

// A frame is a component with extra fields and no "dsps" entry, so it adds no DSP of its own to a
// system. Its category still affects the order of the others.
QJsonObject frame(const QString &id, int category)
{
    QJsonObject f = DsdTest::component(id, QJsonObject());
    f.insert(QStringLiteral("frame_category"), category);
    f.insert(QStringLiteral("pin_points"), QJsonArray());
    f.insert(QStringLiteral("connections"), QJsonArray());
    return f;
}

// The systems share their components and frames, so differences in DSP order between them come
// from the category and the routing flag alone.
QJsonObject system(const QString &id, int category, bool routedFromBottom)
{
    return QJsonObject{{QStringLiteral("speaker_system_id"), id},
                       {QStringLiteral("name"), QStringLiteral("Line ") + id},
                       {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                       {QStringLiteral("system_category"), category},
                       {QStringLiteral("dsp_type_id"), 176},
                       {QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.a"), QStringLiteral("~.b")}},
                       {QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.flat"), QStringLiteral("~.tall")}},
                       {QStringLiteral("is_flying_routed_from_bottom"), routedFromBottom}};
}

// The name is derived from the id, so "s2" appears in a title as "Setup s2".
QJsonObject setup(const QString &id)
{
    return QJsonObject{{QStringLiteral("setup_id"), id},
                       {QStringLiteral("name"), QStringLiteral("Setup ") + id},
                       {QStringLiteral("elements"), QJsonArray{QJsonObject{{QStringLiteral("direction"), QJsonArray{0, 90, 0}},
                                                                           {QStringLiteral("component_id"), QStringLiteral("~.a")},
                                                                           {QStringLiteral("position"), QJsonArray{0, 0, 1}}}}}};
}

// A speaker library with components a (DSP model 1, one channel) and b (model 2 with two channels
// and an ADC level of 4 dBu, then model 3 with one), frames "flat" (category 0) and "tall" (category
// 1), beam-steered line arrays "hung" (flown, routed from the bottom) and "stacked" (not), a cluster of two
// setups and a single-component system.
class SpeakerSpecTest : public PresetStoreTest
{
protected:
    // The library is filled before the base class sets up the store, and it is added to the
    // manager only afterwards, because the manager comes from the base fixture.
    void SetUp() override
    {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("limiters"), QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                                                      {QStringLiteral("amp_max_power"), 500},
                                                                      {QStringLiteral("speaker_impedance"), 8},
                                                                      {QStringLiteral("bands"), QJsonArray()}}});
        QJsonObject a = DsdTest::component(QStringLiteral("~.a"), DsdTest::piston());
        a.insert(QStringLiteral("dsps"), QJsonArray{dsp(1, 1)});
        QJsonObject b = DsdTest::component(QStringLiteral("~.b"), DsdTest::piston());
        b.insert(QStringLiteral("dsps"), QJsonArray{dsp(2, 2, 4.0), dsp(3, 1)});
        top.insert(QStringLiteral("speaker_components"), QJsonArray{a, b});
        top.insert(QStringLiteral("frames"), QJsonArray{frame(QStringLiteral("~.flat"), 0), frame(QStringLiteral("~.tall"), 1)});
        QJsonObject cluster = system(QStringLiteral("~.cluster"), 1, false);
        cluster.insert(QStringLiteral("setups"), QJsonArray{setup(QStringLiteral("s1")), setup(QStringLiteral("s2"))});
        top.insert(QStringLiteral("speaker_systems"),
                   QJsonArray{system(QStringLiteral("~.hung"), 3, true), system(QStringLiteral("~.stacked"), 3, false),
                              system(QStringLiteral("~.single"), 2, true), cluster});
        // If the library does not parse, the assertion leaves SetUp here and prints the parse
        // error.
        ASSERT_EQ(DsdTest::parseError(library, folder.write(QStringLiteral("line.cvsd"), top)), QString());
        PresetStoreTest::SetUp();
        manager->addPart(&library);
    }

    // Puts the full prefix in front of the short names: "hung" becomes "acme.line.hung", the entry
    // written as "~.hung" in the JSON. Names the library lacks, such as "gone", are accepted and
    // give a spec that cannot be resolved.
    static DeviceSpec speakerSpec(const QString &system, const QStringList &components, const QString &setup = {})
    {
        DeviceSpec s;
        s.category = DeviceCategory::SpeakerSystem;
        s.vendorId = Zan::VendorId(7);
        s.deviceTypeId = 176_dti;
        s.systemType = QStringLiteral("acme.line.") + system;
        s.clusterSetup = setup;
        for (const QString &c : components)
            s.components.append({QStringLiteral("acme.line.") + c, 0.0});
        return s;
    }

    // The preset object stored for that spec, with nOutputs outputs.
    Qel::PresetObject *stored(const DeviceSpec &spec, int nOutputs)
    {
        auto preset = emptyPreset(6501);
        // The output count is set before the preset is stored, as validate() later compares it
        // with the channels of the spec's DSPs.
        preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, nOutputs);
        const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
        // The caller gets the object that the model holds for the new row, not the local preset
        // that was passed in.
        return presets->presetObject(presets->rowById(id));
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
};

QVector<int> modelIds(const DeviceSpec &spec, const Qel::SpeakerLibrary *library)
{
    QVector<int> ids;
    for (const auto &d : Qel::getDspVector(spec, library))
        ids.append(d.modelId);
    return ids;
}

// From the bottom, the components are taken in reverse but the DSPs inside one component keep
// their order: a has model 1 and b has 2 and 3, which gives 2, 3, 1 and not 3, 2, 1.
TEST_F(SpeakerSpecTest, DspsRunFromTheBottomOfAHungArrayUnlessAFrameOfItsOwnKindLeads)
{
    // Reversal needs system category 3 and the routing flag together: "stacked" has only the
    // category, "single" only the flag. A leading frame of category 1 turns the reversal off, one
    // of category 0 does not. An unknown system falls back to the listed order, and an unknown
    // component is skipped while the others still count.
    const struct
    {
        const char *what;
        DeviceSpec spec;
        QVector<int> models;
    } cases[] = {
        {"hung, first component no frame", speakerSpec("hung", {"a", "b"}), {2, 3, 1}},
        {"hung, led by a category-0 frame", speakerSpec("hung", {"flat", "a", "b"}), {2, 3, 1}},
        {"hung, led by a category-1 frame", speakerSpec("hung", {"tall", "a", "b"}), {1, 2, 3}},
        {"stacked", speakerSpec("stacked", {"a", "b"}), {1, 2, 3}},
        {"routed from the bottom but without rigging", speakerSpec("single", {"a", "b"}), {1, 2, 3}},
        {"unknown system", speakerSpec("gone", {"a", "b"}), {1, 2, 3}},
        {"unknown component", speakerSpec("stacked", {"a", "gone"}), {1}},
        {"no components", speakerSpec("hung", {}), {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modelIds(c.spec, &library), c.models) << c.what;
        // The compact spec must list the models in the same order as the DSP vector, since it is
        // derived from the same library.
        const Zan::DeviceSpecMini mini = Qel::toDeviceSpecMini(c.spec, &library);
        EXPECT_EQ(int(mini.vendorId), 7) << c.what;
        EXPECT_EQ(int(mini.deviceTypeId.value()), 176) << c.what;
        EXPECT_EQ(QVector<int>(mini.modelIds.begin(), mini.modelIds.end()), c.models) << c.what;
    }
    // Without a library no component can be resolved, so the result is empty.
    EXPECT_TRUE(Qel::getDspVector(speakerSpec("hung", {"a"}), nullptr).isEmpty());
}

TEST_F(SpeakerSpecTest, TitlesChannelsAndContextOfASpeakerSpec)
{
    // In "hung" the models run 2, 3, 1 with 2, 1 and 1 channels, hence the division {2, 1, 1} and
    // 4 channels. "stacked" runs 1, 2, 3 and gives {1, 2, 1}. Only model 2 has an ADC level; it
    // reaches the context when that model comes first, as in "hung", but not in "stacked", where
    // model 1 leads. The setup name appears in the long title and is left out of the short one.
    const struct
    {
        const char *what;
        DeviceSpec spec;
        QString title;
        QString shortTitle;
        int channels;
        QVector<int> outDivision;
        std::optional<double> adcInDbu;
    } cases[] = {
        {"hung", speakerSpec("hung", {"a", "b"}), "Line ~.hung", "Line ~.hung", 4, {2, 1, 1}, 4.0},
        {"stacked", speakerSpec("stacked", {"a", "b"}), "Line ~.stacked", "Line ~.stacked", 4,
         {1, 2, 1}, std::nullopt},
        {"cluster setup", speakerSpec("cluster", {"a"}, "s2"), "Line ~.cluster (Setup s2)",
         "Line ~.cluster", 1, {1}, std::nullopt},
        {"unknown system", speakerSpec("gone", {}), "-- unknown --", "-- unknown --", 0, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        // A preset has at least one output, so the one for a system without channels never fits.
        Qel::PresetObject *object = stored(c.spec, std::max(c.channels, 1));
        ASSERT_NE(object, nullptr) << c.what;
        const Qel::DeviceSpecObject *spec = object->deviceSpecObj();
        ASSERT_NE(spec, nullptr) << c.what;
        EXPECT_EQ(spec->title(), c.title) << c.what;
        EXPECT_EQ(spec->shortTitle(), c.shortTitle) << c.what;
        EXPECT_EQ(spec->nDspChannels(), c.channels) << c.what;
        const auto context = spec->buildSpeakerCtx();
        EXPECT_EQ(context->outDivision, c.outDivision) << c.what;
        EXPECT_EQ(context->adcInDbu, c.adcInDbu) << c.what;
        // The preset got that context when it was loaded, and its output count is checked against it.
        EXPECT_EQ(object->preset()->readValue(Zan::TIAddr::fromString(QStringLiteral("/context/out-division"))),
                  spec->buildSpeakerCtx()->readValue(Zan::TIAddr::fromString(QStringLiteral("/context/out-division"))))
            << c.what;
        // The unknown system has 0 channels against the single output its preset was given, so
        // validation has to fail for it.
        EXPECT_EQ(object->validate(), c.channels > 0) << c.what;
    }
    EXPECT_FALSE(stored(speakerSpec("hung", {"a", "b"}), 3)->validate()) << "three outputs for four DSP channels";
}

} // namespace
