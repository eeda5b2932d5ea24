/*
 * Shows one device's levels in a grid of meters. All columns are built once in the constructor,
 * and setDevice() only shows as many as the device has components and moves the packet connection
 * over to it. Each packet then goes to displayMonitoringData(), which turns linear levels into
 * decibels and byte values into percent. The per-component lists run in parallel: one index gives
 * the meters and captions of one component.
 */
#include "app/devices/monitor/devicemeterwidget.h"

#include "app/logging.h"

#include "zan/devices/device.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// The speaker summary: the temperatures and the limiter factors.
constexpr int SpeakerSummaryKind = 2;

// Meters sit on the even rows, each with its caption on the row below. The input meter spans rows
// 0 to 6, so its caption shares row 7 with the output captions.
enum Row { SpeakerRmsRow = 0, PsuRmsRow = 2, LimiterRow = 4, OutputRow = 6, InputCaptionRow = 7 };

constexpr double LevelMinimumDb = -60;
constexpr double LimiterMinimumDb = -12;

// Nothing (or less) has no logarithm: it shows the meter's minimum.
double levelDb(float value, double minimumDb)
{
    // A value of 1 gives 0 dB, 0.5 about -6 and 0.001 gives -60. Small positive values are not
    // clamped: 0.0001 gives -80 even with a minimum of -60.
    return value > 0 ? double(20.0f * std::log10(value)) : minimumDb;
}

float largest(const QVector<float> &levels)
{
    // Needs a non-empty vector, as there is no element to read otherwise; displayMonitoringData()
    // checks this first.
    return *std::max_element(levels.begin(), levels.end());
}

double percentOfByte(quint8 value)
{
    // Maps 0 to 255 onto 0 to 100: 51 gives 20 and 255 gives 100.
    return value / 2.55;
}

} // namespace

DeviceMeterWidget::DeviceMeterWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_inputMeter = addMeter(0, 0, tr("Input Level [dBFS]"), tr("In [dBFS]"), InputCaptionRow);
    m_inputMeter->setRange(LevelMinimumDb, 0, 8);
    buildLevelMeters();
    // Only meter rows stretch, so extra height goes to them and not to the captions; the output
    // row takes 8 of 13 parts.
    for (const auto &[row, stretch] : {std::pair{SpeakerRmsRow, 1}, {PsuRmsRow, 1}, {LimiterRow, 3}, {OutputRow, 8}})
        m_layout->setRowStretch(row, stretch);
}

ZanGui::ScaleLevelMeter *DeviceMeterWidget::addMeter(int row, int column, const QString &toolTip, const QString &caption,
                                             int rowSpan)
{
    auto *meter = new ZanGui::ScaleLevelMeter(this);
    meter->setToolTip(toolTip);
    m_layout->addWidget(meter, row, column, rowSpan, 1);
    // Leaves the caption in m_lastCaption for the caller to pick up, and the next call overwrites
    // it.
    m_lastCaption = new QLabel(caption, this);
    m_lastCaption->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_lastCaption, row + rowSpan, column);
    return meter;
}

void DeviceMeterWidget::buildLevelMeters()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    for (int c = 0; c < MaxComponents; ++c) {
        // Column 0 holds the input meter, so component 0 is in column 1.
        const int column = c + 1;
        QList<QLabel *> captions;
        auto *speaker = addMeter(SpeakerRmsRow, column, tr("Speaker RMS Thermal Limiter [%]"), tr("Speaker RMS Lim [%]"));
        // Has to happen before the next addMeter() call replaces m_lastCaption.
        captions << m_lastCaption;
        auto *psu = addMeter(PsuRmsRow, column, tr("Power Supply RMS Limiter [%]"), tr("PSU RMS Lim [%]"));
        captions << m_lastCaption;
        auto *limiter = addMeter(LimiterRow, column, tr("Limiter Gain Reduction [dB]"), tr("Limiter GR [dB]"));
        captions << m_lastCaption;
        auto *output = addMeter(OutputRow, column, tr("Output Level [dBFS]"), tr("Out [dBFS]"));
        captions << m_lastCaption;
        for (ZanGui::ScaleLevelMeter *rms : {speaker, psu}) {
            rms->setRange(0, 100, 0);
            rms->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(), 0.5);
            rms->setPeakHold(ZanGui::LevelMeter::PeakHoldOff);
        }
        limiter->setRange(LimiterMinimumDb, 0, 8);
        limiter->setColorScheme(style->meterLevelLimiterLow(), style->meterLevelLimiterMid(), style->meterLevelLimit(),
                                0.0);
        limiter->setInverted(true);
        output->setRange(LevelMinimumDb, 0, 8);
        m_speakerRmsMeters << speaker;
        m_psuRmsMeters << psu;
        m_limiterMeters << limiter;
        m_outputMeters << output;
        m_captions << captions;
    }
}

