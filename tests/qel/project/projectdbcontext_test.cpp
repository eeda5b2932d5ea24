/*
 * Checks how a project's preset context answers for measurement delays and announces changes to
 * them. The tests write rows straight into the measurements table, let a list model on the same
 * connection read them, and then ask the context through delay addresses that end in the
 * measurement id. Tests of the signals connect recordChanges() before they alter the list and
 * compare what it gathered afterwards. Id 0 is the flat measurement: it is known without a row and
 * reads as 0.0.
 */
#include "projectfiletest.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/projectdbcontext.h"
#include "zan/response/samplingmetadata.h"
#include "zan/preset/treetags.h"

#include <QSqlQuery>
#include <QVector>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

Zan::TIAddr delayAddress(int id)
{
    return {Zan::ContextTag, Zan::MeasurementDelayTag, id};
}

class ProjectDbContextTest : public ProjectFileTest
{
protected:
    // Stores a measurement with the given impulse centre behind the list's back; the new id.
    int storeMeasurement(double offsetMs)
    {
        // The insert goes past the model, so a list that was built earlier takes in the row
        // through reload(), as the reload test does.
        QSqlQuery insert(file.db());
        insert.prepare(QStringLiteral("INSERT INTO measurements (name, spk, offset_ms) VALUES ('m', X'', ?)"));
        insert.addBindValue(offsetMs);
        // ASSERT_TRUE returns without a value and does not compile in a function that returns int,
        // so a failed insert is recorded here and the test goes on.
        EXPECT_TRUE(insert.exec());
        return insert.lastInsertId().toInt();
    }

    // Every delay address the context announced, with whether it knew the id at that moment.
    void recordChanges(const Qel::ProjectDbContext &context)
    {
        // Asking the context while the signal is being delivered shows whether it had taken in the
        // change before announcing it. The captured reference stays valid because the connection
        // ends with the context, its sender.
        QObject::connect(&context, &Zan::PresetContext::valueChanged, [this, &context](const Zan::TIAddr &address) {
            changes.append({address, context.hasAddress(address)});
        });
    }

    QVector<std::pair<Zan::TIAddr, bool>> changes;
};

} // namespace

TEST_F(ProjectDbContextTest, AnswersStoredDelaysAndFlat)
{
    const int first = storeMeasurement(1.5);
    const int second = storeMeasurement(12.25);
    Qel::DefaultFlatMeasurementListModel measurements(file.db());
    const Qel::ProjectDbContext context(nullptr, &measurements);

    const struct
    {
        Zan::TIAddr address;
        // An invalid value marks an address that must be unknown. The 0.0 of the flat is a valid
        // value, so it counts as known.
        QVariant value;
    } cases[] = {
        {delayAddress(0), 0.0},
        {delayAddress(first), 1.5},
        {delayAddress(second), 12.25},
        {delayAddress(second + 1), {}},
        {delayAddress(-1), {}},
        {delayAddress(first).child(Zan::GainTag), {}},
        {{Zan::OtherTag, Zan::MeasurementDelayTag, first}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toString().toStdString());
        EXPECT_EQ(context.hasAddress(c.address), c.value.isValid());
        EXPECT_EQ(context.readValue(c.address), c.value);
    }
}

TEST_F(ProjectDbContextTest, FlatIsKnownWithoutMeasurements)
{
    storeMeasurement(1.5);
    auto measurements = std::make_unique<Qel::DefaultFlatMeasurementListModel>(file.db());
    const Qel::ProjectDbContext context(nullptr, measurements.get());
    const Qel::ProjectDbContext alone(nullptr);

    // The context may outlive the list.
    measurements.reset();
    // One context has lost a list that held a row, the other never had a list; both must still
    // answer for the flat and for nothing else.
    for (const Qel::ProjectDbContext *c : {&context, &alone}) {
        EXPECT_TRUE(c->hasAddress(delayAddress(0)));
        EXPECT_EQ(c->readValue(delayAddress(0)).toDouble(), 0.0);
        EXPECT_FALSE(c->hasAddress(delayAddress(1)));
        EXPECT_FALSE(c->readValue(delayAddress(1)).isValid());
    }
}

TEST_F(ProjectDbContextTest, AnnouncesAddedAndRemovedMeasurements)
{
    const int kept = storeMeasurement(1.0);
    const int removed = storeMeasurement(2.0);
    Qel::DefaultFlatMeasurementListModel measurements(file.db());
    const Qel::ProjectDbContext context(nullptr, &measurements);
    recordChanges(context);

    ASSERT_TRUE(measurements.removeMeasurementById(removed));
    EXPECT_TRUE(changes.contains({delayAddress(removed), false}));
    EXPECT_FALSE(context.hasAddress(delayAddress(removed)));
    EXPECT_FALSE(context.readValue(delayAddress(removed)).isValid());

    // Without this, announcements of the removal would stay in the list beside those of the new
    // row.
    changes.clear();
    const int row = measurements.addMeasurement(QStringLiteral("new"), Qel::MeasurementCurve(
        QVector<std::complex<float>>(8193, 1.0f), Zan::StandardGrid));
    ASSERT_GE(row, 0);
    // addMeasurement() gives a row number, while addresses need the id, which column 0 holds.
    const int added = measurements.data(measurements.index(row, 0)).toInt();
    EXPECT_TRUE(changes.contains({delayAddress(added), true}));
    EXPECT_TRUE(context.readValue(delayAddress(added)).isValid());
    EXPECT_TRUE(context.hasAddress(delayAddress(kept)));
}

// A reload of more rows than one fetch brings is announced once it is complete, each id once.
TEST_F(ProjectDbContextTest, AnnouncesAReloadOnceComplete)
{
    Qel::DefaultFlatMeasurementListModel measurements(file.db());
    const Qel::ProjectDbContext context(nullptr, &measurements);
    recordChanges(context);
    // Outside a transaction, each of the 600 inserts would be a commit of its own.
    ASSERT_TRUE(file.db().transaction());
    QVector<int> ids;
    for (int i = 0; i < 600; ++i)
        ids.append(storeMeasurement(i));
    ASSERT_TRUE(file.db().commit());

    measurements.reload();
    for (int id : {0, ids.first(), ids.last()})
        EXPECT_EQ(changes.count({delayAddress(id), true}), 1) << id;
    // 600 stored ids and the flat make 601 announcements, so a repeated or partial one would
    // change the total.
    EXPECT_EQ(changes.size(), ids.size() + 1);
    EXPECT_EQ(context.readValue(delayAddress(ids.last())).toDouble(), 599.0);
}
