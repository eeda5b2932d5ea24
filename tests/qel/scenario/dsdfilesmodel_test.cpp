/*
 * Checks the table of speaker definitions that shows name, revision, systems, components, origin
 * and an uninstall cell for each. The fixture fills a temporary library folder with five user
 * definitions before it builds the speaker library model, then puts the table model on top of that
 * and of the scenario's devices. Two paths of change are followed: a scenario reload is reported
 * for the uninstall column alone through dataChanged, while installing a definition resets the
 * rows. Icons come through a style hook that the fixture installs and removes again, and are
 * compared by cache key.
 */
#include "qel/scenario/dsdfilesmodel.h"

#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/stylehooks.h"
#include "support/scenariomodelsfixture.h"
#include "support/crossoverdefinition.h"
#include "support/dsdsystemfile.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QFont>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using Qel::DsdFilesModel;
using CrossoverDefinition::fullId;

// Icons told apart by their cache keys, one per name.
class NamedIcons : public Qel::StyleHooks
{
public:
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &extra) const override
    {
        // Checked on every call, so a model that asks for another colour scheme or passes extra
        // text fails whichever test is running.
        EXPECT_EQ(scheme, Zan::IconColourScheme::Table);
        EXPECT_TRUE(extra.isEmpty());
        // The icon made first must be kept: a new QIcon from an equal pixmap would get a different
        // cache key, and comparing keys would fail.
        if (!m_icons.contains(name)) {
            QPixmap pixmap(4, 4);
            pixmap.fill(QColor::fromHsv(qHash(name) % 360, 200, 200));
            m_icons.insert(name, QIcon(pixmap));
        }
        return m_icons.value(name);
    }
    qint64 key(const QString &name) const { return icon(name, Zan::IconColourScheme::Table, QString()).cacheKey(); }

private:
    mutable QHash<QString, QIcon> m_icons;
};

qint64 iconKey(const QVariant &value)
{
    // A value without an icon converts to a null QIcon, whose key is 0, so it matches no named
    // icon.
    return qvariant_cast<QIcon>(value).cacheKey();
}

// The id names acme.pl, while the definition that carries the preset is installed as acme.xov.
// In-use checks on acme.xov therefore rest on the presets in its database and not on its own id
// appearing in the preset id.
const auto p1 = fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("p1"));

// User definitions: "B.x" (no name, no systems), "a.y" (its first system unnamed), "acme.line" (named,
// the system file of the tests), "acme.xov" (a database with the crossover preset p1) and "acme.half"
// (stopped part-way), over the built-in ones.
class DsdFilesModelTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        ScenarioModelsTest::SetUp();
        Qel::setStyleHooks(&icons);
        // QFile::copy() does not create folders, so the target must exist before the first
        // install.
        QDir(data.path()).mkpath(QStringLiteral("speaker_library"));
        install(DsdTest::top(QStringLiteral("B.x")), QStringLiteral("B.x"));
        QJsonObject unnamed = DsdSystemFile::definition(257, QStringLiteral("a.y"));
        QJsonObject system = unnamed[QStringLiteral("speaker_systems")].toArray().first().toObject();
        // QJson accessors return copies: changing system leaves unnamed untouched until the array
        // is written back, which also cuts it down to this one system.
        system[QStringLiteral("name")] = QString();
        unnamed[QStringLiteral("speaker_systems")] = QJsonArray{system};
        install(unnamed, QStringLiteral("a.y"));
        QJsonObject named = DsdSystemFile::definition(257);
        named.insert(QStringLiteral("name"), QStringLiteral("Acme Line"));
        install(named, QStringLiteral("acme.line"));
        QFile::copy(CrossoverDefinition::write(sources, QStringLiteral("xov.cvsd"), QStringLiteral("acme.xov"), CrossoverDefinition::ddd({p1})),
                    data.filePath(QStringLiteral("speaker_library/acme.xov")));
        QJsonObject half = DsdTest::top(QStringLiteral("acme.half"));
        half[QStringLiteral("speaker_components")] = QJsonArray{QJsonObject{{QStringLiteral("component_id"), QStringLiteral("~.x")}}};
        install(half, QStringLiteral("acme.half"));

        // The definition files must be in place by now, because nothing asks the library to read
        // the folder again afterwards.
        speakerModel = std::make_unique<Qel::SpeakerLibraryModel>(QDir(data.path()), projectTestRepository());
        manager->addPart(speakerModel->speakerLib());
        model = std::make_unique<DsdFilesModel>(speakerModel.get(), devices);
    }
    void TearDown() override
    {
        // The table model was given pointers to speakerModel and to devices, which belongs to the
        // base fixture, so it has to go first.
        model.reset();
        // icons dies with this fixture, so leaving the hook set would leave a dangling pointer for
        // later tests.
        Qel::setStyleHooks(nullptr);
        ScenarioModelsTest::TearDown();
    }

    void install(const QJsonObject &top, const QString &name)
    {
        ASSERT_TRUE(QFile::copy(sources.write(name + QStringLiteral(".cvsd"), top), data.filePath(QStringLiteral("speaker_library/") + name)));
    }

    int rowOf(const QString &dsdId) const
    {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(DsdFilesModel::DsdIdRole).toString() == dsdId)
                return row;
        return -1;
    }
    QVariant cell(const QString &dsdId, int column, int role = Qt::DisplayRole) const
    {
        return model->index(rowOf(dsdId), column).data(role);
    }
    int fixtureRow() const
    {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->isFixture(row))
                return row;
        return -1;
    }

    // A second-generation amplifier whose only played channel plays p1.
    int addAmpPlayingP1()
    {
        const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(4001));
        // Children must exist before values are written below them: one input and one output here.
        // Output 0 refers to input 0, which makes that input a played one, and the input refers to
        // p1.
        preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 1);
        preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 1);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputRefTag}, 0, false);
        Qel::Amp2::writeFullId(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag}, p1);
        const int id = addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176,
                                    Zan::PresetXmlWriter::presetToXml(preset.get()));
        manager->reloadModels();
        return id;
    }

    // Members are destroyed in reverse order, so both models go before the temporary folders their
    // files live in.
    NamedIcons icons;
    QTemporaryDir data;
    DsdTest::Folder sources;
    std::unique_ptr<Qel::SpeakerLibraryModel> speakerModel;
    std::unique_ptr<DsdFilesModel> model;
};

