/*
 * Tests the rigging checks in the order their results build on each other: forces on the front and
 * rear pin, the connections whose forces exceed a limit, and the warnings shown for the whole rig.
 * The forces are compared with the reference file, while the other two stages use hand-built
 * inputs and do not call each other. The overloaded connections are therefore written into the
 * warning inputs as plain indices.
 */
#include "qel/scenario/riggingwarnings.h"

#include "qel/logging.h"
#include "rigginggoldens.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RiggingGoldens;
using Qel::Kep::PinLoadCase;
using Qel::Kep::RiggingWarningInputs;
using Qel::Kep::WarningLevel;

// Runs each reference case through pinForces() and then feeds the result to exceedsLoadLimit(), so
// the limit check is tried on real forces too.
TEST(PinForces, MatchNumpyAndNonFiniteForcesExceedAnyLimit)
{
    for (const QJsonValue &v : all()[QStringLiteral("pinForces")].toArray()) {
        const QJsonObject c = v.toObject();
        const std::string what = c[QStringLiteral("what")].toString().toStdString();
        const Qel::Kep::PinForces f =
            Qel::Kep::pinForces(c[QStringLiteral("weight")].toDouble(), vector3D(c[QStringLiteral("gravity")]),
                                vector3D(c[QStringLiteral("front")]), vector3D(c[QStringLiteral("rear")]));
        const QJsonValue expected = c[QStringLiteral("forces")];
        // A null in the reference stands for a case without finite forces. One non-finite value is
        // enough, and it must count as exceeding even a limit of 1e9, so that an unsolvable
        // geometry never passes as light.
        if (expected.isNull()) {
            EXPECT_FALSE(std::isfinite(f.front) && std::isfinite(f.rear)) << what;
            EXPECT_TRUE(Qel::Kep::exceedsLoadLimit(f, 1e9)) << what;
            continue;
        }
        const double front = expected.toArray()[0].toDouble(), rear = expected.toArray()[1].toDouble();
        // The tolerance is relative for large forces and absolute near zero: a force of 99 may be
        // off by 1e-4, a force of 0 by 1e-6.
        EXPECT_NEAR(f.front, front, 1e-6 * (1 + front)) << what;
        EXPECT_NEAR(f.rear, rear, 1e-6 * (1 + rear)) << what;
        // The more heavily loaded pin decides. With 64 and 69 the limit 69.069 still holds and
        // 68.931 is exceeded.
        const double larger = std::max(front, rear);
        EXPECT_FALSE(Qel::Kep::exceedsLoadLimit(f, larger * 1.001)) << what;
        EXPECT_TRUE(Qel::Kep::exceedsLoadLimit(f, larger * 0.999)) << what;
    }
}

// Builds a connection whose transformation has zero angles, a default origin and no mirroring, so
// the anchor and gravity numbers can be compared directly. The default gravity point lies halfway
// between pins at x = 0 and x = 0.6. The limit is optional, and nullopt means that no weight is
// too much.
PinLoadCase connection(std::optional<double> limit, Zan::Point rearAnchor, double weight,
                       QVector3D gravity = {0.3f, 0.0f, -0.6f})
{
    PinLoadCase c{QStringLiteral("Frame"), QStringLiteral("Box"), limit, rearAnchor,
                  Zan::AffineTransformation(0, 0, 0, {}, false), weight, gravity};
    return c;
}