void DeviceMeterWidget::setDevice(Zan::Device *device)
{
    if (device == m_device)
        return;
    // Without this the previous device would keep feeding the same meters. On the first call the
    // connection is still empty and disconnecting it does nothing.
    disconnect(m_deviceConnection);
    m_device = device;
    // With null the packets stop, but the columns and last levels stay on display.
    if (!device)
        return;
    // Reads m_device, so it must follow the assignment above.
    updateUiStructure();
    m_deviceConnection = connect(device, &Zan::Device::receivedMonitoringData, this,
                                 &DeviceMeterWidget::displayMonitoringData);
}

void DeviceMeterWidget::updateUiStructure()
{
    Q_ASSERT(m_repository && m_device);
    setNComponentsVisible(m_repository->nComponents(m_device->deviceData()));
    setEnabled(true);
}

void DeviceMeterWidget::setNComponentsVisible(int n)
{
    for (int c = 0; c < MaxComponents; ++c) {
        // With n = 3 the components 0 to 2 are shown. A count above MaxComponents shows all
        // columns and zero hides them all, while the input meter is left alone.
        const bool shown = c < n;
        for (ZanGui::ScaleLevelMeter *meter : {m_speakerRmsMeters[c], m_psuRmsMeters[c], m_limiterMeters[c], m_outputMeters[c]})
            meter->setVisible(shown);
        for (QLabel *caption : qAsConst(m_captions[c]))
            caption->setVisible(shown);
    }
}

void DeviceMeterWidget::displayMonitoringData(Zan::Device *, const Zan::MonitoringData &data, int component)
{
    const QVector<float> inputs = data.inputLevels();
    const QVector<float> outputs = data.outputLevels();
    // All checks come before the first setLevel(), so a rejected packet leaves every meter
    // unchanged.
    if (inputs.isEmpty() || outputs.isEmpty()) {
        qCWarning(lcApp) << "Received Zan::MonitoringData has no input or output levels. Ignoring.";
        return;
    }
    if (!data.hasExtension(SpeakerSummaryKind)) {
        qCWarning(lcApp) << "Received Zan::MonitoringData has no SpeakerSummary extension.";
        return;
    }
    // The component comes with the signal and is used as a list index below, so it is checked at
    // both ends.
    if (component < 0 || component >= m_outputMeters.size()) {
        qCWarning(lcApp) << "Received Zan::MonitoringData for component out of range:" << component;
        return;
    }
    // There is one input meter for all components, so it shows the level from whichever packet
    // came last.
    m_inputMeter->setLevel(levelDb(largest(inputs), LevelMinimumDb));
    m_outputMeters[component]->setLevel(levelDb(largest(outputs), LevelMinimumDb));
    // Linear gain factors multiply where decibels would add: 0.5 * 0.5 * 1 gives 0.25, about -12
    // dB. A factor of zero shows the limiter minimum.
    const float factor = data.minPeakLimiterFactor() * data.minThermoLimiterFactor() * data.minPowerLimiterFactor();
    m_limiterMeters[component]->setLevel(levelDb(factor, LimiterMinimumDb));
    m_speakerRmsMeters[component]->setLevel(percentOfByte(data.thermoTemp()));
    m_psuRmsMeters[component]->setLevel(percentOfByte(data.powerSupplyTemp()));
}
