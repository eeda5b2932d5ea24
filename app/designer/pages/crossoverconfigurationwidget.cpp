/*
 * Builds the page that edits a preset's crossover and keeps it in step with the preset. Boxes are
 * bound to preset addresses through m_connector, whose checkers hide, grey or enable them, mostly
 * by the device-wide crossover type. What the connector does not cover, such as plots, input tabs,
 * the warning icon and editor ranges, is refreshed by onValueChanged() for single changes and by
 * updateGeneralWidgets() for a full reload. Results of the simulation feed the latency estimate in
 * the FIR editor of the output concerned. The lists of pages, plots and editors are indexed by
 * input or output number, so they have to be filled before those refreshes reach into them.
 */
#include "app/designer/pages/crossoverconfigurationwidget.h"

#include "app/designer/document/algoversion.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/designer/editors/crossovercontrol.h"
#include "app/designer/editors/crossoverfireditor.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/jovdeveloperfiltertablemodel.h"
#include "app/designer/editors/xovertypelistmodel.h"
#include "app/designer/pages/targetfrplot.h"

#include "qel/preset/devinputtypes.h"
#include "qel/preset/inputtypes.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/crossovertargets.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/filters/channelcrossovertarget.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Connector = ZanGui::UiPresetConnector;

// For this preset type updateHelpTexts() names a fixed 2.54 ms of system latency; other types get
// the general wording.
constexpr Zan::PresetTypeId ModulePresetTypeId = 6500;
constexpr int FirCurveKind = 3;

// The single values that copyToPreset() carries over: the FIR settings and phase inversion of the
// outputs, the device-wide type and the locks. A new crossover setting has to be added here to be
// copied with the rest. Measurement ids are not listed.
const Zan::TIBAddr &crossoverValueAddrs()
{
    // Built on the first call and then shared, so the returned reference stays valid. A wildcard
    // takes the place of an index: below XoverLockTag it is the number k that buildPrefixWidget()
    // gives to its crossover controls.
    static const Zan::TIBAddr addresses = (Zan::TIBAddr{Zan::DeviceTag, Zan::XoverTypeTag}
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::ActiveTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::LowPassOnlyTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::CharacteristicTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::OrderTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::FrequencyTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::TargetDelayTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::TapsTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::SmoothingOctFractionTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::EqualizeMeasurementTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::TargetSplTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::IrWindowingTag})
        << Zan::everyOutput({Zan::CrossoverFirTag, Zan::UseOptimizerTag})
        << Zan::everyOutput({Zan::PhaseInversionTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::DelayLockedTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::SplLockedTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}, Zan::FrequencyLockedTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}, Zan::OrderLockedTag}
        << Zan::TIBAddr{Zan::DeviceTag, Zan::XoverLockTag, Zan::TIBAddr::Wildcard{}, Zan::CharacteristicLockedTag});
    return addresses;
}

// Filters are kept apart from the values above because copyToPreset() hands them to copyItemsB(),
// which works on items and not on single values.
const Zan::TIBAddr &crossoverItemAddrs()
{
    static const Zan::TIBAddr addresses = Zan::everyOutput({Zan::FilterTag, Zan::TIBAddr::Wildcard{}});
    return addresses;
}

// The number that nearly all visibility rules here are based on. A missing value converts to 0,
// for which neither the FIR nor the IIR part is shown.
int xoverType(const Connector::PresetProxy &proxy)
{
    return proxy.read(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}).toInt();
}

// Types 1, 2, 4 and higher have FIR settings. Type 4 passes this test and iirShown() as well, so
// both parts appear together there.
bool firShown(int type)
{
    return type != 0 && type != 3;
}

bool iirShown(int type)
{
    return type == 3 || type == 4;
}

// A lock that enables its box at once; the connector writes its state.
void setUpLock(QPushButton *lock, QWidget *box)
{
    lock->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("unlock32"), Zan::IconColourScheme::Button,
                                                                QStringLiteral("lock32")));
    // Sizes in scaled pixels, so that the box still shows its value with a larger font.
    const ZanGui::Scaler scaler(box);
    lock->setFixedWidth(scaler.px(24));
    lock->setCheckable(true);
    // Set before the connection below, so this first change does not reach the box; a new widget
    // is enabled anyway, which matches the checked state. Checked means that the box can be
    // edited.
    lock->setChecked(true);
    box->setMaximumWidth(scaler.px(100));
    QObject::connect(lock, &QPushButton::toggled, box, &QWidget::setEnabled);
}

