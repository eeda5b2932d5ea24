/*
 * Edits the FIR crossover record of one output: whether the filter is off, generated or imported,
 * and the design values of a generated one. buildForm() creates the widgets under fixed object
 * names, and connectUiElements() looks them up by those names to bind each to an address and,
 * where needed, to a rule that hides, disables or enables it. The rules read the device's
 * crossover mode, the output's active flag and the locks through the connector's proxy. The
 * strategy selector and the tap range are handled outside the connector's value bindings, so
 * reload() sets them itself before it refreshes the bound fields.
 */
#include "app/designer/editors/crossoverfireditor.h"

#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/filterordermodel.h"

#include "qel/preset/devamplifier.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using State = ZanGui::UiPresetConnector::ElementState;
using Proxy = ZanGui::UiPresetConnector::PresetProxy;
using Checker = ZanGui::UiPresetConnector::Checker;

// The values double as rows of the strategy combo and as page indexes of the stack, so all three
// must keep the same order.
enum Strategy { Off = 0, Generated = 1, Imported = 2 };
// Marks a record as imported. An active record with any other id is shown as Generated.
constexpr int ImportedAlgorithmId = 254;
// Also the step of the taps box, so stepping up from the minimum gives 128, 256, 384 and so on.
constexpr int MinTaps = 128;
constexpr int MaxTaps = 16384;
constexpr int ManualWindowing = 2;
// Values of the device's crossover type. Off and IIR hide the whole editor, and most fields of the
// form need Custom to show.
enum XoverMode { ModeOff = 0, ModeIir = 3, ModeCustom = 4 };

const Zan::TIAddr XoverType{Zan::DeviceTag, Zan::XoverTypeTag};

// What the rules read of the output's record and the device.
struct Reading
{
    int mode;
    bool active;
};
// The mode is one setting for the whole device, while active belongs to the single output whose
// record is base.
Reading readState(const Proxy &proxy, const Zan::TIAddr &base)
{
    return {proxy.read(XoverType).toInt(), proxy.read(base.child(Zan::ActiveTag)).toBool()};
}

// The crossover lock on one side of an output: the first xover-lock whose output-map names it there
// (index 1 for its low side, 0 for its high side). Without one the side is unlocked.
bool isSideLocked(const Proxy &proxy, int output, bool lowSide, const Zan::Tag &lock)
{
    // The two batches are matched by position: entry k of both must come from the same xover-lock.
    // For output 2 on its low side, maps of 1 and 2 match at k = 1, so the second lock's flag
    // counts.
    const QVariantList maps =
        proxy.readBatch(Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}, Zan::OutputMapTag, lowSide ? 1 : 0});
    const QVariantList locks = proxy.readBatch(Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}, lock});
    for (int k = 0; k < maps.size(); ++k) {
        // The first match decides, even when its flag is off. A flag list that is too short counts
        // as unlocked.
        if (maps.at(k).toInt() == output)
            return k < locks.size() && locks.at(k).toBool();
    }
    return false;
}

// For fields that stay visible: switched off, they are greyed out and still show their value.
State enabledIf(bool on)
{
    return on ? State::Enabled : State::Disabled;
}

