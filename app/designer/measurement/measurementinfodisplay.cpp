/*
 * Shows the sampling data, impulse times and voltage of one measurement and rates it against the
 * preset. setMeasurementRow() copies what it needs from the model into members, and
 * updateDistanceRelatedValues() turns these, the preset's sample rate and the microphone distance
 * into label texts and the icon's state. Signals of the preset enter at that second step, so they
 * renew the verdict without reading the measurement again. An m_id of 0 means no measurement
 * throughout.
 */
#include "app/designer/measurement/measurementinfodisplay.h"

#include "qel/preset/readsamplerate.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/response/speedofsound.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>
#include <iterator>
#include <utility>

namespace {

QLabel *valueLabel(const char *name, const QString &text, int minimumWidth)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(minimumWidth);
    return label;
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

const Zan::TIAddr &distanceAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::MeasurementMicDistanceTag};
    return address;
}

// The distances are given at room temperature.
constexpr double DistanceTemperatureC = 20.0;

} // namespace

MeasurementInfoDisplay::MeasurementInfoDisplay(Qel::MeasurementListModel *model, const Zan::DPreset *preset, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_preset(preset)
    , m_icon(new QLabel)
{
    const ZanGui::Scaler scaler(this);
    m_rate = valueLabel("samplingRateLabel", tr("- kHz"), scaler.px(50));
    m_samples = valueLabel("samplesLabel", tr("-"), scaler.px(50));
    m_start = valueLabel("impulseStartLabel", tr("- ms"), 0);
    m_centre = valueLabel("offsetLabel", tr("- ms"), scaler.px(50));
    m_voltage = new QDoubleSpinBox;
    m_voltage->setObjectName(QStringLiteral("voltageBox"));
    m_voltage->setSuffix(QStringLiteral(" V"));
    m_voltage->setMinimum(0.01);
    m_voltage->setSingleStep(0.1);
    m_voltage->setValue(1.0);
    // With tracking off, typing 12.5 reports one value when the edit is finished, instead of
    // writing 1 and 12 to the model on the way.
    m_voltage->setKeyboardTracking(false);
    m_icon->setObjectName(QStringLiteral("statusIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setPixmap(pixmapForState(Block));

    setFrameShape(QFrame::StyledPanel);
    resize(scaler.size(QSize(331, 66)));
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(scaler.px(3));
    grid->setContentsMargins(scaler.px(3), scaler.px(3), scaler.px(3), scaler.px(3));
    // One value a row: side by side in pairs the labels were cut in the page column at a high scale.
    const std::pair<QString, QWidget *> rows[] = {{tr("Sampling Rate:"), m_rate},
                                                  {tr("Samples:"), m_samples},
                                                  {tr("Impulse Start:"), m_start},
                                                  {tr("Impulse Centre:"), m_centre},
                                                  {tr("Voltage:"), m_voltage}};
    // The icon spans as many rows as the table has, so a further entry needs no change here.
    grid->addWidget(m_icon, 0, 0, int(std::size(rows)), 1);
    for (int row = 0; row < int(std::size(rows)); ++row) {
        grid->addWidget(new QLabel(rows[row].first), row, 1);
        grid->addWidget(rows[row].second, row, 2);
    }
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);

    // Connected only after the box has its range and start value, so setting those up triggers no
    // edit.
    connect(m_voltage, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MeasurementInfoDisplay::onVoltageEdited);
    connect(model, &Qel::MeasurementListModel::measurementVoltageChanged, this,
            &MeasurementInfoDisplay::onMeasurementVoltageChanged);
    // The stored distance counts from the start, not only from the page's next edit of it.
    readStoredDistance();
    connect(preset, &Zan::DPreset::presetChanged, this, [this] {
        readStoredDistance();
        updateDistanceRelatedValues();
    });
    // Only the last tag of the address is compared. For a changed distance the order matters:
    // m_distanceMs has to be renewed before the verdict is computed from it.
    connect(preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &address) {
        if (address.isEmpty())
            return;
        const QString &tag = address.last().first;
        if (tag == Zan::MeasurementMicDistanceTag)
            readStoredDistance();
        if (tag == Zan::SampleRateTag || tag == Zan::MeasurementMicDistanceTag)
            updateDistanceRelatedValues();
    });
}

// A preset without a description or without this address leaves m_distanceMs as it is, so an
// earlier distance stays in force.
void MeasurementInfoDisplay::readStoredDistance()
{
    const Zan::PresetDescription *description = m_preset->presetDescription();
    if (!description || !description->hasAddress(distanceAddress()))
        return;
    const double metres = m_preset->readValue(distanceAddress()).toDouble();
    // Metres become travel time in milliseconds: with sound at about 343 m/s, 1 m gives roughly
    // 2.9 ms, which can be compared directly with the impulse start.
    m_distanceMs = metres / Zan::speedOfSound(DistanceTemperatureC) * 1000.0;
}

// The names are indexed by the enum's values, so their order has to follow Block, Warning, Check.
// A value outside that range gives an empty pixmap.
QPixmap MeasurementInfoDisplay::pixmapForState(MeasurementState state) const
{
    // The mono icons "check32", "warning32" and "block32", through the style's icon provider.
    static const char *const Names[] = {"block32", "warning32", "check32"};
    if (state < Block || state > Check)
        return QPixmap();
    const QIcon icon = ZanGui::GlobalStyleParams::instance()->icon(QLatin1String(Names[state]), Zan::IconColourScheme::Button);
    const int side = ZanGui::Scaler(this).px(32);
    return icon.pixmap(QSize(side, side));
}

// A negative row, such as that of a cleared selection, changes nothing: the previous measurement
// stays on display.
void MeasurementInfoDisplay::setMeasurementRow(int row)
{
    if (row < 0)
        return;
    // Column 0 supplies the measurement's id; a row without a usable number there converts to 0
    // and is shown as no measurement.
    m_id = m_model->index(row, 0).data().toInt();
    // setValue() below emits valueChanged. Without this flag onVoltageEdited() would write the
    // box's value, rounded to its two decimals, back to the model: a stored 2.8284 would become
    // 2.83 merely by being shown.
    m_updating = true;
    if (m_id != 0) {
        m_meta = m_model->curveForId(m_id).second;
        m_centreMs = m_model->computedDelayForId(m_id);
        m_startMs = m_model->computedImpulseStartForId(m_id);
        m_voltage->setEnabled(true);
        m_voltage->setValue(m_model->measurementVoltageForId(m_id));
    } else {
        m_voltage->setEnabled(false);
        m_voltage->setValue(0);
    }
    updateDistanceRelatedValues();
    m_updating = false;
}

void MeasurementInfoDisplay::setMeasurementDistance(double ms)
{
    m_distanceMs = ms;
    updateDistanceRelatedValues();
}

void MeasurementInfoDisplay::onVoltageEdited(double volts)
{
    if (m_updating || m_id == 0)
        return;
    m_model->setMeasurementVoltageForId(m_id, volts);
}

void MeasurementInfoDisplay::onMeasurementVoltageChanged(int id, double volts)
{
    // Ignores other measurements, and also the echo of an edit made in this box, whose value is
    // already shown.
    if (id != m_id || qFuzzyCompare(m_voltage->value(), volts))
        return;
    const QSignalBlocker blocker(m_voltage); // no write back to the model
    m_voltage->setValue(volts);
}

// The tool tip is set on the whole frame, and an empty text removes the one left by an earlier
// warning.
void MeasurementInfoDisplay::setState(MeasurementState state, const QString &toolTip)
{
    m_state = state;
    m_icon->setPixmap(pixmapForState(state));
    setToolTip(toolTip);
}

// The checks run in order and the first hit wins: a measurement with both a different grid and too
// early an impulse shows only the grid's text. The second check warns when the travel time exceeds
// the impulse start by more than the tolerance, since sound cannot arrive before it has covered
// the distance.
void MeasurementInfoDisplay::updateDistanceRelatedValues()
{
    if (m_id == 0) {
        m_centre->setText(tr("- ms"));
        m_start->setText(tr("- ms"));
        m_samples->setText(tr("-"));
        m_rate->setText(tr("- kHz"));
        m_state = Block;
        m_icon->setPixmap(pixmapForState(Block)); // the tool tip keeps its text
        return;
    }
    m_centre->setText(oneDecimal(m_centreMs) + QStringLiteral(" ms"));
    m_start->setText(oneDecimal(m_startMs) + QStringLiteral(" ms"));
    m_samples->setText(QString::number(m_meta.nSamples()));
    m_rate->setText(oneDecimal(m_meta.sampleRate() / 1000) + QStringLiteral(" kHz"));
    const double presetRate = Qel::readSamplerate(m_preset);
    // The bin count has to be equal, while the rates may differ by a rounding error: at 48000 Hz
    // the tolerance is about 1e-11 Hz, so 44100 against 48000 Hz is a mismatch.
    const bool matches = m_meta.nSamples() == Zan::StandardGridBins
                         && std::abs(m_meta.sampleRate() - presetRate) <= m_meta.sampleRate() * std::ldexp(1.0, -52);
    if (!matches)
        setState(Warning, tr("The sampling data of this measurement do not match\nthe current preset (%1 kHz, %2 "
                             "samples).\nIt will be interpolated for FIR calculation.")
                              .arg(oneDecimal(presetRate / 1000), QString::number(Zan::StandardGridBins)));
    else if (m_distanceMs > m_startMs + Qel::MeasurementListModel::ImpulseStartToleranceMs)
        setState(Warning, tr("The detected offset is smaller than\nthe specified microphone distance."));
    else
        setState(Check, QString());
}
