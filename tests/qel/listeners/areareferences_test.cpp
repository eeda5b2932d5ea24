// Every kind of area against reference values computed independently from the geometry
// (tests/data/listeners/make_area_references.py): areas flat and raked, sample counts, sample positions
// and heights, samples inside the outline, weights, and group shares (members without samples included).

#include "qel/listeners/weightedsamples.h"

#include "support/areacases.h"
#include "shapetestsupport.h"
#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <cmath>

using namespace Qel;
using namespace AreaCases;

namespace {

double shoelace(const QPolygonF &polygon)
{
    double twice = 0.0;
    for (int i = 0; i + 1 < polygon.size(); ++i)
        twice += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    const QPointF last = polygon.last();
    const QPointF first = polygon.first();
    twice += last.x() * first.y() - first.x() * last.y();
    return std::abs(twice) / 2.0;
}

QJsonObject references()
{
    return QJsonDocument::fromJson(TestData::read("listeners/areas.json")).object();
}

class AreaReferences : public ::testing::TestWithParam<int>
{
};

TEST_P(AreaReferences, MatchesTheIndependentGeometry)
{
    const QJsonObject c = references()["cases"].toArray()[GetParam()].toObject();
    ASSERT_FALSE(c.isEmpty());
    SCOPED_TRACE(c["id"].toString().toStdString());
    const AnyShape shape = shapeOf(c);

    // Flat area of the outline; sectors are drawn with Bezier arcs and flattened, so they agree within
    // that tolerance.
    const double flat = c["flat_area"].toDouble();
    EXPECT_NEAR(shoelace(shape.outline), flat, shape.curved ? 1e-3 * flat : 1e-9 * flat);
    // Area along the slope.
    EXPECT_NEAR(shape.area, c["raked_area"].toDouble(), 1e-7 * flat);

    const QVector<QVector3D> samples = shape.samples(c["resolution"].toDouble());
    const QJsonArray expected = c["samples"].toArray();
    ASSERT_EQ(samples.size(), c["count"].toInt());
    ASSERT_EQ(samples.size(), expected.size());
    // The sectors place their points along Bezier arcs by the curves' parameter, a little off the exact
    // circles and off even spacing; their heights follow them along the slope.
    const double planTolerance = shape.curved ? 1e-2 * shape.sizeM : 1e-5;
    const double heightTolerance = planTolerance * std::abs(c["rise"].toDouble()) / shape.sizeM;
    for (int i = 0; i < samples.size(); ++i) {
        const QJsonArray e = expected[i].toArray();
        const QPointF p = plan(samples[i]);
        ASSERT_TRUE(pointNear(p, QPointF(e[0].toDouble(), e[1].toDouble()), planTolerance)) << "sample " << i;
        EXPECT_NEAR(samples[i].z(), e[2].toDouble(), heightTolerance + 1e-5 * (1.0 + std::abs(e[2].toDouble())))
            << "sample " << i;
        EXPECT_NEAR(samples[i].z(), shape.zAt(p), 1e-5 * (1.0 + std::abs(e[2].toDouble()))) << "sample " << i;
        EXPECT_TRUE(shape.outline.containsPoint(p, Qt::OddEvenFill)) << "sample " << i;
    }

    double total = 0.0;
    for (const auto &sample : equallyWeighted(samples))
        total += sample.second;
    EXPECT_NEAR(total, 1.0, 1e-12);
}

// The cases the generator writes; a changed generator must change this too.
constexpr int ReferenceCases = 11;

INSTANTIATE_TEST_SUITE_P(Cases, AreaReferences, ::testing::Range(0, ReferenceCases));

TEST(AreaReferenceCases, EveryGeneratedCaseIsChecked)
{
    EXPECT_EQ(references()["cases"].toArray().size(), ReferenceCases);
}

TEST(AreaReferenceGroups, MembersCarryTheirShareOfTheGroup)
{
    const QJsonObject refs = references();
    QMap<QString, QJsonObject> byId;
    // Areas that hold no listener (a closed sector) are members too: they count for nothing.
    for (const char *list : {"cases", "empty_cases"})
        for (const QJsonValue &c : refs[QLatin1String(list)].toArray())
            byId.insert(c.toObject()["id"].toString(), c.toObject());
    ASSERT_FALSE(refs["empty_cases"].toArray().isEmpty());
    const QJsonArray groups = refs["groups"].toArray();
    ASSERT_FALSE(groups.isEmpty());
    for (const QJsonValue &g : groups) {
        const QJsonArray members = g.toObject()["members"].toArray();
        QVector<GroupMemberSamples> input;
        for (const QJsonValue &m : members) {
            const QJsonObject c = byId.value(m.toObject()["id"].toString());
            input.append({equallyWeighted(shapeOf(c).samples(c["resolution"].toDouble())),
                          m.toObject()["weight"].toDouble()});
        }
        const WeightedSamples samples = groupSamples(input);
        int start = 0;
        double total = 0.0;
        for (int k = 0; k < members.size(); ++k) {
            const QJsonValue m = members[k];
            const int count = input[k].samples.size();
            EXPECT_EQ(count, m.toObject()["count"].toInt());
            double share = 0.0;
            for (int i = start; i < start + count; ++i)
                share += samples.at(i).second;
            EXPECT_NEAR(share, m.toObject()["share"].toDouble(), 1e-12) << m.toObject()["id"].toString().toStdString();
            total += share;
            start += count;
        }
        EXPECT_EQ(start, samples.size());
        EXPECT_NEAR(total, 1.0, 1e-12);
    }
}

} // namespace
