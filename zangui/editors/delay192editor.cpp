/*
 * Edits a delay kept in units of 1/192000 second while showing it in a unit the user selects. The
 * stored value, range and sum stay in internal units; shown() converts them for display and
 * internalFromShown() converts an edit back. Sample rate and temperature feed those conversions.
 * Updates made by code block the spin box's signals, so valueChanged reports only edits in the
 * spin box.
 */
#include "zangui/editors/delay192editor.h"

#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include "zan/response/speedofsound.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZanGui {

namespace {

// That is 192 units per millisecond: a stored 1920 is 10 ms.
constexpr double UnitsPerSecond = 192000.0;

const QVector<D192UnitSelectorModel::Unit> AllUnits = {
    D192UnitSelectorModel::Ms, D192UnitSelectorModel::Mm,
    D192UnitSelectorModel::M, D192UnitSelectorModel::Ft,
    D192UnitSelectorModel::SamplesCurrent, D192UnitSelectorModel::Samples192};

} // namespace

Delay192Editor::Delay192Editor(QWidget *parent)
    : AbstractPresetValueEditor(parent)
    , m_spinBox(new QDoubleSpinBox(this))
    , m_unitSelector(new QComboBox(this))
    , m_sumLabel(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_unitSelector);
    layout->addSpacing(Scaler(this).px(3));
    layout->addWidget(m_sumLabel);
    // The unit selector keeps the width of its longest unit; free room goes after the editor.
    layout->addStretch();
    m_unitSelector->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sumLabel->hide();

    setStyleProperty(m_spinBox, "blockPos", QStringLiteral("left"));
    setStyleProperty(m_unitSelector, "blockPos", QStringLiteral("right"));
    m_spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typed digits are reported once the entry is finished, so typing 12 does not first send a
    // delay of 1.
    m_spinBox->setKeyboardTracking(false);
    const QFontMetricsF metrics(QApplication::font("QDoubleSpinBox"));
    m_spinBox->setFixedWidth(qRound(metrics.horizontalAdvance(QStringLiteral("999999,9")) + Scaler(this).px(30)));

    setAvailableUnits(AllUnits);
    connect(m_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Delay192Editor::onSpinBoxChanged);
    connect(m_unitSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Delay192Editor::onUnitSelectorChanged);
}

Delay192Editor::~Delay192Editor() = default;

void Delay192Editor::setAvailableUnits(const QVector<Unit> &units)
{
    D192UnitSelectorModel *old = m_unitModel;
    m_unitModel = new D192UnitSelectorModel(units, this);
    m_unitSelector->setModel(m_unitModel);
    // The old model belongs to the editor, not to the combo box, so it is deleted here, and only
    // after the combo box has let go of it.
    delete old;
    // Called directly so that the display follows the new list without relying on an index change;
    // if the unit is the same it returns at once.
    onUnitSelectorChanged();
}

void Delay192Editor::setValue(const QVariant &value)
{
    // A value that does not convert to an unsigned number becomes 0.
    m_value = value.toUInt();
    // Showing a value is no edit: re-quantising it to what the display can show would report a
    // change (and make a passive box dirty) that the user never made.
    const QSignalBlocker blocker(m_spinBox);
    updateSpinBoxValue();
}

double Delay192Editor::numericalValue() const
{
    return m_value;
}

void Delay192Editor::setRange(double min, double max)
{
    // Both bounds are kept in internal units, so they can be converted afresh whenever the unit,
    // sample rate or temperature changes.
    m_min = min;
    m_max = max;
    updateSpinBox();
}

void Delay192Editor::setCurrentSamplerate(double sampleRateHz)
{
    m_sampleRateHz = sampleRateHz;
    updateSpinBox();
}

void Delay192Editor::setTemperature(double temperature)
{
    m_temperature = temperature;
    updateSpinBox();
}

void Delay192Editor::setSumValue(std::optional<int> sum)
{
    m_sum = sum;
    updateSumValue();
}

void Delay192Editor::setOverflowState(bool overflow)
{
    setStyleProperty(m_spinBox, "isOverflow", overflow);
}

Delay192Editor::Unit Delay192Editor::unitInUI() const
{
    const QVariant data = m_unitSelector->currentData(Qt::UserRole);
    if (data.userType() == qMetaTypeId<Unit>())
        return data.value<Unit>();
    // The model's data may also be a plain number; no selection, or a number outside the enum,
    // counts as milliseconds.
    bool ok = false;
    const int number = data.toInt(&ok);
    return ok && D192UnitSelectorModel::isUnit(number) ? Unit(number) : D192UnitSelectorModel::Ms;
}

