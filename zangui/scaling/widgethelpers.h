#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace ZanGui {

// The size of a table cell that holds n average characters of the item views' font.
QSize tableCellSizeForTextOfLength(int n);
// `pixmap` centred on a transparent pixmap of `size`; a larger one is cropped at all sides alike.
QPixmap padPixmapToSize(const QPixmap &pixmap, const QSize &size);

// Re-polishing makes a style sheet re-evaluate selectors on dynamic properties.
void forceStyleUpdate(QWidget *widget);
void forceStyleUpdateRecursively(QWidget *widget);
// Sets the dynamic property and re-polishes, only when the value changes.
void setStyleProperty(QWidget *widget, const char *name, bool value, bool recursive = false);
void setStyleProperty(QWidget *widget, const char *name, const QString &value, bool recursive = false);
// Re-polishes on every keystroke and validator change; the validator must be set before the call.
void registerLineEditForStyleUpdate(QLineEdit *lineEdit);

// The texts are inserted as they are, without escaping.
QString toHtmlUl(const QStringList &texts);
QString toHtmlOl(const QStringList &texts);

void showAndRaise(QWidget *widget);

} // namespace ZanGui
