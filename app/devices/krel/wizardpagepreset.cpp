/*
 * Seeds a preset finder from the channel's stored id and writes later picks straight back to the
 * same address in the working copy.
 */
#include "app/devices/krel/wizardpagepreset.h"

#include "app/devices/krel/xoverpresetfinder.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QVBoxLayout>

namespace KrelCon {

WizardPagePreset::WizardPagePreset(Zan::DPreset *working, const Zan::TIAddr &channel, XoverPresetFinder *finder)
    : m_finder(finder), m_working(working), m_reference(channel.child(Zan::SpeakerPresetRefTag))
{
    setTitle(tr("Please select speaker preset"));
    // Runs before the connect below, so showing the stored id does not write it back.
    m_finder->setCurrentId(Qel::Amp2::readFullId(m_working->itemForAddress(m_reference)));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_finder);
    connect(m_finder, &XoverPresetFinder::selectionChanged, this, &WizardPagePreset::onSelectionChanged);
}

bool WizardPagePreset::isComplete() const
{
    return m_finder->isOnePresetSelected();
}

void WizardPagePreset::onSelectionChanged()
{
    const XoverPresetFinder::FullId id = m_finder->currentId();
    // With no single preset selected the id is empty, and the preset written last stays.
    if (!std::get<2>(id).isEmpty())
        Qel::Amp2::writeFullId(m_working, m_reference, id);
    emit completeChanged();
}

} // namespace KrelCon
