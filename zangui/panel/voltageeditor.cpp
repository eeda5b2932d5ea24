/*
 * Edits a voltage and shows the same level in dBu and dBV. The volts box holds the only real
 * value; updateUiValues derives the other two from it. A user's edit runs through onVoltsChanged
 * and is reported as valueChanged, while setValue refreshes the boxes silently.
 */
#include "zangui/panel/voltageeditor.h"

#include "zangui/scaling/scaler.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>

#include <cmath>

namespace ZanGui {

namespace {

// The dBu reference, the square root of 0.6 V.
constexpr double DbuReferenceVolts = 0.77459667;

QDoubleSpinBox *levelBox(QWidget *parent, const char *name, double min, const QString &suffix)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    box->setMaximumWidth(Scaler(box).px(70));
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(1);
    box->setMinimum(min);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

VoltageEditor::VoltageEditor(QWidget *parent)
    : ZanGui::AbstractPresetValueEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VoltageEditor"));
    resize(Scaler(this).size(QSize(311, 28)));
    setWindowTitle(tr("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    m_volts = new QDoubleSpinBox(this);
    m_volts->setObjectName(QStringLiteral("voltsBox"));
    m_volts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_volts->setDecimals(2);
    m_volts->setRange(0.1, 999.99);
    m_volts->setSingleStep(0.1);
    m_volts->setValue(1.0);
    m_volts->setSuffix(tr(" V"));
    // Without keyboard tracking a typed number is reported once, when it is finished, and not
    // after each key.
    m_volts->setKeyboardTracking(false);
    m_dbu = levelBox(this, "dbuBox", -100.0, tr(" dBu"));
    m_dbv = levelBox(this, "dbvBox", -100.0, tr(" dBV"));
    m_dbv->setMaximum(100.0);
    layout->addWidget(m_volts);
    layout->addWidget(m_dbu);
    layout->addWidget(m_dbv);

    connect(m_volts, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &VoltageEditor::onVoltsChanged);
    // The start value was set before the connection, so the dB boxes are filled by hand: 1 V shows
    // as 0.0 dBV and 2.2 dBu.
    updateUiValues();
}

double VoltageEditor::toDbv(double volts)
{
    return 20.0 * std::log10(volts);
}

// volts must be above zero for a finite result, as in toDbv.
double VoltageEditor::toDbu(double volts)
{
    return 20.0 * std::log10(volts / DbuReferenceVolts);
}

void VoltageEditor::setValue(const QVariant &value)
{
    {
        const QSignalBlocker blocker(m_volts);
        // The box moves a value outside its range to the nearest end; one that is no number reads
        // as 0 and becomes the minimum.
        m_volts->setValue(value.toDouble());
    }
    // Needed because the blocked signal does not reach onVoltsChanged.
    updateUiValues();
}

double VoltageEditor::numericalValue() const
{
    return m_volts->value();
}

void VoltageEditor::setRange(double min, double max)
{
    // Signals are not blocked here: a current value outside the new range is moved to its end and
    // reported like an edit.
    m_volts->setRange(min, max);
    // 0.1..10 V becomes -20..20 dBV and about -17.8..22.2 dBu.
    m_dbv->setRange(toDbv(min), toDbv(max));
    m_dbu->setRange(toDbu(min), toDbu(max));
}

void VoltageEditor::setReadOnly(bool readOnly)
{
    m_volts->setReadOnly(readOnly);
    m_volts->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

void VoltageEditor::onVoltsChanged(double volts)
{
    // The dB boxes are brought up to date first, so a receiver of the signal that reads them finds
    // matching values.
    updateUiValues();
    emit valueChanged(QVariant(volts));
}

void VoltageEditor::updateUiValues()
{
    // Reads the box and not a passed number, so the levels match the voltage as rounded and
    // limited there.
    m_dbu->setValue(toDbu(m_volts->value()));
    m_dbv->setValue(toDbv(m_volts->value()));
}

} // namespace ZanGui
