/*
 * Exercises single components of a loudspeaker system: how they request and replace their acoustic
 * radiator, and what they report when gain, filter setting, type or mount angle is set. Radiators
 * arrive asynchronously through a QFuture, so the tests turn the event loop before they look at
 * radiatorCache(). ManualBuilds replaces the radiator builder and leaves each build open until the
 * test finishes or cancels it. The builder is installed through a static function and so is shared
 * by the components; the tests set it before adding the system they examine. The later tests leave
 * the builder alone and check returned values, change signals and the stored row.
 */
#include "support/loudspeakerfixture.h"

#include "qel/speakers/framedescription.h"
#include "qel/speakers/riggingcomponent.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/common/exception.h"

#include <QFutureInterface>
#include <QSignalSpy>

using Qel::LoudspeakerComponentObject;

namespace {

// Radiator builds that finish when the test says so.
struct ManualBuilds
{
    // Builds in the order they were requested. Finished ones are not removed, so an index stays
    // valid for the whole test.
    QVector<std::shared_ptr<QFutureInterface<Zan::CompositeRadiator>>> pending;

    // The returned function captures this, so the ManualBuilds object must outlive every call made
    // through the installed builder.
    LoudspeakerComponentObject::RadiatorBuilder builder()
    {
        return [this](const Qel::SpeakerComponentDescription &, int) {
            auto build = std::make_shared<QFutureInterface<Zan::CompositeRadiator>>();
            build->reportStarted();
            pending.append(build);
            return build->future();
        };
    }

    // Build `index` ends with a radiator of nParts empty sub-radiators.
    void finish(int index, int nParts)
    {
        // The sub-radiators are empty; their number serves as a mark that tells which build a
        // component has taken over.
        Zan::CompositeRadiator r;
        for (int i = 0; i < nParts; ++i)
            r.addRadiator(std::make_unique<Zan::CompositeRadiator>());
        // The result has to come before the finish, because Qt ignores a result reported on a
        // finished future.
        pending[index]->reportResult(r);
        pending[index]->reportFinished();
    }
};

} // namespace

TEST_F(LoudspeakerTest, RadiatorOfTheNewestRequestIsKeptWhateverOrderBuildsFinish)
{
    ManualBuilds builds;
    LoudspeakerComponentObject::setRadiatorBuilder(builds.builder());
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    LoudspeakerComponentObject *c = s->component(0);
    c->updateCache();
    // Taken from the end of the list, since adding the system may already have requested builds of
    // its own.
    const int older = builds.pending.size() - 1;
    c->updateCache();
    const int newer = builds.pending.size() - 1;

    // The newest request finishes first, the older one after it: the older must not win.
    builds.finish(newer, 2);
    ASSERT_TRUE(waitFor([&] { return c->radiatorCache()->radiators().size() == 2; }));
    // A single part would now appear if the late build were accepted. There is no condition to
    // wait for when nothing should change, so the event loop is turned twice to let a queued
    // delivery and anything it posts get through.
    builds.finish(older, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(c->radiatorCache()->radiators().size(), 2u);
}

TEST_F(LoudspeakerTest, CancelledOrLateBuildsChangeNothing)
{
    ManualBuilds builds;
    LoudspeakerComponentObject::setRadiatorBuilder(builds.builder());
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    LoudspeakerComponentObject *c = s->component(0);
    c->updateCache();
    const auto cancelled = builds.pending.last();
    cancelled->reportCanceled();
    cancelled->reportFinished();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->radiatorCache()->radiators().empty());

    // A build that outlives its component is dropped with it.
    c->updateCache();
    // Holds the build itself, so it can still be finished after the component that asked for it is
    // gone.
    const auto late = builds.pending.last();
    s->forgetComponents();
    // Destroys the forgotten component before its build ends; otherwise the result would reach a
    // living object and the case would not be tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Zan::CompositeRadiator r;
    r.addRadiator(std::make_unique<Zan::CompositeRadiator>());
    late->reportResult(r);
    late->reportFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->nComponents(), 1); // loaded again, with a radiator request of its own
}