// Lets through FIR curves of an output whose channel lies in 0 to MaxOutputs - 1. The lower bound
// matters, because the callers go on to use the channel as a list index.
bool hasFirCurveKind(const Qel::FullCurveId &id)
{
    return id.kind == FirCurveKind && id.side == Qel::OutputSide && id.channel >= 0
           && id.channel < AbstractConfigurationWidget::MaxOutputs;
}

} // namespace

// Creates the general widgets and gives them their start values; buildPrefixWidget() later binds
// them to the preset and moves them into its group through the layouts.
CrossoverConfigurationWidget::CrossoverConfigurationWidget(PresetManager *manager, QWidget *parent)
    : AbstractConfigurationWidget(manager, true, true, parent), m_measurements(manager->measurementListModel()),
      m_simulation(manager->signalFlowSim()), m_connector(new Connector(preset(), preset())),
      m_typeModel(new XoverTypeListModel(this)), m_typeBox(new ZanGui::CautiousComboBox(this)),
      m_inputTabs(new QTabWidget(this)), m_warningIcon(new QLabel(this)), m_targetLatencyLabel(new QLabel(this)),
      m_targetSplLabel(new QLabel(this)), m_targetSpl(new ZanGui::CautiousDoubleSpinBox(this)),
      m_splLock(new QPushButton(this)), m_targetLatency(new ZanGui::CautiousDoubleSpinBox(this)),
      m_latencyLock(new QPushButton(this))
{
    setUpLock(m_splLock, m_targetSpl);
    setUpLock(m_latencyLock, m_targetLatency);
    m_typeBox->setModel(m_typeModel);
    // Addresses given to addBox() and addBoxWithChecker() are relative to this one, so they leave
    // out DeviceTag. Addresses read through a proxy inside the checkers are written in full.
    m_connector->setBaseAddr(Zan::TIAddr{Zan::DeviceTag});
    connect(preset(), &Zan::DPreset::valueChanged, this, &CrossoverConfigurationWidget::onValueChanged);
    connect(m_inputTabs, &QTabWidget::currentChanged, this, &CrossoverConfigurationWidget::currentInputChanged);
    // The manager may have no simulation. The page still works then, but no result arrives to fill
    // the latency estimates.
    if (m_simulation) {
        connect(m_simulation, &Qel::SignalFlowSim::resultInvalidated, this, &CrossoverConfigurationWidget::onResultInvalidated);
        connect(m_simulation, &Qel::SignalFlowSim::resultCompleted, this, &CrossoverConfigurationWidget::onResultCompleted);
    }
    m_warningIcon->setPixmap(QPixmap(QStringLiteral("://resources/warning_16x14.png")));
    m_warningIcon->setToolTip(tr("For speaker compensation to work,\nplease choose a measurement for each output."));
    m_targetSpl->setSuffix(QStringLiteral(" dB"));
    m_targetSpl->setDecimals(1);
    // The range comes before the value, because a spin box clamps setValue() to the range it has
    // at that moment.
    m_targetSpl->setRange(0.0, 200.0);
    m_targetSpl->setValue(100.0);
    // Without keyboard tracking, typing 105 signals one change when the entry is finished, and not
    // 1 and 10 on the way.
    m_targetSpl->setKeyboardTracking(false);
    m_targetLatency->setSuffix(QStringLiteral(" ms"));
    m_targetLatency->setDecimals(1);
    m_targetLatency->setValue(5.0);
    m_targetLatency->setKeyboardTracking(false);
}

CrossoverConfigurationWidget::~CrossoverConfigurationWidget() = default;

QString CrossoverConfigurationWidget::title() const
{
    return tr("Crossover");
}

QString CrossoverConfigurationWidget::copyActionText() const
{
    return tr("Copy Crossover to ...");
}

// Gives -1 while there are no tabs.
int CrossoverConfigurationWidget::currentInput() const
{
    return m_inputTabs->currentIndex();
}

