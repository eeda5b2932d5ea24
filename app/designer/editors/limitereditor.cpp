/*
 * Shows and edits the amplifier data and limiter settings of one output. The constructor builds
 * the form and makes the connections; reload() then gives the limiter groups their addresses and
 * fills the panel through updateUi(). Edits travel from the boxes through the on...Changed
 * handlers into the preset, and changes in the preset come back through onValueChange(). So that
 * the two directions do not feed each other, updateUi() sets m_updating and onValueChange() blocks
 * the signals of the box it sets.
 */
#include "app/designer/editors/limitereditor.h"

#include "app/designer/editors/ewhelpers.h"

#include "app/designer/editors/peaklimitereditor.h"
#include "app/designer/editors/rmslimitereditor.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// These values are at once the entry positions in the type selector, the numbers stored in the
// limiter type item and the indexes into the title table. The selector's fourth entry, "Off", is 3
// and has no constant here.
constexpr int Simple = 0;
constexpr int TwoBand = 1;
constexpr int Custom = 2;


// Read-only stops typing and stepping by the user, but setValue() still works, so the program can
// go on refreshing such a box. The arrows are removed because they would have no effect.
void setReadOnly(QDoubleSpinBox *box, bool readOnly)
{
    box->setReadOnly(readOnly);
    box->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

} // namespace

// The order of the body matters: buildForm() creates the groups that init() is called on, and the
// connector gets its base address before connectUiElements() adds a box with an address relative
// to it. The preset and the characteristic are kept as plain pointers and must outlive the panel.
LimiterEditor::LimiterEditor(const Zan::AmplifierCharacteristic *characteristic, Zan::DPreset *preset, int outputNo,
                             QWidget *parent)
    : QWidget(parent)
    , m_preset(preset)
    , m_output(Zan::outputItemAddress(outputNo))
    , m_characteristic(characteristic)
    , m_connector(new ZanGui::UiPresetConnector(preset))
{
    Q_ASSERT(preset && characteristic);
    qCDebug(lcApp) << "Building LimiterEditor for output" << outputNo << "...";
    buildForm();
    // The casts give the list a single element type, since peak and RMS editors are different
    // classes.
    for (LimiterGroupEditor *group : {static_cast<LimiterGroupEditor *>(m_peakLF), static_cast<LimiterGroupEditor *>(m_peakHF),
                                      static_cast<LimiterGroupEditor *>(m_rmsLF), static_cast<LimiterGroupEditor *>(m_rmsHF)})
        group->init(preset);
    m_connector->setBaseAddr(m_output);
    connectUiElements();
}

LimiterEditor::~LimiterEditor()
{
    // The connector may already be gone, in which case the QPointer gives null and nothing is
    // deleted.
    delete m_connector.data();
}

