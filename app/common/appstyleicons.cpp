// The icons of the style build: mono icons by name, the mute button and the numbered EQ markers and badges.
#include "app/common/appstyleconfig_p.h"
#include "app/logging.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/deferredicon.h"
#include "zangui/style/zanpalette.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPen>

namespace AppStyle {

namespace {

// Fixed drawing colours of the markers; they do not follow the variable file.
const QColor MarkerEdgeHovered(6, 170, 224);
// Edge and fill of the normal marker. Hovering swaps the edge colour and keeps this fill.
const QColor MarkerEdge(2, 137, 183);
const QColor MarkerFill(36, 60, 70);
const QColor DisabledMarkerEdge(68, 68, 68);
const QColor DisabledMarkerFill(51, 51, 51);
// Badges have this edge in both states. Unchecked they borrow the disabled marker's fill, checked
// they take the one below.
const QColor BadgeEdge(151, 149, 255);
const QColor BadgeFillChecked(111, 109, 215);

constexpr int MarkerCount = 99;
// In logical pixels, scaled in marker(). AppStyleConfig::initAndBuildStylesheet sets the palette's
// marker sizes from the same number, so change them together.
constexpr int MarkerSize = 24;
constexpr int MarkerFontPx = 12;

// Draws one marker or badge at the common size, font, offset and pen width.
QPixmap marker(const QColor &edge, const QColor &fill, const QString &text)
{
    // Made at drawing time, which for the deferred EQ markers is when they are first shown.
    const ZanGui::Scaler scaler;
    QFont font;
    font.setPixelSize(scaler.px(MarkerFontPx));
    // The offset of -1 lifts the text by one logical pixel; the circle itself stays where it is.
    return drawNumberedCircle(QPen(edge, scaler.pxF(1)), QBrush(fill), scaler.size(QSize(MarkerSize, MarkerSize)), font,
                              Qt::white, scaler.pxF(-1), text);
}

// Holds no state of its own. The live folder is asked for at each call of icon(), so a changed
// folder affects icons requested afterwards, not those already handed out.
class ApplicationIconProvider : public ZanGui::GlobalStyleParams::IconProvider
{
public:
    // The pattern takes a folder word and an image name: "smile32" in its normal state is
    // "://resources/mono/col-ffffff/smile32.png", or "icons/button/smile32.png" below a live
    // folder for the Button scheme. The built-in set has the same two colours for every scheme, so
    // the scheme matters just for live icons.
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &checkedName) override
    {
        QString pattern = QStringLiteral("://resources/mono/col-%1/%2.png");
        QString normal = QStringLiteral("ffffff");
        QString disabled = QStringLiteral("b3b5b6");
        const QString liveFolder = liveStylingFolder();
        // Once the live folder has icons, all images come from there. There is no way back to the
        // built-in one for a single missing file, unlike in resolveStyleFile; the warning names
        // it.
        if (hasCustomIcons(liveFolder)) {
            pattern = QDir(liveFolder).filePath(QStringLiteral("icons/%1/%2.png"));
            const bool button = scheme == Zan::IconColourScheme::Button;
            normal = button ? QStringLiteral("button") : QStringLiteral("table");
            disabled = button ? QStringLiteral("button-disabled") : QStringLiteral("table-disabled");
        }
        QIcon result;
        // An unreadable image is logged and left out, and the others still go into the icon. The
        // larger drawing is optional, so its existence is tested first and its absence causes no
        // warning.
        const auto add = [&](const QString &word, const QString &image, QIcon::Mode mode, QIcon::State state) {
            const QPixmap pixmap = loadPixmapOrWarn(pattern.arg(word, image));
            if (!pixmap.isNull())
                result.addPixmap(pixmap, mode, state);
            // The twice as large drawing, where there is one, for icons drawn above the plain size (at a
            // high scale): an icon never draws a pixmap larger than its largest.
            const QString large = pattern.arg(word, image + QStringLiteral("@2x"));
            if (QFile::exists(large))
                result.addPixmap(loadPixmapOrWarn(large), mode, state);
        };
        add(normal, name, QIcon::Normal, QIcon::Off);
        add(disabled, name, QIcon::Disabled, QIcon::Off);
        // Without a checked name no On picture is added, and Qt then falls back to the Off
        // pictures for a checked button.
        if (!checkedName.isEmpty()) {
            add(normal, checkedName, QIcon::Normal, QIcon::On);
            add(disabled, checkedName, QIcon::Disabled, QIcon::On);
        }
        return result;
    }