TEST_F(DsdFilesModelTest, RowsByCodeUnitWithoutTheGenericPresetLibrary)
{
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 3).data(DsdFilesModel::DsdIdRole).toString();
    EXPECT_FALSE(ids.contains(Qel::ProperSpeakerLibrary::DsdIdPresetLib.toString()));
    // The one missing id is the generic preset library, which the speaker library counts but the
    // table hides.
    EXPECT_EQ(ids.size(), speakerModel->speakerLib()->dsdIds().size() - 1);
    QStringList sorted = ids;
    // QString compares by code unit, so 'B' (66) sorts before 'a' (97); a locale-aware order would
    // put a.y first.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ids, sorted);
    EXPECT_LT(ids.indexOf(QStringLiteral("B.x")), ids.indexOf(QStringLiteral("a.y")));
    EXPECT_EQ(model->columnCount(), 6);
    // The row count is one past the last row; the answer is a description with an empty id, not a
    // failure.
    EXPECT_EQ(model->dsdDescription(model->rowCount()).dsdId.toString(), QString());
}

TEST_F(DsdFilesModelTest, ColumnsOfAUserDefinition)
{
    struct Case {
        const char *dsdId;
        QString name;
        QString systems;
    };
    // Without a name and without systems the id stands in for the name. Where the first system is
    // itself unnamed, both columns show the placeholder.
    const Case cases[] = {
        {"B.x", QStringLiteral("B.x"), QString()},
        {"a.y", QStringLiteral("-- unknown --"), QStringLiteral("-- unknown --")},
        {"acme.line", QStringLiteral("Acme Line"), QStringLiteral("Sys")},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.dsdId);
        ASSERT_GE(rowOf(id), 0) << c.dsdId;
        EXPECT_EQ(cell(id, 0).toString(), c.name) << c.dsdId;
        EXPECT_EQ(cell(id, 1).toInt(), 1) << c.dsdId;
        EXPECT_EQ(cell(id, 2).toString(), c.systems) << c.dsdId;
        EXPECT_EQ(cell(id, 4).toString(), QStringLiteral("User")) << c.dsdId;
        EXPECT_EQ(iconKey(cell(id, 4, Qt::DecorationRole)), icons.key(QStringLiteral("user32"))) << c.dsdId;
        EXPECT_EQ(cell(id, 4, Qt::ToolTipRole).toString(), QStringLiteral("Speaker Definition has been installed by user"));
        EXPECT_EQ(cell(id, 5, Qt::ToolTipRole).toString(), QStringLiteral("Click to uninstall")) << c.dsdId;
        EXPECT_EQ(cell(id, 5, Qt::UserRole).toString(), QStringLiteral("button"));
        EXPECT_FALSE(cell(id, 5).isValid());
        EXPECT_FALSE(cell(id, 0, Qt::DecorationRole).isValid()) << c.dsdId;
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(cell(id, column, DsdFilesModel::DsdIdRole).toString(), id);
            // Equality means enabled and nothing else, so the cells cannot be selected or edited.
            EXPECT_EQ(model->flags(model->index(rowOf(id), column)), Qt::ItemIsEnabled) << c.dsdId << column;
        }
    }
    EXPECT_EQ(cell(QStringLiteral("acme.line"), 3).toString(), QStringLiteral("Cab ~.four, Cab ~.one"));
    const QFont font = qvariant_cast<QFont>(cell(QStringLiteral("B.x"), 0, Qt::FontRole));
    // 75 is QFont::Bold on Qt's weight scale from 0 to 99.
    EXPECT_EQ(font.weight(), 75);
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_FALSE(cell(QStringLiteral("B.x"), 1, Qt::FontRole).isValid());
    // A definition whose reading stopped part-way is listed with the warning icon.
    ASSERT_GE(rowOf(QStringLiteral("acme.half")), 0);
    EXPECT_EQ(iconKey(cell(QStringLiteral("acme.half"), 0, Qt::DecorationRole)), icons.key(QStringLiteral("warning32")));
}

