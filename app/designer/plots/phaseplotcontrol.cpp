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
    , m_rows(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_offsetRow(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_offsetLabel(new QLabel(tr("Offset"), this))
    , m_autoRow(new QHBoxLayout)
{
    setAutoFillBackground(false);
    for (QBoxLayout *layout : {m_rows, m_offsetRow, static_cast<QBoxLayout *>(m_autoRow)}) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_offset->setRange(0, 999);
    m_offset->setDecimals(2);
    m_offset->setSingleStep(0.1);
    m_offset->setValue(0);
    m_offset->setSuffix(QStringLiteral(" ms"));
    m_offsetRow->addWidget(m_offset);
    m_offsetLabel->setStyleSheet(Palette::PlotControlStyleSheet);
    m_offsetRow->addWidget(m_offsetLabel, 0, Qt::AlignLeft);
    m_autoRow->addWidget(m_auto);
    auto *latencyLabel = new QLabel(tr("= Latency"), this);
    latencyLabel->setStyleSheet(Palette::PlotControlStyleSheet);
    m_autoRow->addWidget(latencyLabel);
    m_autoRow->addStretch();
    m_rows->addLayout(m_offsetRow);
    m_rows->addLayout(m_autoRow);

    connect(m_offset, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &PhasePlotControl::phaseOffsetChanged);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        m_offset->setEnabled(!on);
        emit autoPhaseChanged(on);
    });
}

bool PhasePlotControl::isAutoPhase() const { return m_auto->isChecked(); }

void PhasePlotControl::setOffset(double ms) { m_offset->setValue(ms); }

void PhasePlotControl::fitCanvas(int roomPx)
{
    // As few rows as the canvas has room for: at large font sizes the one row is wider than a narrow plot's
    // canvas, and what stood out of it could not be reached. Two rows put the automatic box under the offset
    // box, three the label above its box as well.
    const int box = m_offset->sizeHint().width();
    const int label = m_offsetLabel->sizeHint().width();
    const int automatic = m_autoRow->sizeHint().width();
    const bool oneRow = box + label + automatic <= roomPx;
    const bool twoRows = qMax(box + label, automatic) <= roomPx;
    m_rows->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_offsetRow->setDirection(oneRow || twoRows ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    adjustSize();
}
