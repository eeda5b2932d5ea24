#include "support/dsdtestfile.h"

#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/common/exception.h"

#include <gtest/gtest.h>

using Qel::SpeakerLibrary;
using Qel::SpeakerSystemDescription;
using ComponentId = SpeakerLibrary::ComponentId;
using FiltersetId = SpeakerLibrary::FiltersetId;
using SetupId = DsdId::IdType<DsdId::ClusterSetupPhantom>;

namespace {

QJsonObject componentWithAlias(const QString &id, const QString &filter)
{
    QJsonObject c = DsdTest::component(id, DsdTest::piston());
    c.insert(QStringLiteral("dsps"),
             QJsonArray{QJsonObject{{QStringLiteral("model_id"), 1},
                                    {QStringLiteral("channels"), QJsonArray{QJsonObject{{QStringLiteral("filter"), filter},
                                                                                         {QStringLiteral("limiter"), QStringLiteral("lim")},
                                                                                         {QStringLiteral("route"), 0},
                                                                                         {QStringLiteral("dac_out_dbu"), 0},
                                                                                         {QStringLiteral("amp_gain"), 0}}}}}});
    return c;
}

QJsonObject frameJson(const QString &id, const QJsonArray &connections = QJsonArray())
{
    QJsonObject f = DsdTest::component(id, QJsonObject());
    f.insert(QStringLiteral("frame_category"), 0);
    f.insert(QStringLiteral("pin_points"), QJsonArray());
    f.insert(QStringLiteral("connections"), connections);
    return f;
}

QJsonObject system(const QString &id, int category)
{
    return QJsonObject{{QStringLiteral("speaker_system_id"), id},
                       {QStringLiteral("name"), QStringLiteral("Sys")},
                       {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                       {QStringLiteral("system_category"), category}};
}

QJsonObject setup(const QString &id, const QJsonArray &components, const QString &filterset = QString())
{
    QJsonArray elements;
    for (const QJsonValue &c : components)
        elements.append(QJsonObject{{QStringLiteral("direction"), QJsonArray{0, 90, 0}},
                                    {QStringLiteral("component_id"), c},
                                    {QStringLiteral("position"), QJsonArray{0, 0, 1}}});
    QJsonObject s{{QStringLiteral("setup_id"), id}, {QStringLiteral("name"), QStringLiteral("Setup ") + id}, {QStringLiteral("elements"), elements}};
    if (!filterset.isEmpty())
        s.insert(QStringLiteral("filterset"), filterset);
    return s;
}

QJsonObject filterset(const QString &id, const QStringList &aliases)
{
    QJsonObject map;
    for (const QString &a : aliases)
        map.insert(a, QStringLiteral("bypass"));
    return QJsonObject{{QStringLiteral("filterset_id"), id}, {QStringLiteral("name"), id}, {QStringLiteral("filtermap"), map}};
}

class SystemTest : public ::testing::Test
{
protected:
    // The file holds components ~.plain (no alias), ~.lf (uses $lf), ~.hf (uses $hf), frames
    // ~.frameF and ~.frameG, filtersets ~.fsLf ($lf), ~.fsBoth ($lf, $hf), and the given systems.
    QString read(const QJsonArray &systems)
    {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("limiters"), QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                                                      {QStringLiteral("amp_max_power"), 500},
                                                                      {QStringLiteral("speaker_impedance"), 8},
                                                                      {QStringLiteral("bands"), QJsonArray()}}});
        top.insert(QStringLiteral("filtersets"), QJsonArray{filterset(QStringLiteral("~.fsLf"), {QStringLiteral("lf")}),
                                                            filterset(QStringLiteral("~.fsBoth"), {QStringLiteral("lf"), QStringLiteral("hf")})});
        QJsonObject plain = DsdTest::component(QStringLiteral("~.plain"), DsdTest::piston());
        plain.insert(QStringLiteral("connections"),
                     QJsonArray{QJsonObject{{QStringLiteral("to"), QStringLiteral("~.lf")}, {QStringLiteral("allowed_angles"), QJsonArray{0}}},
                                QJsonObject{{QStringLiteral("to"), QStringLiteral("~.lf")}, {QStringLiteral("allowed_angles"), QJsonArray{1}},
                                            {QStringLiteral("restrict_to_configuration"), QStringLiteral("~.frameF")}},
                                QJsonObject{{QStringLiteral("to"), QStringLiteral("~.frameG")}, {QStringLiteral("allowed_angles"), QJsonArray{0}}},
                                QJsonObject{{QStringLiteral("to"), QStringLiteral("~.gone")}, {QStringLiteral("allowed_angles"), QJsonArray{0}}}});
        top.insert(QStringLiteral("speaker_components"),
                   QJsonArray{plain, componentWithAlias(QStringLiteral("~.lf"), QStringLiteral("$lf")),
                              componentWithAlias(QStringLiteral("~.hf"), QStringLiteral("$hf"))});
        top.insert(QStringLiteral("frames"), QJsonArray{frameJson(QStringLiteral("~.frameF")), frameJson(QStringLiteral("~.frameG"))});
        top.insert(QStringLiteral("speaker_systems"), systems);
        const QString file = folder.write(QStringLiteral("s%1.cvsd").arg(++counter), top);
        library.clearAll();
        return DsdTest::parseError(library, file);
    }

    SpeakerSystemDescription sys(const QString &id = QStringLiteral("acme.line.sys")) const
    {
        return library.systemForId(SpeakerLibrary::SystemId(id));
    }

    DsdTest::Folder folder;
    SpeakerLibrary library{nullptr};
    int counter = 0;
};

} // namespace