// Runs before connectUiElements(), so the starting values set here reach no handler and write
// nothing to the preset.
void LimiterEditor::buildForm()
{
    const ZanGui::Scaler scaler;
    setWindowTitle(QStringLiteral("Form"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget"));
    auto *form = new QFormLayout(top);
    form->setObjectName(QStringLiteral("formLayout_2"));
    form->setSizeConstraint(QLayout::SetMinimumSize);
    form->setContentsMargins(0, form->contentsMargins().top(), 0, form->contentsMargins().bottom());
    const auto label = [top](const char *name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, top);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    m_impedance = EWHelpers::doubleSpinBox("speakerImpedanceDoubleSpinBox", 1, tr(" Ohm"), top);
    m_amplifierGain = EWHelpers::doubleSpinBox("amplifierGainDoubleSpinBox", 1, tr(" dB"), top);
    m_amplifierGain->setSingleStep(0.1);
    m_maximumPower = EWHelpers::doubleSpinBox("maximumPowerDoubleSpinBox", 0, tr(" W"), top);
    m_maximumPower->setMaximum(65000);
    m_maximumPower->setSingleStep(10);
    m_dacOut = EWHelpers::doubleSpinBox("dacOutBox", 2, tr(" dBu"), top);
    m_dacOut->setRange(-35, 49);
    m_totalGain = new QDoubleSpinBox(top);
    m_totalGain->setObjectName(QStringLiteral("totalGainAnalogInDoubleSpinBox"));
    m_totalGain->setDecimals(1);
    m_totalGain->setRange(-999, 999);
    m_totalGain->setSuffix(tr(" dB"));
    // The total gain is a computed figure and stays read-only, whatever the amplifier or DAC.
    setReadOnly(m_totalGain, true);
    // Both parts start locked; updateUi() unlocks them when the characteristic describes a user
    // amplifier or a user DAC.
    setAmpElementsReadOnly(true);
    setDacElementsReadOnly(true);
    auto *impedanceLabel = label("speakerImpedanceLabel", tr("Speaker Impedance"), m_impedance);
    impedanceLabel->setMinimumWidth(scaler.px(120));
    m_maximumPowerLabel = label("maximumPowerLabel", tr("Power"), m_maximumPower);
    form->addRow(impedanceLabel, m_impedance);
    m_amplifierGainLabel = label("amplifierGainLabel", tr("Amplifier Gain"), m_amplifierGain);
    form->addRow(m_amplifierGainLabel, m_amplifierGain);
    form->addRow(m_maximumPowerLabel, m_maximumPower);
    form->addRow(label("preampVoltageLabel", tr("DAC out (effective)"), nullptr), m_dacOut);
    m_totalGainLabel = label("totalGainAnalogInLabel", tr("Total Gain (from analog in)"), nullptr);
    form->addRow(m_totalGainLabel, m_totalGain);
    column->addWidget(top);
    column->addSpacing(scaler.px(6));

    m_limiterType = new ZanGui::CautiousComboBox(this);
    m_limiterType->setObjectName(QStringLiteral("limiterTypeSelector"));
    // The order is fixed by Simple, TwoBand and Custom, and the index is stored as it is. A new
    // entry in between would change the meaning of stored presets.
    m_limiterType->addItems({tr("Simple"), tr("2 Band"), tr("Custom"), tr("Off")});
    m_limiterType->setCurrentIndex(Custom);
    column->addWidget(m_limiterType);
    m_compatWarning = new QLabel(tr("NOTE: Custom band limiters require JOV DSP v4 with FW1.0.6.0 or higher"), this);
    m_compatWarning->setObjectName(QStringLiteral("jovCompatWarning"));
    m_compatWarning->setWordWrap(true);
    column->addWidget(m_compatWarning);

    auto *userRow = new QHBoxLayout;
    m_userControllable = new QCheckBox(tr("User Controllable Limiter"), this);
    m_userControllable->setObjectName(QStringLiteral("userControllableBox"));
    m_controllerWarning = new QLabel(this);
    m_controllerWarning->setObjectName(QStringLiteral("controllerWarning"));
    // The style's warning icon: the program ships no separate 16 x 14 image.
    m_controllerWarning->setPixmap(ZanGui::GlobalStyleParams::instance()
                                       ->icon(QStringLiteral("warning32"), Zan::IconColourScheme::Button)
                                       .pixmap(scaler.size(QSize(16, 14))));
    m_controllerWarning->setToolTip(tr("Setting has no effect unless\noutput is user controllable, too"));
    userRow->addWidget(m_userControllable);
    userRow->addWidget(m_controllerWarning);
    userRow->addStretch();
    column->addLayout(userRow);
    column->addSpacing(scaler.px(6));

    m_peakLF = new PeakLimiterEditor(this);
    m_peakLF->setObjectName(QStringLiteral("peakLFGroup"));
    m_peakLF->setTitle(tr("Peak (LF Limiter Band)"));
    m_peakHF = new PeakLimiterEditor(this);
    m_peakHF->setObjectName(QStringLiteral("peakHFGroup"));
    m_peakHF->setTitle(tr("Peak (HF Limiter Band)"));
    m_rmsLF = new RmsLimiterEditor(this);
    m_rmsLF->setObjectName(QStringLiteral("rmsLFGroup"));
    m_rmsLF->setTitle(tr("RMS (LF Limiter Band)"));
    m_rmsHF = new RmsLimiterEditor(this);
    m_rmsHF->setObjectName(QStringLiteral("rmsHFGroup"));
    m_rmsHF->setTitle(tr("RMS (HF Limiter Band)"));
    for (QWidget *group : {static_cast<QWidget *>(m_peakLF), static_cast<QWidget *>(m_peakHF),
                           static_cast<QWidget *>(m_rmsLF), static_cast<QWidget *>(m_rmsHF)})
        column->addWidget(group);
    column->addStretch();
}

void LimiterEditor::connectUiElements()
{
    const Zan::TIAddr type = m_output.child(Zan::LimiterTypeTag);
    // The box is visible only while the limiter type is Simple and the preset's description knows
    // the flag's address. The type address is captured by value because the checker runs long
    // after this method has returned.
    m_connector->addBoxWithChecker(m_userControllable, Zan::TIAddr{Zan::LimiterConfigurableTag},
                                   [type](ZanGui::UiPresetConnector::PresetProxy proxy) {
                                       return proxy.read(type).toInt() == Simple && proxy.hasAddressDescription(proxy.myAddress())
                                                  ? ZanGui::UiPresetConnector::Enabled
                                                  : ZanGui::UiPresetConnector::Hidden;
                                   });
    // The total gain box is not connected, as it takes no input.
    connect(m_preset, &Zan::DPreset::valueChanged, this, &LimiterEditor::onValueChange);
    connect(m_impedance, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LimiterEditor::onImpedanceChanged);
    connect(m_limiterType, qOverload<int>(&QComboBox::currentIndexChanged), this, &LimiterEditor::onLimiterTypeChanged);
    connect(m_amplifierGain, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LimiterEditor::onAmplifierGainChanged);
    connect(m_maximumPower, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LimiterEditor::onMaximumPowerChanged);
    connect(m_dacOut, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LimiterEditor::onPreampVoltageChanged);
}

bool LimiterEditor::has(const Zan::Tag &tag) const
{
    // Looks at direct children of the output item only.
    return m_preset->hasAddress(m_output.child(tag));
}

// An empty QVariant converts to 0, 0.0 or false, so callers may convert the result without testing
// for the item first.
QVariant LimiterEditor::read(const Zan::Tag &tag) const
{
    // An item the family lacks reads as nothing.
    return has(tag) ? m_preset->readValue(m_output.child(tag)) : QVariant();
}

// The position is what the characteristic is indexed by. A negative result means that there is
// none, so callers test for it before they use it as an index.
int LimiterEditor::realPosition() const
{
    return Qel::Dev::realOutputPosition(m_preset, m_output);
}

// With a characteristic of 4 outputs, positions 0 to 3 pass and 4 is refused; a user amplifier has
// no such upper limit. The output's existence is tested first, before its position is asked for.
bool LimiterEditor::isReady() const
{
    if (!m_preset->hasAddress(m_output))
        return false;
    const int position = realPosition();
    // Gain and total gain are read from "extgain": an output without it shows nothing.
    return position >= 0 && (position < m_characteristic->nOutputs() || m_characteristic->isUserAmp())
           && has(Zan::ExtGainTag);
}

// Asks the preset's description, not its present items, whether the family has limiters per band.
// If so, index 0 feeds the LF groups and index 1 the HF groups. Otherwise the LF pair serves the
// single peak and RMS limiters. Call it after construction, since the groups have no address
// before.
void LimiterEditor::reload()
{
    const bool bands = m_preset->presetDescription()->hasAddress(m_output.child(Zan::BandPeakLimiterTag, 0));
    if (bands) {
        m_peakLF->setAddr(m_output.child(Zan::BandPeakLimiterTag, 0));
        m_peakHF->setAddr(m_output.child(Zan::BandPeakLimiterTag, 1));
        m_rmsLF->setAddr(m_output.child(Zan::BandRmsLimiterTag, 0));
        m_rmsHF->setAddr(m_output.child(Zan::BandRmsLimiterTag, 1));
    } else {
        m_peakLF->setAddr(m_output.child(Zan::PeakLimiterTag, 0));
        m_rmsLF->setAddr(m_output.child(Zan::RmsLimiterTag, 0));
        // Without band limiters there is no item for the HF groups to show, so they are hidden
        // instead of bound.
        m_peakHF->hide();
        m_rmsHF->hide();
    }
    updateUi();
}

// Loads the whole panel from the preset. The steps build on each other: the type must be in the
// selector before the compatibility warning is worked out, and the impedance limits must be set
// before the impedance.
void LimiterEditor::updateUi()
{
    if (!isReady()) {
        hideRowsWithoutItems();
        return;
    }
    m_connector->updateUiFromPreset();
    const bool hasType = has(Zan::LimiterTypeTag);
    const int type = hasType ? read(Zan::LimiterTypeTag).toInt() : Simple;
    // The setters below still emit their signals. While this flag is set, the impedance, gain,
    // power and DAC handlers skip their own writes but still pass values on to the groups.
    // onLimiterTypeChanged() does not test it, and hands the type to tryWrite() even here.
    m_updating = true;
    m_limiterType->setEnabled(hasType);
    m_limiterType->setCurrentIndex(type);
    // Only a user amplifier has gain and power that can be edited; for others the values are fixed
    // by the characteristic.
    setAmpElementsReadOnly(!m_characteristic->isUserAmp());
    setDacElementsReadOnly(!m_characteristic->isUserDac());
    ZanGui::updateDoubleSpinBoxFromItem(m_preset->itemForAddress(m_output.child(Zan::ExtGainTag)), m_amplifierGain);
    if (has(Zan::MaxWTag)) {
        ZanGui::updateDoubleSpinBoxFromItem(m_preset->itemForAddress(m_output.child(Zan::MaxWTag)), m_maximumPower);
        m_maximumPowerLabel->show();
        m_maximumPower->show();
        // Passed on directly, because setting the box to the value it already holds emits no
        // signal.
        setRecommendedMaxThresholds(read(Zan::MaxWTag).toDouble());
    } else {
        m_maximumPowerLabel->hide();
        m_maximumPower->hide();
        // Without a power item the watts come from the characteristic and go to the groups alone;
        // nothing is stored.
        updateMaxWValue();
    }
    updateCompatWarning();
    updateDacOut();
    updateTotalGain();
    updateControllerWarning();
    // A spin box cuts a value to its range. Under the limits of an earlier device with a minimum
    // of 8, a stored 4 would be shown as 8.
    updateImpedanceLimits();
    // If this changes the box, onImpedanceChanged() runs. It skips the impedance write, yet still
    // calls updateMaxWValue().
    m_impedance->setValue(read(Zan::ImpedanceTag).toDouble());
    m_updating = false;
}

void LimiterEditor::hideRowsWithoutItems()
{
    // An output that lost its gain (or power) item shows no made-up values for them.
    if (!m_preset->hasAddress(m_output))
        return;
    // The gain item decides over the total gain row as well, since the total is derived from it.
    const bool gain = has(Zan::ExtGainTag);
    const bool power = has(Zan::MaxWTag);
    for (QWidget *widget : {static_cast<QWidget *>(m_amplifierGainLabel), static_cast<QWidget *>(m_amplifierGain),
                            static_cast<QWidget *>(m_totalGainLabel), static_cast<QWidget *>(m_totalGain)})
        widget->setVisible(gain);
    m_maximumPowerLabel->setVisible(power);
    m_maximumPower->setVisible(power);
}

void LimiterEditor::onDeviceTypeChange()
{
    updateUi();
}

// The figure goes to all four groups, hidden ones included, so a group that appears later already
// has it.
void LimiterEditor::setRecommendedMaxThresholds(double watts)
{
    for (LimiterGroupEditor *group : {static_cast<LimiterGroupEditor *>(m_peakLF), static_cast<LimiterGroupEditor *>(m_peakHF),
                                      static_cast<LimiterGroupEditor *>(m_rmsLF), static_cast<LimiterGroupEditor *>(m_rmsHF)})
        group->setRecommendedMaximumThreshold(watts);
}

void LimiterEditor::updateDacOut()
{
    // This can emit valueChanged, which would write the rounded figure back. updateUi() therefore
    // calls it under m_updating, and onValueChange() with the box's signals blocked.
    m_dacOut->setValue(Qel::Dev::readDacOut_dBu(m_preset, m_output));
}

void LimiterEditor::updateTotalGain()
{
    m_totalGain->setValue(Qel::Dev::totalGain_dB(m_preset, m_output));
}

void LimiterEditor::updateControllerWarning()
{
    // Shown when the limiter is user controllable but the output is not special. A missing flag
    // reads as false, so an output without the limiter flag gives no warning.
    m_controllerWarning->setVisible(read(Zan::LimiterConfigurableTag).toBool() && !read(Zan::IsSpecialTag).toBool());
}

void LimiterEditor::updateCompatWarning()
{
    // Reads the selector, not the preset, so it is right as soon as the index has changed, even
    // for an output without a type item.
    m_compatWarning->setVisible(m_limiterType->currentIndex() == Custom
                                && Qel::DCRUniversal::isJovHardware(m_characteristic->deviceTypeId));
}

void LimiterEditor::updateImpedanceLimits()
{
    const int position = realPosition();
    // The characteristic is asked only for a valid position, as -1 is no index; a missing position
    // or a user amplifier gives 0. Raising the minimum above the present value moves the value and
    // emits valueChanged.
    m_impedance->setMinimum(position >= 0 && !m_characteristic->isUserAmp() ? m_characteristic->minImpedance(position) : 0);
    if (const Zan::TreeItemDescription *impedance = m_preset->itemDescriptionByTag(Zan::ImpedanceTag))
        m_impedance->setMaximum(impedance->max());
}

// Derives the maximum power from the characteristic and the stored impedance. A user amplifier is
// left alone because its power is entered by hand and would be overwritten here.
void LimiterEditor::updateMaxWValue()
{
    if (m_characteristic->isUserAmp() || !isReady())
        return;
    // Takes the impedance from the preset, not from the box, so a new impedance has to be written
    // before this is called.
    const double watts = m_characteristic->power(realPosition(), read(Zan::ImpedanceTag).toDouble());
    if (has(Zan::MaxWTag)) {
        m_preset->writeValue(m_output.child(Zan::MaxWTag), watts, false);
        // The value is already stored; without the blocker onMaximumPowerChanged() could write it
        // again. The groups are informed by the call at the end instead.
        const QSignalBlocker blocker(m_maximumPower);
        m_maximumPower->setValue(watts);
    }
    setRecommendedMaxThresholds(watts);
}

void LimiterEditor::setAmpElementsReadOnly(bool readOnly)
{
    setReadOnly(m_amplifierGain, readOnly);
    setReadOnly(m_maximumPower, readOnly);
}

void LimiterEditor::setDacElementsReadOnly(bool readOnly)
{
    setReadOnly(m_dacOut, readOnly);
}

// Carries changes made elsewhere, or by this panel's own writes, back into the boxes. The tag of
// the last address step selects the box. The output's own address is left out, as it names no
// single value.
void LimiterEditor::onValueChange(const Zan::TIAddr &addr)
{
    if (addr.isDescendantOf(m_output) && addr != m_output) {
        if (!isReady())
            return;
        const QString &tag = addr.last().first;
        if (tag == Zan::MaxWTag) {
            const double watts = read(Zan::MaxWTag).toDouble();
            // The box follows the preset here, so its handler must not write back. The groups miss
            // the signal too and are told directly below.
            const QSignalBlocker blocker(m_maximumPower);
            m_maximumPower->setValue(watts);
            setRecommendedMaxThresholds(watts);
        } else if (tag == Zan::ExtGainTag) {
            const QSignalBlocker blocker(m_amplifierGain);
            m_amplifierGain->setValue(read(Zan::ExtGainTag).toDouble());
        } else if (tag == Zan::MaxVTag) {
            const QSignalBlocker blocker(m_dacOut);
            updateDacOut();
        } else if (tag == Zan::LimiterConfigurableTag || tag == Zan::IsSpecialTag) {
            updateControllerWarning();
        }
        // A test of its own after the chain, because the DAC level and the gain both enter the
        // total.
        if (tag == Zan::MaxVTag || tag == Zan::ExtGainTag)
            updateTotalGain();
    } else if (addr == Zan::TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag}) {
        // Another amplifier can change limits, read-only states and power together, so the whole
        // panel is loaded again.
        updateUi();
    }
}

// The groups get the impedance even if the panel is not ready or is being filled. The preset write
// comes before updateMaxWValue(), which reads the impedance back from there; the other way round,
// the power would belong to the old impedance.
void LimiterEditor::onImpedanceChanged(double ohms)
{
    for (LimiterGroupEditor *group : {static_cast<LimiterGroupEditor *>(m_peakLF), static_cast<LimiterGroupEditor *>(m_peakHF),
                                      static_cast<LimiterGroupEditor *>(m_rmsLF), static_cast<LimiterGroupEditor *>(m_rmsHF)})
        group->setImpedance(ohms);
    if (!isReady())
        return;
    if (!m_updating)
        m_preset->writeValue(m_output.child(Zan::ImpedanceTag), ohms, false);
    updateMaxWValue();
}

// Stores the type and renames the groups to fit. The titles do not depend on whether the output
// has a type item.
void LimiterEditor::onLimiterTypeChanged(int type)
{
    Zan::TreeItemAddressHelper::tryWrite(m_preset, m_output.child(Zan::LimiterTypeTag), type);
    struct Titles
    {
        const char *peakLF, *rmsLF, *peakHF, *rmsHF;
    };
    // One row per type in the order of the constants, with the fields in the order of the struct.
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when a title is set.
    static const Titles titles[] = {
        {QT_TR_NOOP("Peak"), QT_TR_NOOP("RMS"), nullptr, nullptr},
        {QT_TR_NOOP("Peak (LF Limiter Band)"), QT_TR_NOOP("RMS (LF Limiter Band)"), QT_TR_NOOP("Peak (HF Limiter Band)"),
         QT_TR_NOOP("RMS (HF Limiter Band)")},
        {QT_TR_NOOP("Peak (Band 1)"), QT_TR_NOOP("RMS (Band 1)"), QT_TR_NOOP("Peak (Band 2)"), QT_TR_NOOP("RMS (Band 2)")},
    };
    // "Off" (3) and an empty selection (-1) have no row in the table; the groups then keep the
    // titles they had.
    if (type >= Simple && type <= Custom) {
        const Titles &t = titles[type];
        const auto retitle = [this](QGroupBox *group, const char *title) {
            // A null title leaves the group's title alone: type 0 renames the two LF groups and
            // does not touch the HF ones.
            if (title)
                group->setTitle(tr(title));
        };
        retitle(m_peakLF, t.peakLF);
        retitle(m_rmsLF, t.rmsLF);
        retitle(m_peakHF, t.peakHF);
        retitle(m_rmsHF, t.rmsHF);
    }
    updateCompatWarning();
}

void LimiterEditor::onAmplifierGainChanged(double dB)
{
    // The total gain is not touched here; onValueChange() refreshes it when the preset reports the
    // new gain.
    if (!m_updating && isReady())
        m_preset->writeValue(m_output.child(Zan::ExtGainTag), dB, false);
}

void LimiterEditor::onMaximumPowerChanged(double watts)
{
    setRecommendedMaxThresholds(watts);
    // The groups have been told in either case; only the write is conditional. The power item
    // needs a test of its own because isReady() vouches for the gain item alone.
    if (!m_updating && isReady() && has(Zan::MaxWTag))
        m_preset->writeValue(m_output.child(Zan::MaxWTag), watts, false);
}

void LimiterEditor::onPreampVoltageChanged(double dBu)
{
    // The box holds dBu, so the write goes through the counterpart of the function that
    // updateDacOut() reads with.
    if (!m_updating && isReady())
        Qel::Dev::writeDacOut(m_preset, m_output, dBu);
}
