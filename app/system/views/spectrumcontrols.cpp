/*
 * Fills a combo box with the band types and turns each change of selection into a signal carrying
 * the chosen type. The type travels as the item's data, so reading the selection never depends on
 * the item's position or text.
 */
#include "app/system/views/spectrumcontrols.h"

#include "zangui/scaling/scaler.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {

constexpr int FirstBandType = 1;
constexpr int LastBandType = 6;
constexpr int InitialBandType = 5;

} // namespace

SpectrumControls::SpectrumControls(QWidget *canvas)
    : PlotControl(canvas)
    , m_box(new QComboBox(this))
{
    setObjectName(QStringLiteral("SpectrumControls"));
    resize(130, 47);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_box->setObjectName(QStringLiteral("bandTypeBox"));
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setFixedHeight(ZanGui::Scaler(this).px(20));
    layout->addWidget(m_box);
    for (int type = FirstBandType; type <= LastBandType; ++type)
        m_box->addItem(Zan::Din::bandTypeName(Zan::Din::BandType(type)), type);
    // Looked up by data because index and type differ: type 5 sits at index 4.
    m_box->setCurrentIndex(m_box->findData(InitialBandType));
    // Connected only after the initial selection, so construction emits no bandTypeSelected.
    connect(m_box, qOverload<int>(&QComboBox::currentIndexChanged), this, &SpectrumControls::onBandSelectorChanged);
}

SpectrumControls::~SpectrumControls() = default;

std::optional<Zan::Din::BandType> SpectrumControls::currentBandType() const
{
    // Data that is no number, as with no current item, gives type 0 rather than none.
    bool ok = false;
    int type = m_box->currentData().toInt(&ok);
    if (!ok)
        type = 0;
    if (type < 0)
        return std::nullopt;
    return Zan::Din::BandType(type);
}

void SpectrumControls::setBandSpectraEnabled(bool enabled)
{
    if (m_box->isEnabled() != enabled)
        m_box->setEnabled(enabled);
}

void SpectrumControls::onBandSelectorChanged()
{
    emit bandTypeSelected(currentBandType());
}
