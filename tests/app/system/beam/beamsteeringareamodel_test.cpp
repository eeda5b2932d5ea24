// Roles of the listener areas in sight of a beam-steered system: the default, a restored map, edits,
// and areas that leave the sight and come back.

#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "support/audiencefixture.h"
#include "support/persistentobjectaccess.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>

namespace {

using Areas = QVector<Qel::ListenerAreaObject *>;
using Qel::Mom::AreaType;
using TypeMap = std::map<int, AreaType>;
// The system used throughout; placed at the origin, it has the areas at positive x in sight.
const QString Single = QStringLiteral("acme.rig.single");

// Stacks the role model on the in-sight filter, which in turn sits on the listeners. Near and far
// lie in front of the system and behind lies at its back, so turning the system exchanges the
// visible rows without touching the areas.
class BeamsteeringAreaModelTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        near = addArea(10, 0);
        far = addArea(30, 0);
        behind = addArea(-20, 0);
        Qel::writeText(*near, QStringLiteral("name"), QStringLiteral("Stalls"));
        Qel::writeText(*far, QStringLiteral("name"), QStringLiteral("Balcony"));
        system = placedSystem(Single, {0, 0, 0});
        inSight = std::make_unique<AudienceInSightOfSpeakerModel>(listeners);
        inSight->setSpeakerObject(system);
        model = std::make_unique<BeamsteeringAreaModel>(inSight.get(), listeners);
        // The tester checks the model's own consistency whenever it signals a change, and Fatal
        // ends the run at the first violation. Row changes caused by turning the system are
        // covered that way.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QStringList typeTexts() const
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 1).data().toString();
        return texts;
    }

    // The order of the declarations matters: members are destroyed from the last to the first, so
    // the tester goes before the model and the model before its source.
    Qel::ListenerAreaObject *near = nullptr, *far = nullptr, *behind = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
    std::unique_ptr<AudienceInSightOfSpeakerModel> inSight;
    std::unique_ptr<BeamsteeringAreaModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// An area has three possible origins for its role: the default Sound while no map was restored, an
// entry of the map, or Ignore when a restored map lacks it.
TEST_F(BeamsteeringAreaModelTest, EveryAreaInSightIsSoundUntilAMapIsRestored)
{
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(typeTexts(), (QStringList{"Sound", "Sound"}));
    EXPECT_EQ(model->allAreas(), (Areas{near, far}));
    EXPECT_EQ(model->soundAreas(), (Areas{near, far}));
    EXPECT_EQ(model->silentAreas(), Areas{});
    EXPECT_EQ(model->areaTypeMap(), (TypeMap{{near->myId(), AreaType::Sound}, {far->myId(), AreaType::Sound}}));
    // This area has no row, but asking for it is still allowed and gives the default.
    EXPECT_EQ(model->areaTypeForObject(behind), AreaType::Sound);

    // A restored map: what it names keeps its role, the areas it lacks become Ignore.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setAreaTypeMap({{far->myId(), AreaType::Silence}, {4711, AreaType::Silence}});
    EXPECT_EQ(typeTexts(), (QStringList{"Ignored", "Silence"}));
    // One signal covers the role column from the first row to the last, not one signal per row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model->index(0, 1));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model->index(1, 1));
    EXPECT_EQ(model->soundAreas(), Areas{});
    EXPECT_EQ(model->silentAreas(), Areas{far});
    // The unknown id stays stored but is never reported.
    EXPECT_EQ(model->areaTypeMap(), (TypeMap{{near->myId(), AreaType::Ignore}, {far->myId(), AreaType::Silence}}));
    // Asked by its id, the stored entry is found even though no area in sight carries it.
    EXPECT_EQ(model->areaTypeForAreaId(4711), AreaType::Silence);

    // An empty map counts as restored too: the areas become Ignore and do not fall back to the
    // default Sound.
    model->setAreaTypeMap({});
    EXPECT_EQ(typeTexts(), (QStringList{"Ignored", "Ignored"}));
}

