#pragma once

#include "zan/preset/tiaddr.h"

#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;

namespace Qel::Cus {
class DeviceWatcher;
}

namespace Zan {
class CusConValueAddress;
class DPreset;
} // namespace Zan

namespace ZanGui {

class Delay192Editor;
class DelayEditor;
class FancySlider;

// Shows on a control panel what the custom controllers on its device add to each channel's gain, mute
// and delay, beside the preset's own values: a marker on the gain slider, the "cusConMute" style flag,
// a read-only sum delay editor and the sum of a 192 kHz delay editor. Writes neither the preset nor the
// controllers. Widgets are registered per channel (the item holding "gain", "delay", "delay192" and
// "bypass-delay"), any number of each kind, and stay until they are destroyed.
class JcCusConConnector : public QObject
{
    Q_OBJECT

public:
    // Neither watcher nor preset is owned.
    JcCusConConnector(Qel::Cus::DeviceWatcher *watcher, const Zan::DPreset *preset, QObject *parent = nullptr);
    ~JcCusConConnector() override;

    void addGainSlider(ZanGui::FancySlider *slider, const Zan::TIAddr &channel);
    void addMuteWidget(QWidget *widget, const Zan::TIAddr &channel);
    // Made read-only and marked "plusCusCon"; takes the range of the description's "delay" where it has one.
    void addDelayEditor(ZanGui::DelayEditor *editor, const Zan::TIAddr &channel);
    void addDelay192Editor(ZanGui::Delay192Editor *editor, const Zan::TIAddr &channel);

    void updateSliderMarker(ZanGui::FancySlider *slider, const Zan::TIAddr &channel);
    void updateMuteWidget(QWidget *widget, const Zan::TIAddr &channel);
    void updateDelayEditor(ZanGui::DelayEditor *editor, const Zan::TIAddr &channel);
    void updateDelay192Editor(ZanGui::Delay192Editor *editor, const Zan::TIAddr &channel);

public slots:
    void onCusConValuesChanged(const Zan::CusConValueAddress &address);
    void updateUiCompletely();
    void onPresetValueChanged(const Zan::TIAddr &address);

private:
    template <typename Widget>
    using Registry = QMultiHash<Zan::TIAddr, QPointer<Widget>>;

    // Calls update for every live entry (of one channel only when given), dropping destroyed ones.
    template <typename Widget, typename Update>
    static void forEachLive(Registry<Widget> &registry, Update update, const Zan::TIAddr *onlyChannel = nullptr);

    // Invalid where the preset lacks the address; values that do not convert count as 0 (false).
    QVariant presetValue(const Zan::TIAddr &channel, const Zan::Tag &tag) const;
    double presetDouble(const Zan::TIAddr &channel, const Zan::Tag &tag) const;
    int presetInt(const Zan::TIAddr &channel, const Zan::Tag &tag) const;
    bool presetBool(const Zan::TIAddr &channel, const Zan::Tag &tag) const;

    Qel::Cus::DeviceWatcher *m_watcher;
    QPointer<const Zan::DPreset> m_preset;
    Registry<ZanGui::FancySlider> m_gainSliders;
    Registry<QWidget> m_muteWidgets;
    Registry<ZanGui::DelayEditor> m_delayEditors;
    Registry<ZanGui::Delay192Editor> m_delay192Editors;
};

} // namespace ZanGui
