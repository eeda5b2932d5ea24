#include "zangui/input/clampingboxes.h"

#include <optional>

namespace ZanGui {

namespace {

// The typed number when it lies beyond the box's range; none for a number within it or no number.
template <class Box>
std::optional<double> beyondRange(const Box *box, const QString &text)
{
    QString bare = text;
    if (!box->prefix().isEmpty() && bare.startsWith(box->prefix()))
        bare.remove(0, box->prefix().size());
    if (!box->suffix().isEmpty() && bare.endsWith(box->suffix()))
        bare.chop(box->suffix().size());
    bare = bare.trimmed();
    bare.remove(box->locale().groupSeparator());
    bool ok = false;
    const double value = box->locale().toDouble(bare, &ok);
    if (!ok || (value >= box->minimum() && value <= box->maximum()))
        return std::nullopt;
    return value;
}

// Typing on past the range stays possible; Enter then takes the range's end (fixup).
template <class Box>
QValidator::State validated(const Box *box, QValidator::State state, const QString &text)
{
    return state == QValidator::Invalid && beyondRange(box, text) ? QValidator::Intermediate : state;
}

} // namespace

QValidator::State ClampingSpinBox::validate(QString &text, int &pos) const
{
    return validated(this, QSpinBox::validate(text, pos), text);
}

void ClampingSpinBox::fixup(QString &text) const
{
    if (const std::optional<double> value = beyondRange(this, text))
        text = prefix() + textFromValue(*value < minimum() ? minimum() : maximum()) + suffix();
    else
        QSpinBox::fixup(text);
}

QValidator::State ClampingDoubleSpinBox::validate(QString &text, int &pos) const
{
    return validated(this, QDoubleSpinBox::validate(text, pos), text);
}

void ClampingDoubleSpinBox::fixup(QString &text) const
{
    if (const std::optional<double> value = beyondRange(this, text))
        text = prefix() + textFromValue(*value < minimum() ? minimum() : maximum()) + suffix();
    else
        QDoubleSpinBox::fixup(text);
}

} // namespace ZanGui