    // The checked state stands for muted: On picks the speakermute pictures. These come from the
    // resources even when a live folder has icons.
    QIcon muteButtonIcon() override
    {
        QIcon result(QStringLiteral("://speaker"));
        result.addFile(QStringLiteral("://speakermute"), QSize(), QIcon::Normal, QIcon::On);
        result.addFile(QStringLiteral("://speaker-disabled"), QSize(), QIcon::Disabled, QIcon::Off);
        result.addFile(QStringLiteral("://speakermute-disabled"), QSize(), QIcon::Disabled, QIcon::On);
        return result;
    }

    // With the flag the index is the number drawn; without it, it is a position in the palette's
    // list. So 3 gives a badge showing 3, or the marker showing 4.
    QIcon eqTableIcon(int index, bool flag) override
    {
        QIcon result;
        if (flag) {
            const QString text = QString::number(index);
            result.addPixmap(marker(BadgeEdge, DisabledMarkerFill, text), QIcon::Normal, QIcon::Off);
            result.addPixmap(marker(BadgeEdge, BadgeFillChecked, text), QIcon::Normal, QIcon::On);
            return result;
        }
        const QList<QIcon> &markers = ZanGui::ZanPalette::instance().icons;
        // Callers keep band indices within the markers; any other index has no picture.
        if (index < 0 || index >= markers.size())
            return result;
        const int e = ZanGui::GlobalStyleParams::instance()->eqTableIconSize();
        const QSize size = ZanGui::Scaler().size(QSize(e, e));
        // The marker's disabled picture serves as the unchecked one, so an entry that is off looks
        // grey though the item itself is enabled.
        result.addPixmap(markers.at(index).pixmap(size, QIcon::Disabled), QIcon::Normal, QIcon::Off);
        result.addPixmap(markers.at(index).pixmap(size, QIcon::Normal), QIcon::Normal, QIcon::On);
        return result;
    }
};

} // namespace

// The caller gets the null pixmap after the warning and has to test for it where that matters.
QPixmap loadPixmapOrWarn(const QString &path)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        qCWarning(lcApp) << "Failed to read pixmap from" << path;
    return pixmap;
}

QPixmap drawNumberedCircle(const QPen &pen, const QBrush &brush, const QSize &size, const QFont &font,
                           const QColor &textColour, double textOffset, const QString &text)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, so without this the corners around the circle could
    // show anything.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = pen.widthF();
    // The pen lies half outside the outline, so the box is drawn in by half its width and one more
    // pixel for the smoothed edge. With size 24 and pen width 1 it runs from 1.5 to 22.5, and the
    // ink from 1 to 23.
    const QRectF circle(w / 2 + 1, w / 2 + 1, size.width() - (w + 2), size.height() - (w + 2));
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawEllipse(circle);
    painter.setBrush(Qt::transparent);
    // Text is drawn in the pen's colour, so the pen must change after the ellipse is done.
    painter.setPen(textColour);
    painter.setFont(font);
    painter.drawText(circle.translated(0, textOffset), Qt::AlignCenter, text);
    return pixmap;
}

QList<QIcon> buildEqMarkerIcons()
{
    // Drawn when first shown: start-up drew all 297 pictures, and a run shows a few.
    QList<QIcon> icons;
    for (int k = 1; k <= MarkerCount; ++k) {
        // k is captured by value because the function runs long after the loop has ended.
        icons.append(ZanGui::deferredIcon([k] {
            const QString text = QString::number(k);
            QIcon icon;
            icon.addPixmap(marker(MarkerEdge, MarkerFill, text), QIcon::Normal, QIcon::Off);
            icon.addPixmap(marker(MarkerEdgeHovered, MarkerFill, text), QIcon::Active, QIcon::Off);
            // Also the picture that eqTableIcon shows for an unchecked entry.
            icon.addPixmap(marker(DisabledMarkerEdge, DisabledMarkerFill, text), QIcon::Disabled, QIcon::Off);
            return icon;
        }));
    }
    return icons;
}

// The caller owns the provider; both set-up functions of AppStyleConfig pass a new one to the
// style object.
std::unique_ptr<ZanGui::GlobalStyleParams::IconProvider> makeIconProvider()
{
    return std::make_unique<ApplicationIconProvider>();
}

} // namespace AppStyle
