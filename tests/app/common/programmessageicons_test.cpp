// A plain message box in the program's look (a library's box, such as a failed request's error, which does
// not go through the prompter), at the scale the program computes: its icon is drawn at its design size at
// that scale, as the prompter's boxes draw theirs, not at the style's 32 px.

#include "app/start/jovmanagerwindow.h"
#include "zangui/scaling/scaler.h"
#include "support/app/programfixture.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace {

class MessageIconsProgramTest : public ProgramFixture
{
protected:
    // The width of the icon's opaque drawing, as its label shows it.
    static int drawnWidth(const QMessageBox &box)
    {
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        if (!label)
            return -1;
        const QImage image = label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    }
};

TEST_F(MessageIconsProgramTest, APlainBoxsIconHasItsDesignSize)
{
    const int side = ZanGui::Scaler().px(32);
    const struct
    {
        QMessageBox::Icon icon;
        const char *name;
    } icons[] = {{QMessageBox::Question, "question"},
                 {QMessageBox::Critical, "critical"},
                 {QMessageBox::Warning, "warning"},
                 {QMessageBox::Information, "information"}};
    for (const auto &icon : icons) {
        SCOPED_TRACE(icon.name);
        const QMessageBox box(icon.icon, QStringLiteral("Title"), QStringLiteral("A request failed."), QMessageBox::Ok,
                              &startWindow());
        const int drawn = drawnWidth(box);
        EXPECT_GE(drawn, side * 3 / 4) << "drawn " << drawn << " px wide, " << side << " px asked";
        EXPECT_LE(drawn, side);
    }
}

} // namespace