// Below a front pin at the origin and a rear anchor 0.6 m behind, 120 kg give about 64 and 69 kg.
TEST(PinForces, OverloadedConnectionsAreNotedInOrder)
{
    // The two forces agree with splitting the weight along the lines from the pins to the gravity
    // point. The lines are 0.671 and 0.716 long with heights 0.6 and 0.65, so 120 / 1.25 = 96 per
    // unit of length, which gives 64.4 in front and 68.7 at the rear.
    const Zan::Point rear{0.6, 0.0, 0.05};
    struct Case
    {
        const char *what;
        QVector<PinLoadCase> connections;
        // Indices into connections, counted from 0 and in ascending order.
        QVector<int> noted;
        // Number of warnings expected in the scenario log category.
        int logged;
    };
    // An undefined rear anchor is logged and left out of the result, although its limit of 1 would
    // be far exceeded by 120. That anchor has only y set; the collinear one has x = 0 as well, but
    // its z of 0.3 makes it count as defined. There both pins and the gravity point share one
    // vertical line, so no finite split exists and even a limit of 1e6 is exceeded.
    const Case cases[] = {
        {"within the limit", {connection(100.0, rear, 120.0)}, {}, 0},
        {"above the limit", {connection(60.0, rear, 120.0)}, {0}, 0},
        {"no limit, any weight", {connection(std::nullopt, rear, 1e6)}, {}, 0},
        {"rear anchor undefined", {connection(1.0, {0.0, 0.4, 0.0}, 120.0)}, {}, 1},
        {"collinear pins", {connection(1e6, {0.0, 0.0, 0.3}, 10.0, {0.0f, 0.0f, -1.0f})}, {0}, 0},
        {"below components 0 and 2",
         {connection(60.0, rear, 120.0), connection(100.0, rear, 120.0), connection(60.0, rear, 120.0)},
         {0, 2},
         0},
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_EQ(Qel::Kep::overloadedConnections(c.connections), c.noted) << c.what;
        const QStringList warnings = log.messages(Qel::lcScenario(), {QtWarningMsg});
        EXPECT_EQ(warnings.size(), c.logged) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.has(QtWarningMsg, {"WLL calculation fail: rear_anchor undefined (or 0) for", "Frame",
                                               "->", "Box"}))
                << log.text().toStdString();
        }
    }
}

// A rig that raises no warning by itself, so each test sets only the fields its check looks at.
// The component count includes the frame: 5 means the frame and four below it.
RiggingWarningInputs rigged()
{
    RiggingWarningInputs in;
    in.hasRigging = true;
    in.frameName = QStringLiteral("Grid");
    in.nComponents = 5;
    return in;
}

// Splits the warnings into texts, which are returned, and levels, which are appended to the given
// vector without clearing it. Both keep the order of the warnings.
QStringList texts(const QVector<Qel::Kep::Warning> &warnings, QVector<WarningLevel> *levels = nullptr)
{
    QStringList t;
    for (const Qel::Kep::Warning &w : warnings) {
        t.append(w.second);
        if (levels)
            levels->append(w.first);
    }
    return t;
}

const QString Conflict = QStringLiteral(
    "Speaker System gets signal from source<br/>readily associated with another Subsystem.<br/>Simulation will fail.");
const QString OutOfRange =
    QStringLiteral("Gravity centre out of pinpoint range<br/>Additional flying hardware required");

