/*
 * Edits the channel-to-output assignment without touching the live preset until Save. The
 * constructor fills the grid from a stripped clone; accept takes a fresh clone, strips it the same
 * way, writes the grid into it, orders the channels and copies the result back before pushing it.
 * The channel order kept from that step lets newAddress translate addresses afterwards.
 */
#include "app/devices/krel/outputsettingsdialog.h"

#include "app/devices/krel/outputconfigurationwidget.h"
#include "qel/preset/channelconsistency.h"
#include "qel/sync/presetprovider.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zangui/scaling/scaler.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace KrelCon {

OutputSettingsDialog::OutputSettingsDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                           const Zan::XoverPresetInfoProvider &catalogue, const Zan::TIAddr &channel,
                                           QWidget *parent)
    : QDialog(parent),
      m_provider(std::move(provider)),
      m_configuration(new OutputConfigurationWidget(this)),
      m_save(new QPushButton(tr("Save"), this)),
      m_channel(channel)
{
    const ZanGui::Scaler scaler;
    setWindowTitle(tr("Output Settings"));
    setFixedSize(scaler.size(OutputSettingSize));

    auto *cancel = new QPushButton(tr("Cancel"), this);
    m_save->setProperty("vid4_style", QStringLiteral("accent"));
    m_save->setDefault(true);
    m_save->setFixedWidth(scaler.px(95));
    cancel->setFixedWidth(scaler.px(80));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_configuration);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &OutputSettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OutputSettingsDialog::reject);
    // Connected before readPreset below, so that a change signalled while reading already sets the
    // state of Save.
    connect(m_configuration, &OutputConfigurationWidget::configurationChanged, this,
            &OutputSettingsDialog::updateButtonStates);
    Zan::DPreset *live = m_provider->preset();
    // A preset replaced under the dialog ends it unsaved.
    connect(live, &Zan::DPreset::presetChanged, this, &QWidget::close);

    // The clone lives only until the constructor returns; accept makes its own.
    const std::unique_ptr<Zan::DPreset> copy(live->clone());
    // The accent uses the address returned by the stripping instead of m_channel, and an empty one
    // sets no accent.
    const Zan::TIAddr accent = Qel::Amp2::stripUnusedChannels(copy.get(), m_channel);
    m_configuration->readPreset(copy.get(), catalogue);
    if (!accent.isEmpty())
        m_configuration->setAccentChannel(accent);
}

OutputSettingsDialog::~OutputSettingsDialog() = default;

void OutputSettingsDialog::accept()
{
    if (!m_configuration->isConsistent()) // Enter on a disabled Save
        return;
    Zan::DPreset *live = m_provider->preset();
    // The live preset is written below; a presetChanged from that would close the dialog as if the
    // preset had been replaced from outside.
    disconnect(live, nullptr, this, nullptr);
    const std::unique_ptr<Zan::DPreset> copy(live->clone());
    // The same stripping as in the constructor, so that the grid's rows meet the channel layout
    // they were read from.
    Qel::Amp2::stripUnusedChannels(copy.get(), m_channel);
    m_configuration->writeToPreset(copy.get());
    m_channelOrder = Qel::Amp2::completeAndOrderChannelsByOutput(copy.get());
    live->copyStateFrom(copy.get(), false);
    m_provider->push();
    QDialog::accept();
}

Zan::TIAddr OutputSettingsDialog::newAddress(const Zan::TIAddr &channel) const
{
    const int index = channel.isEmpty() ? -1 : channel.last().second;
    // The new index is the position of the old one in the order: with {2, 0, 1}, index 2 becomes 0
    // and index 0 becomes 1. An index not in the list gives -1, as does the empty list before
    // accept.
    return Zan::inputItemAddress(index < 0 ? -1 : m_channelOrder.indexOf(index));
}

void OutputSettingsDialog::updateButtonStates()
{
    m_save->setEnabled(m_configuration->isConsistent());
}

} // namespace KrelCon
