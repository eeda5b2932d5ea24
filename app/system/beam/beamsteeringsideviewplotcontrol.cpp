/*
 * Lets the user pick a frequency band through two linked combo boxes, one for the band type and
 * one for the band within it. m_midbandFreq carries the choice across a type change: the band box
 * is refilled around that frequency. A new band then updates the frequency and emits
 * bandSelectionChanged(), and listeners read the band back through the getters.
 */
#include "app/system/beam/beamsteeringsideviewplotcontrol.h"

#include "zangui/editors/presetitemhelpers.h"
#include "zangui/scaling/scaler.h"

#include <QComboBox>
#include <QHBoxLayout>

BeamsteeringSideViewPlotControl::BeamsteeringSideViewPlotControl(QWidget *parent) : ZanGui::PlotControl(parent)
{
    setObjectName(QStringLiteral("BeamsteeringSideViewPlotControl"));
    setWindowTitle(tr("Form"));
    resize(291, 36);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(-1, 5, -1, -1);
    m_bandSelectorBox = new QComboBox(this);
    m_bandSelectorBox->setObjectName(QStringLiteral("bandSelectorBox"));
    m_bandSelectorBox->setToolTip(tr("Input Signal"));
    m_bandTypeBox = new QComboBox(this);
    m_bandTypeBox->setObjectName(QStringLiteral("bandTypeBox"));
    // 20 design pixels: a fixed height in plain pixels clips the text at larger scales.
    const int height = ZanGui::Scaler(this).px(20);
    for (QComboBox *box : {m_bandSelectorBox, m_bandTypeBox}) {
        box->setMinimumHeight(height);
        box->setMaximumHeight(height);
        layout->addWidget(box);
    }
    // The type has to be set before the band box is filled, because updateBandSelector() reads it.
    // The signals are connected only at the end, so this first fill reaches no slot and emits no
    // bandSelectionChanged().
    m_bandTypeBox->addItems(Zan::Din::BandTypeNames);
    m_bandTypeBox->setCurrentIndex(DefaultBandType);
    m_bandSelectorBox->setMinimumContentsLength(Zan::Din::bandNameContentLength());
    updateBandSelector();
    m_bandSelectorBox->setCurrentIndex(DefaultBandIndex);
    // Set by hand, as onBandSelected() is not connected yet.
    m_midbandFreq = Zan::Din::exactMidbandByIndex(currentBandType(), DefaultBandIndex);
    connect(m_bandTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BeamsteeringSideViewPlotControl::updateBandSelector);
    connect(m_bandSelectorBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BeamsteeringSideViewPlotControl::onBandSelected);
}

Zan::Din::BandType BeamsteeringSideViewPlotControl::currentBandType() const
{
    // The box index is the enum value, so BandTypeNames has to keep the order of BandType.
    return Zan::Din::BandType(m_bandTypeBox->currentIndex());
}

int BeamsteeringSideViewPlotControl::currentBandIndex() const
{
    return m_bandSelectorBox->currentIndex();
}

double BeamsteeringSideViewPlotControl::midbandFrequency(int index) const
{
    return Zan::Din::exactMidbandByIndex(currentBandType(), index);
}

void BeamsteeringSideViewPlotControl::updateBandSelector()
{
    // The refill reports its own selections, which move m_midbandFreq: the band chosen before is the
    // one the new type follows, so it is passed by value.
    ZanGui::updateBandSelector(m_bandSelectorBox, currentBandType(), m_midbandFreq);
}

void BeamsteeringSideViewPlotControl::onBandSelected(int index)
{
    // A combo box reports -1 when it is emptied. The last frequency is kept then, and no change is
    // announced.
    if (index < 0)
        return;
    m_midbandFreq = Zan::Din::exactMidbandByIndex(currentBandType(), currentBandIndex());
    emit bandSelectionChanged();
}

// Takes over the frequency of the selected band as onBandSelected() does, but without emitting a
// signal.
void BeamsteeringSideViewPlotControl::updateMidbandFreq()
{
    m_midbandFreq = Zan::Din::exactMidbandByIndex(currentBandType(), currentBandIndex());
}
