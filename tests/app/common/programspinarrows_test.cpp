// A spin box in the program's look, at the scale the program computes: its up and down buttons draw their
// arrows (under the style sheet they drew none), each a light shape wider at its base than at its tip.

#include "app/start/jovmanagerwindow.h"
#include "support/app/litpixels.h"
#include "support/app/programfixture.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

namespace {

class SpinArrowsProgramTest : public ProgramFixture
{
};

// The width of the light pixels in a row of the rectangle.
int litWidth(const QImage &image, const QRect &rect, int y)
{
    int left = -1, right = -1;
    for (int x = rect.left(); x <= rect.right(); ++x)
        if (LitPixels::isLit(image, x, y)) {
            left = left < 0 ? x : left;
            right = x;
        }
    return left < 0 ? 0 : right - left + 1;
}

TEST_F(SpinArrowsProgramTest, BothButtonsDrawTheirArrows)
{
    QWidget holder(&startWindow(), Qt::Window);
    auto *box = new QDoubleSpinBox(&holder);
    box->setRange(-10, 10);
    box->setValue(0); // neither end: both arrows enabled
    auto *layout = new QVBoxLayout(&holder);
    layout->addWidget(box);
    holder.show();
    QCoreApplication::processEvents();
    const QImage drawn = box->grab().toImage();
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const struct
    {
        QStyle::SubControl button;
        const char *name;
        bool pointsUp;
    } buttons[] = {{QStyle::SC_SpinBoxUp, "up", true}, {QStyle::SC_SpinBoxDown, "down", false}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        const QRect rect = box->style()->subControlRect(QStyle::CC_SpinBox, &option, b.button, box) & drawn.rect();
        ASSERT_FALSE(rect.isEmpty());
        int top = -1, bottom = -1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (litWidth(drawn, rect, y) > 0) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        ASSERT_GE(top, 0) << "no arrow drawn in the " << rect.width() << "x" << rect.height() << " button";
        ASSERT_GT(bottom, top) << "a line, not an arrow";
        const int tipRow = b.pointsUp ? top : bottom, baseRow = b.pointsUp ? bottom : top;
        EXPECT_LT(litWidth(drawn, rect, tipRow), litWidth(drawn, rect, baseRow));
        EXPECT_GE(litWidth(drawn, rect, baseRow), 3);
    }
}

} // namespace
