/*
 * Checks the widget helpers: table cell sizes, pixmap padding, style properties with their
 * repolishing, HTML lists and window raising. The style tests put a PolishCounter on each widget,
 * clear its counts just before the call under test and then read how often that call polished each
 * widget. The other tests compare returned values or window states directly. The widgets are real
 * ones, so a running QApplication is needed.
 */
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts the polishes of widgets it styles, to see when a helper re-polishes.
class PolishCounter : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    // Overriding one overload hides the others of that name, so the using declaration above keeps
    // the palette and application versions callable.
    void polish(QWidget *widget) override
    {
        // A widget not seen before starts at 0 here, so its first polish makes 1. The tests read
        // with value(), which gives 0 for an absent widget.
        ++polishes[widget];
        QProxyStyle::polish(widget);
    }
    QHash<QWidget *, int> polishes;
};

} // namespace

TEST(WidgetHelpersTableCell, WidthFollowsTheTextLengthHeightTheFont)
{
    // Item views can have an application font of their own, so the metrics are taken from that one
    // and not from the general font.
    const QFontMetricsF metrics(QApplication::font("QAbstractItemView"));
    // Rounds one and a half line heights to the nearest pixel: a height of 17 gives 25.5 and so
    // 26.
    const int height = static_cast<int>(std::floor(metrics.height() * 1.5 + 0.5));
    EXPECT_EQ(ZanGui::tableCellSizeForTextOfLength(0), QSize(0, height));
    const QSize ten = ZanGui::tableCellSizeForTextOfLength(10);
    EXPECT_EQ(ten.height(), height);
    // The width is a whole number of pixels, so half a pixel of tolerance allows for rounding. An
    // average character of 6 pixels gives 10 x 6 x 1.1 = 66.
    EXPECT_NEAR(ten.width(), 10 * metrics.averageCharWidth() * 1.1, 0.5);
}

TEST(WidgetHelpersPixmap, PadsCentredAndCropsEvenly)
{
    // A source whose left half is red and right half blue, so crops and offsets show.
    const auto source = [](int w, int h) {
        QPixmap pixmap(w, h);
        pixmap.fill(Qt::blue);
        QPainter painter(&pixmap);
        painter.fillRect(0, 0, w / 2, h, Qt::red);
        return pixmap;
    };
    // A 4 pixel source in a 10 pixel target starts at (10 - 4) / 2 = 3, so columns 3 and 4 are
    // red, 5 and 6 blue, and 2 and 7 lie just outside. A 10 pixel source cropped to 4 keeps its
    // columns 3 to 6, so the colour changes between target columns 1 and 2.
    const struct
    {
        QSize sourceSize;
        QSize target;
        QPoint probe;
        QColor expected;
    } cases[] = {
        {{4, 4}, {10, 10}, {2, 5}, Qt::transparent},
        {{4, 4}, {10, 10}, {3, 5}, Qt::red},
        {{4, 4}, {10, 10}, {6, 5}, Qt::blue},
        {{4, 4}, {10, 10}, {7, 5}, Qt::transparent},
        {{4, 4}, {9, 9}, {2, 2}, Qt::red}, // (9 - 4) / 2 = 2 in integer division
        {{4, 4}, {9, 9}, {6, 2}, Qt::transparent},
        {{10, 2}, {4, 2}, {0, 0}, Qt::red}, // cropped 3 columns at each side
        {{10, 2}, {4, 2}, {1, 1}, Qt::red},
        {{10, 2}, {4, 2}, {2, 0}, Qt::blue},
    };
    for (const auto &c : cases) {
        const QPixmap padded = ZanGui::padPixmapToSize(source(c.sourceSize.width(), c.sourceSize.height()), c.target);
        EXPECT_EQ(padded.size(), c.target);
        const QColor seen = padded.toImage().pixelColor(c.probe);
        // Comparing with alpha tells transparent padding from opaque black.
        EXPECT_EQ(seen.rgba(), QColor(c.expected).rgba())
            << c.sourceSize.width() << "->" << c.target.width() << " at " << c.probe.x() << "," << c.probe.y();
    }
}