// Applied to the editor as a whole. The returned rule keeps its own copy of the address, since it
// runs long after this call has returned.
Checker modeRule(const Zan::TIAddr &base)
{
    return [base](Proxy p) {
        const int mode = readState(p, base).mode;
        return mode == ModeOff || mode == ModeIir ? State::Hidden : State::Enabled;
    };
}
// For the strategy selector. It ignores the active flag, because it must stay usable while the FIR
// is off in order to turn it on again.
Checker customOnlyRule(const Zan::TIAddr &base)
{
    return [base](Proxy p) { return readState(p, base).mode == ModeCustom ? State::Enabled : State::Hidden; };
}
// Mode before activity: outside Custom the field disappears, within it an inactive FIR merely
// greys it out.
Checker customRule(const Zan::TIAddr &base)
{
    return [base](Proxy p) {
        const Reading r = readState(p, base);
        return r.mode != ModeCustom ? State::Hidden : enabledIf(r.active);
    };
}
// For values that the whole device can lock. A set lock disables the field but leaves it visible,
// so the value in force can still be read.
Checker sharedRule(const Zan::TIAddr &base, const Zan::TIAddr &deviceLock)
{
    return [base, deviceLock](Proxy p) {
        const Reading r = readState(p, base);
        return r.mode != ModeCustom ? State::Hidden : enabledIf(r.active && !p.read(deviceLock).toBool());
    };
}
// Window shape and width can be edited only with manual windowing. Under Off or Automatic they
// stay visible but disabled.
Checker manualWindowRule(const Zan::TIAddr &base)
{
    return [base](Proxy p) {
        const Reading r = readState(p, base);
        const bool manual = p.read(base.child(Zan::IrWindowingTag)).toInt() == ManualWindowing;
        return r.mode != ModeCustom ? State::Hidden : enabledIf(r.active && manual);
    };
}
// Smoothing has a meaning only while the measurement is equalized, so that flag alone decides
// about hiding; the crossover mode is not asked here.
Checker smoothingRule(const Zan::TIAddr &base)
{
    return [base](Proxy p) {
        if (!p.read(base.child(Zan::EqualizeMeasurementTag)).toBool())
            return State::Hidden;
        return enabledIf(readState(p, base).active);
    };
}
// Looks at the low side only. One lock of the three is enough to disable the switch: with just the
// order locked, the low cut-off can no longer be turned on or off.
Checker lowSwitchRule(const Zan::TIAddr &base, int output)
{
    return [base, output](Proxy p) {
        bool locked = false;
        for (const Zan::Tag &lock : {Zan::FrequencyLockedTag, Zan::OrderLockedTag, Zan::CharacteristicLockedTag})
            locked = locked || isSideLocked(p, output, true, lock);
        return enabledIf(readState(p, base).active && !locked);
    };
}
// The cut-off fields that a crossover between two outputs keeps in step.
template <bool LowSide>
Checker makeXoSyncChecker(const Zan::TIAddr &base, const Zan::Tag &lock)
{
    // The output number is taken from the address itself: the index that goes with its output tag.
    // The base must therefore contain that tag.
    const int output = base.at(base.positionOf(Zan::OutputTag)).second;
    return [base, lock, output](Proxy p) {
        bool on = readState(p, base).active && !isSideLocked(p, output, LowSide, lock);
        if (LowSide)
            on = on && !p.read(base.child(Zan::LowPassOnlyTag)).toBool();
        // The low edge is also disabled while the record is low-pass only, as it then has no low
        // cut-off. The high edge has no such switch. So on an active, unlocked output with that
        // flag set, the high frequency can be edited and the low one cannot.
        return enabledIf(on);
    };
}

} // namespace

// Takes the output number once and derives the record's address from it; the editor stays with
// that output. The stored values are brought in by reload(), which is not called here.
CrossoverFirEditor::CrossoverFirEditor(const Qel::MeasurementListModel *measurements, WorkingPresetWriteBack *writeBack,
                                       Qel::PresetListSqlModel *presets, Zan::DPreset *preset, int output, QWidget *parent)
    : QWidget(parent)
    , m_measurements(measurements)
    , m_writeBack(writeBack)
    , m_presets(presets)
    , m_preset(preset)
    , m_base(Zan::outputItemAddress(output).child(Zan::CrossoverFirTag))
    , m_output(output)
    , m_connector(new ZanGui::UiPresetConnector(preset))
{
    // The preset is required: unlike the connector's destructor call, later methods use m_preset
    // without testing it.
    Q_ASSERT(preset);
    setImportRunners({});
    // The widgets must exist before connectUiElements() runs, since it finds them by object name.
    buildForm();
    // From here on, bound addresses are relative to this output's crossover-fir record. The rules
    // get the full address instead, as they also read values of the device.
    m_connector->setBaseAddr(m_base);
    connectUiElements();
}

CrossoverFirEditor::~CrossoverFirEditor()
{
    // Removed before the base class destroys the bound child widgets. If the connector is already
    // gone the pointer is null and nothing happens.
    delete m_connector.data();
}

QWidget *CrossoverFirEditor::field(const char *objectName) const
{
    // Searches the children at every depth and returns null when none has the name. A name changed
    // in buildForm() has to be changed in connectUiElements() too, because the compiler cannot
    // notice the mismatch.
    return findChild<QWidget *>(QLatin1String(objectName));
}

