/*
 * Checks how the speaker library reads measurement data out of definition archives: single spk
 * channels, per-angle measurements and dat entries. A test puts JSON entries and members into an
 * archive through the fixture's read, then asks the library for a channel or a measurement. Bad
 * entries pass the reading of the file and throw at the request, whereas a load that fails later
 * ends its future as cancelled. Results are shared while somebody holds them, so object lifetimes
 * matter in the sharing tests. The loading signals and isLoadingSpeakers are checked along with
 * the futures, which need the event loop to run.
 */
#include "support/dsdtestfile.h"

#include "qel/speakers/speakerlibrary.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/radiatormeasurement.h"
#include "zan/measurement/radiatormeasurement2d.h"
#include "zan/measurement/radiatormeasurementballoon.h"
#include "zan/measurement/radiatormeasurementdat.h"

#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Qel::SpeakerLibrary;
using DsdKey = SpeakerLibrary::DsdKey;
using MeasurementId = SpeakerLibrary::MeasurementId;

namespace {

// The id under which the definitions written by read are found; it has to match the id that
// DsdTest::top() gives when called without arguments.
const DsdKey Acme(QStringLiteral("acme.line"));

// The last number has two meanings. For exactly "axial" it is stored as the fixed vertical angle,
// angle_v_deg; for any other string, the misspelt "Quarter" included, it is stored as the vertical
// step, angle_step_v_deg.
QJsonObject perAngle(const QString &id, const QString &symmetry, int stepH, int vAngleOrStep, const QString &dir = QStringLiteral("m"))
{
    QJsonObject m{{QStringLiteral("measurement_id"), id},
                  {QStringLiteral("symmetry"), symmetry},
                  {QStringLiteral("spk_dir"), dir},
                  {QStringLiteral("measurement_voltage"), 2.83},
                  {QStringLiteral("angle_step_h_deg"), stepH}};
    m.insert(symmetry == QLatin1String("axial") ? QStringLiteral("angle_v_deg") : QStringLiteral("angle_step_v_deg"), vAngleOrStep);
    return m;
}

// The angle counts are passed separately from the steps so that a test can make them disagree.
// With an h step of 10 degrees over 0 to 180 there are 180 / 10 + 1 = 19 angles, so an nH of 18
// makes a faulty entry.
QJsonObject dat(const QString &id, const QString &symmetry, int stepV, int stepH, int nV, int nH)
{
    return QJsonObject{{QStringLiteral("measurement_id"), id},      {QStringLiteral("symmetry"), symmetry},
                       {QStringLiteral("angle_step_v_deg"), stepV}, {QStringLiteral("angle_step_h_deg"), stepH},
                       {QStringLiteral("n_v_angles"), nV},          {QStringLiteral("n_h_angles"), nH},
                       {QStringLiteral("n_freqs"), 3},              {QStringLiteral("freq_index_start"), 20},
                       {QStringLiteral("freqs_per_oct"), 3},        {QStringLiteral("delay_offset"), 0},
                       {QStringLiteral("measurement_voltage"), 1},  {QStringLiteral("dat_file"), QStringLiteral("cube.dat")}};
}

// The members of a 2D measurement at v = 0 with an h step of 45 degrees, in "m".
QVector<Qel::DsdMember> axialMembers(bool complete = true)
{
    // The loop gives h = 0, 45, 90, 135 and 180, padded to three digits, so 45 becomes
    // "m/V000H045.spk". With complete set to false the member for 90 is left out, which makes a
    // load of the 45 degree measurement fail.
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    for (int h = 0; h <= 180; h += 45) {
        if (complete || h != 90)
            members.append({QStringLiteral("m/V000H%1.spk").arg(h, 3, 10, QLatin1Char('0')), DsdTest::spk(1, 9)});
    }
    return members;
}

class MeasurementTest : public ::testing::Test
{
protected:
    // Errors inside a measurement entry do not surface here, since the library reports them when
    // the measurement is requested. The counter gives each call a file name of its own, while the
    // definition id stays the same, so a second call in one test reads the same definition again
    // from another file.
    void read(const QJsonArray &measurements, const QVector<Qel::DsdMember> &members = axialMembers())
    {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("measurements"), measurements);
        library.parseDsdFile(folder.write(QStringLiteral("m%1.cvsd").arg(++counter), top, members));
    }

    // Catches only what measurement throws during the call itself. The returned future is dropped,
    // so an empty string means that the request was accepted, not that a load succeeded.
    QString requestError(const QString &id, bool jsonOnly = false)
    {
        try {
            library.measurement(Acme, MeasurementId(id), jsonOnly);
        } catch (const Zan::ConfigurationError &e) {
            return e.message();
        }
        return QString();
    }

