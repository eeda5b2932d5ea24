/*
 * Renders a table delegate and a header view into small off-screen images and compares pixels with
 * expected colours, and sends mouse events straight to the delegate. The cell tests share the
 * fixture's one-cell model: setCell fills it first, then paintCell or editorEvent works on that
 * cell. The header tests build their own model and header and call paintSection directly. Colours
 * are compared through near, which allows for small rounding differences.
 */
#include "app/devices/krel/routingtabledelegate.h"
#include "app/devices/krel/routingtableheaderviewinput.h"

#include "support/app/apptest.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

using KrelCon::RoutingTableDelegate;
using KrelCon::RoutingTableHeaderViewInput;

namespace {

class RoutingGridTest : public AppTest
{
protected:
    RoutingGridTest() : model(1, 1) {}

    // Null until setCell has run, since a new model has dimensions but no items.
    QStandardItem *cell() { return model.item(0, 0); }

    // Puts a fresh item in the cell, so no role survives from an earlier call. The model owns the
    // item and deletes the one it replaces, so a pointer from cell() must be fetched again
    // afterwards. Without a display argument the cell has no content to draw.
    void setCell(int state, int hover, bool enabled, const QVariant &display = QVariant())
    {
        auto *item = new QStandardItem;
        item->setData(state, Qt::UserRole);
        item->setData(hover, Qt::UserRole + 1);
        item->setData(display, Qt::DisplayRole);
        item->setEnabled(enabled);
        model.setItem(0, 0, item);
    }

    // The cell painted at 40 x 40 over opaque black.
    QImage paintCell()
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // Only the rectangle is set, and the option is the same for enabled and disabled cells, so
        // any difference in the painting has to come from the model's data and flags.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 40);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    }

