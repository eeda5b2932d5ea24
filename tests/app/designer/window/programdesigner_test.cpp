// The designer as the program's start window opens it: a window of its own, in the program's look.

#include "support/app/programfixture.h"

#include <QMainWindow>

namespace {

using DesignerProgramTest = ProgramFixture;

TEST_F(DesignerProgramTest, OpensAsAWindowInTheProgramsLook)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->isWindow());
    EXPECT_TRUE(designer->isVisible());
    EXPECT_EQ(ownBackground(designer).rgb(), WindowBackground);
    EXPECT_EQ(openDesigner(), designer) << "opened again, the same window comes up";
}

} // namespace
