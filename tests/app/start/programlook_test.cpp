// The program as main builds it: one look, on the application, so that windows without a parent wear
// it as the start window does.

#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QDialog>

namespace {

using StartProgramTest = ProgramFixture;

TEST_F(StartProgramTest, TheLookIsTheApplicationsAndALooseDialogWearsIt)
{
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(startWindow().styleSheet().isEmpty()) << "one sheet, on the application";
    EXPECT_EQ(QApplication::font().pixelSize(), ZanGui::Scaler().px(12));
    EXPECT_EQ(QApplication::palette().color(QPalette::Link),
              ZanGui::GlobalStyleParams::instance()->linkFontColor());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DisableWindowContextHelpButton));

    EXPECT_EQ(ownBackground(&startWindow()).rgb(), WindowBackground);
    QDialog loose; // as the rescue dialog and the boxes shown before the start window
    EXPECT_EQ(ownBackground(&loose).rgb(), WindowBackground);
}

} // namespace
