#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace Qel {
class AbstractPersistentObject;
}

// Binds the widgets of an object editor to keys of one scenario object: an edit is written into the
// object at once (the object may correct it, and the widget then shows what it stored), every change the
// object reports is brought into the widget of that key, and what the connector puts into a widget is
// never written back. Keys carry an optional prefix ("calc.cmpts.2.") on reading and writing. Where the
// object's field table holds the key, a spin box shows the field's unit and range.
//
// Widgets are neither owned nor watched: they live as long as the connector (both are children of the
// same editor). The bound object is guarded: once it is destroyed the connector is unbound.
class WidgetModelConnector : public QObject
{
    Q_OBJECT

public:
    using Setter = std::function<void(QWidget *, const QVariant &)>;
    using Reader = std::function<QVariant(const QWidget *)>;

    explicit WidgetModelConnector(QObject *parent);
    ~WidgetModelConnector() override;

    // Writes on valueChanged, currentIndexChanged (the item data: the box is marked "use_data"), toggled and
    // editingFinished.
    void add(const QString &key, QDoubleSpinBox *box);
    void add(const QString &key, QSpinBox *box);
    void add(const QString &key, QComboBox *box);
    void add(const QString &key, QAbstractButton *button);
    void add(const QString &key, QLineEdit *edit);
    // Only shows the value: the edit becomes read-only and writes nothing.
    void addReadonly(const QString &key, QLineEdit *edit);

    // Binds a widget of any kind: its signal (whose arguments are ignored) writes what reader reads. A
    // later widget under the same key takes the key's place in the table; the earlier one still writes.
    template <class Widget, class Signal>
    void addInternal(const QString &key, Widget *widget, Signal signal, Reader reader)
    {
        enter(key, widget);
        connect(widget, signal, this, [this, key, reader = std::move(reader), widget] { onBoxEdited(key, reader(widget)); });
    }

    // Widgets filled by a setter of their own instead of the standard conversion.
    QHash<QWidget *, Setter> customSetters;

    // The prefix is taken in every case; another object is connected (never filled: call updateUi).
    void setObject(Qel::AbstractPersistentObject *object, const QString &prefix = QString());
    // Null when none is bound or it was destroyed.
    Qel::AbstractPersistentObject *object() const;
    QString prefix() const { return m_prefix; }

    void updateUi();
    void updateUiWidget(QWidget *widget);
    void setDataOnBox(QWidget *widget, const QVariant &value);

    // The object's somethingChanged; key with the prefix.
    void onValueChanged(const QString &key);
    // Behind every change connection; key without the prefix.
    void onBoxEdited(const QString &key, const QVariant &value);

private:
    void enter(const QString &key, QWidget *widget);
    void fill(const QString &key, QWidget *widget);
    // Logs each bound key the object's field table lacks, once per binding; a known one is bound.
    void checkKey(const QString &key);
    // Takes the unit and range of the key's field into its spin box; logs a widget that cannot hold the
    // field's type.
    void bindField(const QString &key);

    QPointer<Qel::AbstractPersistentObject> m_object;
    QHash<QString, QWidget *> m_widgets;
    QString m_prefix;
    bool m_updating = false;
    bool m_writing = false;
    // Keys (with prefix) the bound object does not know: shown as nothing, never written.
    QSet<QString> m_unknownKeys;
};
