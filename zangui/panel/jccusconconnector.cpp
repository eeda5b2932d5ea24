/*
 * Keeps four registries of widgets by channel and recomputes what they show from two sources: the
 * watcher's controller values and the preset's own. Adding a widget registers it and updates it at
 * once; after that, signals of the watcher and the preset drive the updates. Each signal handler
 * picks the registries and channels concerned, and forEachLive passes their living widgets to the
 * matching update method. The update methods read everything afresh and keep no sums, so they may
 * run in any order and any number of times.
 */
#include "zangui/panel/jccusconconnector.h"

#include "qel/cuscon/devicewatcher.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/widgets/fancyslider.h"

#include <algorithm>
#include <cmath>

namespace ZanGui {

namespace {

// Controller delays are counted in samples at 192 kHz, the delay editor's in samples at 48 kHz.
constexpr double Delay192To48 = 0.25;

} // namespace

// Both pointers are required. The watcher is used without a null check in the update methods, so
// it has to live as long as they may be called; the preset is tracked, and its values count as
// missing once it is gone.
JcCusConConnector::JcCusConConnector(Qel::Cus::DeviceWatcher *watcher, const Zan::DPreset *preset, QObject *parent)
    : QObject(parent), m_watcher(watcher), m_preset(preset)
{
    Q_ASSERT(watcher && preset);
    connect(watcher, &Qel::Cus::DeviceWatcher::cusConValuesChanged, this, &JcCusConConnector::onCusConValuesChanged);
    connect(watcher, &Qel::Cus::DeviceWatcher::cusConDefinitionsChanged, this, &JcCusConConnector::updateUiCompletely);
    connect(preset, &Zan::DPreset::presetChanged, this, &JcCusConConnector::updateUiCompletely);
    connect(preset, &Zan::DPreset::valueChanged, this, &JcCusConConnector::onPresetValueChanged);
}

JcCusConConnector::~JcCusConConnector() = default;

template <typename Widget, typename Update>
void JcCusConConnector::forEachLive(Registry<Widget> &registry, Update update, const Zan::TIAddr *onlyChannel)
{
    // Collected first: an update may run code that registers further widgets.
    QVector<QPair<Zan::TIAddr, Widget *>> live;
    // The iterator moves on either through erase, which returns the next entry, or through the
    // increment at the end, never both. Destroyed widgets are dropped from all channels, even when
    // only one channel is to be updated.
    for (auto it = registry.begin(); it != registry.end();) {
        if (it.value().isNull()) {
            it = registry.erase(it);
            continue;
        }
        if (!onlyChannel || it.key() == *onlyChannel)
            live.append({it.key(), it.value().data()});
        ++it;
    }
    for (const auto &[channel, widget] : qAsConst(live))
        update(widget, channel);
}

QVariant JcCusConConnector::presetValue(const Zan::TIAddr &channel, const Zan::Tag &tag) const
{
    // The address is checked before it is read, so a channel without this item gives an invalid
    // value, which the typed readers below turn into 0 or false.
    const Zan::TIAddr address = channel.child(tag);
    return m_preset && m_preset->hasAddress(address) ? m_preset->readValue(address) : QVariant();
}

double JcCusConConnector::presetDouble(const Zan::TIAddr &channel, const Zan::Tag &tag) const
{
    bool ok = false;
    const double value = presetValue(channel, tag).toDouble(&ok);
    return ok ? value : 0.0;
}

int JcCusConConnector::presetInt(const Zan::TIAddr &channel, const Zan::Tag &tag) const
{
    bool ok = false;
    const int value = presetValue(channel, tag).toInt(&ok);
    return ok ? value : 0;
}

bool JcCusConConnector::presetBool(const Zan::TIAddr &channel, const Zan::Tag &tag) const
{
    return presetValue(channel, tag).toBool();
}

void JcCusConConnector::addGainSlider(FancySlider *slider, const Zan::TIAddr &channel)
{
    // The hash holds several widgets under one channel, so a second slider for the same channel
    // joins the first instead of replacing it.
    m_gainSliders.insert(channel, slider);
    updateSliderMarker(slider, channel);
}

void JcCusConConnector::addMuteWidget(QWidget *widget, const Zan::TIAddr &channel)
{
    m_muteWidgets.insert(channel, widget);
    updateMuteWidget(widget, channel);
}

void JcCusConConnector::addDelayEditor(DelayEditor *editor, const Zan::TIAddr &channel)
{
    editor->setReadOnly(true);
    editor->setProperty("plusCusCon", true);
    // Without a "delay" in the description the editor keeps the range it has.
    if (const Zan::TreeItemDescription *delay = m_preset ? m_preset->itemDescriptionByTag(Zan::DelayTag) : nullptr)
        editor->setRange(delay->min(), delay->max());
    // The range is in place before the first sum is written to the editor.
    m_delayEditors.insert(channel, editor);
    updateDelayEditor(editor, channel);
}

void JcCusConConnector::addDelay192Editor(Delay192Editor *editor, const Zan::TIAddr &channel)
{
    m_delay192Editors.insert(channel, editor);
    updateDelay192Editor(editor, channel);
}

void JcCusConConnector::updateSliderMarker(FancySlider *slider, const Zan::TIAddr &channel)
{
    // Without a gain controller the marker is removed altogether; a marker at the preset's own
    // gain would suggest that a controller is at work.
    if (m_watcher->gainCtlOnChannel(channel) == 0) {
        slider->setMarkerValue(std::nullopt);
        return;
    }
    // The second part of the pair is the controllers' gain in dB, the first their mute. With -3.27
    // dB from the controllers and -10 dB in the preset, the sum is -13.27 dB and the marker stands
    // at -132. A sum beyond the slider's range is held at its nearer end.
    const double sumDb = m_watcher->cusConGainValueForChannel(channel).second + presetDouble(channel, Zan::GainTag);
    // The slider counts tenths of a dB; truncated, not rounded.
    const int tenths = truncatedToInt(sumDb * 10.0);
    slider->setMarkerValue(std::max(std::min(tenths, slider->maximum()), slider->minimum()));
}

void JcCusConConnector::updateMuteWidget(QWidget *widget, const Zan::TIAddr &channel)
{
    // The controllers' mute counts only where a gain controller acts on the channel; otherwise the
    // flag is cleared.
    const bool muted = m_watcher->gainCtlOnChannel(channel) != 0 && m_watcher->cusConGainValueForChannel(channel).first;
    setStyleProperty(widget, "cusConMute", muted, false);
}

void JcCusConConnector::updateDelayEditor(DelayEditor *editor, const Zan::TIAddr &channel)
{
    if (!m_watcher->hasDelayCtlOnChannel(channel)) {
        editor->setVisible(false);
        return;
    }
    editor->setVisible(true);
    // The controllers' part is rounded before the preset's whole samples are added: 1002 samples
    // at 192 kHz are 250.5 at 48 kHz and become 251, so a preset delay of 480 shows 731.
    const long cusCon = std::lround(m_watcher->cusConDelay192ValueForChannel(channel) * Delay192To48);
    editor->setValue(int(cusCon) + presetInt(channel, Zan::DelayTag));
}

void JcCusConConnector::updateDelay192Editor(Delay192Editor *editor, const Zan::TIAddr &channel)
{
    if (!m_watcher->hasDelayCtlOnChannel(channel)) {
        editor->setSumValue(std::nullopt);
        return;
    }
    // Bypass silences only the preset's own delay. With 960 of its own and 192.5 from the
    // controllers the sum shows 1152; bypassed, it shows 192. Both parts count at 192 kHz, so
    // nothing is converted.
    const double own = presetBool(channel, Zan::BypassDelayTag) ? 0.0 : presetDouble(channel, Zan::Delay192Tag);
    editor->setSumValue(truncatedToInt(own + m_watcher->cusConDelay192ValueForChannel(channel)));
}

// The address names a controller value, not a channel, so the watcher is asked for each registered
// channel whether the value affects it. One controller may act on several channels.
void JcCusConConnector::onCusConValuesChanged(const Zan::CusConValueAddress &address)
{
    const auto relatesToGain = [&](const Zan::TIAddr &channel) {
        return m_watcher->doesAddrRelateToGainOnChannel(address, channel);
    };
    const auto relatesToDelay = [&](const Zan::TIAddr &channel) {
        return m_watcher->doesAddrRelateToDelayOnChannel(address, channel);
    };
    forEachLive(m_gainSliders, [&](FancySlider *w, const Zan::TIAddr &c) {
        if (relatesToGain(c))
            updateSliderMarker(w, c);
    });
    forEachLive(m_muteWidgets, [&](QWidget *w, const Zan::TIAddr &c) {
        if (relatesToGain(c))
            updateMuteWidget(w, c);
    });
    forEachLive(m_delayEditors, [&](DelayEditor *w, const Zan::TIAddr &c) {
        if (relatesToDelay(c))
            updateDelayEditor(w, c);
    });
    forEachLive(m_delay192Editors, [&](Delay192Editor *w, const Zan::TIAddr &c) {
        if (relatesToDelay(c))
            updateDelay192Editor(w, c);
    });
}

// Used when controller definitions or the whole preset change, since then no single address tells
// which channels are affected.
void JcCusConConnector::updateUiCompletely()
{
    forEachLive(m_gainSliders, [this](FancySlider *w, const Zan::TIAddr &c) { updateSliderMarker(w, c); });
    forEachLive(m_muteWidgets, [this](QWidget *w, const Zan::TIAddr &c) { updateMuteWidget(w, c); });
    forEachLive(m_delayEditors, [this](DelayEditor *w, const Zan::TIAddr &c) { updateDelayEditor(w, c); });
    forEachLive(m_delay192Editors, [this](Delay192Editor *w, const Zan::TIAddr &c) { updateDelay192Editor(w, c); });
}

void JcCusConConnector::onPresetValueChanged(const Zan::TIAddr &address)
{
    // An empty address has no last element to read.
    if (address.isEmpty())
        return;
    const QString tag = address.last().first;
    // The changed item sits directly below its channel, so the parent address is the key the
    // widgets were registered under. A changed gain thus reaches only that channel's sliders.
    const Zan::TIAddr channel = address.parent();
    // Mute widgets follow the controllers only.
    if (tag == Zan::GainTag)
        forEachLive(m_gainSliders, [this](FancySlider *w, const Zan::TIAddr &c) { updateSliderMarker(w, c); }, &channel);
    else if (tag == Zan::DelayTag)
        forEachLive(m_delayEditors, [this](DelayEditor *w, const Zan::TIAddr &c) { updateDelayEditor(w, c); }, &channel);
    else if (tag == Zan::Delay192Tag || tag == Zan::BypassDelayTag)
        forEachLive(m_delay192Editors, [this](Delay192Editor *w, const Zan::TIAddr &c) { updateDelay192Editor(w, c); },
                    &channel);
}

} // namespace ZanGui
