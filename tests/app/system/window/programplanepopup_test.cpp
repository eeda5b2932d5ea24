// The side view's plane box as the program shows it, at the scale the program computes: its popup lists
// each plane's name whole (it took the box's width and cut a long name in its middle, 'Clone of ...y Sub
// 18"', with room beside).

#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>

namespace {

class PlanePopupProgramTest : public ProgramFixture
{
};

TEST_F(PlanePopupProgramTest, ListsEachNameWhole)
{
    auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    Qel::DeviceObject *sub = addBuiltInSystem(window, QStringLiteral("zelvo.general.sub_sys"));
    ASSERT_TRUE(sub);
    sub->set(QStringLiteral("name"), QStringLiteral("Clone of My Sub 18\""));
    SideViewWidget *side = window->sideView();
    reveal(side);
    auto *box = side->plotControl()->findChild<QComboBox *>(QStringLiteral("planeSelector"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitFor([&] { return box->findText(QStringLiteral("Clone of My Sub 18\"")) >= 0; }));
    box->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(list->isVisible());
    for (int row = 0; row < box->count(); ++row) {
        const QModelIndex item = list->model()->index(row, box->modelColumn());
        SCOPED_TRACE(item.data().toString().toStdString());
        EXPECT_GE(list->visualRect(item).width(), list->sizeHintForIndex(item).width());
    }
    box->hidePopup();
}

} // namespace
