/*
 * Maps each supported widget class to the functions that recognise, connect, read, write and limit
 * it. kindOf returns the first entry whose test accepts, and the connector works through that
 * entry: connect installs its EditHooks, while setDataOnBox carries values the other way. An entry
 * may leave read or setRange null, so these need a test before use. Combo boxes have a second
 * mode, switched on by dataBox, which both the write function here and the connector consult.
 */
#include "zangui/connector/widgetkinds_p.h"

#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/abstractpresetvalueeditor.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/input/lineedit.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

namespace ZanGui {

namespace {

// Written by dataBox and read by isDataBox and the combo box entry, which must agree on the name.
const char *const UseDataProperty = "use_data";

template <typename W>
bool isA(const QObject *widget)
{
    // Accepts subclasses of W as well, and gives false for a null widget.
    return qobject_cast<const W *>(widget) != nullptr;
}

// Only called on a widget its entry's isA has accepted.
template <typename W, typename O>
W *as(O *widget)
{
    return static_cast<W *>(widget);
}

void writeText(QObject *line, const QVariant &value)
{
    // On a plain QLineEdit this emits textChanged and so reaches the edited hook; a LineEdit
    // reports only when editing finishes.
    as<QLineEdit>(line)->setText(value.toString());
}

// Tried in order, the first whose test accepts decides: a subclass stands before its base
// (QCheckBox before QAbstractButton, LineEdit before QLineEdit).
const WidgetKind WidgetKinds[] = {
    {isA<AbstractPresetValueEditor>,
     [](QWidget *w, const EditHooks &h) {
         QObject::connect(as<AbstractPresetValueEditor>(w), &AbstractPresetValueEditor::valueChanged, h.context,
                          h.edited);
     },
     [](const QWidget *w) { return QVariant(as<const AbstractPresetValueEditor>(w)->numericalValue()); },
     [](QObject *w, const QVariant &v) { as<AbstractPresetValueEditor>(w)->setValue(v); },
     [](QWidget *w, double min, double max) { as<AbstractPresetValueEditor>(w)->setRange(min, max); }},
    {isA<QCheckBox>,
     [](QWidget *w, const EditHooks &h) { QObject::connect(as<QCheckBox>(w), &QCheckBox::toggled, h.context, h.edited); },
     [](const QWidget *w) { return QVariant(as<const QCheckBox>(w)->isChecked()); },
     [](QObject *w, const QVariant &v) { as<QCheckBox>(w)->setChecked(v.toBool()); }, nullptr},
    {isA<QDoubleSpinBox>,
     [](QWidget *w, const EditHooks &h) {
         // QOverload picks the signal that carries the number, in case valueChanged also exists
         // with a text argument.
         QObject::connect(as<QDoubleSpinBox>(w), QOverload<double>::of(&QDoubleSpinBox::valueChanged), h.context,
                          h.edited);
     },
     [](const QWidget *w) { return QVariant(as<const QDoubleSpinBox>(w)->value()); },
     [](QObject *w, const QVariant &v) { as<QDoubleSpinBox>(w)->setValue(v.toDouble()); },
     [](QWidget *w, double min, double max) { as<QDoubleSpinBox>(w)->setRange(min, max); }},
    {isA<QSpinBox>,
     [](QWidget *w, const EditHooks &h) {
         QObject::connect(as<QSpinBox>(w), QOverload<int>::of(&QSpinBox::valueChanged), h.context, h.edited);
     },
     [](const QWidget *w) { return QVariant(as<const QSpinBox>(w)->value()); },
     [](QObject *w, const QVariant &v) { as<QSpinBox>(w)->setValue(v.toInt()); },
     [](QWidget *w, double min, double max) {
         as<QSpinBox>(w)->setRange(truncatedToInt(min), truncatedToInt(max));
     }},
    {isA<QGroupBox>,
     [](QWidget *w, const EditHooks &h) { QObject::connect(as<QGroupBox>(w), &QGroupBox::toggled, h.context, h.edited); },
     nullptr, [](QObject *w, const QVariant &v) { as<QGroupBox>(w)->setChecked(v.toBool()); }, nullptr},
    {isA<QAbstractButton>,
     [](QWidget *w, const EditHooks &h) {
         // Follows toggled rather than clicked: a button that is not checkable reports nothing,
         // and a check changed by code is reported like one made by the user.
         QObject::connect(as<QAbstractButton>(w), &QAbstractButton::toggled, h.context, h.edited);
     },
     nullptr, [](QObject *w, const QVariant &v) { as<QAbstractButton>(w)->setChecked(v.toBool()); }, nullptr},
    {isA<QAbstractSlider>,
     [](QWidget *w, const EditHooks &h) {
         // With slider tracking on, which is Qt's default, an active slider writes at each step of
         // a drag, not just on release.
         QObject::connect(as<QAbstractSlider>(w), &QAbstractSlider::valueChanged, h.context, h.edited);
     },
     [](const QWidget *w) { return QVariant(as<const QAbstractSlider>(w)->value()); },
     [](QObject *w, const QVariant &v) { as<QAbstractSlider>(w)->setValue(v.toInt()); },
     [](QWidget *w, double min, double max) {
         as<QAbstractSlider>(w)->setRange(truncatedToInt(min), truncatedToInt(max));
     }},
    {isA<QComboBox>,
     [](QWidget *w, const EditHooks &h) {
         // Reports the index in both modes; for a data box the connector fetches the item's data
         // itself.
         QObject::connect(as<QComboBox>(w), QOverload<int>::of(&QComboBox::currentIndexChanged), h.context, h.edited);
     },
     nullptr,
     [](QObject *w, const QVariant &v) {
         auto *combo = as<QComboBox>(w);
         // With item data 10, 20, 30, the value 20 selects index 1, while 25 is not found and
         // gives -1, which clears the selection. Without the mark, the value 2 simply selects the
         // third item.
         combo->setCurrentIndex(combo->property(UseDataProperty).toBool()
                                    ? combo->findData(v, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                    : v.toInt());
     },
     nullptr},
    {isA<QPlainTextEdit>,
     [](QWidget *w, const EditHooks &h) {
         auto *plain = as<QPlainTextEdit>(w);
         // h is captured by copy because bind passes a temporary that is gone by the time the
         // signal fires.
         QObject::connect(plain, &QPlainTextEdit::textChanged, h.context, [plain, h] {
             const QString text = plain->toPlainText();
             // acceptsText may replace the text and so re-enter this lambda. It then returns false
             // here, which keeps the outdated text from being reported after the repaired one.
             if (h.acceptsText(plain, text))
                 h.edited(text);
         });
     },
     nullptr, [](QObject *w, const QVariant &v) { as<QPlainTextEdit>(w)->setPlainText(v.toString()); }, nullptr},
    // Writes only when editing ends, and Escape gives the preset's value back.
    {isA<LineEdit>,
     [](QWidget *w, const EditHooks &h) {
         auto *line = as<LineEdit>(w);
         // editingFinished carries no text, so it is fetched from the line at that moment.
         QObject::connect(line, &QLineEdit::editingFinished, h.context, [line, h] { h.edited(line->text()); });
         QObject::connect(line, &LineEdit::editingCancelled, h.context, h.cancelled);
     },
     nullptr, writeText, nullptr},
    {isA<QLineEdit>,
     [](QWidget *w, const EditHooks &h) { QObject::connect(as<QLineEdit>(w), &QLineEdit::textChanged, h.context, h.edited); },
     nullptr, writeText, nullptr},
};

} // namespace

const WidgetKind *kindOf(const QObject *widget)
{
    const auto found = std::find_if(std::begin(WidgetKinds), std::end(WidgetKinds),
                                    [widget](const WidgetKind &kind) { return kind.is(widget); });
    // The entry belongs to a constant table that lives as long as the program, so callers may keep
    // the pointer and must not delete it.
    return found == std::end(WidgetKinds) ? nullptr : found;
}

bool isDataBox(const QComboBox *box)
{
    return box->property(UseDataProperty).toBool();
}

void setDataOnBox(QObject *box, const QVariant &value)
{
    // A null or unknown box is ignored. The widget's change signal can report the new value as an
    // edit, so a call from outside the connector may also write to the preset.
    const WidgetKind *kind = kindOf(box);
    if (kind && kind->write)
        kind->write(box, value);
}

QComboBox *dataBox(QComboBox *box)
{
    // The mark is read afresh at each use, so it may be set before or after binding, but the
    // current selection is not recomputed. Returning the box lets the call stand inside an
    // argument list.
    box->setProperty(UseDataProperty, true);
    return box;
}

} // namespace ZanGui
