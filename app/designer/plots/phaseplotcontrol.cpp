#include "app/designer/plots/phaseplotcontrol.h"

#include "app/designer/widgets/palette.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

PhasePlotControl::PhasePlotControl(QWidget *parent)
    : ZanGui::PlotControl(ZanGui::PlotControl::TopLeft, parent)
    , m_offset(new QDoubleSpinBox(this))
    , m_auto(new QCheckBox(this))
{
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_offset->setRange(0, 999);
    m_offset->setDecimals(2);
    m_offset->setSingleStep(0.1);
    m_offset->setValue(0);
    m_offset->setSuffix(QStringLiteral(" ms"));
    layout->addWidget(m_offset);
    auto *offsetLabel = new QLabel(tr("Offset"), this);
    offsetLabel->setStyleSheet(Palette::PlotControlStyleSheet);
    layout->addWidget(offsetLabel);
    layout->addWidget(m_auto);
    auto *latencyLabel = new QLabel(tr("= Latency"), this);
    latencyLabel->setStyleSheet(Palette::PlotControlStyleSheet);
    layout->addWidget(latencyLabel);

    connect(m_offset, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &PhasePlotControl::phaseOffsetChanged);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        m_offset->setEnabled(!on);
        emit autoPhaseChanged(on);
    });
}

bool PhasePlotControl::isAutoPhase() const { return m_auto->isChecked(); }

void PhasePlotControl::setOffset(double ms) { m_offset->setValue(ms); }