// Binds the general boxes, lays them out and creates the pages, plots and crossover controls once.
// updateInputTabArrangement() and updateTargetCurveVisibility() index the lists filled here with
// at(), so this has to run before them.
QWidget *CrossoverConfigurationWidget::buildPrefixWidget()
{
    // The lock buttons belong to type 4 alone. With type 2, for example, the target SPL box is
    // shown without its lock.
    const Connector::Checker customOnly = [](Connector::PresetProxy proxy) {
        return xoverType(proxy) == 4 ? Connector::Enabled : Connector::Hidden;
    };
    m_connector->addBoxWithChecker(m_splLock, Zan::TIAddr{Zan::SplLockedTag}, customOnly);
    m_connector->addBoxWithChecker(m_latencyLock, Zan::TIAddr{Zan::DelayLockedTag}, customOnly);
    // The target SPL is stored per output, but the page has one box for it, bound to output 0. The
    // target latency below is handled in the same way.
    m_connector->addBoxWithChecker(m_targetSpl, Zan::TIAddr{Zan::OutputTag, 0, Zan::CrossoverFirTag, Zan::TargetSplTag},
                                   [](Connector::PresetProxy proxy) {
                                       const int type = xoverType(proxy);
                                       // Hides the box for types 0, 1 and 3. Type 1 is not 2 and
                                       // not above 3, so it is hidden; type 4 fails the second
                                       // half of the test and goes on to the lock.
                                       if (type != 2 && type <= 3)
                                           return Connector::Hidden;
                                       // A true flag enables the box, in line with the checked
                                       // lock button that enables it directly in setUpLock().
                                       return proxy.read(Zan::TIAddr{Zan::DeviceTag, Zan::SplLockedTag}).toBool() ? Connector::Enabled
                                                                                                       : Connector::Disabled;
                                   });
    m_connector->addBoxWithChecker(m_targetLatency, Zan::TIAddr{Zan::OutputTag, 0, Zan::CrossoverFirTag, Zan::TargetDelayTag},
                                   [](Connector::PresetProxy proxy) {
                                       // The latency applies to all types with FIR settings, so
                                       // type 1 shows this box although it has no target SPL.
                                       if (!firShown(xoverType(proxy)))
                                           return Connector::Hidden;
                                       return proxy.read(Zan::TIAddr{Zan::DeviceTag, Zan::DelayLockedTag}).toBool()
                                                  ? Connector::Enabled
                                                  : Connector::Disabled;
                                   });
    // The constructor sets no range for this box, unlike the target SPL, so it comes from the
    // connector, once the box is bound.
    m_connector->initBoxRange(m_targetLatency);
    m_connector->addBox(m_typeBox, Zan::TIAddr{Zan::XoverTypeTag});

    auto *group = new QGroupBox(tr("Crossover Control"), this);
    auto *column = new QVBoxLayout(group);
    auto *typeRow = new QHBoxLayout;
    m_typeBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    typeRow->addWidget(m_typeBox);
    typeRow->addWidget(m_warningIcon);
    column->addLayout(typeRow);
    auto *form = new QFormLayout;
    auto *splRow = new QHBoxLayout;
    splRow->addWidget(m_targetSpl);
    splRow->addWidget(m_splLock);
    auto *latencyRow = new QHBoxLayout;
    latencyRow->addWidget(m_targetLatency);
    latencyRow->addWidget(m_latencyLock);
    form->addRow(m_targetSplLabel, splRow);
    form->addRow(m_targetLatencyLabel, latencyRow);
    column->addLayout(form);
    column->addWidget(m_inputTabs);

    // Pages are made for the largest number of inputs, whatever the preset has. Later changes of
    // the input layout rearrange these pages and create no new ones.
    for (int d = 0; d < MaxInputs; ++d) {
        auto *page = new QWidget(this);
        auto *pageColumn = new QVBoxLayout(page);
        auto *controls = new QVBoxLayout;
        pageColumn->addLayout(controls);
        auto *accordion = new ZanGui::AccordeonWidget(page);
        auto *plot = new TargetFrPlot(page);
        // Its design height at the program's scale: a height in pixels kept the 96-DPI height at 192 DPI.
        plot->setFixedHeight(ZanGui::Scaler(this).px(220));
        accordion->addWidget(plot, tr("Target Responses"), 0);
        pageColumn->addWidget(accordion);
        // A page is a child of this widget but not yet in a tab. Left unhidden, it would be drawn
        // on top of the other contents when the widget is shown.
        page->hide();
        m_controlLayouts.append(controls);
        m_inputPages.append(page);
        m_plots.append(plot);
    }
    for (int k = 0; k < NCrossoverControls; ++k) {
        auto *control = new CrossoverControl(preset(), k, this);
        m_controls.append(control);
        // The control is hidden unless the type has FIR settings and the preset has a lock entry
        // with index k. isValid() asks whether the entry exists, so a lock that is off does not
        // hide the control.
        m_connector->addChecker(control, [k](Connector::PresetProxy proxy) {
            return firShown(xoverType(proxy)) && proxy.read(Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, k, Zan::FrequencyLockedTag}).isValid()
                       ? Connector::Disabled
                       : Connector::Hidden;
        });
    }
    const Connector::Checker firRows = [](Connector::PresetProxy proxy) {
        return firShown(xoverType(proxy)) ? Connector::Enabled : Connector::Hidden;
    };
    m_connector->addChecker(m_inputTabs, firRows);
    m_connector->addChecker(m_targetLatencyLabel, firRows);
    // Has to hide for the same types 0, 1 and 3 as the target SPL box, or a label would stand
    // beside an empty row. firRows does not fit, since it would show the label for type 1.
    m_connector->addChecker(m_targetSplLabel, [](Connector::PresetProxy proxy) {
        const int type = xoverType(proxy);
        return type == 0 || type == 1 || type == 3 ? Connector::Hidden : Connector::Enabled;
    });
    return group;
}