TEST_F(BeamsteeringAreaModelTest, ColumnsMirrorTheNameAndOfferTheRoles)
{
    const QModelIndex name = model->index(0, 0), type = model->index(0, 1);
    EXPECT_EQ(name.data().toString(), QStringLiteral("Stalls"));
    EXPECT_EQ(name.data(), listeners->index(listeners->rowById(near->myId()), 2).data());
    // Both columns lead to column 2 of the source. The way back gives column 0 only, and other
    // source columns have no counterpart here.
    EXPECT_EQ(model->mapToSource(type), inSight->index(0, 2));
    EXPECT_EQ(model->mapFromSource(inSight->index(1, 2)), model->index(1, 0));
    EXPECT_FALSE(model->mapFromSource(inSight->index(1, 0)).isValid());
    EXPECT_FALSE(model->mapToSource(QModelIndex()).isValid());
    // The cell is its own buddy, so a view edits the role here and is not redirected to a cell of
    // the name.
    EXPECT_EQ(model->buddy(type), type);
    EXPECT_EQ(model->flags(type), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_FALSE(model->flags(name).testFlag(Qt::ItemIsEditable));

    EXPECT_EQ(type.data(Qt::EditRole).userType(), qMetaTypeId<AreaType>());
    EXPECT_EQ(type.data(512).toString(), QStringLiteral("valuelist"));
    // The texts under 513 and the values under 514 are parallel lists: entry i of one names entry
    // i of the other.
    EXPECT_EQ(type.data(513).toStringList(), (QStringList{"Sound", "Silence", "Ignored"}));
    const QVariantList values = type.data(514).toList();
    ASSERT_EQ(values.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(values.at(i).value<AreaType>(), BeamsteeringAreaModel::areaTypeSelection().at(i));
    EXPECT_FALSE(type.data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->areaIdForRow(1), far->myId());
    EXPECT_EQ(model->areaForRow(1), far);
}

TEST_F(BeamsteeringAreaModelTest, OnlyTheRoleColumnTakesEdits)
{
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model->setData(model->index(0, 0), QVariant::fromValue(AreaType::Silence)));
    // The right column with the wrong role is refused as well, since only the default edit role is
    // taken.
    EXPECT_FALSE(model->setData(model->index(0, 1), QVariant::fromValue(AreaType::Silence), Qt::DisplayRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model->areaTypeForObject(near), AreaType::Sound);

    // A role may come as the enum, as its number (2 is Ignore) or as its text. An unknown text
    // becomes Sound, while an unknown number is stored as it is and shown as "?". Each case
    // differs from the one before, so each has a change to signal.
    const struct
    {
        QVariant value;
        AreaType expected;
        const char *text;
    } cases[] = {{QVariant::fromValue(AreaType::Silence), AreaType::Silence, "Silence"},
                 {QVariant(2), AreaType::Ignore, "Ignored"},
                 {QVariant(QStringLiteral("Silence")), AreaType::Silence, "Silence"},
                 {QVariant(QStringLiteral("loud")), AreaType::Sound, "Sound"},
                 {QVariant(9), AreaType(9), "?"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared in each turn, so the count of one belongs to this edit alone.
        changed.clear();
        EXPECT_TRUE(model->setData(model->index(0, 1), c.value));
        EXPECT_EQ(model->areaTypeForObject(near), c.expected);
        EXPECT_EQ(model->index(0, 1).data().toString(), QString::fromLatin1(c.text));
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model->index(0, 1));
    }
}

TEST_F(BeamsteeringAreaModelTest, AnAreaThatReturnsToSightKeepsItsRole)
{
    // Row 1 is far. Its role must outlast the time in which it has no row.
    ASSERT_TRUE(model->setData(model->index(1, 1), QVariant::fromValue(AreaType::Silence)));
    // Turned round, the system sees only the area behind it.
    Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 180.0);
    EXPECT_EQ(model->allAreas(), Areas{behind});
    EXPECT_EQ(model->silentAreas(), Areas{});
    // The map reports areas in sight only, so the Silence stored for far is hidden while the
    // system looks the other way. The area that has just appeared starts as Sound.
    EXPECT_EQ(model->areaTypeMap(), (TypeMap{{behind->myId(), AreaType::Sound}}));
    Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 0.0);
    // Turning back is enough to bring the stored role up again; nothing is restored by the test.
    EXPECT_EQ(model->silentAreas(), Areas{far});
    EXPECT_EQ(model->soundAreas(), Areas{near});

    // A renamed area is reported in the name column only.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    Qel::writeText(*far, QStringLiteral("name"), QStringLiteral("Gallery"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Gallery"));
    for (const QList<QVariant> &args : changed)
        EXPECT_EQ(args.at(0).toModelIndex().column(), 0);
}

// Runs without the fixture: the source is an empty list model and there are no listeners at all,
// so the lists must come out empty without asking either for an area.
TEST(BeamsteeringAreaModel, EmptySourceGivesEmptyLists)
{
    QStringListModel empty;
    BeamsteeringAreaModel model(&empty, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.soundAreas(), Areas{});
    EXPECT_EQ(model.silentAreas(), Areas{});
    EXPECT_EQ(model.allAreas(), Areas{});
    EXPECT_TRUE(model.areaTypeMap().empty());
    // The entry is accepted, but with no row to match it the reported map stays empty.
    model.setAreaTypeMap({{1, AreaType::Silence}});
    EXPECT_TRUE(model.areaTypeMap().empty());
}

} // namespace