void CrossoverFirEditor::buildForm()
{
    const ZanGui::Scaler scaler;
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("FIR"), this));
    m_strategy = new ZanGui::CautiousComboBox(this);
    m_strategy->setObjectName(QStringLiteral("firStrategySelector"));
    m_strategy->addItems({tr("Off"), tr("Generated"), tr("Imported")});
    top->addWidget(m_strategy);
    top->addStretch();
    column->addLayout(top);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("optionsStack"));
    column->addWidget(m_stack);
    auto *pageOff = new QWidget(m_stack);
    pageOff->setObjectName(QStringLiteral("pageOff"));
    (new QVBoxLayout(pageOff))->addWidget(new QLabel(tr("FIR inactive for this channel"), pageOff));
    m_pageGenerated = new QWidget(m_stack);
    m_pageGenerated->setObjectName(QStringLiteral("pageGenerated"));
    auto *generated = new QVBoxLayout(m_pageGenerated);
    generated->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    generated->addLayout(form);

    QWidget *page = m_pageGenerated;
    // Returns the label so that a caller can add a tooltip or keep it for texts that change later.
    const auto addRow = [&](const char *labelName, const QString &text, QWidget *fieldWidget) {
        auto *label = new QLabel(text, page);
        label->setObjectName(QLatin1String(labelName));
        form->addRow(label, fieldWidget);
        return label;
    };
    const auto check = [&](const char *name, bool checked) {
        auto *box = new QCheckBox(page);
        box->setObjectName(QLatin1String(name));
        box->setChecked(checked);
        return box;
    };
    const auto combo = [&](const char *name, const QStringList &items) {
        auto *box = new ZanGui::CautiousComboBox(page);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        return box;
    };
    // Keyboard tracking is off, so a value goes out when editing ends and not after each typed
    // digit.
    const auto number = [&](const char *name, int decimals, double lo, double hi, double step, const QString &suffix) {
        auto *box = new ZanGui::CautiousDoubleSpinBox(page);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(decimals);
        box->setRange(lo, hi);
        box->setSingleStep(step);
        box->setSuffix(suffix);
        box->setKeyboardTracking(false);
        return box;
    };
    const QStringList characteristics{tr("Critical"), tr("Bessel"), tr("Butterworth"), tr("Linkwitz-Riley")};
    const QStringList windows{tr("Tukey"), tr("Planck")};

    addRow("lowCutOffLabel", tr("Low Cut-Off"), check("lowCutOffCheckBox", false));
    addRow("lowCutOffFrequencyLabel", tr("Low Cut-Off Frequency"),
           number("lowCutOffFrequencyDoubleSpinBox", 0, 20, 20000, 10, tr(" Hz")));
    addRow("lowCutOffCharacteristicLabel", tr("Low Cut-Off Characteristic"), combo("lowCutOffCharacteristicComboBox", characteristics));
    // Left without items here; a FilterOrderModel supplies the rows at the end of this method.
    addRow("lowCutOffOrderLabel", tr("Low Cut-Off Order"), combo("lowCutOffOrderComboBox", {}));
    auto *high = number("highCutOffFrequencyDoubleSpinBox", 0, 50, 25000, 10, tr(" Hz"));
    high->setValue(5000);
    addRow("highCutOffFrequencyLabel", tr("High Cut-Off Frequency"), high);
    addRow("highCutOffCharacteristicLabel", tr("High Cut-Off Characteristic"), combo("highCutOffCharacteristicComboBox", characteristics));
    addRow("highCutOffOrderLabel", tr("High Cut-Off Order"), combo("highCutOffOrderComboBox", {}));
    m_allowLatencyLabel = addRow("allowLatencyLabel", tr("Target Latency"), number("allowLatencyDoubleSpinBox", 1, 0, 10, 1, tr(" ms")));
    addRow("equalizeMeasurementLabel", tr("Equalize Measurement"), check("equalizeMeasurementCheckBox", true));
    addRow("irWindowingLabel", tr("IR Windowing"), combo("irWindowingBox", {tr("Off"), tr("Automatic"), tr("Manual")}));
    addRow("irWindowLeftTypeLabel", tr("IR Window: Left Type"), combo("irWindowLeftType", windows));
    addRow("irWindowLeftParamLabel", tr("IR Window: Left Width"), number("irWindowLeftParam", 3, 0, 1, 0.01, QString()));
    addRow("irWindowRightTypeLabel", tr("IR Window: Right Type"), combo("irWindowRightType", windows));
    addRow("irWindowRightParamLabel", tr("IR Window: Right Width"), number("irWindowRightParam", 3, 0, 1, 0.01, QString()));
    addRow("useOptimizerLabel", tr("Use Optimizer"), check("useOptimizerCheckBox", false))
        ->setToolTip(tr("<html><head/><body><p>The optimizer may in some cases improve results, at the cost of increased "
                        "computation time.</p></body></html>"));
    auto *smoothing = new ZanGui::CautiousSpinBox(page);
    smoothing->setObjectName(QStringLiteral("smoothingBandwidthBox"));
    smoothing->setRange(1, 12);
    smoothing->setValue(5);
    smoothing->setPrefix(tr("1 / "));
    smoothing->setSuffix(tr(" octave"));
    smoothing->setKeyboardTracking(false);
    addRow("smoothingBandwidthLabel", tr("Source Curve Smoothing Bandwidth"), smoothing);
    m_taps = new ZanGui::CautiousSpinBox(page);
    m_taps->setObjectName(QStringLiteral("tapsBox"));
    // A provisional range: updateFirTapsRange() replaces the upper bound with what the hardware
    // allows.
    m_taps->setRange(MinTaps, 2048);
    m_taps->setSingleStep(MinTaps);
    m_taps->setKeyboardTracking(false);
    addRow("tapsLabel", tr("Taps"), m_taps);
    auto *spl = number("targetSPLBox", 1, 0, 200, 1, tr(" dB"));
    spl->setValue(100);
    m_targetSplLabel = addRow("targetSPLLabel", tr("Target SPL (@ 0 dBu analog)"), spl);
    m_targetSplLabel->setWhatsThis(
        tr("<html><head/><body><p>Target SPL at 0 dBu analog input level, or -22,88 dBFS digital input level.</p></body></html>"));

    m_eqEditor = new EqEditor(page);
    m_eqEditor->setObjectName(QStringLiteral("eqEditor"));
    generated->addWidget(m_eqEditor);
    const auto latencyBox = [&](const char *name, QWidget *parent) {
        auto *box = new QSpinBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The special text is shown at the minimum, so -1 reads as "not computed" while 0 remains
        // a real latency.
        box->setRange(-1, 999999);
        box->setSuffix(tr(" smp"));
        box->setSpecialValueText(tr("not computed"));
        box->setValue(-1);
        return box;
    };
    auto *latencyRow = new QHBoxLayout;
    latencyRow->addWidget(new QLabel(tr("Nominal latency introduced"), page));
    m_latency = latencyBox("latencyBox", page);
    latencyRow->addWidget(m_latency);
    generated->addLayout(latencyRow);

    auto *pageImported = new QWidget(m_stack);
    pageImported->setObjectName(QStringLiteral("pageImported"));
    auto *imported = new QVBoxLayout(pageImported);
    imported->addStretch();
    m_importedInfo = new QLabel(tr("Using FIR of unknown origin with xxx Taps."), pageImported);
    m_importedInfo->setObjectName(QStringLiteral("importedInfoLabel"));
    imported->addWidget(m_importedInfo);
    auto *latencyRow2 = new QHBoxLayout;
    latencyRow2->addWidget(new QLabel(tr("Nominal latency introduced"), pageImported));
    m_latency2 = latencyBox("latencyBox2", pageImported);
    latencyRow2->addWidget(m_latency2);
    imported->addLayout(latencyRow2);
    m_importFile = new QPushButton(tr("Select File for Importing..."), pageImported);
    m_importFile->setObjectName(QStringLiteral("importFileButton"));
    m_importChannel = new QPushButton(tr("Import from Channel / Preset..."), pageImported);
    m_importChannel->setObjectName(QStringLiteral("importChannelButton"));
    imported->addWidget(m_importFile);
    imported->addWidget(m_importChannel);
    imported->addStretch();

    // Pages go in by the order of Strategy, since its values are used as page indexes.
    m_stack->addWidget(pageOff);
    m_stack->addWidget(m_pageGenerated);
    m_stack->addWidget(pageImported);
    m_stack->setCurrentIndex(Imported);

    // The orders follow the characteristic of their side.
    auto *lowOrder = static_cast<QComboBox *>(field("lowCutOffOrderComboBox"));
    auto *highOrder = static_cast<QComboBox *>(field("highCutOffOrderComboBox"));
    // Index 0 is the low edge and index 1 the high edge, here as in the frequency, order and
    // characteristic bindings. Each model follows one characteristic only, so changing the low
    // side leaves the choice of high orders alone.
    lowOrder->setModel(new FilterOrderModel(m_preset, Zan::TIBAddr{m_base, Zan::CharacteristicTag, 0}, lowOrder));
    highOrder->setModel(new FilterOrderModel(m_preset, Zan::TIBAddr{m_base, Zan::CharacteristicTag, 1}, highOrder));
    // Target response EQs belong to the same crossover-fir record as the other fields, so the
    // editor gets the same base address.
    m_eqEditor->init(m_preset, new DeveloperEqTableModel(this), tr("Target Response EQ"), m_base, false);
    m_eqEditor->setColumnWidths({0.09, 0.3, 0.22, 0.15, 0.15, 0.09});
    resize(scaler.size(QSize(420, 700)));
}