// Fills the group of one output. The editors are appended at the end without looking at the output
// number, so the groups have to be filled in ascending order from output 0 for at(output) to find
// the right one.
void CrossoverConfigurationWidget::fillOutputGroupWidget(QWidget *container, int output)
{
    const Zan::TIAddr address{Zan::OutputTag, output};
    auto *column = new QVBoxLayout(container);
    // Made in its container: one moved into the styled window later would be polished again.
    auto *fir = new CrossoverFirEditor(m_measurements, manager()->working(), manager()->presetListModel(), preset(), output,
                                       container);
    column->addWidget(fir);

    auto *userControllable = new QCheckBox(tr("User Controllable Crossover"), container);
    userControllable->setToolTip(tr("If checked, IIR filters for this output\nmay later be modified by the user"));
    const Zan::TIAddr special{Zan::DeviceTag, Zan::OutputTag, output, Zan::IsSpecialTag};
    m_connector->addBoxWithChecker(userControllable, address.child(Zan::IirsConfigurableTag),
                                   [special](Connector::PresetProxy proxy) {
                                       // Needs a type with IIR filters, 3 or 4, and an output
                                       // marked with IsSpecialTag. The address description is
                                       // asked afterwards, so the box also stays hidden for a
                                       // preset that does not describe this setting.
                                       if (!iirShown(xoverType(proxy)) || !proxy.read(special).toBool())
                                           return Connector::Hidden;
                                       return proxy.hasAddressDescription(proxy.myAddress()) ? Connector::Enabled
                                                                                              : Connector::Hidden;
                                   });
    column->addWidget(userControllable);

    auto *iirGroup = new QGroupBox(container);
    auto *iirColumn = new QVBoxLayout(iirGroup);
    iirColumn->setContentsMargins(0, 0, 0, 0);
    auto *eq = new EqEditor(iirGroup);
    // The table model belongs to the page and not to the group, so it lives until the page is
    // destroyed.
    eq->init(preset(), new JovDeveloperFilterTableModel(this), tr("IIR Filter"), Zan::outputItemAddress(output),
             false);
    iirColumn->addWidget(eq);
    m_connector->addChecker(iirGroup, [](Connector::PresetProxy proxy) {
        return iirShown(xoverType(proxy)) ? Connector::Disabled : Connector::Hidden;
    });
    column->addWidget(iirGroup);

    auto *invert = new QPushButton(tr("Invert Phase"), container);
    invert->setCheckable(true);
    const Zan::TIAddr inversion{Zan::DeviceTag, Zan::OutputTag, output, Zan::PhaseInversionTag};
    m_connector->addBoxWithChecker(invert, address.child(Zan::PhaseInversionTag),
                                   [inversion](Connector::PresetProxy proxy) {
                                       // Tests whether the value exists, not what it is: an output
                                       // with inversion switched off still has a valid value and
                                       // shows the button. The crossover type plays no part here.
                                       return proxy.read(inversion).isValid() ? Connector::Enabled : Connector::Hidden;
                                   });
    column->addWidget(invert);

    m_firEditors.append(fir);
    m_iirGroups.append(iirGroup);
    m_eqEditors.append(eq);
}

