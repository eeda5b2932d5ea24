// The hardware-version question in the program's look, at the scale the program computes: the dialog is
// as wide as its title needs in the window manager's title bar (at 96 DPI the frame cut "Choose Hardware
// Version..."), and its choices are drawn as circles.

#include "app/designer/widgets/chosehwversiondialog.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/assumedframe.h"
#include "support/app/programfixture.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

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
    // The bar's icon on the left and three buttons on the right, each about as wide as the bar is high, and
    // the title in the window manager's font: the desktop's in bold, wider than the dialog's (at 96 DPI the
    // dialog, as wide as its title in its own font, was cut "Choose H... Version...").
    QFont barFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    barFont.setBold(true);
    for (const QFont &font : {dialog.font(), barFont}) {
        const int title = QFontMetrics(font).horizontalAdvance(dialog.windowTitle());
        EXPECT_GE(dialog.width(), title + 4 * frame.margins.top())
            << "a title of " << title << " px in " << font.family().toStdString() << " in a dialog " << dialog.width()
            << " px wide";
    }
}

// Each choice's indicator is a circle: the corner pixels of its box are the dialog's background. At 1.09
// the style's 15-px box got a radius of 8 px, more than half of it, and Qt drew both choices as squares.
// Registered again at 88, 132 and 192 DPI, where the program computes 1.0, 1.5 and 2.18.
TEST_F(HwVersionDialogProgramTest, ChoicesAreDrawnAsCircles)
{
    ChoseHwVersionDialog dialog(&startWindow());
    dialog.show();
    QCoreApplication::processEvents();
    const QImage drawn = dialog.grab().toImage();
    const QColor background = ownBackground(&dialog);
    for (const char *name : {"v1Button", "v4Button"}) {
        SCOPED_TRACE(name);
        auto *button = dialog.findChild<QRadioButton *>(QLatin1String(name));
        ASSERT_TRUE(button);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect box = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
                              .translated(button->mapTo(&dialog, QPoint()));
        ASSERT_GE(box.width(), 8) << "an indicator of " << box.width() << " px";
        // Its border is drawn: the box holds more than the background.
        EXPECT_NE(drawn.pixelColor(box.left(), box.center().y()), background) << "no indicator at " << box.x();
        for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            EXPECT_EQ(drawn.pixelColor(corner), background)
                << "corner " << corner.x() << "," << corner.y() << " of a " << box.width() << "x" << box.height()
                << " box is " << drawn.pixelColor(corner).name().toStdString();
    }
}

} // namespace
