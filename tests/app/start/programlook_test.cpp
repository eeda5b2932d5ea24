// The program as main builds it: one look, on the application, so that windows without a parent wear
// it as the start window does.

#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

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

// A widget test earlier in the same process builds its widgets outside the program, before any style is
// set up: the icons those widgets ask for (none: there is no provider yet) are kept by name in the
// process-wide style object. The program built afterwards must still show its own icons, as it does in a
// fresh process.
class StartProgramAfterBareWidgetsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ZanGui::GlobalStyleParams::init(QString(), QString(), nullptr);
        ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        for (const char *name : {"box32", "plus32"})
            style->icon(QLatin1String(name), Zan::IconColourScheme::Table);
        style->eqTableIcon(0, false);
        ProgramFixture::SetUp();
    }
};

TEST_F(StartProgramAfterBareWidgetsTest, TheProgramShowsItsOwnIcons)
{
    auto *designer = startWindow().findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    ASSERT_TRUE(designer);
    EXPECT_FALSE(designer->icon().isNull());
    ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    EXPECT_FALSE(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Table).isNull());
    EXPECT_FALSE(style->eqTableIcon(0, false).isNull());
}

} // namespace