TEST(RiggingWarnings, EachCheckByItself)
{
    struct Case
    {
        const char *what;
        RiggingWarningInputs in;
        QStringList expected;
    };
    QVector<Case> cases;
    {
        // Gives the limit, overload and pinpoint checks something to complain about, so the single
        // expected text shows that hasRigging switches them off and leaves the conflict check
        // running.
        RiggingWarningInputs in = rigged();
        in.hasRigging = false;
        in.subsystemConflict = true;
        in.totalLimit = 0;
        in.overloadedConnections = {0};
        in.frameHasPinpoints = true;
        in.pinpointDistance = 5.0f;
        cases.append({"without rigging only the conflict counts", in, {Conflict}});
    }
    {
        RiggingWarningInputs in = rigged();
        // The frame is not counted against the limit: 6 - 1 = 5 exceeds 4, while 5 - 1 = 4 just
        // fits.
        in.totalLimit = 4;
        in.nComponents = 6;
        cases.append({"five below a total of four",
                      in,
                      {QStringLiteral("Total number of components allowed for <b>Grid</b> exceeded")}});
        in.nComponents = 5;
        cases.append({"four below a total of four", in, {}});
    }
    {
        // Each entry holds a name, a count and an optional limit. B box (3 over 2) and Grid (1
        // over 0) are exceeded, A box (3 of 3) just fits, and C box has no limit. Grid is inserted
        // first but reported last, since the order comes from the ids.
        RiggingWarningInputs in = rigged();
        in.countsByTypeId.insert(QStringLiteral("grid"), {QStringLiteral("Grid"), 1, 0});
        in.countsByTypeId.insert(QStringLiteral("b-box"), {QStringLiteral("B box"), 3, 2});
        in.countsByTypeId.insert(QStringLiteral("a-box"), {QStringLiteral("A box"), 3, 3});
        in.countsByTypeId.insert(QStringLiteral("c-box"), {QStringLiteral("C box"), 9, std::nullopt});
        cases.append({"type limits in id order, the frame's own included",
                      in,
                      {QStringLiteral("Number of <b>B box</b>s allowed for <b>Grid</b> exceeded"),
                       QStringLiteral("Number of <b>Grid</b>s allowed for <b>Grid</b> exceeded")}});
    }
    {
        RiggingWarningInputs in = rigged();
        // Indices 0 and 2 appear as components 1 and 3 in the text, joined into one warning.
        in.overloadedConnections = {0, 2};
        cases.append({"one entry for all overloaded connections",
                      in,
                      {QStringLiteral("Working load per pin exceeded at component 1, 3.<br/>Additional rigging "
                                      "hardware required")}});
    }
    {
        RiggingWarningInputs in = rigged();
        in.frameHasPinpoints = true;
        // The float 0.1f is slightly larger than the double 0.1, so the comparison has to be made
        // against the float value for this case to stay in range. The next case uses the nearest
        // float above it.
        in.pinpointDistance = 0.1f;
        cases.append({"distance of exactly 0.1 is in range", in, {}});
        in.pinpointDistance = std::nextafter(0.1f, 1.0f);
        cases.append({"just above 0.1 is out of range", in, {OutOfRange}});
        in.manualPinpoint = true;
        cases.append({"a manual pinpoint is never out of range", in, {}});
        // The distance stays just above 0.1, so only the missing pinpoints can silence the warning
        // here.
        in.manualPinpoint = false;
        in.frameHasPinpoints = false;
        cases.append({"no pinpoints, no range", in, {}});
    }
    for (const Case &c : cases)
        EXPECT_EQ(texts(Qel::Kep::riggingWarnings(c.in)), c.expected) << c.what;
}

TEST(RiggingWarnings, AllTogetherInTheirOrderAndLevels)
{
    // Trips all five checks at once. Four components below the frame exceed a total of 1, and 4
    // boxes exceed their own limit of 1.
    RiggingWarningInputs in = rigged();
    in.subsystemConflict = true;
    in.totalLimit = 1;
    in.countsByTypeId.insert(QStringLiteral("box"), {QStringLiteral("Box"), 4, 1});
    in.overloadedConnections = {1};
    in.frameHasPinpoints = true;
    in.pinpointDistance = 0.5f;
    QVector<WarningLevel> levels;
    const QStringList t = texts(Qel::Kep::riggingWarnings(in), &levels);
    // Stops the test on a wrong count, because the lines below index up to t[4].
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[0], Conflict);
    EXPECT_TRUE(t[1].startsWith(QLatin1String("Total number")));
    EXPECT_TRUE(t[2].startsWith(QLatin1String("Number of <b>Box</b>s")));
    EXPECT_TRUE(t[3].startsWith(QLatin1String("Working load per pin exceeded at component 2.")));
    EXPECT_EQ(t[4], OutOfRange);
    // The conflict and both count limits are errors; pin load and pinpoint range are only
    // warnings.
    const QVector<WarningLevel> expected = {WarningLevel::Error, WarningLevel::Error, WarningLevel::Error,
                                            WarningLevel::Warning, WarningLevel::Warning};
    EXPECT_EQ(levels, expected);
}

} // namespace
