// The plot items a synchroniser's map holds, as the views hold theirs, leave the plot without a walk of its
// item list each when the synchroniser and its map go: Qwt finds an item it lets go of by a walk from the
// first item of its height, so items that go in another order than they came cost the square of their
// number (seconds when a scenario of 20,000 positions was closed).

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/synchronizedmap.h"
#include "qel/scenario/synchronizer.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QSqlQuery>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>

#include <gtest/gtest.h>

namespace {

// A marker that, as it goes, adds the steps of Qwt's walk to it to a shared count.
class CountingMarker : public QwtPlotMarker
{
public:
    CountingMarker(QwtPlot *plot, long *steps)
        : m_steps(steps)
    {
        setZ(29.0);
        attach(plot);
    }
    ~CountingMarker() override
    {
        const QwtPlotItemList items = plot()->itemList();
        const int at = items.indexOf(this);
        int first = at;
        while (first > 0 && items.at(first - 1)->z() == z())
            --first;
        *m_steps += at - first;
    }

private:
    long *m_steps;
};

class MarkerMap : public Qel::SynchronizedMap<Qel::ListenerPosition, CountingMarker>
{
public:
    MarkerMap(QwtPlot *plot, long *steps)
        : m_plot(plot)
        , m_steps(steps)
    {
    }
    std::unique_ptr<CountingMarker> createItem(Qel::ListenerPosition *) override
    {
        return std::make_unique<CountingMarker>(m_plot, m_steps);
    }
    void updateItem(Qel::ListenerPosition *, CountingMarker *) override {}
    void replot() override {}

private:
    QwtPlot *m_plot;
    long *m_steps;
};

class SynchronizedPlotItemsTest : public AppTest
{
};

TEST_F(SynchronizedPlotItemsTest, ItemsLeaveThePlotWithoutAWalkEachWhenTheSynchroniserGoes)
{
    constexpr int Positions = 2000;
    ScenarioFixture scenario(ScenarioFixture::Kind::Empty);
    QSqlQuery insert(scenario.manager().database());
    ASSERT_TRUE(insert.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, "
                       "is_computed) SELECT 'Position ' || i, 0, 0.0, 0.5 * i, 0.0, 1.2, '#ff8000', 0 FROM n")
            .arg(Positions)));
    scenario.manager().reloadModels();

    QwtPlot plot;
    plot.setAutoDelete(false);
    long steps = 0;
    auto map = std::make_shared<MarkerMap>(&plot, &steps);
    auto synchronizer = std::make_unique<Qel::Synchronizer>(scenario.manager().part<Qel::ListenerObjectsModel>());
    synchronizer->adoptMap(map);
    ASSERT_EQ(map->items().size(), size_t(Positions));
    ASSERT_EQ(plot.itemList().size(), Positions);

    // As the views go: the synchroniser first, then the map.
    synchronizer.reset();
    map.reset();
    EXPECT_TRUE(plot.itemList().isEmpty());
    EXPECT_LE(steps, Positions) << "steps of the plot's walks for " << Positions << " items";
}

} // namespace
