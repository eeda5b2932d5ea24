#pragma once

#include <QObject>
#include <QVariant>

#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace CusConUI {

// One control of a custom controller as widgets: shows the value the controller holds and reports the
// user's edits in the value form of its type (a gain pair, a 1/192 ms count, a mute value, an EQ value).
// Not a widget itself: its widgets are children of the widget it is made for, which lays them out.
class AbstractControl : public QObject
{
    Q_OBJECT

public:
    // A widget and the number of grid columns it takes in the main tab.
    using WidgetSpan = std::pair<QWidget *, int>;

    explicit AbstractControl(QWidget *parent);

    // Marks the control as one that some device cannot fully carry out.
    virtual void setOverflowState(bool overflow);
    // A value from the controller; shows it without reporting an edit.
    virtual void setValue(const QVariant &value) = 0;
    // In display order.
    virtual std::vector<WidgetSpan> widgets() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Every widget of the control carries its position as the property "ctlPos", so that windows can tell
    // from the focused widget which control the user works on.
    void setCtlPos(int ctlPos);

signals:
    void valueEdited(const QVariant &value);
};

// A control of a type this software does not know: a text in its place, its value ignored.
class CtlPlaceholder : public AbstractControl
{
    Q_OBJECT

public:
    explicit CtlPlaceholder(QWidget *parent);

    void setValue(const QVariant &) override {}
    std::vector<WidgetSpan> widgets() const override;
    void setEnabled(bool) override {}

private:
    QLabel *m_label;
};

} // namespace CusConUI
