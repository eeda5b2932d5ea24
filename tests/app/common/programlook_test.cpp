// A box the prompter shows without a parent, in the program as main builds it, wears the program's look.

#include "app/common/messageboxprompter.h"
#include "support/app/programfixture.h"

#include <QMessageBox>

namespace {

using CommonProgramTest = ProgramFixture;

TEST_F(CommonProgramTest, ABoxWithoutParentWearsTheProgramsLook)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Warning;
    box.title = QStringLiteral("Title");
    box.text = QStringLiteral("Text");
    const std::unique_ptr<QMessageBox> message = MessageBoxPrompter::createMessageBox(nullptr, box);
    EXPECT_EQ(ownBackground(message.get()).rgb(), WindowBackground);
}

} // namespace
