// The side view's plane box as the program shows it, at the scale the program computes: its popup draws
// each plane's name whole ('Clone of "My Sub 18"' read 'Clone of ...y Sub 18"' at 96 DPI, with room beside).

#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/window/jovsystemwindow.h"
#include "qel/store/commonfieldkeys.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class PlanePopupProgramTest : public ProgramFixture
{
};

// The width of what a popup row draws over its background (the colour at its right end, which a row's
// padding leaves free); 0: nothing.
int drawnWidthPx(const QImage &image, const QRect &row)
{
    const QColor background = image.pixelColor(row.right(), row.center().y());
    int first = -1, last = -1;
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                          std::abs(c.blue() - background.blue())}) > 48) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// Each row's drawn width in the popup as it shows.
std::vector<int> rowWidthsPx(QAbstractItemView *list, int rows, int column)
{
    const QImage image = list->viewport()->grab().toImage();
    std::vector<int> widths;
    for (int row = 0; row < rows; ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, column)).intersected(image.rect());
        widths.push_back(rect.isEmpty() ? 0 : drawnWidthPx(image, rect));
    }
    return widths;
}

TEST_F(PlanePopupProgramTest, DrawsEachNameWhole)
{
    auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(window);
    ASSERT_TRUE(addRkLine(window));
    Qel::DeviceObject *sub = addBuiltInSystem(window, QStringLiteral("zelvo.general.sub_sys"));
    ASSERT_TRUE(sub);
    // The name a clone of the subwoofer gets.
    const QString name = QStringLiteral("Clone of \"My Sub 18\"");
    sub->set(Qel::CommonField::Name, name);
    SideViewWidget *side = window->sideView();
    reveal(side);
    auto *box = side->plotControl()->findChild<QComboBox *>(QStringLiteral("planeSelector"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitFor([&] { return box->findText(name) >= 0; }));
    box->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(list->isVisible());
    const std::vector<int> shown = rowWidthsPx(list, box->count(), box->modelColumn());
    // The same rows with room: the popup three times as wide.
    QWidget *popup = list->window();
    const QRect opened = popup->geometry();
    popup->resize(3 * opened.width(), opened.height());
    QCoreApplication::processEvents();
    const std::vector<int> roomy = rowWidthsPx(list, box->count(), box->modelColumn());
    popup->setGeometry(opened);
    box->hidePopup();
    ASSERT_EQ(shown.size(), roomy.size());
    for (int row = 0; row < box->count(); ++row) {
        SCOPED_TRACE(box->itemText(row).toStdString());
        EXPECT_GT(roomy[std::size_t(row)], 0) << "no name drawn";
        EXPECT_EQ(shown[std::size_t(row)], roomy[std::size_t(row)]) << "in a popup " << opened.width() << " px wide";
    }
}

} // namespace