// Reloads the FIR editor alone. The check box and the phase button are bound to the connector,
// which updateGeneralWidgets() refreshes. The output's group must have been filled before.
void CrossoverConfigurationWidget::reloadOutput(int output)
{
    m_firEditors.at(output)->reload();
}

// Brings the general part of the page in line with the preset in one pass. The type model is told
// about the device first, so that it fits the preset by the time the connector refreshes the type
// box.
void CrossoverConfigurationWidget::updateGeneralWidgets()
{
    updateUiStructure();
    updateWrongModeWarningState();
    updateSize();
    updateTargetCurveVisibility();
    for (CrossoverControl *control : qAsConst(m_controls))
        control->reload();
    updateInputTabArrangement();
    replotAllTargetResponses();
    updateHelpTexts();
    // Comes last, so the checkers decide on visibility after the tabs and controls have been
    // rearranged.
    m_connector->updateUiFromPreset();
}

// The IIR group titles are set in updateUiStructure(), which has nothing to rename until the
// output groups exist; hence the call at this point.
void CrossoverConfigurationWidget::afterOutputWidgetsInitialized()
{
    updateUiStructure();
}

void CrossoverConfigurationWidget::onChannelLayoutChanged()
{
    for (CrossoverControl *control : qAsConst(m_controls))
        control->updateTitle();
}

Jov::ConfigurationBlockReason CrossoverConfigurationWidget::blockReason() const
{
    return AlgoVersion::blockReason(preset());
}

void CrossoverConfigurationWidget::onUserUnblock()
{
    AlgoVersion::unblockAlgorithm(preset());
}

void CrossoverConfigurationWidget::copyToPreset(Zan::DPreset *target)
{
    Zan::TreeItemAddressHelper::copyValuesB(preset(), target, crossoverValueAddrs());
    Zan::TreeItemAddressHelper::copyItemsB(preset(), target, crossoverItemAddrs());
}

// Sorts a change by the last tag of its address and refreshes the parts that depend on it. The
// tests are independent of each other, so one change can trigger several of them.
void CrossoverConfigurationWidget::onValueChanged(const Zan::TIAddr &address)
{
    // An empty address has no last element to read below.
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    const bool inFir = address.contains(Zan::CrossoverFirTag);
    static const QStringList shapeTags{Zan::LowPassOnlyTag, Zan::CharacteristicTag, Zan::OrderTag, Zan::FrequencyTag};
    // The shape tags count only inside a crossover FIR, so a FrequencyTag elsewhere does not
    // replot. An EQ change is recognised by EqTag anywhere in the address, since its last tag can
    // be that of a setting further down. The overlap tags count wherever they occur.
    if ((inFir && (shapeTags.contains(tag) || address.contains(Zan::EqTag)))
        || tag == Zan::OverlapActiveTag || tag == Zan::OverlapRatioTag)
        replotAllTargetResponses();
    if (tag == Zan::ActiveTag && inFir) {
        updateTargetCurveVisibility();
        for (CrossoverFirEditor *editor : qAsConst(m_firEditors))
            editor->updateFirStrategyUI();
    }
    if (tag == Zan::AlgorithmIdTag) {
        verifyUnblocked();
        for (CrossoverFirEditor *editor : qAsConst(m_firEditors))
            editor->updateFirStrategyUI();
    }
    if (tag == Zan::MeasurementIdTag)
        updateWrongModeWarningState();
    // The input type decides the tab's name and which crossover controls it holds, so the tabs are
    // rebuilt before the curves are shown or hidden again.
    if (tag == Zan::InputTypeTag) {
        updateInputTabArrangement();
        updateTargetCurveVisibility();
    }
    if (tag == Zan::XoverTypeTag)
        updateUiAccordingToXoverType();
    if (tag == Zan::RequiredHwFeaturesTag) {
        for (CrossoverFirEditor *editor : qAsConst(m_firEditors))
            editor->updateFirTapsRange();
    }
}