void CrossoverFirEditor::connectUiElements()
{
    ZanGui::UiPresetConnector *c = m_connector;
    // A field without a rule is bound by value only, and the connector is given no condition for
    // enabling or hiding it.
    const auto bind = [&](const char *name, const Zan::TIAddr &relative, const Checker &rule) {
        if (rule)
            c->addBoxWithChecker(field(name), relative, rule);
        else
            c->addBox(field(name), relative);
    };
    // For widgets that hold no preset value of their own, mainly labels, so that they appear and
    // vanish along with their fields.
    const auto rule = [&](const char *name, const Checker &checker) { c->addChecker(field(name), checker); };
    const Zan::TIAddr delayLock{Zan::DeviceTag, Zan::DelayLockedTag};
    const Zan::TIAddr splLock{Zan::DeviceTag, Zan::SplLockedTag};

    // Hides the editor itself, so the rules of single fields matter only in the modes where it is
    // shown.
    c->addChecker(this, modeRule(m_base));
    c->addChecker(m_strategy, customOnlyRule(m_base));
    bind("lowCutOffCheckBox", Zan::TIAddr{Zan::LowPassOnlyTag}, lowSwitchRule(m_base, m_output));
    // The preset stores the opposite of what the box says: low-pass-only true means no low
    // cut-off, hence an unchecked box. The value is inverted both ways.
    c->setUiTransformationsForBox(field("lowCutOffCheckBox"), ZanGui::invert, ZanGui::invert);
    bind("lowCutOffFrequencyDoubleSpinBox", Zan::TIAddr{Zan::FrequencyTag, 0}, makeXoSyncChecker<true>(m_base, Zan::FrequencyLockedTag));
    bind("highCutOffFrequencyDoubleSpinBox", Zan::TIAddr{Zan::FrequencyTag, 1}, makeXoSyncChecker<false>(m_base, Zan::FrequencyLockedTag));
    bind("allowLatencyDoubleSpinBox", Zan::TIAddr{Zan::TargetDelayTag}, sharedRule(m_base, delayLock));
    bind("targetSPLBox", Zan::TIAddr{Zan::TargetSplTag}, sharedRule(m_base, splLock));
    // The label follows mode and activity but not the device lock, so a locked field is greyed out
    // beside a label that is still enabled. The latency label works the same way.
    rule("targetSPLLabel", customRule(m_base));
    rule("allowLatencyLabel", customRule(m_base));
    bind("equalizeMeasurementCheckBox", Zan::TIAddr{Zan::EqualizeMeasurementTag}, customRule(m_base));
    bind("irWindowingBox", Zan::TIAddr{Zan::IrWindowingTag}, customRule(m_base));
    bind("useOptimizerCheckBox", Zan::TIAddr{Zan::UseOptimizerTag}, nullptr);
    rule("equalizeMeasurementLabel", customRule(m_base));
    rule("irWindowingLabel", customRule(m_base));
    bind("irWindowLeftParam", Zan::TIAddr{Zan::WindowParameterTag, 0}, manualWindowRule(m_base));
    bind("irWindowRightParam", Zan::TIAddr{Zan::WindowParameterTag, 1}, manualWindowRule(m_base));
    bind("irWindowLeftType", Zan::TIAddr{Zan::WindowTypeTag, 0}, manualWindowRule(m_base));
    bind("irWindowRightType", Zan::TIAddr{Zan::WindowTypeTag, 1}, manualWindowRule(m_base));
    for (const char *label : {"irWindowLeftTypeLabel", "irWindowLeftParamLabel", "irWindowRightTypeLabel", "irWindowRightParamLabel"})
        rule(label, manualWindowRule(m_base));
    bind("smoothingBandwidthBox", Zan::TIAddr{Zan::SmoothingOctFractionTag}, smoothingRule(m_base));
    rule("smoothingBandwidthLabel", smoothingRule(m_base));
    // No rule here, because updateFirTapsRange() enables or disables this box according to the
    // hardware.
    bind("tapsBox", Zan::TIAddr{Zan::TapsTag}, nullptr);
    bind("lowCutOffCharacteristicComboBox", Zan::TIAddr{Zan::CharacteristicTag, 0},
         makeXoSyncChecker<true>(m_base, Zan::CharacteristicLockedTag));
    bind("highCutOffCharacteristicComboBox", Zan::TIAddr{Zan::CharacteristicTag, 1},
         makeXoSyncChecker<false>(m_base, Zan::CharacteristicLockedTag));
    bind("lowCutOffOrderComboBox", Zan::TIAddr{Zan::OrderTag, 0}, makeXoSyncChecker<true>(m_base, Zan::OrderLockedTag));
    bind("highCutOffOrderComboBox", Zan::TIAddr{Zan::OrderTag, 1}, makeXoSyncChecker<false>(m_base, Zan::OrderLockedTag));
    // Combo row and stored order differ, so they are converted in both directions.
    for (const char *order : {"lowCutOffOrderComboBox", "highCutOffOrderComboBox"})
        c->setUiTransformationsForBox(field(order), ZanGui::orderUiToPreset, ZanGui::orderPresetToUi);
    // The taps box is left out on purpose of its own range handling in updateFirTapsRange().
    for (const char *ranged : {"lowCutOffFrequencyDoubleSpinBox", "highCutOffFrequencyDoubleSpinBox", "allowLatencyDoubleSpinBox",
                               "targetSPLBox", "smoothingBandwidthBox"})
        c->initBoxRange(field(ranged));

    // Connected only after the combo has been filled. Adding the first items selects row 0, and
    // the handler would take that as Off and write active = false into the preset.
    connect(m_strategy, qOverload<int>(&QComboBox::currentIndexChanged), this, &CrossoverFirEditor::onFirStrategyUIChanged);
    connect(m_importFile, &QPushButton::clicked, this, &CrossoverFirEditor::importFirFromFile);
    connect(m_importChannel, &QPushButton::clicked, this, &CrossoverFirEditor::importFirFromChannel);
}