TEST_F(SystemTest, lineArrayReadsCountsIdsAndCandidates)
{
    QJsonObject s = system(QStringLiteral("~.sys"), 0);
    s.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.plain"), QStringLiteral("~.plain"), QStringLiteral("other.x"), QStringLiteral("~.lf")});
    s.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.frameF"), QStringLiteral("~.frameG")});
    ASSERT_TRUE(read(QJsonArray{s}).isEmpty());
    const SpeakerSystemDescription d = sys();
    EXPECT_EQ(d.nMaxComponents, 1);
    EXPECT_EQ(d.nDefaultComponents, 1);
    EXPECT_TRUE(d.hasRigging());
    EXPECT_FALSE(d.hasBeamsteering());
    EXPECT_EQ(d.componentIds.size(), 4);
    EXPECT_EQ(d.componentIds[2], ComponentId(QStringLiteral("other.x")));
    EXPECT_EQ(d.allowedComponentIds(), (QList<ComponentId>{ComponentId(QStringLiteral("acme.line.plain")), ComponentId(QStringLiteral("acme.line.plain")),
                                                            ComponentId(QStringLiteral("acme.line.lf"))}));
    EXPECT_EQ(d.allowedComponents().size(), 3);
    EXPECT_EQ(int(d.vendorId()), 7);
    EXPECT_EQ(d.geometryForId(ComponentId(QStringLiteral("acme.line.frameF"))).id, ComponentId(QStringLiteral("acme.line.frameF")));

    const Qel::SystemComponentGeometry plain = library.geometryForId(ComponentId(QStringLiteral("acme.line.plain")));
    const auto withF = plain.allowedNextComponentIds(d, library.frameDescriptionByKey(ComponentId(QStringLiteral("acme.line.frameF"))));
    EXPECT_EQ(withF, (QList<ComponentId>{ComponentId(QStringLiteral("acme.line.frameG")), ComponentId(QStringLiteral("acme.line.lf")),
                                          ComponentId(QStringLiteral("acme.line.lf"))}));
    const auto withG = plain.allowedNextComponentIds(d, library.frameDescriptionByKey(ComponentId(QStringLiteral("acme.line.frameG"))));
    EXPECT_EQ(withG, (QList<ComponentId>{ComponentId(QStringLiteral("acme.line.frameG")), ComponentId(QStringLiteral("acme.line.lf"))}));
}

