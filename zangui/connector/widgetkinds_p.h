#pragma once

// What the preset connector does with each kind of editor widget: how it hears an edit, reads the
// widget's value, shows a value and sets a range. Only the connector folder includes this.

#include <QVariant>

#include <functional>

class QComboBox;
class QObject;
class QPlainTextEdit;
class QWidget;

namespace ZanGui {

// How a bound widget reports to the connector.
struct EditHooks {
    QObject *context;
    // The user set a new value.
    std::function<void(const QVariant &)> edited;
    // The user dropped an edit; the widget shows the preset again.
    std::function<void()> cancelled;
    // Whether a text edit's text may be written (it may be repaired in place instead).
    std::function<bool(QPlainTextEdit *, const QString &)> acceptsText;
};

// What the connector does with one kind of widget. A null operation: the kind has none (no value
// of its own to read, no range).
struct WidgetKind {
    bool (*is)(const QObject *widget);
    void (*connect)(QWidget *widget, const EditHooks &hooks);
    QVariant (*read)(const QWidget *widget);
    void (*write)(QObject *widget, const QVariant &value);
    void (*setRange)(QWidget *widget, double min, double max);
};

// The entry of the widget's kind; null for a widget of no known kind.
const WidgetKind *kindOf(const QObject *widget);
// Whether the combo box's value is the current item's data (marked by dataBox).
bool isDataBox(const QComboBox *box);

} // namespace ZanGui
