/*
 * Small helpers for widgets: sizes and pixmaps for table cells, renewed style sheet evaluation,
 * HTML lists and bringing a window to the front. The style functions all end in
 * forceStyleUpdate(), directly or through repolish().
 */
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QValidator>
#include <QWidget>

#include <cmath>

namespace ZanGui {

namespace {

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2, where std::lround would
// give -3.
int roundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

void repolish(QWidget *widget, bool recursive)
{
    if (recursive)
        forceStyleUpdateRecursively(widget);
    else
        forceStyleUpdate(widget);
}

QString htmlList(const char *tag, const QStringList &texts)
{
    QString html = QStringLiteral("<%1>").arg(QLatin1String(tag));
    for (const QString &text : texts)
        html += QLatin1String("<li>") + text + QLatin1String("</li>");
    return html + QStringLiteral("</%1>").arg(QLatin1String(tag));
}

} // namespace

QSize tableCellSizeForTextOfLength(int n)
{
    const QFontMetricsF metrics(QApplication::font("QAbstractItemView"));
    // With characters averaging 6 px and a font height of 14 px, n = 10 gives 66 x 21.
    return QSize(roundHalfUp(n * metrics.averageCharWidth() * 1.1), roundHalfUp(metrics.height() * 1.5));
}

QPixmap padPixmapToSize(const QPixmap &pixmap, const QSize &size)
{
    QPixmap padded(size);
    // A new pixmap's content is undefined, so the margin must be cleared before drawing.
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    // A 16 px wide pixmap in a width of 24 starts at 4; one of 32 starts at -4 and loses 4 px on
    // either side.
    painter.drawPixmap((size.width() - pixmap.width()) / 2, (size.height() - pixmap.height()) / 2, pixmap);
    return padded;
}

void forceStyleUpdate(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void forceStyleUpdateRecursively(QWidget *widget)
{
    forceStyleUpdate(widget);
    for (QObject *child : widget->children()) {
        // children() also lists layouts and other plain objects, for which the cast would be
        // invalid.
        if (child->isWidgetType())
            forceStyleUpdateRecursively(static_cast<QWidget *>(child));
    }
}

void setStyleProperty(QWidget *widget, const char *name, bool value, bool recursive)
{
    // A property that was never set reads as false, so a first call with false returns here
    // without creating it.
    if (widget->property(name).toBool() == value)
        return;
    widget->setProperty(name, value);
    repolish(widget, recursive);
}

void setStyleProperty(QWidget *widget, const char *name, const QString &value, bool recursive)
{
    if (widget->property(name).toString() == value)
        return;
    widget->setProperty(name, value);
    repolish(widget, recursive);
}

void registerLineEditForStyleUpdate(QLineEdit *lineEdit)
{
    // The line edit is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(lineEdit, &QLineEdit::textChanged, lineEdit, [lineEdit] { forceStyleUpdate(lineEdit); });
    if (const QValidator *validator = lineEdit->validator())
        QObject::connect(validator, &QValidator::changed, lineEdit, [lineEdit] { forceStyleUpdate(lineEdit); });
}

QString toHtmlUl(const QStringList &texts)
{
    return htmlList("ul", texts);
}

QString toHtmlOl(const QStringList &texts)
{
    return htmlList("ol", texts);
}

void showAndRaise(QWidget *widget)
{
    // Shown again, a window keeps being maximised (or comes back so after minimising).
    if (widget->isMinimized())
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    // A visible window skips show() and is only activated and raised.
    if (widget->isHidden() || !widget->isVisible())
        widget->show();
    widget->activateWindow();
    widget->raise();
}

} // namespace ZanGui
