// The designer's curve list as the program opens it: each curve's legend is drawn at the scale of its name
// (at 192 DPI the 16-pixel legends stood beside text twice as large).

#include "support/app/programfixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMainWindow>

namespace {

using CurveLegendProgramTest = ProgramFixture;

TEST_F(CurveLegendProgramTest, LegendsAreDrawnAtTheScaleOfTheirNames)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    QCoreApplication::processEvents();
    int seen = 0;
    for (QCheckBox *box : designer->findChildren<QCheckBox *>()) {
        if (!box->property("curveId").isValid() || !box->isVisibleTo(designer))
            continue;
        ++seen;
        SCOPED_TRACE(box->text().toStdString());
        // What the box paints: its icon at the icon size, never larger than the icon's pixmap.
        const QSize drawn = box->icon().actualSize(box->iconSize());
        const int line = box->fontMetrics().lineSpacing();
        EXPECT_GE(4 * drawn.height(), 3 * line) << "legend " << drawn.width() << "x" << drawn.height() << ", a line " << line;
    }
    EXPECT_GT(seen, 0) << "no curve listed";
}

} // namespace