void CrossoverFirEditor::reload()
{
    // Strategy and page come first, as they are not among the values the connector loads.
    updateFirStrategyUI();
    updateHelpTexts();
    // The range before the values, so that a stored tap count is not clipped by an older range.
    updateFirTapsRange();
    m_connector->updateUiFromPreset();
    updateImportedFirText();
}

void CrossoverFirEditor::updateFirStrategyUI()
{
    const Zan::TIAddr idAddr = m_base.child(Zan::AlgorithmIdTag);
    const Zan::TIAddr activeAddr = m_base.child(Zan::ActiveTag);
    // A missing id counts as 0, so an active record without one shows as Generated.
    const int id = m_preset->hasAddress(idAddr) ? m_preset->readValue(idAddr).toInt() : 0;
    const bool active = m_preset->hasAddress(activeAddr) && m_preset->readValue(activeAddr).toBool();
    {
        // Showing the stored state must not write it back. Unblocked, an active record with id 7
        // would select Generated and the handler would replace the 7 with 0.
        const QSignalBlocker blocker(m_strategy);
        // Activity is tested first: an inactive record shows Off even when its id still says
        // imported.
        m_strategy->setCurrentIndex(!active ? Off : id == ImportedAlgorithmId ? Imported : Generated);
    }
    // With the signals blocked the handler does not run, so the page has to be switched here.
    showPage(m_strategy->currentIndex());
}

