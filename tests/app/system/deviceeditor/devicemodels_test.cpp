/*
 * Tests three parts of the device editor on systems from a test speaker library: an overlay that
 * covers a page while a beam system's preset does not fit its definition, a list of a device's
 * warnings, and a list of filtersets. The overlay and the warning list follow the object they were
 * last given, so the tests switch objects and then change the former one to show that it is no
 * longer heard. The filterset list is filled from a description passed to it and follows no
 * object.
 */
#include "app/system/deviceeditor/devicedspglassoverlay.h"
#include "app/system/deviceeditor/devicewarninglistmodel.h"
#include "app/system/deviceeditor/filtersetselectormodel.h"

#include "qel/scenario/audiosystemstatus.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/sync/iconforwarninglevel.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

using Qel::BeamLoudspeakerSystemObject;

const QString BeamArray = QStringLiteral("zelvo.r.array");
const QString BeamBox = QStringLiteral("zelvo.r.beam");

// Reports a conflict for exactly the system that `conflicting` points to, and for none while it is
// null. Tests set the pointer first and then emit audioSystemChanged(), since changing the pointer
// alone notifies nobody.
class ConflictStatus : public Qel::AudioSystemStatus
{
public:
    bool isConflictCausedByLss(const Qel::LoudspeakerSystemObject *system) const override { return system == conflicting; }
    const Qel::LoudspeakerSystemObject *conflicting = nullptr;
};

class DeviceModelsTest : public LoudspeakerScenarioTest
{
protected:
    // Adds an array of two beam cabinets and resets it to its default filterset, so that tests
    // start from a compatible preset. The lookup comes after the reload and may give null, which
    // callers check.
    BeamLoudspeakerSystemObject *beamArray()
    {
        const int id = addSystem(QStringLiteral("Left"), BeamArray, {BeamBox, BeamBox}, {}, 0.0, true);
        reload();
        auto *system = device<BeamLoudspeakerSystemObject>(id);
        if (system)
            system->resetToDefaultFilterset(true);
        return system;
    }

    // The preset takes a filterset the rules do not choose; the definition check then reports it.
    static void makeIncompatible(BeamLoudspeakerSystemObject *system)
    {
        Zan::TreeItemAddressHelper::tryWrite(system->preset(), Zan::TIAddr{Zan::Tags::DeviceTag, Zan::Tags::FiltersetIdTag},
                                             QStringLiteral("zelvo.r.short"));
        // The value was written straight into the preset, so the system is told of a definition
        // change for the cabinet it contains to have its compatibility checked again.
        system->notifyDsdChange({BeamLoudspeakerSystemObject::ComponentId(BeamBox)});
    }
};

