/*
 * Checks lookup of crossover presets across several loaded definition files, and the use of one
 * such file as a preset database. The fixture writes three files to a folder and parses them into
 * one library; the tests then build helpers over that library and query them by full preset id. A
 * helper has to be built after the files it should know, since later files do not reach it. The
 * last test leaves the helper aside and opens the written files directly by path.
 */
#include "qel/speakers/speakerlibpresetsearchhelper.h"

#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/speakers/speakerlibasdbmanager.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/crossoverdefinition.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"

#include <gtest/gtest.h>

using Qel::SpeakerLibrary;
using FullId = Qel::SpeakerLibPresetSearchHelper::FullId;
using CrossoverDefinition::fullId;

namespace {

// Ids built here differ in their last part alone, so the same call names the same preset in every
// file of the fixture.
FullId p(const char *preset)
{
    return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset));
}

// The name read here carries the file's prefix and a running index, so it tells which file a
// preset came from: "B2" is the third preset of acme.b.
QString componentName(const Zan::DPreset &preset)
{
    return preset.readValue(Zan::TIAddr::fromString(QStringLiteral("/device/speaker-meta/speaker-component-name"))).toString();
}

// acme.a and acme.b both carry p1 and p2 (named "A..." and "B..."), acme.b also p3; acme.plain has no
// preset database. acme.b is read first, so that the winner is decided by id and not by reading order.
class PresetSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The position in the list gives the index in the name: p3 stands third and becomes "B2",
        // while p1 and p2 become "B0" and "B1".
        fileB = CrossoverDefinition::write(folder, QStringLiteral("b.cvsd"), QStringLiteral("acme.b"),
                                           CrossoverDefinition::ddd({p("p1"), p("p2"), p("p3")}, 7, QStringLiteral("B")));
        fileA = CrossoverDefinition::write(folder, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"),
                                           CrossoverDefinition::ddd({p("p1"), p("p2")}, 7, QStringLiteral("A")));
        plain = folder.write(QStringLiteral("plain.cvsd"), DsdTest::top(QStringLiteral("acme.plain")));
        // The order of this list is the reading order, with fileB ahead of fileA. A failed
        // assertion ends SetUp, and the test body is then not run.
        for (const QString &file : {fileB, fileA, plain})
            ASSERT_TRUE(DsdTest::parseError(library, file).isEmpty()) << file.toStdString();
    }

    // Members are destroyed in reverse order, so the library goes before the folder whose files it
    // has read.
    DsdTest::Folder folder;
    SpeakerLibrary library{projectTestRepository()};
    QString fileA, fileB, plain;
};

TEST_F(PresetSearchTest, FindsInTheFileWithTheSmallestIdAndSkipsUnknownTriples)
{
    const Qel::SpeakerLibPresetSearchHelper helper(&library);
    struct Case {
        FullId id;
        QString from; // "" not found
    };
    // p1 and p2 exist in both files and must come from acme.a, the smaller id, although acme.b was
    // read first. p3 exists in acme.b alone. The last two miss by preset and by first id part.
    const Case cases[] = {{p("p1"), QStringLiteral("A0")}, {p("p2"), QStringLiteral("A1")}, {p("p3"), QStringLiteral("B2")},
                          {p("p9"), QString()}, {fullId(QStringLiteral("acme.other"), QStringLiteral("top"), QStringLiteral("p1")), QString()}};
    for (const Case &c : cases) {
        const auto preset = helper.findPreset(c.id);
        EXPECT_EQ(preset ? componentName(*preset) : QString(), c.from) << DsdId::joinPresetId(c.id).toStdString();
    }

    // The result follows the order of the request and drops unknown ids without leaving a gap: p3,
    // p9, p1 gives two entries, B2 and then A0.
    const auto found = helper.findPresets({p("p3"), p("p9"), p("p1")});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(componentName(*found.at(0)), QStringLiteral("B2"));
    EXPECT_EQ(componentName(*found.at(1)), QStringLiteral("A0"));

    // An empty request is contained in any library, even the one without files below; a single
    // unknown id makes the answer false.
    EXPECT_TRUE(helper.containsAllPresets({}));
    EXPECT_TRUE(helper.containsAllPresets({p("p1"), p("p2"), p("p3")}));
    EXPECT_FALSE(helper.containsAllPresets({p("p1"), p("p9")}));

    SpeakerLibrary empty(nullptr);
    const Qel::SpeakerLibPresetSearchHelper none(&empty);
    EXPECT_TRUE(none.containsAllPresets({}));
    EXPECT_FALSE(none.containsAllPresets({p("p1")}));
    EXPECT_FALSE(none.findPreset(p("p1")));
}

// The catalogues are a snapshot taken at construction.
TEST_F(PresetSearchTest, FilesReadLaterAreNotSeen)
{
    const Qel::SpeakerLibPresetSearchHelper helper(&library);
    // The helper already exists when acme.c is read, so p7 is missing from it, while a second
    // helper built afterwards from the same library finds it.
    ASSERT_TRUE(DsdTest::parseError(library, CrossoverDefinition::write(folder, QStringLiteral("c.cvsd"), QStringLiteral("acme.c"),
                                                                        CrossoverDefinition::ddd({p("p7")})))
                    .isEmpty());
    EXPECT_FALSE(helper.containsAllPresets({p("p7")}));
    EXPECT_TRUE(Qel::SpeakerLibPresetSearchHelper(&library).containsAllPresets({p("p7")}));
}

TEST_F(PresetSearchTest, DefinitionFileAsPresetDatabase)
{
    // A readable file without presets gives an empty result, whereas a path that cannot be read
    // throws. Callers have to handle both outcomes.
    EXPECT_FALSE(Qel::SpeakerLibAsDbManager::fromDsd(projectTestRepository(), plain));
    EXPECT_THROW(Qel::SpeakerLibAsDbManager::fromDsd(projectTestRepository(), folder.path(QStringLiteral("missing"))),
                 Zan::ConfigurationError);
    const auto db = Qel::SpeakerLibAsDbManager::fromDsd(projectTestRepository(), fileA);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->dbMan());
    EXPECT_EQ(db->presetListModel(), db->dbMan()->presetListModel());
    // Two rows for the two presets, p1 and p2, that SetUp wrote to acme.a.
    EXPECT_EQ(db->presetListModel()->rowCount(), 2);
    EXPECT_EQ(db->projectSettings(), db->dbMan()->projectSettings());
    EXPECT_EQ(db->demoDeviceTable(), db->dbMan()->demoDeviceTable());
    EXPECT_EQ(db->hasBinaryPresets(), db->dbMan()->hasBinaryPresets());
    // Compares just whether each side builds a model, not that both return the same one.
    EXPECT_EQ(bool(db->buildBinaryPresetModel()), bool(db->dbMan()->buildBinaryPresetModel()));
}

} // namespace
