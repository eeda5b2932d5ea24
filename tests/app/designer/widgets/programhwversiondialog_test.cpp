// The hardware-version question in the program's look, at the scale the program computes: the dialog is
// as wide as its title needs in the window manager's title bar (at 96 DPI the frame cut "Choose Hardware
// Version...").

#include "app/designer/widgets/chosehwversiondialog.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/assumedframe.h"
#include "support/app/programfixture.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace {

class HwVersionDialogProgramTest : public ProgramFixture
{
};

TEST_F(HwVersionDialogProgramTest, IsWideEnoughForItsTitle)
{
    const AssumedFrame frame;
    ChoseHwVersionDialog dialog(&startWindow());
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.windowTitle().toStdString(), "Choose Hardware Version...");
    // The bar's icon on the left and three buttons on the right, each about as wide as the bar is high.
    const int title = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
    EXPECT_GE(dialog.width(), title + 4 * frame.margins.top())
        << "a title of " << title << " px in a dialog " << dialog.width() << " px wide";
}

} // namespace
