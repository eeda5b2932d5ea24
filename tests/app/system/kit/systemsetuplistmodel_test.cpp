// The setup list of a loudspeaker system over an invented definition: frames of a rigged system (a
// category of 2 or more left out, a frame the library lacks), cluster setups, nothing, and one reset per call.

#include "app/system/kit/systemsetuplistmodel.h"

#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"

#include "support/riggingdefinition.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using SystemId = DsdId::IdType<DsdId::SystemPhantom>;

// The rigging definition with a truss (frame category 2) and line arrays that allow it.
QJsonObject definitionWithTruss()
{
    // The ids written here start with "~", and the tests find them under "acme.rig": "~.truss" is
    // looked up as "acme.rig.truss". A new entry needs the "~" form here and the long form in the
    // tests.
    QJsonObject top = DsdTest::riggingDefinition();
    QJsonArray frames = top.value(QStringLiteral("frames")).toArray();
    // The truss starts as a copy of the second frame, so it has every field a frame needs; just
    // the id, the name and the category differ.
    QJsonObject truss = frames.at(1).toObject();
    truss.insert(QStringLiteral("component_id"), QStringLiteral("~.truss"));
    truss.insert(QStringLiteral("name"), QStringLiteral("Truss"));
    truss.insert(QStringLiteral("frame_category"), 2);
    frames.append(truss);
    // Qt's JSON arrays and objects are values: the appended copy has to be put back, or the
    // definition would keep its old frames.
    top.insert(QStringLiteral("frames"), frames);
    QJsonArray systems = top.value(QStringLiteral("speaker_systems")).toArray();
    QJsonObject line = systems.at(0).toObject();
    QJsonObject trussOnly = line;
    trussOnly.insert(QStringLiteral("speaker_system_id"), QStringLiteral("~.trussonly"));
    trussOnly.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.truss")});
    QJsonObject mixed = line;
    mixed.insert(QStringLiteral("speaker_system_id"), QStringLiteral("~.mixed"));
    // The truss stands between two frames that are listed, so leaving it out must not disturb the
    // order of its neighbours: Ground, then Frame.
    mixed.insert(QStringLiteral("frame_ids"),
                 QJsonArray{QStringLiteral("~.ground"), QStringLiteral("~.truss"), QStringLiteral("~.frame")});
    systems.append(trussOnly);
    systems.append(mixed);
    top.insert(QStringLiteral("speaker_systems"), systems);
    return top;
}

class SetupListTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so no test works on a half-loaded
    // library.
    void SetUp() override
    {
        ASSERT_EQ(DsdTest::parseError(library, folder.write(QStringLiteral("rig.cvsd"), definitionWithTruss())), QString());
    }

    Qel::SpeakerSystemDescription system(const char *id) const
    {
        return library.systemForId(SystemId(QString::fromLatin1(id)));
    }

    // Collects one role over the rows. The type check tells an empty string from an invalid
    // variant, which toString() would turn into the same empty text.
    static QStringList column(const QAbstractItemModel &model, int role)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QVariant value = model.index(row, 0).data(role);
            EXPECT_EQ(value.userType(), QMetaType::QString);
            values << value.toString();
        }
        return values;
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
};

TEST_F(SetupListTest, RowsOfEachKindOfSystem)
{
    SystemSetupListModel model(&library);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    // These three checks prove that the truss was loaded, has category 2 and is allowed by its
    // system. Without them the empty list of "acme.rig.trussonly" could also come from a missing
    // frame.
    const Qel::FrameDescription::ComponentId truss(QStringLiteral("acme.rig.truss"));
    ASSERT_TRUE(library.containsFrame(truss));
    ASSERT_EQ(library.frameDescriptionByKey(truss).frameCategory, 2);
    ASSERT_EQ(system("acme.rig.trussonly").allowedFrameIds().size(), 1);
    const struct
    {
        const char *system;
        QStringList names;
        QStringList ids;
    } cases[] = {
        {"acme.rig.line", {"Frame", "Ground"}, {"acme.rig.frame", "acme.rig.ground"}},
        {"acme.rig.mixed", {"Ground", "Frame"}, {"acme.rig.ground", "acme.rig.frame"}},
        {"acme.rig.trussonly", {}, {}},
        {"acme.rig.cluster", {"Two", "One"}, {"two", "one"}},
        {"acme.rig.single", {}, {}},
    };
    // One model goes through the cases in turn, so rows left from the case before would show:
    // "trussonly" must go from two rows to none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        // An empty id would mean the library did not find the system, and the cases that expect no
        // rows would then pass for the wrong reason.
        ASSERT_FALSE(system(c.system).id.isEmpty());
        model.setSpeakerSystem(system(c.system));
        EXPECT_EQ(column(model, Qt::DisplayRole), c.names);
        EXPECT_EQ(column(model, Qt::UserRole), c.ids);
        // The name and the id are the roles checked to hold data; a neighbouring role must give an
        // invalid variant, not an empty string.
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_FALSE(model.index(row, 0).data(Qt::ToolTipRole).isValid());
            EXPECT_FALSE(model.index(row, 0).data(Qt::UserRole + 1).isValid());
        }
    }
}

TEST_F(SetupListTest, FrameTheLibraryLacksGivesAnEmptyRow)
{
    // The system comes from a library the model does not hold.
    const Qel::SpeakerLibrary other(nullptr);
    SystemSetupListModel model(&other);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The system still allows two frames, but the model looks them up in its own empty library.
    // Both rows stay, with an empty name and an empty id, so the row count follows the system and
    // not the lookup.
    model.setSpeakerSystem(system("acme.rig.line"));
    EXPECT_EQ(column(model, Qt::DisplayRole), QStringList({QString(), QString()}));
    EXPECT_EQ(column(model, Qt::UserRole), QStringList({QString(), QString()}));
}

TEST_F(SetupListTest, EachCallIsOneResetWithTheSameRows)
{
    SystemSetupListModel model(&library);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies exist before the first call, so the counts below cover that call too.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setSpeakerSystem(system("acme.rig.cluster"));
    const QStringList first = column(model, Qt::UserRole);
    model.setSpeakerSystem(system("acme.rig.cluster"));
    EXPECT_EQ(column(model, Qt::UserRole), first);
    // The second call passes an equal system and still resets; the model does not skip a system it
    // already shows.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(inserted.count(), 0);
    // A default-made description clears the list, again through a reset, which makes three.
    model.setSpeakerSystem(Qel::SpeakerSystemDescription());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.count(), 3);
}

} // namespace