void CrossoverFirEditor::showPage(int index)
{
    // The stack takes the size of the page shown, not that of the largest.
    for (int i = 0; i < m_stack->count(); ++i)
        m_stack->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                          i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_stack->setCurrentIndex(index);
    // The stack shrinks or grows first, then the editor around it, which takes its size from the
    // stack.
    m_stack->adjustSize();
    adjustSize();
}

// Runs when the selected strategy changes by other means than updateFirStrategyUI(), and writes
// the choice to the preset before showing its page.
void CrossoverFirEditor::onFirStrategyUIChanged(int index)
{
    const Zan::TIAddr idAddr = m_base.child(Zan::AlgorithmIdTag);
    const Zan::TIAddr activeAddr = m_base.child(Zan::ActiveTag);
    switch (index) {
    case Imported:
        m_preset->writeValue(activeAddr, true, false);
        // This id is what makes a later reload() show the record as imported again.
        m_preset->writeValue(idAddr, ImportedAlgorithmId, false);
        updateImportedFirText();
        break;
    case Generated:
        // Always the simulation's design, also over taps that came from elsewhere.
        m_preset->writeValue(activeAddr, true, false);
        m_preset->writeValue(idAddr, 0, false);
        break;
    case Off:
        // The algorithm id is left as it is, so the record still tells which kind of filter was in
        // use before it was turned off.
        m_preset->writeValue(activeAddr, false, false);
        break;
    // Any other index, such as -1 for no selection, writes nothing.
    default:
        break;
    }
    showPage(index);
}

