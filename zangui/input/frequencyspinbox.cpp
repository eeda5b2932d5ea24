/*
 * Adapts the single step and the unit to the frequency in the box. A changed value runs
 * updateStep, a focus change runs updateSuffix, and textFromValue follows the same focus and 1000
 * Hz rules, so number and unit agree.
 */
#include "zangui/input/frequencyspinbox.h"

#include "zangui/input/stepsize.h"

#include <limits>

namespace ZanGui {

namespace {

// A bound belongs to the row after it: 100 Hz steps by 10, not 5.
const ZanGui::StepTable FrequencySteps = {
    {100, 5}, {200, 10}, {500, 20}, {1000, 50}, {2000, 100}, {5000, 200}, {10000, 500},
    {std::numeric_limits<double>::max(), 1000},
};

} // namespace

FrequencyDoubleSpinBox::FrequencyDoubleSpinBox(bool kHzDisplay, QWidget *parent)
    : QDoubleSpinBox(parent), m_kHzDisplay(kHzDisplay)
{
    setKeyboardTracking(false);
    setDecimals(0);
    setSuffix(QStringLiteral(" Hz"));
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &FrequencyDoubleSpinBox::updateStep);
}

void FrequencyDoubleSpinBox::updateStep()
{
    setSingleStep(ZanGui::stepForValue(FrequencySteps, value()));
    updateSuffix();
}

void FrequencyDoubleSpinBox::updateSuffix()
{
    if (!m_kHzDisplay)
        return;
    // While focused the box stays in hertz, so a typed number is read as hertz. Setting the suffix
    // also rebuilds the text: 1500 reads "1500 Hz" with focus and "1.5 kHz" without.
    setSuffix(hasFocus() || value() < 1000 ? QStringLiteral(" Hz") : QStringLiteral(" kHz"));
}

QString FrequencyDoubleSpinBox::textFromValue(double value) const
{
    if (hasFocus() || !m_kHzDisplay)
        return QDoubleSpinBox::textFromValue(value);
    return locale().toString(value < 1000 ? value : value / 1000, 'g', 6);
}

void FrequencyDoubleSpinBox::focusInEvent(QFocusEvent *event)
{
    QDoubleSpinBox::focusInEvent(event);
    updateSuffix();
}

void FrequencyDoubleSpinBox::focusOutEvent(QFocusEvent *event)
{
    QDoubleSpinBox::focusOutEvent(event);
    updateSuffix();
}

} // namespace ZanGui
