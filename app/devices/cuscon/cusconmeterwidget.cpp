/*
 * Shows monitoring levels of one channel and of the outputs it drives, as bars aligned with a dB
 * scale. A new address, a new syncer or a changed preset leads to updateMeterLayout(), which
 * decides whether the widget is active and matches the output meters to the routing; monitoring
 * data then just moves the bars. The layout manages the scale and a spacer, while the meters are
 * placed by hand over the spacer. They are therefore placed again whenever the scale moves or
 * changes size.
 */
#include "app/devices/cuscon/cusconmeterwidget.h"

#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/meters/levelmeterinterface.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

// The monitoring packets of the Amp2 family carry this many input levels.
constexpr int Amp2InputLevels = 12;

void styleMeter(ZanGui::LevelMeter *meter)
{
    meter->setOrientation(Qt::Horizontal);
    meter->setRange(CusConMeterWidget::MinDb, CusConMeterWidget::MaxDb);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        meter->setCornerRadius(style->defaultCornerRadius());
}

} // namespace

CusConMeterWidget::CusConMeterWidget(QWidget *parent)
    : QWidget(parent),
      m_scale(new QwtScaleWidget(QwtScaleDraw::TopScale, this)),
      m_mainMeter(new ZanGui::LevelMeter(this)),
      m_spacer(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
{
    m_scale->setScaleDraw(new ZanGui::DecibelScaleDraw);
    m_scale->setMargin(0);
    QwtLinearScaleEngine engine(10);
    // At most seven major steps over 60 dB ask for about 8.6 dB each, which the engine rounds up
    // to 10, giving ticks at -60, -50 and so on up to 0.
    m_scale->setScaleDiv(engine.divideScale(MinDb, MaxDb, 7, 5));
    m_scale->installEventFilter(this);

    styleMeter(m_mainMeter);
    m_mainMeter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    ZanGui::setLevelMeterDefaultScheme(m_mainMeter, false);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scale);
    layout->addItem(m_spacer);
    setEnabled(false);
    updateMeterLayout();
}

const Zan::DPreset *CusConMeterWidget::routingPreset() const
{
    return m_syncer ? m_syncer->preset() : nullptr;
}

void CusConMeterWidget::setAddress(const Zan::TIAddr &address)
{
    m_address = address;
    updateMeterLayout();
}

// Connections to the former syncer and its preset are cut one by one, since both objects may live
// on and would keep triggering this widget. Passing the present syncer again changes nothing.
void CusConMeterWidget::setSyncerForRouting(const Qel::SyncManagerAmp2 *syncer)
{
    if (syncer == m_syncer)
        return;
    for (const QMetaObject::Connection &connection : m_syncerConnections)
        disconnect(connection);
    m_syncerConnections.clear();
    m_syncer = syncer;
    if (m_syncer) {
        m_syncerConnections.append(connect(m_syncer, &Qel::SyncManagerAmp2::xoverPresetInfoListChanged, this,
                                           &CusConMeterWidget::updateMeterLayout));
        if (const Zan::DPreset *preset = routingPreset()) {
            m_syncerConnections.append(
                connect(preset, &Zan::DPreset::presetChanged, this, &CusConMeterWidget::updateMeterLayout));
            m_syncerConnections.append(
                connect(preset, &Zan::DPreset::valueChanged, this, &CusConMeterWidget::onPresetValueChanged));
        }
        // m_syncer is a plain pointer, so it must be cleared before updateMeterLayout() asks it
        // for the preset. The widget then ends up disabled.
        m_syncerConnections.append(connect(m_syncer, &QObject::destroyed, this, [this] {
            m_syncer = nullptr;
            m_syncerConnections.clear();
            updateMeterLayout();
        }));
    }
    updateMeterLayout();
}

// The last tag of the address names the value that changed. Mute and solo affect the meters'
// colours, and other values are ignored here; routing changes arrive through the signals tied to
// updateMeterLayout().
void CusConMeterWidget::onPresetValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    if (tag == Zan::MuteTag || tag == Zan::SoloTag)
        updateMuteStates();
}

// With the default sizes, scale 1 and two outputs this is 22 + 3 + 2 * (6 + 1) = 39. Without
// outputs the main spacing is left out as well, which gives 22.
int CusConMeterWidget::reservedHeight() const
{
    const ZanGui::Scaler scaler(this);
    int height = scaler.px(m_widthMainMeter);
    if (!m_outMeters.empty())
        height += scaler.px(m_spacingMain) + int(m_outMeters.size()) * scaler.px(m_widthOutMeter + m_spacingOuts);
    return height;
}

