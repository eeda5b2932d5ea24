// The identifier field that shows its first part in the style's link colour, and the plus/minus pair.

#include "app/designer/widgets/globalideditor.h"
#include "app/designer/widgets/plusminuswidget.h"
#include "zangui/style/globalstyleparams.h"

#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 110 && qGreen(pixel) < 110;
}
bool isText(QRgb pixel)
{
    return qGray(pixel) < 110 && !isBlue(pixel);
}

// The columns of the field's picture that hold blue, and plain text, pixels: first and last column each.
struct Ink
{
    int firstBlue = -1, lastBlue = -1, firstText = -1, lastText = -1;
};
Ink inkOf(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (isBlue(pixel)) {
                ink.firstBlue = ink.firstBlue < 0 ? x : ink.firstBlue;
                ink.lastBlue = x;
            } else if (isText(pixel)) {
                ink.firstText = ink.firstText < 0 ? x : ink.firstText;
                ink.lastText = x;
            }
        }
    }
    return ink;
}

TEST(GlobalIdEditor, ShowsThePartBeforeTheFirstDotInTheLinkColour)
{
    // The part is drawn in the style's link colour, whatever look an earlier test of the process set up:
    // blue here, on a white field, for the pixels to tell apart.
    ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    const QColor linkColour = style->linkFontColor();
    style->setLinkFontColor(Qt::blue);
    const auto putBack = qScopeGuard([&] { style->setLinkFontColor(linkColour); });
    GlobalIdEditor edit;
    edit.setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    edit.setFocusPolicy(Qt::NoFocus); // no cursor in the pictures
    edit.resize(300, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const struct
    {
        const char *text;
        bool blue;
        bool plain;
    } cases[] = {
        {"abc.def.ghi", true, true}, {".abc", false, true}, {"abc", true, false}, {"", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        edit.setText(QString::fromLatin1(c.text));
        edit.setCursorPosition(edit.text().size() / 2);
        const Ink ink = inkOf(&edit);
        EXPECT_EQ(ink.firstBlue >= 0, c.blue);
        EXPECT_EQ(ink.firstText >= 0, c.plain);
        if (c.blue && c.plain) {
            EXPECT_LT(ink.lastBlue, ink.firstText) << "blue only up to the first dot";
        }
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << "the highlight leaves the text alone";
        EXPECT_LE(changed.count(), 1) << "and makes no change of its own";
    }

    // Typing keeps the highlight on the first part.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("zel.line"));
    const Ink typed = inkOf(&edit);
    EXPECT_GE(typed.firstBlue, 0);
    EXPECT_LT(typed.lastBlue, typed.firstText);
    EXPECT_EQ(edit.cursorPosition(), 8);
}

TEST(PlusMinusWidget, ButtonsReportAndAreEnabledApart)
{
    PlusMinusWidget widget;
    widget.show();
    auto *plus = widget.findChild<QPushButton *>(QStringLiteral("plusButton"));
    auto *minus = widget.findChild<QPushButton *>(QStringLiteral("minusButton"));
    ASSERT_TRUE(plus && minus);
    QSignalSpy plusClicks(&widget, &PlusMinusWidget::plusClicked);
    QSignalSpy minusClicks(&widget, &PlusMinusWidget::minusClicked);
    widget.setPlusEnabled(false);
    QTest::mouseClick(plus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(plusClicks.count(), 0);
    EXPECT_EQ(minusClicks.count(), 1) << "minus stays usable";
    widget.setPlusEnabled(true);
    widget.setMinusEnabled(false);
    QTest::mouseClick(plus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(plusClicks.count(), 1);
    EXPECT_EQ(minusClicks.count(), 1);
}

} // namespace
