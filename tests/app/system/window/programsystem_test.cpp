// The system design as the program's start window opens it: a window of its own, in the program's look.

#include "app/common/systemmodule.h"
#include "support/app/programfixture.h"

namespace {

using SystemProgramTest = ProgramFixture;

TEST_F(SystemProgramTest, OpensAsAWindowInTheProgramsLook)
{
    SystemWindow *system = openSystemDesign();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isWindow());
    EXPECT_TRUE(system->isVisible());
    EXPECT_EQ(ownBackground(system).rgb(), WindowBackground);
    EXPECT_EQ(openSystemDesign(), system) << "opened again, the same window comes up";
}

} // namespace
