// A box the prompter shows without a parent, in the program as main builds it, wears the program's look.

#include "app/common/messageboxprompter.h"
#include "support/app/programfixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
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

// The drawn extent of a picture: the rectangle of its pixels that are not transparent.
QRect drawnExtent(const QImage &image)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// A box's icon grows with its text: at 192 DPI the style's 32-pixel icons stood beside text twice as large.
TEST_F(CommonProgramTest, ABoxsIconIsDrawnAtTheScaleOfItsText)
{
    for (Prompter::Icon icon : {Prompter::Icon::Information, Prompter::Icon::Question, Prompter::Icon::Warning,
                                Prompter::Icon::Critical}) {
        SCOPED_TRACE(int(icon));
        Prompter::Box box;
        box.icon = icon;
        box.title = QStringLiteral("Title");
        box.text = QStringLiteral("A line of text");
        const std::unique_ptr<QMessageBox> message = MessageBoxPrompter::createMessageBox(nullptr, box);
        message->show();
        QApplication::processEvents();
        QLabel *picture = nullptr;
        QLabel *text = nullptr;
        for (QLabel *label : message->findChildren<QLabel *>()) {
            if (label->objectName() == QLatin1String("qt_msgboxex_icon_label"))
                picture = label;
            else if (label->objectName() == QLatin1String("qt_msgbox_label"))
                text = label;
        }
        ASSERT_TRUE(picture && text);
        const QRect drawn = drawnExtent(picture->grab().toImage().convertToFormat(QImage::Format_ARGB32));
        const int line = text->fontMetrics().lineSpacing();
        EXPECT_GE(drawn.height(), 3 * line / 2) << "icon " << drawn.width() << "x" << drawn.height() << ", a line "
                                                << line;
    }
}

} // namespace
