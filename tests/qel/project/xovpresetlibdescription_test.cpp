#include "qel/project/xovpresetlibdescription.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Info = Zan::XoverPresetInfoProvider;

Qel::XovPresetLibDescription read(const QByteArray &json)
{
    return Qel::XovPresetLibDescription(
        Zan::JsonObjWithPath(QJsonDocument::fromJson(json).object(), Zan::JsonPath(QStringLiteral("xov_preset_lib"))));
}

const QByteArray Library = R"({"id": "acme.lib", "name": "Acme library", "ddd_signatures": ["AAECAw==", ""],
  "manufacturers": [
    {"id": "acme", "name": "Acme Audio", "product_lines": [
      {"id": "line", "components": [{"id": "top", "preset_ids": ["std", "stdv2"]}, {"id": "sub", "preset_ids": ["card"]}]},
      {"id": "mini", "components": [{"id": "top", "preset_ids": ["std"]}]}]},
    {"id": "other", "name": "Other", "product_lines": []}]})";

Info::FullId id(const char *line, const char *component, const char *preset)
{
    return Info::FullId(Info::ProductLineId(QLatin1String(line)), Info::ComponentId(QLatin1String(component)),
                        Info::PresetId(QLatin1String(preset)));
}

} // namespace

TEST(XovPresetLibDescription, ReadsTheLibraryInFileOrder)
{
    const Qel::XovPresetLibDescription library = read(Library);
    EXPECT_EQ(library.id(), QStringLiteral("acme.lib"));
    EXPECT_EQ(library.name(), QStringLiteral("Acme library"));
    EXPECT_EQ(library.dddSignatures(), (QVector<QByteArray>{QByteArray("\x00\x01\x02\x03", 4), QByteArray()}));
    EXPECT_EQ(library.presets(), (QVector<Info::FullId>{id("acme.line", "top", "std"), id("acme.line", "top", "stdv2"),
                                                        id("acme.line", "sub", "card"), id("acme.mini", "top", "std")}));
    ASSERT_EQ(library.brandMap().size(), 2);
    EXPECT_EQ(library.brandMap().at(0).first.toString(), QStringLiteral("acme"));
    EXPECT_EQ(library.brandMap().at(0).second, QStringLiteral("Acme Audio"));
    EXPECT_EQ(library.brandMap().at(1).first.toString(), QStringLiteral("other"));
}

TEST(XovPresetLibDescription, RefusesBrokenLibrariesNamingTheMember)
{
    const struct
    {
        QByteArray json;
        const char *where;
    } cases[] = {
        {R"({"name": "", "ddd_signatures": [], "manufacturers": []})", "id"},
        {R"({"id": "x", "name": "", "ddd_signatures": ["AAE*"], "manufacturers": []})", "ddd_signatures"},
        {R"({"id": "x", "name": "", "ddd_signatures": ["AAECAw=="]})", "manufacturers"},
        {R"({"id": "x", "name": "", "ddd_signatures": [3], "manufacturers": []})", "ddd_signatures"},
        {R"({"id": "x", "name": "", "ddd_signatures": [], "manufacturers": [{"id": "a", "name": "A",
            "product_lines": [{"id": "l", "components": [{"id": "c", "preset_ids": [1]}]}]}]})", "preset_ids"},
        {R"({"id": "x", "name": "", "ddd_signatures": [], "manufacturers": [{"id": "a", "product_lines": []}]})", "name"},
        {R"({"id": "x", "name": "", "ddd_signatures": [], "manufacturers": ["a"]})", "manufacturers"},
    };
    for (const auto &c : cases) {
        try {
            read(c.json);
            ADD_FAILURE() << c.json.constData();
        } catch (const Zan::ConfigurationError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.where))) << error.message().toStdString();
        }
    }
}