TEST(WidgetHelpersStyle, SetStylePropertyRepolishesOnlyOnChange)
{
    // Declared before the widgets so that it is destroyed after them: setStyle() does not take
    // ownership.
    PolishCounter style;
    QWidget parent;
    auto *child = new QWidget(&parent);
    parent.setStyle(&style);
    // A style set on a widget does not pass to its children, so the child needs its own call to be
    // counted.
    child->setStyle(&style);

    // The steps build on each other, as each starts from the property value the last one left. The
    // third sets "dirty" to true again and expects no polish even though it is recursive, and the
    // fourth changes it and expects one for parent and child alike.
    const struct
    {
        const char *name;
        QVariant value;
        bool recursive;
        int parentPolishes;
        int childPolishes;
    } steps[] = {
        {"dirty", false, false, 0, 0}, // an unset property reads as false
        {"dirty", true, false, 1, 0},
        {"dirty", true, true, 0, 0},
        {"dirty", false, true, 1, 1},
        {"blockPos", QString(), false, 0, 0},
        {"blockPos", QStringLiteral("left"), true, 1, 1},
        {"blockPos", QStringLiteral("left"), false, 0, 0},
        {"blockPos", QStringLiteral("right"), false, 1, 0},
    };
    int step = 0;
    for (const auto &s : steps) {
        style.polishes.clear();
        // Setting the value an unset property already reads as leaves it unset.
        if (s.value.type() == QVariant::Bool) {
            // The variant is unpacked so that the bool goes to the helper as a bool and the text,
            // below, as a QString.
            ZanGui::setStyleProperty(&parent, s.name, s.value.toBool(), s.recursive);
            EXPECT_EQ(parent.property(s.name).toBool(), s.value.toBool()) << "step " << step;
        } else {
            ZanGui::setStyleProperty(&parent, s.name, s.value.toString(), s.recursive);
            EXPECT_EQ(parent.property(s.name).toString(), s.value.toString()) << "step " << step;
        }
        EXPECT_EQ(style.polishes.value(&parent), s.parentPolishes) << "step " << step;
        EXPECT_EQ(style.polishes.value(child), s.childPolishes) << "step " << step;
        ++step;
    }
}

TEST(WidgetHelpersStyle, RecursiveUpdateReachesGrandchildren)
{
    PolishCounter style;
    QWidget top;
    auto *child = new QWidget(&top);
    auto *grandchild = new QWidget(child);
    for (QWidget *w : {&top, child, grandchild})
        w->setStyle(&style);
    // Drops whatever setting the styles has counted, leaving the recursive update alone to account
    // for the single polish per widget.
    style.polishes.clear();
    ZanGui::forceStyleUpdateRecursively(&top);
    for (QWidget *w : {&top, child, grandchild})
        EXPECT_EQ(style.polishes.value(w), 1);
}

TEST(WidgetHelpersStyle, RegisteredLineEditRepolishesOnTextAndValidatorChanges)
{
    PolishCounter style;
    QLineEdit edit;
    auto *validator = new QIntValidator(0, 10, &edit);
    edit.setValidator(validator);
    edit.setStyle(&style);
    ZanGui::registerLineEditForStyleUpdate(&edit);

    style.polishes.clear();
    QTest::keyClicks(&edit, "12");
    // One polish for each character typed.
    EXPECT_EQ(style.polishes.value(&edit), 2);
    style.polishes.clear();
    // The text stays "12", but the wider range now admits it. The polish therefore has to come
    // from the validator's change and not from an edit.
    validator->setRange(0, 100);
    EXPECT_EQ(style.polishes.value(&edit), 1);
}

TEST(WidgetHelpersHtml, ListsWrapEachTextUnescaped)
{
    EXPECT_EQ(ZanGui::toHtmlUl({}), QStringLiteral("<ul></ul>"));
    EXPECT_EQ(ZanGui::toHtmlOl({}), QStringLiteral("<ol></ol>"));
    // Markup in an item stays markup, so a caller with plain text has to escape it before the
    // call.
    EXPECT_EQ(ZanGui::toHtmlUl({"a", "<b>x</b>"}), QStringLiteral("<ul><li>a</li><li><b>x</b></li></ul>"));
    EXPECT_EQ(ZanGui::toHtmlOl({"1"}), QStringLiteral("<ol><li>1</li></ol>"));
}

TEST(WidgetHelpersWindow, ShowAndRaiseBringsHiddenAndMinimisedWindowsBack)
{
    QWidget hidden;
    ZanGui::showAndRaise(&hidden);
    EXPECT_TRUE(hidden.isVisible());
    EXPECT_FALSE(hidden.isMinimized());

    QWidget minimised;
    minimised.showMinimized();
    ZanGui::showAndRaise(&minimised);
    EXPECT_TRUE(minimised.isVisible());
    // The window state is a set of flags, so the minimised bit is tested by itself.
    EXPECT_FALSE(minimised.windowState() & Qt::WindowMinimized);

    QWidget maximised;
    maximised.showMaximized();
    ZanGui::showAndRaise(&maximised);
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized); // a visible, unminimised window keeps its state

    // A kept placement makes a window maximised before its first show: shown, it stays so.
    QWidget restored;
    restored.setWindowState(Qt::WindowMaximized);
    ZanGui::showAndRaise(&restored);
    EXPECT_TRUE(restored.isVisible());
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
}