TEST_F(SystemTest, categoryChecks)
{
    auto lineArray = [](int category, const QJsonArray &components) {
        QJsonObject s = system(QStringLiteral("~.sys"), category);
        s.insert(QStringLiteral("component_ids"), components);
        s.insert(QStringLiteral("frame_ids"), QJsonArray());
        s.insert(QStringLiteral("dsp_type_id"), 176);
        return s;
    };
    auto with = [](QJsonObject s, const QString &key, const QJsonValue &value) {
        s.insert(key, value);
        return s;
    };
    auto cluster = [](int category, const QJsonArray &setups) {
        QJsonObject s = system(QStringLiteral("~.sys"), category);
        s.insert(QStringLiteral("setups"), setups);
        s.insert(QStringLiteral("dsp_type_id"), 176);
        return s;
    };
    struct Case { QJsonObject system; QString error; };
    const Case cases[] = {
        {with(with(lineArray(0, QJsonArray()), QStringLiteral("n_max_components"), 4), QStringLiteral("n_default_components"), 4), QString()},
        {with(with(lineArray(0, QJsonArray()), QStringLiteral("n_max_components"), 3), QStringLiteral("n_default_components"), 4),
         QStringLiteral("\"n_default_components\": must be <= n_max_components")},
        {lineArray(0, QJsonArray{QStringLiteral("other.x")}), QString()},
        {lineArray(3, QJsonArray{QStringLiteral("other.x")}), QStringLiteral("\"speaker_system\": System acme.line.sys has no components defined")},
        {lineArray(0, QJsonArray{1}), QStringLiteral("Expected an array of strings.")},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.plain")}), QStringLiteral("dsp_type_id"), 65536), QStringLiteral("Expected DeviceTypeId")},
        {lineArray(3, QJsonArray{QStringLiteral("~.plain")}), QString()},
        {lineArray(3, QJsonArray{QStringLiteral("~.plain"), QStringLiteral("~.lf")}),
         QStringLiteral("\"speaker_system\": Using comp acme.line.lf without defining filtersets")},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.lf"), QStringLiteral("~.hf")}), QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.fsLf")}),
         QStringLiteral("\"filterset\": filterset acme.line.fsLf misses required alias")},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.lf"), QStringLiteral("~.hf")}), QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.fsBoth")}),
         QString()},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.lf")}), QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.nope")}),
         QStringLiteral("\"filterset_ids\": undefined filterset_id acme.line.nope")},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.lf")}), QStringLiteral("filterset_rules"),
              QJsonArray{QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("acme.line.nope")}}}),
         QStringLiteral("undefined filterset_id acme.line.nope")},
        {with(lineArray(3, QJsonArray{QStringLiteral("~.lf")}), QStringLiteral("filterset_rules"),
              QJsonArray{QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("acme.line.fsLf")},
                                     {QStringLiteral("if_contains"), QJsonObject{{QStringLiteral("acme.line.lf"), QStringLiteral("2")}}}}}),
         QStringLiteral("Expected an integer value on the RHS")},
        {cluster(1, QJsonArray()), QStringLiteral("Define at least one setup")},
        {cluster(4, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("other.x")})}),
         QStringLiteral("\"speaker_system\": System acme.line.sys has no complete setup defined")},
        {cluster(1, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("other.x")})}), QString()},
        {with(cluster(4, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.plain")})}), QStringLiteral("filterset_rules"), QJsonArray()),
         QStringLiteral("\"speaker_system\": filterset_rules unsupported for category 4")},
        {with(cluster(1, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.plain")})}), QStringLiteral("filterset_rules"), QJsonArray()),
         QString()},
        {cluster(4, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.lf")})}),
         QStringLiteral("\"setups\": Setup s1 needs to define filterset")},
        {cluster(4, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.hf")}, QStringLiteral("~.fsLf"))}),
         QStringLiteral("\"filterset\": filterset acme.line.fsLf misses required alias")},
        {cluster(4, QJsonArray{setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.lf")}, QStringLiteral("~.nope"))}),
         QStringLiteral("\"setups\": undefined filterset_id acme.line.nope")},
        {system(QStringLiteral("~.sys"), 9), QString()},
    };
    for (const Case &c : cases) {
        const QString error = read(QJsonArray{c.system});
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
}

TEST_F(SystemTest, filtersetsCollectFromIdsRulesAndSetups)
{
    QJsonObject line = system(QStringLiteral("~.line"), 3);
    line.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.lf")});
    line.insert(QStringLiteral("frame_ids"), QJsonArray());
    line.insert(QStringLiteral("dsp_type_id"), 176);
    line.insert(QStringLiteral("is_flying_routed_from_bottom"), true);
    line.insert(QStringLiteral("filterset_rules"),
                QJsonArray{QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("acme.line.fsBoth")},
                                       {QStringLiteral("if_contains"), QJsonObject{{QStringLiteral("acme.line.lf"), 2}}}},
                           QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("acme.line.fsLf")}}});
    QJsonObject cluster = system(QStringLiteral("~.cluster"), 4);
    cluster.insert(QStringLiteral("dsp_type_id"), 176);
    cluster.insert(QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.fsBoth")});
    cluster.insert(QStringLiteral("setups"), QJsonArray{setup(QStringLiteral("a"), QJsonArray{QStringLiteral("~.plain")}),
                                                        setup(QStringLiteral("b"), QJsonArray{QStringLiteral("~.lf")}, QStringLiteral("~.fsLf")),
                                                        setup(QStringLiteral("c"), QJsonArray{QStringLiteral("~.lf")}, QStringLiteral("~.fsBoth")),
                                                        setup(QStringLiteral("d"), QJsonArray{QStringLiteral("other.x")})});
    ASSERT_TRUE(read(QJsonArray{line, cluster}).isEmpty()) << read(QJsonArray{line, cluster}).toStdString();

    const SpeakerSystemDescription l = sys(QStringLiteral("acme.line.line"));
    EXPECT_EQ(l.filtersetIds, (QList<FiltersetId>{FiltersetId(QStringLiteral("acme.line.fsBoth")), FiltersetId(QStringLiteral("acme.line.fsLf"))}));
    EXPECT_EQ(l.defaultFiltersetId(), FiltersetId(QStringLiteral("acme.line.fsBoth")));
    EXPECT_TRUE(l.hasFiltersetRules());
    EXPECT_TRUE(l.hasFiltersets());
    EXPECT_TRUE(l.isFlyingRoutedFromBottom);
    ASSERT_EQ(l.filtersetRules.size(), 2);
    EXPECT_EQ(l.filtersetRules[0].conditions.value(ComponentId(QStringLiteral("acme.line.lf"))), 2);
    EXPECT_TRUE(l.filtersetRules[1].conditions.isEmpty());
    EXPECT_EQ(l.filtersets().size(), 2);

    const SpeakerSystemDescription c = sys(QStringLiteral("acme.line.cluster"));
    EXPECT_EQ(c.filtersetIds, (QList<FiltersetId>{FiltersetId(QStringLiteral("acme.line.fsBoth")), FiltersetId(QStringLiteral("acme.line.fsLf"))}));
    EXPECT_EQ(c.clusterSetupIdsComplete(), (QList<SetupId>{SetupId(QStringLiteral("a")), SetupId(QStringLiteral("b")), SetupId(QStringLiteral("c"))}));
    EXPECT_FALSE(c.hasFiltersetRules()); // decided by the first setup alone
    EXPECT_EQ(c.clusterSetup(SetupId(QStringLiteral("b"))).filtersetId, FiltersetId(QStringLiteral("acme.line.fsLf")));
    EXPECT_TRUE(c.clusterSetup(SetupId(QStringLiteral("zz"))).setupId.isEmpty());
    EXPECT_FALSE(c.hasRigging());
    EXPECT_TRUE(c.hasBeamsteering());

    const SpeakerSystemDescription none;
    EXPECT_TRUE(none.defaultFiltersetId().isEmpty());
    EXPECT_TRUE(none.allowedComponents().isEmpty());
}

TEST_F(SystemTest, clusterSetupElementsAndDefaults)
{
    QJsonObject s = setup(QStringLiteral("s1"), QJsonArray{QStringLiteral("~.plain"), QStringLiteral("other.x")});
    QJsonArray elements = s.value(QStringLiteral("elements")).toArray();
    QJsonObject first = elements[0].toObject();
    first.insert(QStringLiteral("direction"), QJsonArray{10, 20, 30, 40});
    elements[0] = first;
    s.insert(QStringLiteral("elements"), elements);
    s.insert(QStringLiteral("xglc_frame"), QStringLiteral("F1"));
    QJsonObject cluster = system(QStringLiteral("~.sys"), 1);
    cluster.insert(QStringLiteral("setups"), QJsonArray{s});
    ASSERT_TRUE(read(QJsonArray{cluster}).isEmpty());
    const Qel::ClusterSetupDescription setupRead = sys().setups.first();
    EXPECT_EQ(setupRead.name, QStringLiteral("Setup s1"));
    EXPECT_EQ(setupRead.xglcFrame, QStringLiteral("F1"));
    EXPECT_TRUE(setupRead.xglcBoxType.isEmpty());
    ASSERT_EQ(setupRead.elements.size(), 2);
    EXPECT_EQ(setupRead.elements[0].elementName, QStringLiteral("Cab ~.plain"));
    EXPECT_EQ(setupRead.elements[0].direction[2], 30.0);
    EXPECT_EQ(setupRead.elements[1].elementName, QString());
    EXPECT_EQ(setupRead.elements[0].position, (Zan::Point{0, 0, 1}));
    EXPECT_FALSE(setupRead.isComplete(&library));
    EXPECT_TRUE(Qel::ClusterSetupDescription().isComplete(&library));

    first.insert(QStringLiteral("direction"), QJsonArray{0, 90});
    first.remove(QStringLiteral("component_id"));
    s.insert(QStringLiteral("elements"), QJsonArray{first});
    cluster.insert(QStringLiteral("setups"), QJsonArray{s});
    EXPECT_TRUE(read(QJsonArray{cluster}).endsWith(QStringLiteral("\"direction\": needs three elements (phi, theta, psi)")));
}
