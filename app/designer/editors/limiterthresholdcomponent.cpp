/*
 * Shows one limiter power in three boxes: the editable watts, and the voltage and dBu level
 * computed from them. The watt box holds the only stored value; an edit or a programmatic change
 * to it runs through onWattBoxChanged, which refreshes the other two boxes, rechecks the limit
 * mark and then emits valueChanged. Impedance, display mode and recommended maximum come from
 * outside and only change what is shown, never the watts.
 */
#include "app/designer/editors/limiterthresholdcomponent.h"

#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QHBoxLayout>

#include <cmath>

namespace {

constexpr double Sqrt2 = 1.4142135623730951;
// The voltage that counts as 0 dBu.
constexpr double DbuReferenceV = 0.77459667;

ZanGui::CautiousDoubleSpinBox *displayBox(const char *name, QWidget *parent)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(1);
    return box;
}

} // namespace

LimiterThresholdComponent::LimiterThresholdComponent(QWidget *parent)
    : ZanGui::AbstractPresetValueEditor(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(ZanGui::Scaler().px(3));
    layout->setContentsMargins(0, 0, 0, 0);
    m_wattBox = new ZanGui::CautiousDoubleSpinBox(this);
    m_wattBox->setObjectName(QStringLiteral("wattBox"));
    m_wattBox->setDecimals(0);
    m_wattBox->setSuffix(tr(" W"));
    // Without keyboard tracking a typed number is reported once when editing ends, not after each
    // digit, so half-typed powers never reach valueChanged.
    m_wattBox->setKeyboardTracking(false);
    m_voltBox = displayBox("voltBox", this);
    m_voltBox->setMaximum(9999);
    m_dbuBox = displayBox("dbuBox", this);
    m_dbuBox->setRange(-99, 99);
    m_dbuBox->setSuffix(tr(" dBu"));
    layout->addWidget(m_wattBox);
    layout->addWidget(m_voltBox);
    layout->addWidget(m_dbuBox);
    // Reads the watt box and writes both display boxes, so all three have to exist by now. It runs
    // before the connect, so building the widget emits no valueChanged.
    updateVoltBox();
    connect(m_wattBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LimiterThresholdComponent::onWattBoxChanged);
}

void LimiterThresholdComponent::setValue(const QVariant &value)
{
    // The box rounds to whole watts and clamps to its range, so the range should be set first. If
    // the value changes, valueChanged is emitted as for a user's edit; an equal value emits
    // nothing.
    m_wattBox->setValue(value.toDouble());
}

void LimiterThresholdComponent::setRange(double min, double max)
{
    m_wattBox->setRange(min, max);
}

double LimiterThresholdComponent::numericalValue() const
{
    return m_wattBox->value();
}

void LimiterThresholdComponent::setImpedance(double ohms)
{
    m_impedance = ohms;
    updateDerivedValues();
}

void LimiterThresholdComponent::setRecommendedMaximum(double watts)
{
    m_recommendedMaximum = watts;
    updateStyleSheet();
}

void LimiterThresholdComponent::updateVoltBox()
{
    m_voltBox->setSuffix(m_voltageDisplayMode == PeakDisplay ? tr(" V (Peak)") : tr(" V (RMS)"));
    updateDerivedValues();
}

double LimiterThresholdComponent::voltageFromPower(double watts) const
{
    return std::sqrt(watts * m_impedance);
}

void LimiterThresholdComponent::updateDerivedValues()
{
    // For 100 W at 8 ohms, rms is sqrt(800) = 28.3 V, the peak display shows 40.0 V and the level
    // is 20 * log10(28.28 / 0.7746) = 31.2 dBu.
    const double rms = voltageFromPower(m_wattBox->value());
    m_voltBox->setValue(m_voltageDisplayMode == PeakDisplay ? Sqrt2 * rms : rms);
    // The level is always that of the RMS voltage; the box clamps 0 V to -99 dBu.
    m_dbuBox->setValue(rms > 0 ? 20 * std::log10(rms / DbuReferenceV) : m_dbuBox->minimum());
}

void LimiterThresholdComponent::updateStyleSheet()
{
    // A power equal to the maximum is not marked. The maximum starts at 0, so until it is set any
    // power above 0 counts as too high.
    const double watts = m_wattBox->value();
    m_wattBox->setToolTip(watts > m_recommendedMaximum ? tr("value exceeds maximum power") : QString());
    ZanGui::setStyleProperty(m_wattBox, "isRangeViolated", !(m_recommendedMaximum >= watts), false);
}

void LimiterThresholdComponent::onWattBoxChanged(double watts)
{
    updateDerivedValues();
    updateStyleSheet();
    emit valueChanged(QVariant(watts));
}