    QStandardItemModel model;
    RoutingTableDelegate delegate;
};

// A colour of alpha a drawn over black.
QColor overBlack(const QColor &colour)
{
    // Over black only the colour's own share remains. Integer division rounds down: (2, 137, 183)
    // at alpha 60 gives (0, 32, 43), while alpha 255 leaves a colour unchanged.
    const auto scale = [&](int v) { return v * colour.alpha() / 255; };
    return QColor(scale(colour.red()), scale(colour.green()), scale(colour.blue()));
}

// Allows a difference of 2 per channel for blending and rounding; alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

std::string show(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

} // namespace

TEST_F(RoutingGridTest, TileColoursFollowStateEnabledAndHover)
{
    const QColor none(0, 0, 0, 0);
    // Hover 2 raises the fill alpha from 100 to 140 for an enabled state 1, while hover 1 looks
    // like no hover. A disabled cell turns grey in states 0 and 1, but state 2 keeps its orange.
    const struct
    {
        int state;
        bool enabled;
        int hover;
        QColor fill;
        QColor outline; // none: no pen, the border is the fill
    } cases[] = {
        {0, false, 0, QColor(51, 51, 51), none},
        {0, false, 2, QColor(51, 51, 51), none},
        {0, true, 0, QColor(34, 34, 34), none},
        {0, true, 2, QColor(2, 137, 183, 60), QColor(6, 170, 224)},
        {1, true, 2, QColor(2, 137, 183, 140), QColor(6, 170, 224)},
        {1, true, 0, QColor(2, 137, 183, 100), QColor(6, 170, 224)},
        {1, true, 1, QColor(2, 137, 183, 100), QColor(6, 170, 224)},
        {1, false, 0, QColor(51, 51, 51), QColor(68, 68, 68)},
        {2, true, 2, QColor(251, 179, 108, 140), QColor(251, 179, 108)},
        {2, false, 1, QColor(251, 179, 108, 100), QColor(251, 179, 108)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("state %1, enabled %2, hover %3").arg(c.state).arg(c.enabled).arg(c.hover).toStdString());
        setCell(c.state, c.hover, c.enabled);
        const QImage image = paintCell();
        // Sampled well inside the tile, away from the outline.
        const QColor fill = image.pixelColor(20, 10);
        EXPECT_TRUE(near(fill, overBlack(c.fill))) << show(fill) << " for " << show(overBlack(c.fill));
        // The tile spans 1 .. 37: its left edge at the middle height.
        const QColor edge = image.pixelColor(1, 20);
        // Outlines are opaque, so they are expected as they stand. With alpha 0 there is no
        // outline, and the edge must show the blended fill instead.
        const QColor expectedEdge = c.outline.alpha() ? c.outline : overBlack(c.fill);
        EXPECT_TRUE(near(edge, expectedEdge)) << show(edge) << " for " << show(expectedEdge);
        EXPECT_EQ(image.pixelColor(39, 20), QColor(Qt::black)); // right of the tile: untouched
    }
}

TEST_F(RoutingGridTest, RelatedCellHasADottedOutline)
{
    setCell(0, 1, true);
    const QImage image = paintCell();
    int blue = 0;
    int background = 0;
    // Walks 30 pixels down the tile's left edge, clear of its top and bottom. A dotted line shows
    // both the blue and the tile's grey; a solid line would fail the second count and a missing
    // one the first.
    for (int y = 4; y < 34; ++y) {
        const QColor c = image.pixelColor(1, y);
        blue += near(c, QColor(2, 137, 183));
        background += near(c, QColor(34, 34, 34));
    }
    EXPECT_GT(blue, 5);
    EXPECT_GT(background, 5);
}

TEST_F(RoutingGridTest, ContentIsACheckMarkOrAText)
{
    // Counts matches in the inner 33 x 33 pixels, leaving the tile's border out so that an outline
    // can't pass for content.
    const auto countNear = [](const QImage &image, const QColor &colour) {
        int n = 0;
        for (int y = 3; y < 36; ++y)
            for (int x = 3; x < 36; ++x)
                n += near(image.pixelColor(x, y), colour);
        return n;
    };
    setCell(0, 0, true, true);
    EXPECT_GT(countNear(paintCell(), QColor(6, 170, 224)), 10); // enabled: bright blue
    setCell(0, 0, false, true);
    EXPECT_GT(countNear(paintCell(), QColor(68, 68, 68)), 10); // disabled: grey
    // A false value draws no check mark, so not one bright blue pixel may appear.
    setCell(0, 0, true, false);
    EXPECT_EQ(countNear(paintCell(), QColor(6, 170, 224)), 0);
    setCell(1, 0, true, QStringLiteral("HF"));
    EXPECT_GT(countNear(paintCell(), QColor(Qt::white)), 3);
}

TEST_F(RoutingGridTest, PressTogglesOnlyEnabledCellsAndIsAlwaysTaken)
{
    QStyleOptionViewItem option;
    QAbstractItemDelegate &delegate = this->delegate; // editorEvent is public there
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // No button is held any more once the release arrives, hence NoButton for the buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    setCell(0, 0, true);
    cell()->setData(false, Qt::EditRole);
    EXPECT_TRUE(delegate.editorEvent(&press, &model, option, model.index(0, 0)));
    EXPECT_TRUE(model.index(0, 0).data(Qt::EditRole).toBool());
    // The release must not toggle. The value goes false, true on the first press, stays true here,
    // and returns to false on the second press; a toggle on release would make that last check
    // fail.
    EXPECT_FALSE(delegate.editorEvent(&release, &model, option, model.index(0, 0)));
    EXPECT_TRUE(delegate.editorEvent(&press, &model, option, model.index(0, 0)));
    EXPECT_FALSE(model.index(0, 0).data(Qt::EditRole).toBool());

    setCell(0, 0, false);
    cell()->setData(false, Qt::EditRole);
    // A disabled cell still reports the press as handled, but its value stays false.
    EXPECT_TRUE(delegate.editorEvent(&press, &model, option, model.index(0, 0)));
    EXPECT_FALSE(model.index(0, 0).data(Qt::EditRole).toBool());
}

namespace {

class HeaderModel : public QStandardItemModel
{
public:
    QColor colour;
    bool dimmed = false;
    QString formula;