// When the address or the preset is missing, or the preset does not know the address, the widget
// is just disabled and keeps its meters as they are. Otherwise existing output meters are reused,
// and only the difference in number is created or deleted.
void CusConMeterWidget::updateMeterLayout()
{
    const Zan::DPreset *preset = routingPreset();
    m_active = !m_address.isEmpty() && preset && preset->hasAddress(m_address);
    setEnabled(m_active);
    if (!m_active)
        return;

    const QMap<int, Zan::TIAddr> outputs = Qel::Amp2::outputMapForLogicalChannel(preset, m_address);
    // The keys are output positions and may have gaps: keys 0 and 2 give three meters, of which
    // the middle one gets an empty address, keeps its place and stays at MinDb.
    const int n = outputs.isEmpty() ? 0 : outputs.lastKey() + 1;
    while (int(m_outMeters.size()) > n) {
        delete m_outMeters.back().first;
        m_outMeters.pop_back();
    }
    while (int(m_outMeters.size()) < n)
        m_outMeters.emplace_back(buildOutMeter(), Zan::TIAddr());
    for (int i = 0; i < n; ++i)
        m_outMeters[std::size_t(i)].second = outputs.value(i);

    // The height depends on the number of meters, so it is set after they are matched. A spacer's
    // new size takes effect only once the layout is invalidated.
    m_spacer->changeSize(0, reservedHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
    adjustMetersToScale();
    updateMuteStates();
}

ZanGui::LevelMeter *CusConMeterWidget::buildOutMeter()
{
    auto *meter = new ZanGui::LevelMeter(this);
    styleMeter(meter);
    meter->setWidth(ZanGui::Scaler(this).px(m_widthOutMeter));
    ZanGui::setLevelMeterDefaultScheme(meter, false);
    // A child created under a parent that is already visible stays hidden until it is shown
    // explicitly.
    meter->show();
    return meter;
}

// The border distances are the room the scale leaves beside its end ticks, so the bars start and
// end where the ticks do. With the default sizes at scale 1, the second output meter lies 3 + 22 +
// 7 = 32 below the top of the main one.
void CusConMeterWidget::adjustMetersToScale()
{
    const ZanGui::Scaler scaler(this);
    int startDist = 0;
    int endDist = 0;
    m_scale->getBorderDistHint(startDist, endDist);
    const int x0 = m_scale->mapTo(this, QPoint(startDist, 0)).x();
    const int top = m_scale->geometry().bottom() + 1;
    const int width = m_scale->width() - startDist - endDist + 1;
    m_mainMeter->setGeometry(x0, top, width, scaler.px(m_widthMainMeter));
    for (std::size_t i = 0; i < m_outMeters.size(); ++i) {
        const int y = top + scaler.px(m_spacingMain + m_widthMainMeter + (m_widthOutMeter + m_spacingOuts) * int(i));
        m_outMeters[i].first->setGeometry(x0, y, width, scaler.px(m_widthOutMeter));
    }
}

void CusConMeterWidget::updateMuteStates()
{
    const Zan::DPreset *preset = routingPreset();
    if (!preset || !m_active)
        return;
    const Qel::Amp2::MuteStates states = Qel::Amp2::muteStatesForChannel(preset, m_address);
    ZanGui::setLevelMeterDefaultScheme(m_mainMeter, states.channelMuted);
    for (std::size_t i = 0; i < m_outMeters.size(); ++i) {
        const int way = int(i);
        // A position beyond the end of either list counts as not silenced or not muted.
        const bool silenced = way < states.outputSilenced.size() && states.outputSilenced.at(way);
        const bool muted = way < states.outputMuted.size() && states.outputMuted.at(way);
        ZanGui::setLevelMeterDefaultScheme(m_outMeters[i].first, silenced || muted);
    }
}

// Input lists of another length than the Amp2 one leave the main meter at MinDb.
void CusConMeterWidget::displayMonitoringData(const QVector<float> &inputLevels, const QVector<float> &outputLevels,
                                              const Zan::MonitoringData &data)
{
    if (!m_active)
        return;
    double mainDb = MinDb;
    if (inputLevels.size() == Amp2InputLevels)
        mainDb = std::max(MinDb, Qel::Amp2::monitoringLevel_dB(inputLevels, data, m_address));
    m_mainMeter->setLevel(mainDb);
    for (const auto &[meter, address] : m_outMeters) {
        double dB = MinDb;
        if (!address.isEmpty() && address.last().second < outputLevels.size())
            dB = std::max(MinDb, 20.0 * std::log10(double(outputLevels.at(address.last().second))));
        meter->setLevel(dB);
    }
}

bool CusConMeterWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The layout sets the scale's geometry, so the scale's own events tell when the meters must
    // follow. The event is passed on and still reaches the scale.
    if (watched == m_scale && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        adjustMetersToScale();
    return QWidget::eventFilter(watched, event);
}