    // Declared before the library and therefore destroyed after it, so the library never outlives
    // the folder its files were written to.
    DsdTest::Folder folder;
    // Built without a repository, which reading spk channels and measurements does not need.
    SpeakerLibrary library{nullptr};
    int counter = 0;
};

} // namespace

TEST_F(MeasurementTest, spkChannelReadsOneChannelAndSharesItWhileAlive)
{
    read(QJsonArray(), DsdTest::baseMembers() + QVector<Qel::DsdMember>{{QStringLiteral("two.spk"), DsdTest::spk(2, 7)}});
    const auto second = library.spkChannel(Acme, QStringLiteral("two.spk"), 1);
    ASSERT_TRUE(second);
    EXPECT_NEAR(std::abs(second->valueAt(0.0)), 2.0 * std::sqrt(2.0), 1e-6);
    // Compares the pointers, not the curves: while second is held, the same member and channel
    // must give the same object. Channel 0 of the same member is an object of its own, so the
    // channel is part of what identifies a shared curve.
    EXPECT_EQ(library.spkChannel(Acme, QStringLiteral("two.spk"), 1), second);
    EXPECT_NE(library.spkChannel(Acme, QStringLiteral("two.spk"), 0), second);
    EXPECT_TRUE(library.spkChannel(Acme, QStringLiteral("flat.spk"), 0));
    // A curve named in JSON by file and channel has to come from the same sharing as a direct
    // request, hence the comparison of pointers below.
    const auto viaCurve = library.parseCurve(
        Zan::JsonObjWithPath(QJsonObject{{QStringLiteral("file"), QStringLiteral("two.spk")}, {QStringLiteral("channel"), 1}},
                             Zan::JsonPath(QStringLiteral("c"))),
        Acme);
    EXPECT_EQ(viaCurve, second);

    struct Case { QString member; int channel; QString error; };
    const QString fnam = library.fnamForDsdId(Acme);
    // Channels count from 0, so in the two-channel member 2 is the first index past the end and -1
    // lies before the start. The message names the archive and the member, joined by "::".
    const Case cases[] = {
        {QStringLiteral("two.spk"), 2, QStringLiteral("\"channel\": Channel 2 not available in spk \"%1::two.spk\"").arg(fnam)},
        {QStringLiteral("two.spk"), -1, QStringLiteral("\"channel\": Channel -1 not available in spk \"%1::two.spk\"").arg(fnam)},
        {QStringLiteral("none.spk"), 0, QStringLiteral("\"none.spk\": cannot be opened")},
    };
    for (const Case &c : cases) {
        try {
            library.spkChannel(Acme, c.member, c.channel);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << c.error.toStdString();
        } catch (const Zan::ConfigurationError &e) {
            EXPECT_TRUE(e.message().endsWith(c.error)) << e.message().toStdString();
        }
    }
    // A member that exists but holds no spk data fails with the reader's own error type, unlike a
    // missing member or channel.
    EXPECT_THROW(library.spkChannel(Acme, QStringLiteral("cabinet.geom"), 0), Zan::SpkReadError);
    // The channel has no default: leaving it out is an error, even though channel 0 exists.
    EXPECT_THROW(library.parseCurve(Zan::JsonObjWithPath(QJsonObject{{QStringLiteral("file"), QStringLiteral("two.spk")}},
                                                         Zan::JsonPath(QStringLiteral("c"))),
                                    Acme),
                 Zan::ConfigurationErrorJP);
}

// A per-angle measurement's members are outside input as every member of a definition file: each was
// read whole whatever its size. One above the library's bound fails the load; one at it is read.
TEST_F(MeasurementTest, perAngleMembersAboveTheBoundFailTheLoad)
{
    // The measurement's members are written with the same arguments as this one, so its size is
    // the exact limit for each of them.
    const qint64 spkBytes = DsdTest::spk(1, 9).size();
    const struct
    {
        const char *name;
        qint64 bound;
        bool refused;
    } cases[] = {
        {"at the bound", spkBytes, false},
        {"one byte below a member", spkBytes - 1, true},
    };
    // Settings outlive the test object, so the key is removed on every way out, a failed assertion
    // included; otherwise later tests would run under this small bound.
    const auto restore = qScopeGuard([] { QSettings().remove(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey)); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bound that the previous round set, so that the definition file itself is read
        // without it.
        QSettings().remove(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey));
        read(QJsonArray{perAngle(QStringLiteral("ax"), QStringLiteral("axial"), 45, 0)});
        // The description is read; the bound holds for the measurement's members.
        QSettings().setValue(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey), c.bound);
        auto future = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
        // Waits for the library's busy state as well as the future, so that no round starts while
        // the load of the previous one still counts as running.
        ASSERT_TRUE(waitFor([&] { return future.isFinished() && !library.isLoadingSpeakers(); }));
        EXPECT_EQ(future.isCanceled(), c.refused);
    }
}

