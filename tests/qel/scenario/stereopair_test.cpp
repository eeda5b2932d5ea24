/*
 * Checks how a stereo pair is read from the positions and aims of two members, and how a new value
 * for one parameter becomes writes to those members. stereoPair() builds the pair,
 * stereoParameter() reads x, y, d, phi or alpha from it by name, and stereoWrites() turns a wanted
 * value into keyed writes, which apply() puts into two Member records. One test compares readings
 * with golden numbers, one compares written members with a table, and one goes from pair to writes
 * to a new pair to see that the other parameters stay put.
 */
#include "qel/scenario/stereopair.h"

#include "rigginggoldens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RiggingGoldens;
using Qel::Kep::StereoPair;

QVector2D vector2D(const QJsonValue &v)
{
    // Positions are narrowed to float here for inputs and for the golden centre alike, so the
    // centre can be compared exactly further down. The aims stay double.
    const Zan::Point p = point(v);
    return QVector2D(float(p.x), float(p.y));
}

StereoPair pairOf(const QJsonObject &c)
{
    return Qel::Kep::stereoPair(vector2D(c[QStringLiteral("posA")]), c[QStringLiteral("aimA")].toDouble(),
                                vector2D(c[QStringLiteral("posB")]), c[QStringLiteral("aimB")].toDouble());
}

// The axis angle comes from a single-precision atan2, whose last bit may differ from numpy's.
constexpr double PhiTol = 1e-5;

TEST(StereoPair, GeometryMatchesNumpy)
{
    for (const QJsonValue &v : all()[QStringLiteral("stereo")].toArray()) {
        const QJsonObject c = v.toObject();
        const std::string what = QJsonDocument(c).toJson(QJsonDocument::Compact).toStdString();
        const StereoPair p = pairOf(c);
        const QVector2D centre = vector2D(c[QStringLiteral("centre")]);
        // The centre must match to the last bit. The distance may differ by the few units in the
        // last place that EXPECT_FLOAT_EQ allows, and the angles by PhiTol.
        EXPECT_EQ(Qel::Kep::stereoParameter(p, QStringLiteral("x")).toFloat(), centre.x()) << what;
        EXPECT_EQ(Qel::Kep::stereoParameter(p, QStringLiteral("y")).toFloat(), centre.y()) << what;
        EXPECT_FLOAT_EQ(Qel::Kep::stereoParameter(p, QStringLiteral("d")).toFloat(),
                        float(c[QStringLiteral("d")].toDouble()))
            << what;
        EXPECT_EQ(p.swapped, c[QStringLiteral("swapped")].toBool()) << what;
        // A plain difference that knows nothing of 360 degrees: the golden angle and the computed
        // one must lie in the same range, as 359.999999 against 0 would fail.
        EXPECT_NEAR(Qel::Kep::stereoParameter(p, QStringLiteral("phi")).toDouble(),
                    c[QStringLiteral("phi")].toDouble(), PhiTol)
            << what;
        const QVariant alpha = Qel::Kep::stereoParameter(p, QStringLiteral("alpha"));
        // JSON null stands for a pair without an alpha, which must read as an invalid QVariant and
        // not as 0. A key left out of the golden file is undefined, not null, and would take the
        // other branch.
        if (c[QStringLiteral("alpha")].isNull()) {
            EXPECT_FALSE(alpha.isValid()) << what;
        } else {
            ASSERT_TRUE(alpha.isValid()) << what;
            EXPECT_NEAR(alpha.toDouble(), c[QStringLiteral("alpha")].toDouble(), PhiTol) << what;
        }
        EXPECT_FALSE(Qel::Kep::stereoParameter(p, QStringLiteral("z")).isValid());
    }
}

struct Member
{
    double x = 0.0;
    double y = 0.0;
    double aim = 0.0;
};

// Applies the writes as a group would, through each member's keys.
void apply(const QVector<Qel::Kep::StereoMemberWrite> &writes, Member members[2])
{
    for (const Qel::Kep::StereoMemberWrite &w : writes) {
        Member &m = members[w.member];
        const QString key = w.key;
        // A key that is neither position falls through to the aim here, but the assertion below
        // returns before anything is assigned. That return leaves apply() only, so the calling
        // test goes on with the remaining writes not applied.
        double &field = key == QLatin1String("ls.pos_x") ? m.x : key == QLatin1String("ls.pos_y") ? m.y : m.aim;
        ASSERT_TRUE(key == QLatin1String("ls.pos_x") || key == QLatin1String("ls.pos_y")
                    || key == QLatin1String("ls.dir_phi"))
            << key.toStdString();
        field = w.value;
    }
}

