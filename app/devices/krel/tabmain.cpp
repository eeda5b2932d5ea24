/*
 * Shows a row of channel strips, one for each input channel of the preset that is in use, and an
 * overlay when there are none. Changes to the device structure, the preset or the speaker preset
 * list all lead to updateLayout, which discards the strips and builds new ones. Pointers to strips
 * are therefore valid only until the next rebuild. Requests from strips are passed on as signals
 * of this widget, and monitoring data is handed down to each strip.
 */
#include "app/devices/krel/tabmain.h"

#include "app/devices/krel/emptypresetoverlay.h"
#include "app/devices/krel/logicalchannelcontrol.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QHBoxLayout>

namespace KrelCon {

// The sync manager is dereferenced in the initialiser list and the preset in the body, so neither
// may be null.
TabMain::TabMain(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager, ZanGui::JcCusConConnector *cusConConnector,
                 ActionManager *actionManager, QWidget *parent)
    : QWidget(parent),
      m_layout(new QHBoxLayout(this)),
      m_overlay(new EmptyPresetOverlay(this)),
      m_syncManager(syncManager),
      m_device(syncManager->device()),
      m_preset(preset),
      m_cusConConnector(cusConConnector),
      m_actionManager(actionManager)
{
    connect(m_preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
        // Only changes directly below a device node alter the set of strips; deeper ones do not
        // cause a rebuild. The empty test must come first, as last() needs at least one element.
        if (!parent.isEmpty() && parent.last().first == Zan::DeviceTag)
            updateLayout();
    });
    connect(m_preset, &Zan::DPreset::presetChanged, this, &TabMain::updateLayout);
    connect(m_syncManager, &Qel::SyncManagerAmp2::xoverPresetInfoListChanged, this, &TabMain::updateLayout);
    // This stretch must stay the last item, which keeps the strips to the left.
    m_layout->addStretch();
    updateLayout();
}

TabMain::~TabMain() = default;

void TabMain::updateLayout()
{
    while (!m_strips.isEmpty()) {
        LogicalChannelControl *strip = m_strips.takeLast();
        m_layout->removeWidget(strip);
        // Hidden at once: until it is deleted it would still paint and take monitoring data.
        strip->hide();
        // Deletion waits for the event loop, so a strip whose own code led to this rebuild is not
        // destroyed while that code still runs.
        strip->deleteLater();
    }
    const int n = Zan::nInputs(m_preset);
    const QVector<Zan::TIAddr> unused = Qel::Amp2::unusedChannelAddrs(m_preset);
    for (int i = 0; i < n; ++i) {
        const Zan::TIAddr channel = Zan::inputItemAddress(i);
        // Skipped channels leave no gap: with four inputs and the second unused, inputs 0, 2 and 3
        // take layout positions 0, 1 and 2.
        if (unused.contains(channel))
            continue;
        auto *strip = new LogicalChannelControl(m_preset, m_syncManager, channel, m_cusConConnector, m_actionManager, this);
        connect(strip, &LogicalChannelControl::openTabRequested, this, &TabMain::openTabRequested);
        connect(strip, &LogicalChannelControl::inputSettingsRequested, this, &TabMain::inputSettingsRequested);
        connect(strip, &LogicalChannelControl::outputSettingsRequested, this, &TabMain::outputSettingsRequested);
        connect(strip, &LogicalChannelControl::changeSpeakerPresetRequested, this, &TabMain::changeSpeakerPresetRequested);
        // The list was emptied above, so its size is the index just before the stretch. The append
        // must come after the insert, or the index would be one too high.
        m_layout->insertWidget(m_strips.size(), strip);
        m_strips.append(strip);
    }
    m_overlay->setActive(m_strips.isEmpty());
    for (LogicalChannelControl *strip : qAsConst(m_strips))
        strip->updateBasicStructure(m_syncManager->xoverPresetInfoList());
}

void TabMain::displayMonitoringData(const Zan::MonitoringData &packet, const QVector<float> &maxima)
{
    // The packet goes whole to each strip, while the level is worked out for that strip's channel.
    // qAsConst keeps the loop from detaching the list.
    for (LogicalChannelControl *strip : qAsConst(m_strips))
        strip->displayMonitoringData(packet, float(Qel::Amp2::monitoringLevel_dB(maxima, packet, strip->channel())));
}

} // namespace KrelCon