TEST_F(MeasurementTest, entryErrorsAreThrownAtTheRequest)
{
    read(QJsonArray{perAngle(QStringLiteral("ax"), QStringLiteral("axial"), 45, 0, QStringLiteral("m")),
                    [] {
                        // Without spk_dir the expected error is about the symmetry, not about the
                        // absent key.
                        QJsonObject m = perAngle(QStringLiteral("noDir"), QStringLiteral("axial"), 45, 0);
                        m.remove(QStringLiteral("spk_dir"));
                        return m;
                    }(),
                    perAngle(QStringLiteral("capital"), QStringLiteral("Quarter"), 45, 30),
                    perAngle(QStringLiteral("zeroStep"), QStringLiteral("quarter"), 0, 30),
                    perAngle(QStringLiteral("negStep"), QStringLiteral("full"), 45, -10),
                    [] {
                        QJsonObject m = perAngle(QStringLiteral("noVolt"), QStringLiteral("axial"), 45, 0);
                        m.remove(QStringLiteral("measurement_voltage"));
                        return m;
                    }(),
                    dat(QStringLiteral("q30"), QStringLiteral("quarter"), 30, 10, 4, 19),
                    dat(QStringLiteral("q30bad"), QStringLiteral("quarter"), 30, 10, 5, 19),
                    dat(QStringLiteral("rh30bad"), QStringLiteral("right-half"), 30, 10, 6, 19),
                    dat(QStringLiteral("f30bad"), QStringLiteral("full"), 30, 10, 13, 19),
                    dat(QStringLiteral("hbad"), QStringLiteral("full"), 30, 10, 12, 18),
                    dat(QStringLiteral("datZero"), QStringLiteral("full"), 0, 10, 12, 19)});
    struct Case { QString id; QString error; };
    // The refused counts are each one off. At a v step of 30, quarter spans 0 to 90 with 4 planes
    // (5 given), right-half spans -90 to 90 with 7 (6 given), and full has 360 / 30 = 12 (13
    // given). Symmetry names are case-sensitive, hence "Quarter".
    const Case cases[] = {
        {QStringLiteral("unknown"), QStringLiteral("\"measurement::unknown\": Measurement is unknown")},
        {QStringLiteral("noDir"), QStringLiteral("\"symmetry\": axial is not known")},
        {QStringLiteral("capital"), QStringLiteral("\"symmetry\": Quarter is not known")},
        {QStringLiteral("zeroStep"), QStringLiteral("Angle step 0 must be positive")},
        {QStringLiteral("negStep"), QStringLiteral("Angle step -10 must be positive")},
        {QStringLiteral("datZero"), QStringLiteral("Angle step 0 must be positive")},
        {QStringLiteral("noVolt"), QStringLiteral("Expected a number.")},
        {QStringLiteral("q30bad"), QStringLiteral("\"measurements\": n_v_angles unlike expected for symmetry in q30bad")},
        {QStringLiteral("rh30bad"), QStringLiteral("n_v_angles unlike expected for symmetry in rh30bad")},
        {QStringLiteral("f30bad"), QStringLiteral("n_v_angles unlike expected for symmetry in f30bad")},
        {QStringLiteral("hbad"), QStringLiteral("\"measurements\": n_h_angles unlike expected in hbad")},
    };
    // The spies must exist before the first request, as they record only what is emitted after
    // they are made.
    QSignalSpy started(&library, &SpeakerLibrary::startedLoadingSpeakers);
    QSignalSpy finished(&library, &SpeakerLibrary::finishedLoadingSpeakers);
    for (const Case &c : cases) {
        const QString error = requestError(c.id);
        EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
    // Every request that announced a load and then failed also ended the busy state.
    EXPECT_EQ(started.count(), finished.count());
    EXPECT_FALSE(library.isLoadingSpeakers());
    // A correct entry is still served after the failed requests and beside faulty neighbours.
    EXPECT_TRUE(requestError(QStringLiteral("ax"), true).isEmpty());
}

TEST_F(MeasurementTest, jsonOnlyPerAngleFinishesAtOnceWithoutATask)
{
    read(QJsonArray{perAngle(QStringLiteral("ax"), QStringLiteral("axial"), 45, 0)});
    QSignalSpy started(&library, &SpeakerLibrary::startedLoadingSpeakers);
    auto future = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), true);
    EXPECT_FALSE(library.isLoadingSpeakers());
    ASSERT_TRUE(waitFor([&] { return future.isFinished(); }));
    EXPECT_FALSE(future.isCanceled());
    // A JSON-only request succeeds with a null pointer as its result. Callers have to tell this
    // from a failure by isCanceled, not by the pointer.
    EXPECT_FALSE(future.result());
    EXPECT_EQ(started.count(), 0);
}

