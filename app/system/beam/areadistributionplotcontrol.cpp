/*
 * Fills the three selectors of the plot overlay and turns changes of their index into areaChanged
 * and bandChanged. Row 0 of the area box stands for all areas, and only there are the band
 * selectors shown. The chosen midband frequency is kept apart from the boxes, because an index
 * loses its meaning as soon as the band type changes.
 */
#include "app/system/beam/areadistributionplotcontrol.h"

#include "app/system/kit/areasinsightplusextrarowproxymodel.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "zangui/editors/presetitemhelpers.h"

#include <QComboBox>
#include <QHBoxLayout>

AreaDistributionPlotControl::AreaDistributionPlotControl(AudienceInSightOfSpeakerModel *model, QWidget *parent)
    : ZanGui::PlotControl(parent), m_areaBox(new QComboBox(this)), m_bandTypeBox(new QComboBox(this)),
      m_bandBox(new QComboBox(this))
{
    m_areaBox->setModel(new AreasInSightPlusExtraRowProxyModel(model, this));
    m_areaBox->setModelColumn(2);
    m_areaBox->setMinimumContentsLength(23);
    m_bandBox->setMinimumContentsLength(Zan::Din::bandNameContentLength());
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_areaBox);
    layout->addWidget(m_bandBox);
    layout->addWidget(m_bandTypeBox);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_bandTypeBox->addItems(Zan::Din::BandTypeNames);
    m_bandTypeBox->setCurrentIndex(Zan::Din::Octave);
    // The band box has to be filled before an index can be picked in it; m_midbandFreq is still -1
    // at this point.
    updateBandSelector();
    m_bandBox->setCurrentIndex(5); // "1 kHz"
    updateBandSelectorVisibility();
    // Set by hand, because the connections are made only below; the initial choice therefore emits
    // neither areaChanged nor bandChanged.
    m_midbandFreq = Zan::Din::exactMidbandByIndex(currentBandType(), currentBandIndex());
    connect(m_areaBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AreaDistributionPlotControl::onListenerAreaIndexChanged);
    connect(m_bandTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AreaDistributionPlotControl::updateBandSelector);
    connect(m_bandBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &AreaDistributionPlotControl::changeBand);
}

Qel::ListenerAreaObject *AreaDistributionPlotControl::currentArea() const
{
    // The object is read from column 0 of the row, although the box displays column 2.
    const QModelIndex index = m_areaBox->model()->index(m_areaBox->currentIndex(), 0);
    return qobject_cast<Qel::ListenerAreaObject *>(
        index.data(Qel::AbstractPersistentObjectsModel::ObjectRole).value<Qel::AbstractPersistentObject *>());
}

Zan::Din::BandType AreaDistributionPlotControl::currentBandType() const
{
    return Zan::Din::BandType(m_bandTypeBox->currentIndex());
}

int AreaDistributionPlotControl::currentBandIndex() const
{
    return m_bandBox->currentIndex();
}

double AreaDistributionPlotControl::midbandFrequency(int index) const
{
    return Zan::Din::exactMidbandByIndex(currentBandType(), index);
}

bool AreaDistributionPlotControl::isSingleBandMode() const
{
    return m_areaBox->currentIndex() == 0;
}

void AreaDistributionPlotControl::onListenerAreaIndexChanged(int index)
{
    // No row is current, for instance after the model was reset. Choosing row 0 runs this slot
    // again with a valid index, and that call updates the selectors and emits the signal.
    if (index < 0) {
        m_areaBox->setCurrentIndex(0);
        return;
    }
    updateBandSelectorVisibility();
    emit areaChanged(currentArea());
}

void AreaDistributionPlotControl::updateBandSelectorVisibility()
{
    const bool allAreas = m_areaBox->currentIndex() == 0;
    m_bandTypeBox->setVisible(allAreas);
    m_bandBox->setVisible(allAreas);
}

void AreaDistributionPlotControl::updateBandSelector()
{
    // Hands over the frequency and not the index, since the same index names another band in
    // another band type.
    ZanGui::updateBandSelector(m_bandBox, currentBandType(), m_midbandFreq);
}

void AreaDistributionPlotControl::changeBand(int index)
{
    // An emptied box reports -1; returning here keeps the last real frequency, which
    // updateBandSelector passes on when the list is refilled.
    if (index < 0)
        return;
    m_midbandFreq = Zan::Din::exactMidbandByIndex(currentBandType(), currentBandIndex());
    emit bandChanged(currentBandType(), currentBandIndex());
}