TEST(StereoPair, WritesMoveOrTurnBothMembers)
{
    struct Case
    {
        const char *what;
        Member a, b;
        const char *name;
        double value;
        Member expectedA, expectedB;
        // The exact number of writes: d sets both coordinates of both members (4), phi sets the
        // aims as well (6), while x, y and alpha set one key per member (2).
        int writes;
    };
    // The first pair has its centre at (1, 0) and phi 90. Distance 4 puts the members at 1 - 2 and
    // 1 + 2; phi 180 turns positions and aims by 90, so 80 becomes 170. alpha is each aim's offset
    // from phi: 30 gives 60 and 120, and a swapped pair exchanges the signs. alpha 350 gives -260
    // and 440, which wrap to 100 and 80. Members on one spot have no axis, so aim 0 parts them
    // along y, to 1 - 1 and 1 + 1.
    const Case cases[] = {
        {"distance", {0, 0, 80}, {2, 0, 100}, "d", 4, {-1, 0, 80}, {3, 0, 100}, 4},
        {"turn about the centre", {0, 0, 80}, {2, 0, 100}, "phi", 180, {1, 1, 170}, {1, -1, 190}, 6},
        {"centre x", {0, 0, 80}, {2, 0, 100}, "x", 5, {4, 0, 80}, {6, 0, 100}, 2},
        {"centre y", {0, 0, 80}, {2, 0, 100}, "y", -1, {0, -1, 80}, {2, -1, 100}, 2},
        {"splay", {0, 0, 80}, {2, 0, 100}, "alpha", 30, {0, 0, 60}, {2, 0, 120}, 2},
        {"splay of a swapped pair", {2, 0, 80}, {0, 0, 100}, "alpha", -30, {2, 0, 60}, {0, 0, 120}, 2},
        {"splay wraps", {0, 0, 80}, {2, 0, 100}, "alpha", 350, {0, 0, 100}, {2, 0, 80}, 2},
        {"unsymmetric aims turn by the same difference", {0, 0, 80}, {2, 0, 95}, "phi", 180, {1, 1, 170},
         {1, -1, 185}, 6},
        {"members on one spot get the distance across the facing", {1, 1, 0}, {1, 1, 0}, "d", 2, {1, 0, 0},
         {1, 2, 0}, 4},
        {"unknown name", {0, 0, 80}, {2, 0, 100}, "z", 1, {0, 0, 80}, {2, 0, 100}, 0},
    };
    for (const Case &c : cases) {
        const StereoPair pair = Qel::Kep::stereoPair(QVector2D(float(c.a.x), float(c.a.y)), c.a.aim,
                                                     QVector2D(float(c.b.x), float(c.b.y)), c.b.aim);
        const QVector<Qel::Kep::StereoMemberWrite> writes =
            Qel::Kep::stereoWrites(pair, QString::fromLatin1(c.name), c.value);
        EXPECT_EQ(writes.size(), c.writes) << c.what;
        Member members[2] = {c.a, c.b};
        apply(writes, members);
        const Member *expected[2] = {&c.expectedA, &c.expectedB};
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(members[i].x, expected[i]->x, 1e-6) << c.what << " member " << i;
            EXPECT_NEAR(members[i].y, expected[i]->y, 1e-6) << c.what << " member " << i;
            EXPECT_NEAR(members[i].aim, expected[i]->aim, 1e-9) << c.what << " member " << i;
            EXPECT_TRUE(std::isfinite(members[i].x) && std::isfinite(members[i].y)) << c.what;
        }
    }
}

// Writing one parameter keeps the other four.
TEST(StereoPair, AWriteKeepsTheOtherParameters)
{
    const char *names[] = {"x", "y", "d", "phi", "alpha"};
    const double values[] = {-2.5, 3.25, 6.0, 250.0, 15.0};
    // A swapped pair with symmetric aims (alpha 20), and one whose aims are not symmetric.
    const Member starts[][2] = {{{-3, 4, 326.869897645844}, {5, -2, 286.869897645844}}, {{-3, 4, 340}, {5, -2, 10}}};
    for (const auto &start : starts)
    for (int n = 0; n < 5; ++n) {
        const StereoPair before = Qel::Kep::stereoPair(QVector2D(float(start[0].x), float(start[0].y)), start[0].aim,
                                                       QVector2D(float(start[1].x), float(start[1].y)), start[1].aim);
        Member members[2] = {start[0], start[1]};
        apply(Qel::Kep::stereoWrites(before, QString::fromLatin1(names[n]), values[n]), members);
        const StereoPair after = Qel::Kep::stereoPair(QVector2D(float(members[0].x), float(members[0].y)),
                                                      members[0].aim,
                                                      QVector2D(float(members[1].x), float(members[1].y)),
                                                      members[1].aim);
        // Writing alpha (n == 4) gives symmetric aims even to a pair that had none; the other
        // writes neither create nor lose an alpha.
        EXPECT_EQ(after.alphaDeg.has_value(), before.alphaDeg.has_value() || n == 4);
        for (int k = 0; k < 5; ++k) {
            const QString key = QString::fromLatin1(names[k]);
            const double got = Qel::Kep::stereoParameter(after, key).toDouble();
            const double want = k == n ? values[n] : Qel::Kep::stereoParameter(before, key).toDouble();
            EXPECT_NEAR(got, want, 1e-4) << "writing " << names[n] << ", reading " << names[k] << " from aims "
                                         << start[0].aim << ", " << start[1].aim;
        }
    }
}

} // namespace
