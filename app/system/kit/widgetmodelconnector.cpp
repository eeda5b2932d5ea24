#include "app/system/kit/widgetmodelconnector.h"

#include "app/logging.h"
#include "app/system/kit/fieldunits.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/fieldspec.h"
#include "zan/common/exception.h"
#include "zangui/connector/uipresetconnector.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>

namespace {

// Only a column of the object's own row can be checked: a dotted key names a calculated value, a
// relation or a joined record, which the object resolves itself. An object without a field table (one
// that does not know its own "id") is not checked either.
bool isUnknownKey(const Qel::AbstractPersistentObject &object, const QString &key)
{
    return !key.contains(QLatin1Char('.')) && !object.fieldSpec(key) && object.fieldSpec(QStringLiteral("id"));
}

// Whether a widget can show and write a field of that type: numbers in spin boxes (whole degrees of a real
// angle in an integer box too), flags in buttons. Line edits, combo boxes and widgets bound with a reader
// of their own take any type.
bool fitsType(const QWidget *widget, Qel::FieldType type)
{
    if (qobject_cast<const QDoubleSpinBox *>(widget) || qobject_cast<const QSpinBox *>(widget))
        return type == Qel::FieldType::Real || type == Qel::FieldType::Int;
    if (qobject_cast<const QAbstractButton *>(widget))
        return type == Qel::FieldType::Bool;
    return true;
}

const char *typeName(Qel::FieldType type)
{
    switch (type) {
    case Qel::FieldType::Int:
        return "Int";
    case Qel::FieldType::Real:
        return "Real";
    case Qel::FieldType::Bool:
        return "Bool";
    case Qel::FieldType::Text:
        return "Text";
    case Qel::FieldType::Colour:
        return "Colour";
    }
    return "?";
}

} // namespace

WidgetModelConnector::WidgetModelConnector(QObject *parent)
    : QObject(parent)
{
}

WidgetModelConnector::~WidgetModelConnector() = default;

void WidgetModelConnector::bind(Qel::FieldName key, QDoubleSpinBox *box)
{
    addInternal(key, box, qOverload<double>(&QDoubleSpinBox::valueChanged),
                [](const QWidget *w) { return QVariant(static_cast<const QDoubleSpinBox *>(w)->value()); });
}

void WidgetModelConnector::bind(Qel::FieldName key, QSpinBox *box)
{
    addInternal(key, box, qOverload<int>(&QSpinBox::valueChanged),
                [](const QWidget *w) { return QVariant(static_cast<const QSpinBox *>(w)->value()); });
}

void WidgetModelConnector::add(Qel::FieldName key, QComboBox *box)
{
    ZanGui::dataBox(box);
    addInternal(key, box, qOverload<int>(&QComboBox::currentIndexChanged),
                [](const QWidget *w) { return static_cast<const QComboBox *>(w)->currentData(Qt::UserRole); });
}

void WidgetModelConnector::bind(Qel::FieldName key, QAbstractButton *button)
{
    addInternal(key, button, &QAbstractButton::toggled,
                [](const QWidget *w) { return QVariant(static_cast<const QAbstractButton *>(w)->isChecked()); });
}

void WidgetModelConnector::add(Qel::FieldName key, QLineEdit *edit)
{
    addInternal(key, edit, &QLineEdit::editingFinished,
                [](const QWidget *w) { return QVariant(static_cast<const QLineEdit *>(w)->text()); });
}

void WidgetModelConnector::addReadonly(Qel::FieldName key, QLineEdit *edit)
{
    edit->setReadOnly(true);
    enter(key, edit);
}

void WidgetModelConnector::enter(const QString &key, QWidget *widget)
{
    m_widgets.insert(key, widget);
    if (m_object)
        checkKey(key);
}

