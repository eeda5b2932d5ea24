// The icons of the system window's scenario lists as the program draws them: at the scale of the names
// beside them, and whole in their cells (run again at scale 2 as app_system_scale2.SystemListIconsTest).

#include "app/system/editors/scenarioeditor.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/mapping/devicestatusmodel.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "zangui/scaling/scaler.h"

#include <QImage>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <vector>

namespace {

// The colour most pixels of the rectangle have: what the cell is drawn on.
QRgb mostCommon(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

bool drawn(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
               + std::abs(qBlue(pixel) - qBlue(background))
           > 60;
}

// The box of what is drawn in the columns from left to right (inclusive) of the rectangle.
QRect drawnBox(const QImage &image, const QRect &rect, int left, int right, QRgb background)
{
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = left; x <= right; ++x)
            if (drawn(image.pixel(x, y), background))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The columns of the first thing drawn from the cell's left (the icon, which the name follows after a gap).
std::pair<int, int> firstDrawnColumns(const QImage &image, const QRect &cell, QRgb background, int gapPx)
{
    int first = -1, last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        bool any = false;
        for (int y = cell.top(); y <= cell.bottom() && !any; ++y)
            any = drawn(image.pixel(x, y), background);
        if (any) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0 && x - last > gapPx) {
            break;
        }
    }
    return {first, last};
}

class SystemListIconsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        ASSERT_TRUE(window);
        editor = window->findChild<ScenarioEditor *>();
        ASSERT_TRUE(editor);
    }

    QTableView *table(const char *name) const { return editor->findChild<QTableView *>(QLatin1String(name)); }

    JovSystemWindow *window = nullptr;
    ScenarioEditor *editor = nullptr;
};

TEST_F(SystemListIconsTest, IconsGrowWithTheirNamesAndLieWholeInTheirCells)
{
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    // More elements than the line's frame carries: the system's status shows a warning.
    line->setNComponents(40);
    window->manager()->part<Qel::ListenerObjectsModel>()->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
    reveal(editor);
    QTest::qWait(50);

    const ZanGui::Scaler scaler;
    for (const char *name : {"devicesTable", "listenerTable"}) {
        SCOPED_TRACE(name);
        QTableView *view = table(name);
        ASSERT_TRUE(view);
        ASSERT_GE(view->model()->rowCount(), 1);
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(view->model()->index(0, 2));
        ASSERT_TRUE(image.rect().contains(cell)) << "cell " << cell.top() << ".." << cell.bottom() << " x "
                                                 << cell.left() << ".." << cell.right() << " in a viewport "
                                                 << image.width() << "x" << image.height();
        const QRgb background = mostCommon(image, cell);
        const auto [left, right] = firstDrawnColumns(image, cell, background, scaler.px(2));
        ASSERT_GE(left, 0) << "nothing drawn";
        const QRect icon = drawnBox(image, cell, left, right, background);
        const int lineHeight = view->fontMetrics().height();
        EXPECT_GE(std::max(icon.width(), icon.height()), 0.75 * lineHeight) << "icon " << icon.width() << "x" << icon.height()
                                                    << " beside text " << lineHeight << " high";
        EXPECT_GT(icon.top(), cell.top()) << "the row cuts the icon";
        EXPECT_LT(icon.bottom(), cell.bottom()) << "the row cuts the icon";
    }

    QTableView *devices = table("devicesTable");
    const QModelIndex status = devices->model()->index(0, Qel::DeviceStatusModel::StatusColumn);
    ASSERT_FALSE(status.data(Qt::DecorationRole).isNull()) << "no warning to show";
    const QImage image = devices->viewport()->grab().toImage();
    const QRect cell = devices->visualRect(status);
    const QRgb background = mostCommon(image, devices->visualRect(devices->model()->index(0, 2)));
    const QRect icon = drawnBox(image, cell, cell.left(), cell.right(), background);
    ASSERT_FALSE(icon.isEmpty()) << "no status icon drawn";
    EXPECT_TRUE(cell.adjusted(1, 1, -1, -1).contains(icon))
        << "icon drawn " << icon.left() << ".." << icon.right() << " x " << icon.top() << ".." << icon.bottom()
        << " in a cell " << cell.left() << ".." << cell.right() << " x " << cell.top() << ".." << cell.bottom();
    EXPECT_GE(icon.width(), 0.8 * icon.height()) << "half an icon";
    EXPECT_GE(icon.height(), 0.6 * devices->fontMetrics().height());
}

// The share of the rectangle's pixels in its three most common colours: an icon drawn at the size it is
// shown in has a background, a fill and an outline and nothing between them; one drawn smaller or larger
// and scaled has its edges smeared into shades of them.
double shareOfThreeColours(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    std::vector<int> sorted;
    for (const auto &count : counts)
        sorted.push_back(count.second);
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.resize(std::min<size_t>(sorted.size(), 3));
    return double(std::accumulate(sorted.begin(), sorted.end(), 0)) / (rect.width() * rect.height());
}

// The audience areas' icons in the scenario list are drawn at the size they are shown in, at either scale:
// drawn at 32 px wide and scaled to the list's 18 design px, they showed soft (blurred) at 192 DPI and smeared at
// 96. The position's pin is drawn smoothed anyway, so only the outlined areas are measured.
TEST_F(SystemListIconsTest, AudienceAreaIconsAreDrawnAtTheSizeTheyAreShownIn)
{
    using Qel::Kep::ListenerObjectType;
    const ListenerObjectType areas[] = {ListenerObjectType::Rectangle, ListenerObjectType::Trapezium,
                                        ListenerObjectType::RightTrapezium, ListenerObjectType::CircularSector,
                                        ListenerObjectType::AnnularSector};
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    for (const ListenerObjectType type : areas)
        listeners->addListenerObject(type);
    reveal(editor);
    QTest::qWait(50);

    QTableView *view = table("listenerTable");
    ASSERT_TRUE(view);
    const ZanGui::Scaler scaler;
    int measured = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 2);
        const auto *object = index.data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>();
        if (!object || std::find(std::begin(areas), std::end(areas), object->type()) == std::end(areas))
            continue;
        SCOPED_TRACE(Qel::Kep::listenerObjectTypeName(int(object->type())).toStdString());
        // The list holds a few rows at scale 2: each in view as the user scrolls to it.
        view->scrollTo(index);
        QCoreApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(index);
        ASSERT_TRUE(image.rect().contains(cell)) << "row " << row << " out of view";
        const QRgb background = mostCommon(image, cell);
        const auto [left, right] = firstDrawnColumns(image, cell, background, scaler.px(2));
        ASSERT_GE(left, 0) << "nothing drawn";
        const QRect icon = drawnBox(image, cell, left, right, background);
        ++measured;
        EXPECT_GE(shareOfThreeColours(image, icon), 0.95) << "icon " << icon.width() << "x" << icon.height();
    }
    EXPECT_EQ(measured, int(std::size(areas)));
}

} // namespace
