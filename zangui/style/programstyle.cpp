#include "zangui/style/programstyle.h"

#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

namespace ZanGui {

namespace {

// The design size of a button's icon, as Fusion draws it at scale 1, and of a message box's icon.
constexpr int ButtonIconPx = 16;
constexpr int MessageIconPx = 32;

bool dialogButtonIconsAssumed = false;

// Puts the style's placeholder colour back into a field's palette after each change of it (the style
// sheet sets the palette after the style has polished the widget, and again on every repolish).
class PlaceholderColourKeeper : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            auto *widget = static_cast<QWidget *>(watched);
            const QColor colour = GlobalStyleParams::instance()->placeholderFontColor();
            QPalette palette = widget->palette();
            if (colour.isValid() && palette.color(QPalette::Active, QPalette::PlaceholderText) != colour) {
                palette.setColor(QPalette::All, QPalette::PlaceholderText, colour);
                widget->setPalette(palette);
            }
        }
        return false;
    }
};

// The light mono icon that stands for a standard icon Fusion draws dark; null for the others.
const char *lightIconName(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_DialogCloseButton: return "remove";
    default: return nullptr;
    }
}

// The icons drawn beside text of the program's size: the message boxes' and the file dialogs' places.
bool growsWithText(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical:
    case QStyle::SP_MessageBoxQuestion:
    case QStyle::SP_ComputerIcon:
    case QStyle::SP_DriveHDIcon:
    case QStyle::SP_DriveNetIcon:
    case QStyle::SP_DirHomeIcon:
    case QStyle::SP_DirIcon:
    case QStyle::SP_DirOpenIcon:
    case QStyle::SP_DirClosedIcon:
    case QStyle::SP_DirLinkIcon:
    case QStyle::SP_FileIcon:
    case QStyle::SP_FileLinkIcon:
    case QStyle::SP_TrashIcon: return true;
    default: return false;
    }
}

// An icon whose pixmaps grow from its largest drawing when a larger size is asked for: an icon of files
// gives at most the largest of them, which left a message icon 32 px beside text of twice the size, and a
// file dialog's places small beside theirs.
class GrowingIconEngine : public QIconEngine
{
public:
    explicit GrowingIconEngine(const QIcon &icon) : m_icon(icon) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = m_icon.pixmap(size, mode, state);
        if (drawn.isNull() || (drawn.width() >= size.width() && drawn.height() >= size.height()))
            return drawn;
        return drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return m_icon.availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new GrowingIconEngine(m_icon); }

private:
    QIcon m_icon;
};

// A menu entry's check mark across its indicator's box, in the entry's text colour: the common style's
// mark is at most 7 px, a dot beside the text at 192 DPI.
void drawMenuCheckMark(const QStyleOption *option, QPainter *painter)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!(option->state & QStyle::State_On) && !(item && item->checked))
        return;
    const QRectF box = option->rect;
    const double side = qMin(box.width(), box.height()) * 0.7;
    const QRectF mark(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QPointF points[] = {{mark.left(), mark.top() + side * 0.55},
                              {mark.left() + side * 0.38, mark.bottom() - side * 0.1},
                              {mark.right(), mark.top() + side * 0.1}};
    const QPalette::ColorGroup group = option->state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role = option->state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(group, role), qMax(1.5, side / 6), Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(points, 3);
    painter->restore();
}

} // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
{
    // Callers that keep the application's style by name (and make it anew from it) keep Fusion.
    setObjectName(QStringLiteral("fusion"));
}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric == PM_ButtonIconSize && widget && qobject_cast<const QDialogButtonBox *>(widget->parentWidget()))
        return qMax(base, Scaler().px(ButtonIconPx));
    if (metric == PM_MessageBoxIconSize)
        return Scaler().px(MessageIconPx);
    return base;
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons && dialogButtonIconsAssumed)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    if (const char *name = lightIconName(standardIcon); name && GlobalStyleParams::isInitialized) {
        const QIcon light = GlobalStyleParams::instance()->icon(QLatin1String(name), Zan::IconColourScheme::Button);
        if (!light.isNull())
            return light;
    }
    const QIcon icon = QProxyStyle::standardIcon(standardIcon, option, widget);
    if (growsWithText(standardIcon) && !icon.isNull())
        return QIcon(new GrowingIconEngine(icon));
    return icon;
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == PE_IndicatorMenuCheckMark) {
        drawMenuCheckMark(option, painter);
        return;
    }
    if (element != PE_IndicatorSpinUp && element != PE_IndicatorSpinDown) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Sized by the button's height: the sheet's narrow buttons leave the arrow a rectangle of a few pixels'
    // width, in which Fusion's arrow did not show.
    const QRectF rect = option->rect;
    const double half = rect.height() * 0.35;
    const QPointF centre = rect.center();
    const double tip = element == PE_IndicatorSpinUp ? -half / 2 : half / 2;
    QPolygonF arrow;
    arrow << QPointF(centre.x() - half, centre.y() - tip) << QPointF(centre.x() + half, centre.y() - tip)
          << QPointF(centre.x(), centre.y() + tip);
    const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(group, QPalette::Text));
    painter->drawPolygon(arrow);
    painter->restore();
}

void ProgramStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget)) {
        static PlaceholderColourKeeper keeper;
        widget->removeEventFilter(&keeper);
        widget->installEventFilter(&keeper);
    }
}

void ProgramStyle::assumeDialogButtonIcons(bool on)
{
    dialogButtonIconsAssumed = on;
}

} // namespace ZanGui