void WidgetModelConnector::checkKey(const QString &key)
{
    const QString full = m_keys.keyOf(key);
    if (!isUnknownKey(*m_object, full)) {
        m_unknownKeys.remove(full);
        bindField(key);
        return;
    }
    if (!m_unknownKeys.contains(full))
        qCCritical(lcApp) << "Widget bound to a key the object does not have:" << full << m_object->metaObject()->className();
    m_unknownKeys.insert(full);
}

void WidgetModelConnector::bindField(const QString &key)
{
    const QString full = m_keys.keyOf(key);
    const Qel::FieldSpec *spec = m_object->editedField(full);
    QWidget *widget = m_widgets.value(key);
    if (!spec || !widget)
        return;
    if (!fitsType(widget, spec->type)) {
        qCCritical(lcApp) << "Widget bound to a field of another type:" << full << typeName(spec->type)
                          << widget->metaObject()->className();
        return;
    }
    // A value the new range clamps is the binder's doing, not an edit: it is not written back.
    const QScopedValueRollback<bool> updating(m_updating, true);
    applyFieldUnitAndRange(widget, *spec);
}

void WidgetModelConnector::setObject(Qel::AbstractPersistentObject *object, const Qel::FieldKeyFamily &keys)
{
    const bool newKeys = keys != m_keys;
    m_keys = keys;
    if (object == m_object.data()) {
        if (newKeys && m_object) {
            m_unknownKeys.clear();
            for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
                checkKey(it.key());
        }
        return;
    }
    if (m_object)
        disconnect(m_object.data(), nullptr, this, nullptr);
    m_object = object;
    m_unknownKeys.clear();
    if (!object)
        return;
    connect(object, &Qel::AbstractPersistentObject::somethingChanged, this, &WidgetModelConnector::onValueChanged,
            Qt::DirectConnection);
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        checkKey(it.key());
}

Qel::AbstractPersistentObject *WidgetModelConnector::object() const
{
    return m_object.data();
}

void WidgetModelConnector::fill(const QString &key, QWidget *widget)
{
    const QString full = m_keys.keyOf(key);
    const QScopedValueRollback<bool> updating(m_updating, true);
    setDataOnBox(widget, m_unknownKeys.contains(full) ? QVariant() : readField(*m_object, full));
}

void WidgetModelConnector::updateUi()
{
    if (!m_object)
        return;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        fill(it.key(), it.value());
}

void WidgetModelConnector::updateUiWidget(QWidget *widget)
{
    if (!m_object)
        return;
    const QString key = m_widgets.key(widget);
    if (m_widgets.value(key) == widget && widget)
        fill(key, widget);
}

void WidgetModelConnector::setDataOnBox(QWidget *widget, const QVariant &value)
{
    const auto setter = customSetters.constFind(widget);
    if (setter != customSetters.cend())
        (*setter)(widget, value);
    else
        ZanGui::setDataOnBox(widget, value);
}

void WidgetModelConnector::onValueChanged(const QString &key)
{
    if (!m_object)
        return;
    const QString bare = m_keys.fieldOf(key);
    QWidget *widget = m_widgets.value(bare);
    if (!widget)
        return;
    // The echo of the widget's own edit: what the user is typing stays as it is.
    if (m_writing && widget->hasFocus())
        return;
    fill(bare, widget);
}

void WidgetModelConnector::onBoxEdited(const QString &key, const QVariant &value)
{
    if (!m_object || m_updating)
        return;
    const QString full = m_keys.keyOf(key);
    if (m_unknownKeys.contains(full))
        return;
    const QScopedValueRollback<bool> writing(m_writing, true);
    try {
        const QVariant stored = writeField(*m_object, full, value);
        if (stored != value) {
            qCDebug(lcApp) << "Value cleaned after editing:" << value << "->" << stored;
            updateUi();
        }
    } catch (const Zan::Exception &e) {
        // A refused edit: the widgets show what the object still holds.
        qCWarning(lcApp) << "Edit refused:" << full << e.message();
        updateUi();
    }
}