TEST_F(DsdFilesModelTest, FixturesAreNeverUninstallable)
{
    const int row = fixtureRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->index(row, 4).data().toString(), QStringLiteral("App"));
    EXPECT_EQ(iconKey(model->index(row, 4).data(Qt::DecorationRole)), icons.key(QStringLiteral("factory32")));
    EXPECT_EQ(model->index(row, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("Speaker Definition belongs to application package"));
    EXPECT_EQ(model->index(row, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("Speaker Definition belongs to application package"));
    EXPECT_EQ(model->flags(model->index(row, 5)), Qt::NoItemFlags);
    EXPECT_EQ(model->flags(model->index(row, 4)), Qt::ItemIsEnabled);
}

TEST_F(DsdFilesModelTest, Headers)
{
    const QStringList expected{QStringLiteral("CVSD Name"), QStringLiteral("Rev."),   QStringLiteral("Systems"),
                               QStringLiteral("Components"), QStringLiteral("Origin"), QStringLiteral("Uninstall")};
    for (int section = 0; section < 6; ++section)
        EXPECT_EQ(model->headerData(section, Qt::Horizontal).toString(), expected.at(section));
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model->headerData(6, Qt::Horizontal).isValid());
}

// The scenario's devices decide the uninstall column without a reset of the rows.
TEST_F(DsdFilesModelTest, InUseFollowsTheScenarioWithoutAReset)
{
    const QString xov = QStringLiteral("acme.xov");
    ASSERT_GE(rowOf(xov), 0);
    EXPECT_FALSE(model->isInUse(rowOf(xov)));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    const int amp = addAmpPlayingP1();
    ASSERT_FALSE(changed.isEmpty());
    const QList<QVariant> last = changed.last();
    // The range runs from row 0 to the last row of column 5 alone, with the tooltip as its only
    // role, since the use of any listed definition may have changed with the scenario.
    EXPECT_EQ(last.at(0).toModelIndex(), model->index(0, 5));
    EXPECT_EQ(last.at(1).toModelIndex(), model->index(model->rowCount() - 1, 5));
    EXPECT_EQ(last.at(2).value<QVector<int>>(), QVector<int>{Qt::ToolTipRole});
    EXPECT_TRUE(model->isInUse(rowOf(xov)));
    EXPECT_EQ(cell(xov, 5, Qt::ToolTipRole).toString(), QStringLiteral("Speaker Definition is currently in use"));
    EXPECT_EQ(model->flags(model->index(rowOf(xov), 5)), Qt::NoItemFlags);
    EXPECT_FALSE(model->isInUse(rowOf(QStringLiteral("acme.line"))));

    // Both directions are checked: removing the amplifier and reloading frees the definition
    // again.
    device(amp)->remove();
    manager->reloadModels();
    EXPECT_FALSE(model->isInUse(rowOf(xov)));
    EXPECT_EQ(cell(xov, 5, Qt::ToolTipRole).toString(), QStringLiteral("Click to uninstall"));
    EXPECT_EQ(model->flags(model->index(rowOf(xov), 5)), Qt::ItemIsEnabled);
    EXPECT_EQ(resets.count(), 0);
}

// Rows change with the speaker library model: after an install the new definition is listed.
TEST_F(DsdFilesModelTest, RefreshOnInstall)
{
    const int before = model->rowCount();
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    const Qel::SpeakerLibraryModel::Dsd id(QStringLiteral("acme.new"));
    ASSERT_TRUE(speakerModel->importDsd(sources.write(QStringLiteral("new.cvsd"), DsdTest::top(id.toString())), id));
    // One reset for the whole import. The new file goes in through importDsd(), not by copying
    // into the folder, so the library model knows of it.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), before + 1);
    EXPECT_GE(rowOf(id.toString()), 0);
}

} // namespace