// A radiator that cannot be built for the current type leaves the component silent, never with the
// radiator of the type it had before.
TEST_F(LoudspeakerTest, AFailedBuildOfTheNewestRequestSilencesTheComponent)
{
    const struct
    {
        const char *name;
        bool throws;
    } failures[] = {{"refused at once", true}, {"cancelled", false}};
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        ManualBuilds builds;
        LoudspeakerComponentObject::setRadiatorBuilder(builds.builder());
        Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
        ASSERT_TRUE(s);
        LoudspeakerComponentObject *c = s->component(0);
        c->updateCache();
        // The component first gets a radiator of two parts. Starting from an empty one, the check
        // for silence would pass even if a failed build changed nothing.
        builds.finish(builds.pending.size() - 1, 2);
        ASSERT_TRUE(waitFor([&] { return c->radiatorCache()->radiators().size() == 2; }));

        LogCapture log;
        if (failure.throws) {
            // This failure happens inside the builder call, before any future exists.
            // updateCache() has to catch it, as an exception leaving it would fail the test.
            LoudspeakerComponentObject::setRadiatorBuilder([](const Qel::SpeakerComponentDescription &, int) -> QFuture<Zan::CompositeRadiator> {
                throw Zan::ConfigurationError(QStringLiteral("speaker_component"), QStringLiteral("Test build failed"));
            });
            c->updateCache();
        } else {
            c->updateCache();
            builds.pending.last()->reportCanceled();
            builds.pending.last()->reportFinished();
        }
        EXPECT_TRUE(waitFor([&] { return c->radiatorCache()->radiators().empty(); }));
        EXPECT_TRUE(log.has(QtWarningMsg, {"Radiator of", "not built, the component is silent"})) << log.text().toStdString();
        // The installed builder refers to this round's ManualBuilds, which is destroyed at the end
        // of the loop body, so the default is put back first.
        LoudspeakerComponentObject::resetRadiatorBuilder();
    }
}

TEST_F(LoudspeakerTest, FramesAndUnknownTypesHaveNoRadiatorAndNoFilterSetting)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    LoudspeakerComponentObject *frame = s->component(0);
    Qel::writeText(*frame, QStringLiteral("gain"), 5.0);
    Qel::writeText(*frame, QStringLiteral("filter_setting"), 1);
    // The values written to the frame do not get through: its rigging data has gain 0 instead of 5
    // and filter setting -1 instead of 1.
    const Qel::RiggingComponent r = frame->rigging();
    EXPECT_FALSE(r.isSpeaker());
    EXPECT_DOUBLE_EQ(r.gain, 0.0);
    EXPECT_EQ(r.filterSetting, -1);
    EXPECT_TRUE(frame->radiatorCache()->radiators().empty());
    EXPECT_EQ(frame->filterSettingName(), QString());
    EXPECT_FALSE(frame->isFullrangeSpeaker());
    EXPECT_EQ(Qel::readText(*frame, QStringLiteral("calc.component_type_string")).toString(), QStringLiteral("Frame"));
}

TEST_F(LoudspeakerTest, FilterSettingNamesByIndex)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    LoudspeakerComponentObject *cab = s->component(1);
    // cabA has two settings, 0 and 1. The indices just outside, -1 and 2, give an empty name.
    const struct
    {
        int index;
        const char *name;
    } cases[] = {{-1, ""}, {0, "setting 0"}, {1, "setting 1"}, {2, ""}};
    for (const auto &c : cases) {
        Qel::writeText(*cab, QStringLiteral("filter_setting"), c.index);
        EXPECT_EQ(cab->filterSettingName(), QLatin1String(c.name)) << c.index;
    }
    EXPECT_TRUE(cab->isFullrangeSpeaker());
    EXPECT_EQ(Qel::readText(*cab, QStringLiteral("calc.component_type_string")).toString(), QStringLiteral("Cab ~.cabA"));
}

TEST_F(LoudspeakerTest, SettingTheTypeResetsTheFilterSettingFirstEvenToTheSameType)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    LoudspeakerComponentObject *cab = s->component(3);
    Qel::writeText(*cab, QStringLiteral("filter_setting"), 1);
    // Attached after the filter setting was written, so the first recorded signal belongs to the
    // type change.
    QSignalSpy spy(cab, &Qel::AbstractPersistentObject::somethingChanged);
    // The component is a cabA already, so the reset cannot depend on the type being different. As
    // filter_setting is reported first, a listener reacting to the type finds the setting back at
    // 0.
    Qel::writeText(*cab, QStringLiteral("component_type"), QStringLiteral("acme.rig.cabA"));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("filter_setting"));
    EXPECT_EQ(cab->filterSetting(), 0);
}

TEST_F(LoudspeakerTest, SetMountAngleReportsEvenAnUnchangedAngleAndTellsNoOne)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    // In manual mode an angle set through the property makes the system re-tilt its base. Only
    // then does an unmoved base show that setMountAngle() goes round the system.
    Qel::writeText(*s, QStringLiteral("ls.is_manual_pinpoint"), true);
    LoudspeakerComponentObject *cab = s->component(2);
    const double base = s->component(0)->mountAngle();
    QSignalSpy spy(cab, &Qel::AbstractPersistentObject::somethingChanged);
    // The same angle again still has to give exactly one signal.
    cab->setMountAngle(cab->mountAngle());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("mount_angle"));
    cab->setMountAngle(2.0);
    // Not through set: the system did not re-tilt its base.
    EXPECT_DOUBLE_EQ(s->component(0)->mountAngle(), base);
    // Saved like any change.
    ASSERT_TRUE(waitFor([&] { return !cab->hasPendingChanges(); }));
    EXPECT_EQ(sql(QStringLiteral("SELECT mount_angle FROM line_array_component WHERE id = %1").arg(cab->myId())),
              QStringLiteral("2.0"));
}