TEST_F(DeviceModelsTest, OverlayFollowsTheBeamSystemsCompatibilityUntilTheReset)
{
    QWidget page;
    page.resize(400, 300);
    // The page is the parent and deletes the overlay.
    auto *overlay = new DeviceDspGlassOverlay(&page);
    page.show();
    EXPECT_FALSE(overlay->isActive());

    // A system without beam steering never activates it.
    const int plain = addSystem(QStringLiteral("Plain"), QStringLiteral("zelvo.m.array"), {QStringLiteral("zelvo.m.a")});
    // The reload inside beamArray() also brings in the plain system added just before, so
    // device(plain) can be used below.
    BeamLoudspeakerSystemObject *system = beamArray();
    ASSERT_NE(system, nullptr);
    overlay->setObject(device(plain));
    EXPECT_FALSE(overlay->isActive());

    overlay->setObject(system);
    EXPECT_FALSE(overlay->isActive());
    makeIncompatible(system);
    ASSERT_FALSE(system->isPresetDsdCompatible());
    // No further setObject() was needed: the overlay reacts to the change of the system it shows.
    EXPECT_TRUE(overlay->isActive());

    // The click has to repair the system itself and not merely hide the overlay, so both states
    // are checked, without waiting in between.
    QTest::mouseClick(overlay->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(system->isPresetDsdCompatible());
    EXPECT_FALSE(overlay->isActive());

    // Another object shown: the previous one no longer reaches the overlay.
    overlay->setObject(device(plain));
    makeIncompatible(system);
    EXPECT_FALSE(overlay->isActive());
    // The system became incompatible while another object was shown, so setObject() has to read
    // the present state and not wait for the next change.
    overlay->setObject(system);
    EXPECT_TRUE(overlay->isActive());
    overlay->setObject(nullptr);
    EXPECT_FALSE(overlay->isActive());
}

TEST_F(DeviceModelsTest, WarningListFollowsCalcWarningsOnlyWithOneConnection)
{
    ConflictStatus status;
    // The systems' conflict warnings now depend on this status, so the test decides which of them
    // has one.
    devices->setAudioSystemStatus(&status);
    const int a = addSystem(QStringLiteral("A"), QStringLiteral("zelvo.m.array"), {QStringLiteral("zelvo.m.a")});
    const int b = addSystem(QStringLiteral("B"), QStringLiteral("zelvo.m.array"), {QStringLiteral("zelvo.m.a")});
    reload();
    auto *first = device<Qel::LoudspeakerSystemObject>(a);
    auto *second = device<Qel::LoudspeakerSystemObject>(b);
    ASSERT_TRUE(first && second);

    DeviceWarningListModel model;
    // Checks the model's signals and indexes in the background and aborts the test on a violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setDevice(first);
    EXPECT_EQ(model.rowCount(), 0);

    // Switching away and back leaves one connection: one change gives one refresh.
    model.setDevice(second);
    model.setDevice(first);
    // Giving the device already shown must not connect again either; a doubled connection would
    // make the reset count below 2.
    model.setDevice(first);
    // Resets caused by switching devices are dropped, so that the count covers the one status
    // change.
    resets.clear();
    status.conflicting = first;
    emit status.audioSystemChanged();
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex row = model.index(0);
    EXPECT_TRUE(model.data(row).toString().startsWith(QStringLiteral("Speaker System gets signal from source")));
    // QIcon has no comparison operator, so the cache keys are compared; they are equal when both
    // are copies of one icon.
    EXPECT_EQ(model.data(row, Qt::DecorationRole).value<QIcon>().cacheKey(),
              Qel::Kep::iconForWarningLevel(Qel::Kep::WarningLevel::Error).cacheKey());
    EXPECT_FALSE(model.data(row, Qt::ToolTipRole).isValid());

    // Other keys do not refresh the list.
    resets.clear();
    Qel::writeText(*first, QStringLiteral("name"), QStringLiteral("Renamed"));
    EXPECT_EQ(resets.count(), 0);

    // The second device's warnings do not reach the list.
    status.conflicting = second;
    emit status.audioSystemChanged();
    // The row count falls from 1 to 0: the first device has lost its conflict, and the second
    // one's is not shown in its place.
    EXPECT_EQ(model.rowCount(), 0);
    model.setDevice(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DeviceModelsTest, FiltersetSelectorListsSetsWithIdsAndNamesTheNamelessOnes)
{
    Qel::SpeakerSystemDescription description = library->systemForId(Qel::SpeakerLibrary::SystemId(BeamArray));
    // Taken before the unknown id is added below, so this is the list the model is expected to
    // show.
    const QVector<Qel::FiltersetDescription> sets = description.filtersets();
    ASSERT_FALSE(sets.isEmpty());
    // An id the library does not know reads as a filterset without id: it is left out.
    description.filtersetIds.prepend(Qel::SpeakerSystemDescription::FiltersetId(QStringLiteral("nobody.knows")));

    FiltersetSelectorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSpeakerSystem(description);
    // The description now holds one id more than `sets`. It stands at the front, so a row kept for
    // it would shift the others and break the comparison by index below.
    ASSERT_EQ(model.rowCount(), sets.size());
    for (int i = 0; i < sets.size(); ++i) {
        const QModelIndex row = model.index(i);
        EXPECT_EQ(model.data(row, Qt::UserRole).toString(), sets.at(i).id.toString());
        EXPECT_EQ(model.data(row).toString(), sets.at(i).name.isEmpty() ? QStringLiteral("?") : sets.at(i).name);
        EXPECT_FALSE(model.data(row, Qt::DecorationRole).isValid());
    }
    // An empty description must also remove the rows of the one before.
    model.setSpeakerSystem(Qel::SpeakerSystemDescription());
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