unsigned int Delay192Editor::valueInUI() const
{
    const double internal = internalFromShown(m_spinBox->value());
    // Written as a negation so that NaN ends up as 0 along with zero and negative results.
    if (!(internal > 0.0))
        return 0;
    // Capped first, because converting a double beyond the unsigned range is undefined.
    return static_cast<unsigned int>(std::min(internal, double(std::numeric_limits<quint32>::max())));
}

double Delay192Editor::valueInCurrentUnit(unsigned int value) const
{
    return shown(value, true);
}

int Delay192Editor::nDecimalsCurrentUnit() const
{
    return D192UnitSelectorModel::decimals(m_unitShown);
}

Zan::DelayTime Delay192Editor::makeDelay192(double value, Zan::DelayUnit unit) const
{
    return Zan::DelayTime::fromValue(value, unit, UnitsPerSecond, m_temperature);
}

// Converts internal units to the unit shown; only the length units depend on the speed of sound,
// and thus on temperature. floorSamples matters for SamplesCurrent alone.
double Delay192Editor::shown(double v, bool floorSamples) const
{
    const double c = Zan::speedOfSound(m_temperature);
    const double seconds = v / UnitsPerSecond;
    switch (m_unitShown) {
    case D192UnitSelectorModel::Ms: return seconds * 1000.0;
    case D192UnitSelectorModel::Mm: return seconds * c * 1000.0;
    case D192UnitSelectorModel::M: return seconds * c;
    case D192UnitSelectorModel::Ft: return seconds * c / Zan::MetresPerFoot;
    case D192UnitSelectorModel::SamplesCurrent: {
        // At 48000 Hz a stored 1001 gives 250.25, shown as 250 when floored. Converting 250 back
        // yields 1000, which is why the stored value is not re-read from the display.
        const double samples = v * m_sampleRateHz / UnitsPerSecond;
        return floorSamples ? std::floor(samples) : samples;
    }
    case D192UnitSelectorModel::Samples192: return v;
    }
    return v;
}

// The inverse of shown(), rounded to whole internal units: 0.01 ms is 1.92 units and becomes 2,
// which displays as 0.01 ms again.
double Delay192Editor::internalFromShown(double x) const
{
    const double c = Zan::speedOfSound(m_temperature);
    switch (m_unitShown) {
    case D192UnitSelectorModel::Ms: return std::round(x / 1000.0 * UnitsPerSecond);
    case D192UnitSelectorModel::Mm: return std::round(x / (c * 1000.0) * UnitsPerSecond);
    case D192UnitSelectorModel::M: return std::round(x / c * UnitsPerSecond);
    case D192UnitSelectorModel::Ft: return std::round(x / c * Zan::MetresPerFoot * UnitsPerSecond);
    case D192UnitSelectorModel::SamplesCurrent: return std::round(x * UnitsPerSecond / m_sampleRateHz);
    case D192UnitSelectorModel::Samples192: return std::trunc(x);
    }
    return x;
}

void Delay192Editor::onSpinBoxChanged()
{
    // Stored before the signal goes out, so a receiver that calls numericalValue() already gets
    // the new delay.
    m_value = valueInUI();
    emit valueChanged(static_cast<unsigned int>(m_value));
}

void Delay192Editor::onUnitSelectorChanged()
{
    const Unit unit = unitInUI();
    if (unit == m_unitShown)
        return;
    m_unitShown = unit;
    const QSignalBlocker blocker(m_spinBox);
    // Range first, then value: with a maximum of 96000 units (500 ms), switching a delay of 1920
    // from ms to internal units would otherwise be cut to 500 by the old bound.
    updateSpinBox();
    updateSpinBoxValue();
    updateSumValue();
}

void Delay192Editor::updateSpinBox()
{
    // New decimals or bounds may clamp or round the number shown; that is no edit either.
    const QSignalBlocker blocker(m_spinBox);
    m_spinBox->setDecimals(D192UnitSelectorModel::decimals(m_unitShown));
    m_spinBox->setSingleStep(D192UnitSelectorModel::step(m_unitShown));
    // The bounds are passed unfloored; the spin box itself rounds them to the decimals set above.
    m_spinBox->setRange(shown(m_min, false), shown(m_max, false));
}

void Delay192Editor::updateSpinBoxValue()
{
    m_spinBox->setValue(valueInCurrentUnit(m_value));
}

void Delay192Editor::updateSumValue()
{
    // No sum hides the label, whereas a sum of 0 is shown. With ms selected, 1920 reads "Σ 10.00"
    // followed by the unit's text.
    m_sumLabel->setVisible(m_sum.has_value());
    if (!m_sum)
        return;
    m_sumLabel->setText(tr("Σ %1 %2")
                            .arg(QString::number(shown(*m_sum, true), 'f', nDecimalsCurrentUnit()),
                                 m_unitSelector->currentText()));
}

} // namespace ZanGui
