/*
 * Keeps one delay as a whole number of samples and shows the same delay as time and as distance of
 * sound travel. The sample field holds the value; the distance fields are worked out from it. An
 * edit in a distance field is converted to samples and goes through setValue, whose change signal
 * leads to onDelayChanged_samples, which rewrites the distances and emits valueChanged. While the
 * distances are being rewritten, m_updating keeps their own signals from coming back as edits. Set
 * the sample rate and the temperature before setRange, which computes the distance bounds from
 * them.
 */
#include "zangui/editors/delayeditor.h"

#include "zangui/editors/presetitemhelpers.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"

#include "zan/response/speedofsound.h"

#include <QHBoxLayout>

#include <cmath>

namespace ZanGui {

namespace {

template <typename Box>
Box *makeField(QWidget *parent, const char *objectName, const QString &suffix)
{
    auto *box = new Box(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setSuffix(suffix);
    // Without tracking, valueChanged waits until the entry is finished. With it, typing 12 would
    // first report 1, and the even rule would rewrite the number under the user's cursor.
    box->setKeyboardTracking(false);
    return box;
}

CautiousDoubleSpinBox *makeDistanceField(QWidget *parent, const char *objectName, const QString &suffix, int decimals,
                                         double step)
{
    auto *box = makeField<CautiousDoubleSpinBox>(parent, objectName, suffix);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    // A starting state: the first call of setReadOnly or setAltElementsReadOnly replaces it
    // through applyReadOnlyRule.
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

} // namespace

DelayEditor::DelayEditor(QWidget *parent)
    : ZanGui::AbstractPresetValueEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DelayEditor"));
    setWindowTitle(tr("Form"));
    resize(311, 28);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    m_samples = makeField<CautiousSpinBox>(this, "delaySamplesBox", tr(" smp"));
    // Matches the initial m_oddValuesAllowed of false, so the arrows go from one even count to the
    // next.
    m_samples->setSingleStep(2);
    m_samples->setMinimumWidth(Scaler(m_samples).px(70));
    m_samples->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ms = makeDistanceField(this, "delayMsBox", tr(" ms"), 2, 0.1);
    m_mm = makeDistanceField(this, "delayMmBox", tr(" mm"), 0, 1);
    m_mm->setMaximum(1000);
    m_m = makeDistanceField(this, "delayMBox", tr(" m"), 2, 0.1);
    m_m->setMaximum(1000);
    m_ft = makeDistanceField(this, "delayFtBox", tr(" ft"), 2, 1);
    for (QWidget *field : {static_cast<QWidget *>(m_samples), static_cast<QWidget *>(m_ms),
                           static_cast<QWidget *>(m_mm), static_cast<QWidget *>(m_m), static_cast<QWidget *>(m_ft)})
        layout->addWidget(field);
    m_m->hide();

    connect(m_samples, QOverload<int>::of(&QSpinBox::valueChanged), this, &DelayEditor::onDelayChanged_samples);
    const struct {
        QDoubleSpinBox *field;
        Zan::DelayUnit unit;
    } distances[] = {{m_ms, Zan::DelayUnit::Milliseconds},
                     {m_mm, Zan::DelayUnit::Millimetres},
                     {m_m, Zan::DelayUnit::Metres},
                     {m_ft, Zan::DelayUnit::Feet}};
    for (const auto &d : distances) {
        // Copied for the lambda, which outlives the local array.
        const Zan::DelayUnit unit = d.unit;
        connect(d.field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, unit](double value) { setValueFromDistanceCtl(value, unit); });
    }
}

DelayEditor::~DelayEditor() = default;

double DelayEditor::speedOfSound() const
{
    return Zan::speedOfSound(m_temperature);
}

void DelayEditor::setValue(const QVariant &value)
{
    // Rounded first, because truncation alone would turn a computed 47.9999 into 47 rather than
    // 48.
    int samples = ZanGui::truncatedToInt(std::round(value.toDouble()));
    if (!m_oddValuesAllowed)
        samples -= samples % 2; // toward zero: 5 → 4, -5 → -4
    m_samples->setValue(samples);
}

void DelayEditor::setRange(double min, double max)
{
    const double fs = m_sampleRateHz;
    // The largest value the preset takes is the maximum itself, not one sample more.
    m_samples->setRange(ZanGui::truncatedToInt(fs * (min / fs)), ZanGui::truncatedToInt(fs * (max / fs)));
    const double c = speedOfSound();
    // Seconds are the common step: bounds of 0 and 480 samples at 48000 Hz give 0 to 0.01 s, hence
    // 0 to 10 ms.
    const double sMin = min / fs;
    const double sMax = max / fs;
    m_ms->setRange(1000.0 * sMin, 1000.0 * sMax);
    m_mm->setRange(1000.0 * sMin * c, 1000.0 * sMax * c);
    m_m->setRange(sMin * c, sMax * c);
    m_ft->setRange(sMin * c / Zan::MetresPerFoot, sMax * c / Zan::MetresPerFoot);
    updateDelayDistances();
}

double DelayEditor::numericalValue() const
{
    return m_samples->value();
}

void DelayEditor::setSamplerate(double sampleRateHz)
{
    m_sampleRateHz = sampleRateHz;
    updateDelayDistances();
}

void DelayEditor::setTemperature(double temperature)
{
    m_temperature = temperature;
    updateDelayDistances();
}

// The order is ms, mm, ft, m, with feet before metres, unlike the layout. All four are bool, so
// swapped arguments still compile.
void DelayEditor::setElementsShown(bool ms, bool mm, bool ft, bool m)
{
    m_ms->setVisible(ms);
    m_mm->setVisible(mm);
    m_ft->setVisible(ft);
    m_m->setVisible(m);
}

void DelayEditor::setAltElementsReadOnly(bool readOnly)
{
    m_altReadOnly = readOnly;
    applyReadOnlyRule();
}

void DelayEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnlyRule();
}

