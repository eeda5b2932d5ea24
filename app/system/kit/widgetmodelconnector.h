#pragma once

#include "qel/store/fieldspec.h"
#include "qel/store/fieldtextpath.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>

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
// never written back. Each field is read and written under its key in the family the object is bound with
// (Qel::componentKeys(2): a speaker group's members' component 2). Where the object's field table holds the
// key, a spin box shows the field's unit and range.
//
// The connector is a binder: it writes an edit through the text path, where the object checks the value
// against the field's row. Keys are typed: a spin box takes a number's key, a button a flag's, and a
// line edit or a combo box (whose items carry the values) a key of any type.
//
// Widgets are neither owned nor watched: they live as long as the connector (both are children of the
// same editor). The bound object is guarded: once it is destroyed the connector is unbound.
class WidgetModelConnector : public QObject, private Qel::FieldTextPath
{
    Q_OBJECT

public:
    using Setter = std::function<void(QWidget *, const QVariant &)>;
    using Reader = std::function<QVariant(const QWidget *)>;

    explicit WidgetModelConnector(QObject *parent);
    ~WidgetModelConnector() override;

    // Writes on valueChanged, currentIndexChanged (the item data: the box is marked "use_data"), toggled and
    // editingFinished.
    // A number in a spin box: whole degrees of a real angle in an integer box too.
    template <class T>
    void add(Qel::FieldKey<T> key, QDoubleSpinBox *box)
    {
        static_assert(isNumber<T>(), "a spin box shows a number");
        bind(key, box);
    }
    template <class T>
    void add(Qel::FieldKey<T> key, QSpinBox *box)
    {
        static_assert(isNumber<T>(), "a spin box shows a number");
        bind(key, box);
    }
    template <class T>
    void add(Qel::FieldKey<T> key, QAbstractButton *button)
    {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, QVariant>, "a button shows a flag");
        bind(key, button);
    }
    void add(Qel::FieldName key, QComboBox *box);
    void add(Qel::FieldName key, QLineEdit *edit);
    // Only shows the value: the edit becomes read-only and writes nothing.
    void addReadonly(Qel::FieldName key, QLineEdit *edit);

    // Binds a widget of any kind: its signal (whose arguments are ignored) writes what reader reads. A
    // later widget under the same key takes the key's place in the table; the earlier one still writes.
    template <class Widget, class Signal>
    void addInternal(Qel::FieldName field, Widget *widget, Signal signal, Reader reader)
    {
        const QString key = field;
        enter(key, widget);
        connect(widget, signal, this, [this, key, reader = std::move(reader), widget] { onBoxEdited(key, reader(widget)); });
    }

    // Widgets filled by a setter of their own instead of the standard conversion.
    QHash<QWidget *, Setter> customSetters;

    // The keys are taken in every case; another object is connected (never filled: call updateUi).
    void setObject(Qel::AbstractPersistentObject *object, const Qel::FieldKeyFamily &keys = {});
    // Null when none is bound or it was destroyed.
    Qel::AbstractPersistentObject *object() const;
    const Qel::FieldKeyFamily &keys() const { return m_keys; }

    void updateUi();
    void updateUiWidget(QWidget *widget);
    void setDataOnBox(QWidget *widget, const QVariant &value);

    // The object's somethingChanged; key in the bound family.
    void onValueChanged(const QString &key);
    // Behind every change connection; key of the bound field.
    void onBoxEdited(const QString &key, const QVariant &value);

private:
    template <class T>
    static constexpr bool isNumber()
    {
        return std::is_same_v<T, double> || std::is_same_v<T, int> || std::is_same_v<T, QVariant>;
    }
    void bind(Qel::FieldName key, QDoubleSpinBox *box);
    void bind(Qel::FieldName key, QSpinBox *box);
    void bind(Qel::FieldName key, QAbstractButton *button);
    void enter(const QString &key, QWidget *widget);
    void fill(const QString &key, QWidget *widget);
    // Logs each bound key the object's field table lacks, once per binding; a known one is bound.
    void checkKey(const QString &key);
    // Takes the unit and range of the key's field into its spin box; logs a widget that cannot hold the
    // field's type.
    void bindField(const QString &key);

    QPointer<Qel::AbstractPersistentObject> m_object;
    QHash<QString, QWidget *> m_widgets;
    Qel::FieldKeyFamily m_keys;
    bool m_updating = false;
    bool m_writing = false;
    // Keys (in the bound family) the bound object does not know: shown as nothing, never written.
    QSet<QString> m_unknownKeys;
};