// Rows appear and disappear through the checkers registered with the connector. What is left to do
// here is the warning, which depends on type 2, and the size of the page.
void CrossoverConfigurationWidget::updateUiAccordingToXoverType()
{
    updateWrongModeWarningState();
    updateSize();
}

// For a preset description named "kt5" the type model is told that there are no IIR filters, and
// the group titles say that the filters are not exported. The filter editors themselves stay in
// place.
void CrossoverConfigurationWidget::updateUiStructure()
{
    const bool iirFilters = preset()->presetDescription()->name() != QLatin1String("kt5");
    m_typeModel->setDeviceHasIirFilters(iirFilters);
    for (QGroupBox *group : qAsConst(m_iirGroups))
        group->setTitle(iirFilters ? tr("IIR Filter") : tr("IIR Filter (NOT EXPORTED)"));
}

void CrossoverConfigurationWidget::updateHelpTexts()
{
    if (preset()->presetTypeId() == ModulePresetTypeId) {
        m_targetLatencyLabel->setText(tr("Target Latency (w/o 2.54 ms system)"));
        m_targetLatencyLabel->setToolTip(tr("Target Latency excluding 2.54 ms system latency from Analog In"));
        m_targetLatency->setToolTip(tr("+ 2.54 ms system latency from Analog In"));
    } else {
        m_targetLatencyLabel->setText(tr("Target Latency"));
        m_targetLatencyLabel->setToolTip(tr("Target Latency (not including system latency)"));
        m_targetLatency->setToolTip(tr("+ system latency"));
    }
    // A missing value gives a null pointer, and the label then falls back to the short text. The
    // level is negated for display: an adcInDefault_dBu() of 15 reads "-15.0 dBFS digital".
    const auto *characteristic = preset()
                                     ->readValue(Zan::TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag})
                                     .value<const Zan::AmplifierCharacteristic *>();
    // Without a characteristic there is no converter level to name.
    m_targetSplLabel->setText(characteristic ? tr("Target SPL @ 0 dBu analog/%1 dBFS digital")
                                                   .arg(-characteristic->adcInDefault_dBu(), 0, 'f', 1)
                                             : tr("Target SPL"));
}

// Shows the icon for type 2 when an output has measurement id 0, which counts as no measurement
// chosen. With ids 4, 0 and 7 the loop stops after output 1 and the icon appears; for other types
// it is hidden without looking.
void CrossoverConfigurationWidget::updateWrongModeWarningState()
{
    bool missing = false;
    if (preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}).toInt() == 2) {
        const int n = Zan::TreeItemAddressHelper::nOutputs(preset());
        for (int i = 0; i < n && !missing; ++i) {
            const Zan::TIAddr id{Zan::DeviceTag, Zan::OutputTag, i, Zan::MeasurementIdTag};
            // Outputs whose preset describes no measurement id are passed over, so they cannot
            // raise the warning.
            missing = preset()->presetDescription()->hasAddress(id) && preset()->readValue(id).toInt() == 0;
        }
    }
    m_warningIcon->setVisible(missing);
}

// Asks which output types need the given input type and picks the controls related to one of them,
// in the order of m_controls.
QList<CrossoverControl *> CrossoverConfigurationWidget::xoverControlsForInput(Zan::Inputtype type) const
{
    const QSet<Zan::Inputtype> needed = Qel::Dev::outputItypesRequiringInputItype(type);
    QList<CrossoverControl *> controls;
    for (CrossoverControl *control : m_controls) {
        if (needed.contains(Zan::Inputtype(control->relatedInputType())))
            controls.append(control);
    }
    return controls;
}