    HeaderModel() : QStandardItemModel(1, 1) {}
    // Gives the same answers for any row section and nothing for columns. The wide letters leave
    // plenty of text pixels to count.
    QVariant headerData(int, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Vertical)
            return QVariant();
        switch (role) {
        case Qt::BackgroundRole: return colour;
        case Qt::DisplayRole: return QStringLiteral("WWWWWWWW");
        case Qt::UserRole + 2: return formula;
        case Qt::UserRole + 3: return dimmed;
        default: return QVariant();
        }
    }
};

// The using declaration makes paintSection callable from the tests, so a section can be painted
// without showing the widget.
class ProbedHeader : public RoutingTableHeaderViewInput
{
public:
    using RoutingTableHeaderViewInput::paintSection;
};

} // namespace

// Black text from a perceptual brightness above 150, else white; dimming pales fill and text.
TEST_F(RoutingGridTest, HeaderTextContrastsWithTheChannelColourAndDimmingPales)
{
    // The two greys lie just either side of the threshold. The third case shows that the text
    // colour is chosen before dimming: grey 149 dims to a lightness of about 100, yet dimmed black
    // is still expected rather than dimmed white.
    const struct
    {
        QColor colour;
        bool dimmed;
        QColor text;
    } cases[] = {
        {QColor(149, 149, 149), false, Qt::black}, // 150.49
        {QColor(148, 148, 148), false, Qt::white}, // 149.48
        {QColor(149, 149, 149), true, RoutingTableHeaderViewInput::dimmed(Qt::black)},
        {QColor(20, 40, 160), true, RoutingTableHeaderViewInput::dimmed(Qt::white)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(show(c.colour) + (c.dimmed ? " dimmed" : ""));
        HeaderModel model;
        model.colour = c.colour;
        model.dimmed = c.dimmed;
        // Declared after the model so that it is destroyed first; the header uses the model
        // without owning it.
        ProbedHeader header;
        header.setModel(&model);
        QImage image(200, 24, QImage::Format_ARGB32);
        // Magenta is none of the expected colours, so pixels the header leaves alone are easy to
        // recognise.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        header.paintSection(&painter, QRect(0, 0, 200, 24), 0);
        painter.end();
        const QColor fill = c.dimmed ? RoutingTableHeaderViewInput::dimmed(c.colour) : c.colour;
        // Column 190 lies to the right of the band searched for text below.
        EXPECT_TRUE(near(image.pixelColor(190, 4), fill)) << show(image.pixelColor(190, 4));
        EXPECT_EQ(image.pixelColor(100, 0), QColor(Qt::magenta)); // the strip leaves two pixels above
        int textPixels = 0;
        for (int x = 24; x < 150; ++x)
            for (int y = 3; y < 21; ++y)
                textPixels += near(image.pixelColor(x, y), c.text);
        EXPECT_GT(textPixels, 10);
    }
    // This red has hue 0, saturation 255 and lightness 100. Dimming keeps the hue, halves the
    // saturation to 127 and averages the lightness with 51: (100 + 51) / 2 = 75.
    EXPECT_EQ(RoutingTableHeaderViewInput::dimmed(QColor(200, 0, 0)),
              QColor::fromHsl(0, 127, (QColor(200, 0, 0).lightness() + 51) / 2));
}

// Even without a formula the name starts 24 pixels right of the section's left edge.
TEST_F(RoutingGridTest, NameStartsAfterTheFormulaSpace)
{
    HeaderModel model;
    // A black channel gets white text, and the image is black too, so the first light pixel
    // belongs to the name.
    model.colour = QColor(0, 0, 0);
    ProbedHeader header;
    header.setModel(&model);
    QImage image(200, 24, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    header.paintSection(&painter, QRect(0, 0, 200, 24), 0);
    painter.end();
    int firstWhite = -1;
    // Scans column by column from the left. The break leaves only the inner loop, so the outer
    // condition ends the search. If nothing light is found, -1 remains and the check fails.
    for (int x = 0; x < 200 && firstWhite < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (image.pixelColor(x, y).lightness() > 128) {
                firstWhite = x;
                break;
            }
    EXPECT_GE(firstWhite, 24);
}
