/*
 * Puts a limiter editor into each output group it is given and keeps the editors in a list,
 * through which reloads and device type changes reach them. Copying does not involve the editors:
 * it hands two address sets to the tree helper, one for plain values and one for items.
 */
#include "app/designer/pages/limiterconfigurationwidget.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/editors/limitereditor.h"

#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeaddresses.h"

#include <QVBoxLayout>

namespace {

// Built on the first call and then reused; operator<< joins both tags into one address set.
const Zan::TIBAddr &limiterValueAddresses()
{
    static const Zan::TIBAddr addresses = (Zan::everyOutput({Zan::ImpedanceTag})
        << Zan::everyOutput({Zan::LimiterTypeTag}));
    return addresses;
}

const Zan::TIBAddr &limiterItemAddresses()
{
    // Band and full-range limiters have separate tags, so a limiter kind left out of this chain
    // would not be copied.
    static const Zan::TIBAddr addresses = (Zan::everyOutput({Zan::BandRmsLimiterTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::BandPeakLimiterTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::RmsLimiterTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::PeakLimiterTag, Zan::TIBAddr::Wildcard{}}));
    return addresses;
}

} // namespace

LimiterConfigurationWidget::LimiterConfigurationWidget(PresetManager *manager, QWidget *parent)
    : AbstractConfigurationWidget(manager, true, false, parent),
      m_amplifierCharacteristic(manager->amplifierCharacteristic())
{
    connect(manager, &PresetManager::deviceTypeChanged, this, &LimiterConfigurationWidget::onDeviceTypeChanged);
}

QString LimiterConfigurationWidget::title() const
{
    return tr("Limiter");
}

QString LimiterConfigurationWidget::copyActionText() const
{
    return tr("Copy Limiter Settings to ...");
}

void LimiterConfigurationWidget::fillOutputGroupWidget(QWidget *container, int output)
{
    auto *layout = new QVBoxLayout(container);
    // Made in its container: one moved into the styled window later would be polished again.
    auto *editor = new LimiterEditor(m_amplifierCharacteristic, preset(), output, container);
    layout->addWidget(editor);
    // An editor's position in the list serves as its output number, so groups must be filled from
    // output 0 upwards without gaps.
    m_limiterEditors.append(editor);
}

void LimiterConfigurationWidget::reloadOutput(int output)
{
    // at() needs an output whose group is already filled, whereas limiterEditor() yields null for
    // an unknown one.
    m_limiterEditors.at(output)->reload();
}

void LimiterConfigurationWidget::copyToPreset(Zan::DPreset *target)
{
    Zan::TreeItemAddressHelper::copyValuesB(preset(), target, limiterValueAddresses());
    Zan::TreeItemAddressHelper::copyItemsB(preset(), target, limiterItemAddresses());
}

void LimiterConfigurationWidget::onDeviceTypeChanged()
{
    for (LimiterEditor *editor : qAsConst(m_limiterEditors))
        editor->onDeviceTypeChange();
}