// Rebuilds the tabs from the existing pages. QTabWidget::clear() removes pages without deleting
// them, so they and their plots can be added again.
void CrossoverConfigurationWidget::updateInputTabArrangement()
{
    // Capped because there are MaxInputs pages and layouts; a larger index would run past the
    // lists.
    const int n = qMin(Zan::nInputs(preset()), int(MaxInputs));
    // Clearing and adding tabs moves the current index back and forth. The blocker keeps
    // currentInputChanged from being sent for these steps and for the selection restored at the
    // end.
    const QSignalBlocker blocker(m_inputTabs);
    const int current = m_inputTabs->currentIndex();
    m_inputTabs->clear();
    for (int d = 0; d < n; ++d) {
        QVBoxLayout *controls = m_controlLayouts.at(d);
        // takeAt() hands over the layout item, which has to be deleted here. The crossover control
        // inside it is not deleted with it and can be placed on another page.
        while (controls->count() > 0)
            delete controls->takeAt(0);
        const Zan::TIAddr typeAddress = Zan::inputItemAddress(d).child(Zan::InputTypeTag);
        const auto type = Zan::Inputtype(
            preset()->presetDescription()->hasAddress(typeAddress) ? preset()->readValue(typeAddress).toInt() : 0);
        for (CrossoverControl *control : xoverControlsForInput(type))
            controls->addWidget(control);
        m_inputTabs->addTab(m_inputPages.at(d), Qel::NameForHwInput.value(type));
        m_inputPages.at(d)->show();
    }
    // The former tab is selected again if it still exists. If tab 3 was open and two tabs remain,
    // the tab widget keeps its own choice, the first one.
    if (current >= 0 && current < m_inputTabs->count())
        m_inputTabs->setCurrentIndex(current);
}

// Goes through all pairs up to MaxInputs and MaxOutputs, not just those the preset has, so curves
// left over from a larger preset are switched off.
void CrossoverConfigurationWidget::updateTargetCurveVisibility()
{
    for (int d = 0; d < MaxInputs; ++d) {
        for (int e = 0; e < MaxOutputs; ++e) {
            const Zan::TIAddr active{Zan::DeviceTag, Zan::OutputTag, e, Zan::CrossoverFirTag, Zan::ActiveTag};
            // A curve is shown if the input feeds the output and the output's FIR is active. The
            // value is read last, once the address is known to be described and to have an item.
            const bool visible = Qel::Dev::areConnected(preset(), Zan::inputItemAddress(d), Zan::outputItemAddress(e))
                                 && preset()->presetDescription()->hasAddress(active)
                                 && preset()->itemForAddressOrNull(active) && preset()->readValue(active).toBool();
            m_plots.at(d)->setOutputVisible(visible, e);
        }
    }
}

void CrossoverConfigurationWidget::replotAllTargetResponses()
{
    const int n = qMin(Zan::TreeItemAddressHelper::nOutputs(preset()), int(MaxOutputs));
    for (int i = 0; i < n; ++i)
        replotTargetResponse(i);
}

// The target depends on the output alone, so it is built once and given to the plots of all
// inputs. Which of them show it is decided in updateTargetCurveVisibility().
void CrossoverConfigurationWidget::replotTargetResponse(int output)
{
    const Zan::ChannelCrossoverTarget target = Qel::Dev::buildChannelCrossoverTarget(preset(), output);
    for (TargetFrPlot *plot : qAsConst(m_plots))
        plot->replotOutput(output, target);
}

void CrossoverConfigurationWidget::onResultInvalidated(const Qel::FullCurveId &id)
{
    // The first test allows channels up to MaxOutputs - 1, but there may be fewer editors: with
    // four of them, channel 5 passes it and is stopped by the size. The empty value withdraws the
    // old estimate until a new result is complete.
    if (hasFirCurveKind(id) && id.channel < m_firEditors.size())
        m_firEditors.at(id.channel)->showEstimatedLatencyValue(std::nullopt);
}

void CrossoverConfigurationWidget::onResultCompleted(const Qel::FullCurveId &id)
{
    // m_simulation is not null here, as the constructor connects this slot only when there is a
    // simulation.
    if (hasFirCurveKind(id) && id.channel < m_firEditors.size())
        m_firEditors.at(id.channel)->showEstimatedLatencyValue(m_simulation->getEstimatedLatency_smp(id));
}