TEST_F(MeasurementTest, concurrentRequestsShareOneLoad)
{
    read(QJsonArray{perAngle(QStringLiteral("ax"), QStringLiteral("axial"), 45, 0)});
    QSignalSpy started(&library, &SpeakerLibrary::startedLoadingSpeakers);
    QSignalSpy finished(&library, &SpeakerLibrary::finishedLoadingSpeakers);
    // Both requests are made before the event loop runs again, so the second one meets a load that
    // is still under way and must join it instead of starting another.
    auto first = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    auto second = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    EXPECT_TRUE(library.isLoadingSpeakers());
    // The finished signal is waited for separately, since the futures being finished does not by
    // itself mean that the signal has arrived.
    ASSERT_TRUE(waitFor([&] { return first.isFinished() && second.isFinished() && finished.count() > 0; }));
    ASSERT_FALSE(first.isCanceled());
    SpeakerLibrary::MeasurementPtr m = first.result();
    ASSERT_TRUE(m);
    EXPECT_EQ(second.result(), m);
    EXPECT_TRUE(std::dynamic_pointer_cast<const Zan::RadiatorMeasurement2D>(m));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(library.isLoadingSpeakers());

    // Alive: an already finished future with the same object, no signal.
    auto again = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    EXPECT_TRUE(again.isFinished());
    EXPECT_EQ(again.result(), m);
    EXPECT_EQ(started.count(), 1);

    // Released by every holder: loaded anew.
    const Zan::RadiatorMeasurement *old = m.get();
    // Each future keeps its result alive, so m and the three futures all have to let go before the
    // measurement can disappear.
    m.reset();
    first = QFuture<SpeakerLibrary::MeasurementPtr>();
    second = first;
    again = first;
    QTest::qWait(20); // lets the finished load's watcher go
    auto fresh = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    // The second start signal proves the new load. Comparing addresses would not, because the
    // allocator may hand out the old address again.
    EXPECT_EQ(started.count(), 2);
    ASSERT_TRUE(waitFor([&] { return fresh.isFinished() && finished.count() == 2; }));
    ASSERT_TRUE(fresh.result());
    (void)old;
}

TEST_F(MeasurementTest, aFailedLoadEndsCancelledAndLeavesNoLoad)
{
    // Leaves out the member for h = 90, which the entry's step of 45 requires.
    read(QJsonArray{perAngle(QStringLiteral("ax"), QStringLiteral("axial"), 45, 0)}, axialMembers(false));
    QSignalSpy finished(&library, &SpeakerLibrary::finishedLoadingSpeakers);
    LogCapture log;
    auto future = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    ASSERT_TRUE(waitFor([&] { return future.isFinished() && finished.count() == 1; }));
    EXPECT_TRUE(future.isCanceled());
    EXPECT_FALSE(library.isLoadingSpeakers());
    EXPECT_TRUE(log.has(QtDebugMsg, {"spk @ angles", "0", "90", "is missing"})) << log.text().toStdString();
    // Nothing was cached: the next request loads again (and fails again).
    auto next = library.measurement(Acme, MeasurementId(QStringLiteral("ax")), false);
    EXPECT_TRUE(library.isLoadingSpeakers());
    ASSERT_TRUE(waitFor([&] { return next.isFinished() && finished.count() == 2; }));
}

TEST_F(MeasurementTest, rawBalloonsReadTheirPlanesNormalised)
{
    // A right-half balloon with v step 90 and h step 90: planes 270, 0, 90.
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    // Three planes with three angles each make nine members, from b/V270H000.spk to
    // b/V090H180.spk.
    for (int v : {270, 0, 90})
        for (int h : {0, 90, 180})
            members.append({QStringLiteral("b/V%1H%2.spk").arg(v, 3, 10, QLatin1Char('0')).arg(h, 3, 10, QLatin1Char('0')), DsdTest::spk(1, 9)});
    read(QJsonArray{perAngle(QStringLiteral("rh"), QStringLiteral("right-half"), 90, 90, QStringLiteral("b"))}, members);
    auto future = library.measurement(Acme, MeasurementId(QStringLiteral("rh")), false);
    ASSERT_TRUE(waitFor([&] { return future.isFinished(); }));
    ASSERT_FALSE(future.isCanceled());
    // Names count planes from 0 upwards, while the type spans -90 to 90: plane 270 stands for 270
    // - 360 = -90. The inner parentheses keep the comma of the template arguments from splitting
    // the macro's argument.
    EXPECT_TRUE((std::dynamic_pointer_cast<const Zan::RadiatorMeasurementBalloon<-90, 90>>(future.result())));
}