void CrossoverFirEditor::updateFirTapsRange()
{
    // Never inverted: hardware below the smallest design keeps the field at it, disabled.
    const int max = std::min(Qel::Dev::nMaxFirTapsForPreset(m_preset), MaxTaps);
    // Hardware with 1000 taps gives 128 to 1000, and 20000 is capped at 16384. With 96 the range
    // closes to 128 to 128 and the box is disabled below.
    m_taps->setRange(MinTaps, std::max(max, MinTaps));
    m_taps->setSingleStep(MinTaps);
    // Tests the hardware's own limit, not the range just set, whose upper end is at least 128 in
    // any case.
    m_taps->setEnabled(max >= MinTaps);
}

void CrossoverFirEditor::updateHelpTexts()
{
    QWidget *latency = field("allowLatencyDoubleSpinBox");
    // This preset type gets texts that name a fixed system latency of 2.54 ms; the others mention
    // system latency without a figure. Both branches set all three texts, so nothing stale remains
    // after a change of type.
    if (m_preset->presetTypeId() == 6500) {
        m_allowLatencyLabel->setText(tr("Target Latency (w/o 2.54 ms system)"));
        m_allowLatencyLabel->setToolTip(tr("Target Latency (excluding 2.54 ms system latency from Analog In)"));
        latency->setToolTip(tr("+ 2.54 ms system latency"));
    } else {
        m_allowLatencyLabel->setText(tr("Target Latency"));
        m_allowLatencyLabel->setToolTip(tr("Target Latency (not including system latency)"));
        latency->setToolTip(tr("+ system latency"));
    }
    const Zan::AmplifierCharacteristic *amplifier = Qel::Dev::getAmpCharacteristic(m_preset);
    // The level is shown negated with one decimal: 22.88 becomes -22.9 dBFS. Without amplifier
    // data the tooltip is cleared, so that no figure from an earlier amplifier stays behind.
    m_targetSplLabel->setToolTip(amplifier ? tr("Target SPL @ 0 dBu analog in / %1 dBFS digital in")
                                                 .arg(QString::number(-amplifier->adcInDefault_dBu(), 'f', 1))
                                           : QString());
}

void CrossoverFirEditor::showEstimatedLatencyValue(std::optional<int> samples)
{
    // No value becomes -1, the minimum, which the box shows as "not computed". Both pages are
    // updated together, so switching between Generated and Imported needs no refresh.
    m_latency->setValue(samples.value_or(-1));
    m_latency2->setValue(samples.value_or(-1));
}
