// The designer as the program opens it on a 1920x1200 screen at 96 and 192 DPI: it fits the screen, and at
// its opening size its response plots keep a readable width.

#include "app/common/appstyleconfig.h"
#include "app/common/windowplacement.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/groupdelayplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "support/app/programfixture.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

// The parameter: the screen's resolution in dots per inch.
class DesignerSizesTest : public ProgramFixture, public testing::WithParamInterface<double>
{
};

// The scale the program's start-up computes for a screen of that resolution and the platform's 9 pt font.
double programScaleAt(double dpi)
{
    return dpi / 96.0 * 9.0 / 8.25;
}

// The look the program's start-up makes at that scale (the fixture's screen has a resolution of its own).
void useProgramLookAt(double factor)
{
    ZanGui::Scaler::factor = factor;
    QFont font = QApplication::font();
    font.setPixelSize(ZanGui::Scaler().px(12));
    QApplication::setFont(font);
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
}

const QRect Screen1920x1200(0, 0, 1920, 1200);

TEST_P(DesignerSizesTest, FitsTheScreenAndKeepsItsPlotsReadable)
{
    useProgramLookAt(programScaleAt(GetParam()));
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    const QSize available = window->screen()->availableGeometry().size();
    EXPECT_EQ(window->minimumSize().boundedTo(available), window->minimumSize())
        << "no size rule makes the window larger than its screen";
    EXPECT_EQ(window->minimumSizeHint().boundedTo(Screen1920x1200.size()), window->minimumSizeHint())
        << "what the contents need: " << window->minimumSizeHint().width() << "x"
        << window->minimumSizeHint().height();

    // As the window opens on that screen (the program's own opening size, bounded by the screen).
    const QSize opening = WindowPlacement::fitted(Screen1920x1200, ZanGui::Scaler().size(QSize(1280, 800)),
                                                  window->minimumSizeHint())
                              .size();
    window->resize(opening);
    PlotGroup *plots = window->plotGroup();
    plots->findChild<ZanGui::AccordeonWidget *>()->setWidgetOpen(plots->phasePlot(), true);
    QTest::qWait(100);
    EXPECT_EQ(window->size(), opening);
    for (QWidget *plot : {static_cast<QWidget *>(plots->eqPlot()), static_cast<QWidget *>(plots->phasePlot()),
                          static_cast<QWidget *>(plots->groupDelayPlot())}) {
        SCOPED_TRACE(plot->metaObject()->className());
        EXPECT_TRUE(plot->isVisible());
        EXPECT_GE(plot->width(), 400);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, DesignerSizesTest, testing::Values(96.0, 192.0));

} // namespace
