/*
 * Exercises the device status model on top of a devices model backed by a temporary project
 * database. A test inserts a device whose name spells out its warning levels; the reload turns
 * that row into an object reporting those warnings, and the status column turns them into an icon.
 * The installed style hooks paint each icon in a plain colour, so a test can tell from one pixel
 * which icon was chosen.
 */
#include "qel/mapping/devicestatusmodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/stylehooks.h"
#include "support/projecttestsupport.h"
#include "support/scenariomodelbuilder.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A device whose warnings are the levels its name lists ("1,2,2"; "-" for none).
class WarnedDevice : public Qel::DeviceObject
{
public:
    using DeviceObject::DeviceObject;
    QIcon icon() const override { return {}; }
    Warnings warnings() const override
    {
        Warnings list;
        // Without this early return, "-" would split into one part that toInt() reads as 0, giving
        // a level 0 warning instead of an empty list.
        if (name() == QLatin1String("-"))
            return list;
        for (const QString &level : name().split(QLatin1Char(',')))
            list.append({Qel::Kep::WarningLevel(level.toInt()), QStringLiteral("w") + level});
        return list;
    }
};

// Speaker groups become warned devices; everything else as the program builds it.
class WarnedDevicesModel : public Qel::DevicesModel
{
public:
    using DevicesModel::DevicesModel;
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // The category that addWarned() inserts has to match this value, or the row gets the
        // program's own object and its name is not read as levels.
        if (record.value(QStringLiteral("category")).toInt() == int(Qel::Kep::DeviceCategory::SpeakerGroup))
            return Qel::AbstractPersistentObject::makeUP<WarnedDevice>(this, record);
        return DevicesModel::createObject(record);
    }
};

// Icons told apart by colour.
class ColouredIcons : public Qel::StyleHooks
{
public:
    QIcon icon(const QString &name, Zan::IconColourScheme, const QString &) const override
    {
        QPixmap pixmap(4, 4);
        // Any name other than these two gives green, which no case expects, so a wrong icon name
        // fails the colour check.
        pixmap.fill(name == QLatin1String("block32") ? Qt::red : name == QLatin1String("warning32") ? Qt::yellow : Qt::green);
        return QIcon(pixmap);
    }
};

class DeviceStatusModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qel::setStyleHooks(&hooks);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, buildScenarioModelsWith<WarnedDevicesModel>);
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        ASSERT_TRUE(devices);
    }
    // The hooks are a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override { Qel::setStyleHooks(nullptr); }

    // A warned device; its row in the devices model.
    int addWarned(const QString &levels)
    {
        QSqlQuery query(manager->database());
        query.prepare(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (3, ?, NULL)"));
        query.addBindValue(levels);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed insert is
        // recorded here and execution goes on.
        EXPECT_TRUE(query.exec());
        // The insert bypasses the models, so the new row can be looked up only after this reload.
        manager->reloadModels();
        return devices->rowById(query.lastInsertId().toInt());
    }

    ColouredIcons hooks;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
};

TEST_F(DeviceStatusModelTest, StatusColumnShowsTheWorstWarning)
{
    struct Case
    {
        const char *levels;
        bool decorated;
        QColor colour;
    };
    // "1,2,2" expects red because the highest level, 2, wins over the first one listed. An invalid
    // colour skips the pixel comparison.
    const Case cases[] = {
        {"1,2,2", true, Qt::red},  {"1", true, Qt::yellow}, {"0,0", false, {}},
        {"-", false, {}},          {"3,1", true, {}}, // a level beyond error: an empty icon
    };
    // Built once, before the loop, so every addWarned() reloads the source beneath a live model
    // while the tester watches. Devices from earlier cases stay in the table.
    Qel::DeviceStatusModel model(devices);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levels);
        const int row = addWarned(QLatin1String(c.levels));
        ASSERT_GE(row, 0);
        ASSERT_EQ(model.columnCount(), devices->columnCount() + 1);
        const QVariant decoration = model.data(model.index(row, Qel::DeviceStatusModel::StatusColumn), Qt::DecorationRole);
        // A variant holding a null icon is still valid, so "3,1" counts as decorated here and its
        // empty icon is checked separately below.
        EXPECT_EQ(decoration.isValid(), c.decorated);
        const QIcon icon = decoration.value<QIcon>();
        if (c.colour.isValid()) {
            EXPECT_EQ(icon.pixmap(4, 4).toImage().pixelColor(1, 1), c.colour);
        } else if (c.decorated) {
            EXPECT_TRUE(icon.isNull());
        }
        EXPECT_FALSE(model.data(model.index(row, Qel::DeviceStatusModel::StatusColumn), Qt::DisplayRole).isValid());
    }
}

TEST_F(DeviceStatusModelTest, StatusColumnIsEnabledOnlyAndHasNoSource)
{
    const int row = addWarned(QStringLiteral("1"));
    Qel::DeviceStatusModel model(devices);
    const QModelIndex status = model.index(row, Qel::DeviceStatusModel::StatusColumn);
    EXPECT_EQ(model.flags(status), Qt::ItemIsEnabled);
    // The status cell maps to no source cell, so its object role has to be answered through
    // another column of the same row.
    EXPECT_FALSE(model.mapToSource(status).isValid());
    EXPECT_EQ(model.mapToSource(model.index(row, 0)), devices->index(row, 0));
    EXPECT_FALSE(model.parent(status).isValid());
    // Roles from the user's on read the row's first column, so the object role works here too.
    EXPECT_EQ(model.data(status, Qel::DevicesModel::DeviceObjectRole), devices->index(row, 0).data(Qel::DevicesModel::DeviceObjectRole));
    // The comparison above would also hold if both sides were invalid, so validity is checked on
    // its own.
    EXPECT_TRUE(model.data(status, Qel::DevicesModel::DeviceObjectRole).isValid());
    EXPECT_EQ(model.data(model.index(row, 1)), devices->index(row, 1).data());
}

} // namespace