void DelayEditor::applyReadOnlyRule()
{
    // setReadOnly locks all the fields, setAltElementsReadOnly just the distances; a distance
    // field can be edited when neither flag is set.
    const bool distancesReadOnly = m_altReadOnly || m_readOnly;
    for (QDoubleSpinBox *field : {m_ms, m_mm, m_m, m_ft}) {
        field->setReadOnly(distancesReadOnly);
        field->setButtonSymbols(distancesReadOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    }
    m_samples->setReadOnly(m_readOnly);
    m_samples->setButtonSymbols(m_readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

void DelayEditor::setCoarse(bool coarse)
{
    m_ms->setDecimals(coarse ? 1 : 2);
    m_ft->setDecimals(coarse ? 1 : 2);
    // A field's value is rounded to its decimals, so it is written again from the sample count;
    // otherwise going back to two decimals would show the coarse number.
    updateDelayDistances();
}

void DelayEditor::setOddValuesAllowed(bool allowed)
{
    m_oddValuesAllowed = allowed;
    m_samples->setSingleStep(allowed ? 1 : 2);
}

Zan::DelayTime DelayEditor::makeDelay(double value, Zan::DelayUnit unit) const
{
    return Zan::DelayTime::fromValue(value, unit, m_sampleRateHz, m_temperature);
}

void DelayEditor::setValueFromDistanceCtl(double value, Zan::DelayUnit unit)
{
    if (m_updating)
        return;
    // At 48000 Hz, 1.00 ms is 0.001 s and thus 48 samples. setValue then rounds to whole samples
    // and applies the even rule, so the field may jump to the nearest distance that fits.
    setValue(makeDelay(value, unit).seconds * m_sampleRateHz);
}

void DelayEditor::onDelayChanged_samples(int samples)
{
    // A typed odd count is made even like a set one; setValue comes back here with it.
    if (!m_oddValuesAllowed && samples % 2 != 0) {
        // Typing 5 sets 4, which re-enters this method with an even count. That inner call updates
        // the distances and emits, and the return keeps the odd 5 from being emitted too.
        setValue(samples);
        return;
    }
    updateDelayDistances();
    emit valueChanged(samples);
}

void DelayEditor::updateDelayDistances()
{
    const bool wasUpdating = m_updating;
    // Each setValue below may emit valueChanged. Without the flag, a distance rounded for display
    // would be converted back and could shift the sample count. The former flag is restored rather
    // than cleared, so a nested call does not end an outer update.
    m_updating = true;
    // 48 samples at 48000 Hz are 0.001 s: 1 ms, or 343 mm at a speed of 343 m/s.
    const double s = m_samples->value() / m_sampleRateHz;
    const double c = speedOfSound();
    m_ms->setValue(1000.0 * s);
    m_mm->setValue(1000.0 * s * c);
    m_m->setValue(s * c);
    m_ft->setValue(s * c / Zan::MetresPerFoot);
    m_updating = wasUpdating;
}

} // namespace ZanGui
