/*
 * Fills the page with speaker settings: sample rate, microphone distance and metadata in a general
 * part, and measurement, pre-FIR delay, category and EQ on the output tabs. Most editors are bound
 * to preset addresses through m_connector, while the measurement boxes and the full component id
 * are handled by hand. Two flags keep programmatic changes from being stored as the user's:
 * m_updating during a refresh and m_reloadingMeasurements while the measurement model resets. The
 * metre box holds the distance, and the ft and ms boxes write through it.
 */
#include "app/designer/pages/basicconfigurationwidget.h"

#include "app/common/sampleratedisplayname.h"
#include "app/designer/document/algoversion.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/measurement/measurementcleanupdialog.h"
#include "app/designer/measurement/measurementimportui.h"
#include "app/designer/measurement/measurementinfodisplay.h"
#include "app/designer/widgets/globalideditor.h"
#include "app/logging.h"

#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/readsamplerate.h"
#include "qel/preset/systemidvalidator.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/input/lineedit.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <limits>

namespace {

using Connector = ZanGui::UiPresetConnector;

// Presets of this type show the sample rate box and accept odd pre-FIR delay values.
constexpr Zan::PresetTypeId CrossoverPresetTypeId = 4000;

// Settings that copyToPreset() copies as plain values. The list is built on the first call, so it
// does not depend on tags from other translation units being initialised before it.
const Zan::TIBAddr &copiedValues()
{
    static const Zan::TIBAddr addresses = (Zan::everyOutput({Zan::DelayTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::AutoPreDelayTag}
        << Zan::everyOutput({Zan::MeasurementIdTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::MeasurementMicDistanceTag});
    return addresses;
}

// The wildcard takes in an output's EQ entries whatever their number. The list is separate because
// copyToPreset() hands it to the helper for items, not to the one for values.
const Zan::TIBAddr &copiedItems()
{
    static const Zan::TIBAddr addresses = Zan::everyOutput({Zan::EqTag, Zan::TIBAddr::Wildcard{}});
    return addresses;
}

// The text is only marked for translation here and goes through tr() when a box is filled, as the
// table exists before a translator can be loaded. The value is attached to the entry as item data
// and so does not depend on its position.
struct Category
{
    int value;
    const char *text;
};

const Category Categories[] = {
    {1, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "INFRA - Very Low Frequency Band")},
    {2, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "SUB - Subwoofer")},
    {3, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "LF - Low Frequency Band")},
    {4, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "LMF - Low-Mid Frequency Band")},
    {5, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "MF - Mid Frequency Band")},
    {6, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "MHF - Mid-High Frequency Band")},
    {7, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "HF - High Frequency Band")},
    {8, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "FR - Full Range")},
    {9, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "SIDE - Side Speakers (functional)")},
    {10, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "REAR - Rear Speakers (functional)")},
    {11, QT_TRANSLATE_NOOP("BasicConfigurationWidget", "MON - Stage Monitor (functional)")},
};

// Shares of the table's width, one per column, adding up to 1: 0.09 + 0.3 + 0.22 + 0.15 + 0.15 +
// 0.09. A wider column has to take its share from the others.
const QList<double> &eqColumnWidths()
{
    static const QList<double> widths{0.09, 0.3, 0.22, 0.15, 0.15, 0.09};
    return widths;
}

// Without keyboard tracking the box reports a value when editing ends, not at each key: typing
// 12.5 would otherwise send 1 and 12 through the conversions on the way. With two decimals, the
// box rounds what it is given to 0.01 of its unit.
ZanGui::CautiousDoubleSpinBox *distanceBox(QWidget *parent, const QString &suffix, double step)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setKeyboardTracking(false);
    box->setDecimals(2);
    box->setSuffix(suffix);
    box->setSingleStep(step);
    return box;
}

Connector::Checker shownWhenDescribed(const Zan::TIAddr &address)
{
    return [address](Connector::PresetProxy proxy) {
        return proxy.hasAddressDescription(address) ? Connector::Disabled : Connector::Hidden;
    };
}

// Asks the description before reading, since a preset type may lack the address; the result is
// then an empty string.
QString readString(const Zan::DPreset *preset, const Zan::TIAddr &address)
{
    return preset->presetDescription()->hasAddress(address) ? preset->readValue(address).toString() : QString();
}

QPushButton *iconButton(QWidget *parent, const QString &icon, const QString &toolTip, int output)
{
    auto *button = new QPushButton(parent);
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(icon, Zan::IconColourScheme::Button));
    button->setToolTip(toolTip);
    button->setProperty(AbstractConfigurationWidget::OutputNoProp, output);
    return button;
}

} // namespace

// The preset's signals are connected here, before the base connects its own in init(), so on a
// change the slots of this class run first. They can also run before init() and have to cope with
// empty per-output lists.
BasicConfigurationWidget::BasicConfigurationWidget(PresetManager *manager, QWidget *parent)
    : AbstractConfigurationWidget(manager, true, true, parent), m_connector(new Connector(preset(), preset())),
      m_measurements(manager->measurementListModel()), m_distanceM(distanceBox(this, QStringLiteral(" m"), 0.1)),
      m_distanceMs(distanceBox(this, QStringLiteral(" ms"), 0.1)),
      m_distanceFt(distanceBox(this, QStringLiteral(" ft"), 0.05)),
      m_autoPreDelay(new QPushButton(tr("Automatic Pre-FIR delay"), this)),
      m_samplerateLabel(new QLabel(tr("Sampling Rate"), this)), m_samplerate(new QComboBox(this)),
      m_fullComponentId(new QLineEdit(this)), m_nominalLatency(new ZanGui::DelayEditor(this))
{
    // Addresses given to addBox() start below the device, while checkers and direct reads of the
    // preset spell out DeviceTag. Mixing the two forms would address a different item.
    m_connector->setBaseAddr(Zan::TIAddr{Zan::DeviceTag});
    m_autoPreDelay->setCheckable(true);
    m_fullComponentId->setEnabled(false);
    connect(m_distanceM, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &BasicConfigurationWidget::onMicrophoneDistanceChanged_m);
    connect(m_distanceFt, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &BasicConfigurationWidget::onMicrophoneDistanceChanged_ft);
    connect(m_distanceMs, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &BasicConfigurationWidget::onMicrophoneDistanceChanged_ms);
    connect(preset(), &Zan::DPreset::valueChanged, this, &BasicConfigurationWidget::onValueChanged);
    connect(preset(), &Zan::DPreset::presetChanged, this, &BasicConfigurationWidget::onPresetChanged);
    // A reset makes every box select its first row: that is no pick of the user's and must not be stored.
    connect(m_measurements, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_reloadingMeasurements = true; });
    connect(m_measurements, &Qel::MeasurementListModel::reloaded, this,
            &BasicConfigurationWidget::onMeasurementsReloaded);
}

BasicConfigurationWidget::~BasicConfigurationWidget() = default;

QString BasicConfigurationWidget::title() const
{
    return tr("Speakers");
}

QString BasicConfigurationWidget::copyActionText() const
{
    return tr("Copy Speaker Settings to ...");
}

QWidget *BasicConfigurationWidget::buildPrefixWidget()
{
    auto *general = new QGroupBox(tr("General"), this);
    auto *generalLayout = new QVBoxLayout(general);
    // In the narrow page column of a high scale the distance boxes go below their label rather than cut it.
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    generalLayout->addLayout(form);
    form->addRow(m_samplerateLabel, m_samplerate);
    auto *distanceLabel = new QLabel(tr("Measurement Dist."), general);
    distanceLabel->setToolTip(tr("Measurement Microphone Distance"));
    auto *distances = new QHBoxLayout;
    distances->addWidget(m_distanceM);
    distances->addWidget(m_distanceFt);
    distances->addWidget(m_distanceMs);
    form->addRow(distanceLabel, distances);
    generalLayout->addWidget(m_autoPreDelay);

    m_metadata = new QGroupBox(tr("Preset Metadata"), general);
    auto *metadataForm = new QFormLayout(m_metadata);
    auto *productLineId = new GlobalIdEditor(m_metadata);
    productLineId->setValidator(new Qel::SystemIdValidator(Qel::Amp2::ProductLineId, this));
    auto *names = new Qel::DeviceStringValidator(this);
    auto *productLineName = new ZanGui::LineEdit(m_metadata);
    productLineName->setValidator(names);
    auto *componentId = new ZanGui::LineEdit(m_metadata);
    componentId->setValidator(new Qel::SystemIdValidator(Qel::Amp2::SpeakerComponentShortId, this));
    auto *componentName = new ZanGui::LineEdit(m_metadata);
    componentName->setValidator(names);
    auto *presetId = new ZanGui::LineEdit(m_metadata);
    presetId->setValidator(new Qel::SystemIdValidator(Qel::Amp2::PresetId, this));
    auto *presetName = new ZanGui::LineEdit(m_metadata);
    presetName->setValidator(names);
    auto *lfLimit = new QSpinBox(m_metadata);
    lfLimit->setSuffix(QStringLiteral(" Hz"));
    auto *hfLimit = new QSpinBox(m_metadata);
    hfLimit->setSuffix(QStringLiteral(" Hz"));
    auto *description = new QPlainTextEdit(m_metadata);
    metadataForm->addRow(tr("Product Line ID"), productLineId);
    metadataForm->addRow(tr("Product Line Name"), productLineName);
    metadataForm->addRow(tr("Component ID (short)"), componentId);
    metadataForm->addRow(tr("Component ID (full)"), m_fullComponentId);
    metadataForm->addRow(tr("Component Name"), componentName);
    metadataForm->addRow(tr("Preset ID"), presetId);
    metadataForm->addRow(tr("Preset Name"), presetName);
    metadataForm->addRow(tr("LF Limit (nominal)"), lfLimit);
    metadataForm->addRow(tr("HF Limit (nominal)"), hfLimit);
    metadataForm->addRow(tr("Latency (nominal)"), m_nominalLatency);
    metadataForm->addRow(tr("Description"), description);
    // The casts give the braced list one element type; a mix of GlobalIdEditor and LineEdit
    // pointers would not compile.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(productLineId), static_cast<QLineEdit *>(productLineName),
                            static_cast<QLineEdit *>(componentId), static_cast<QLineEdit *>(componentName),
                            static_cast<QLineEdit *>(presetId), static_cast<QLineEdit *>(presetName)})
        ZanGui::registerLineEditForStyleUpdate(edit);
    generalLayout->addWidget(m_metadata);

    const Zan::TIAddr meta{Zan::SpeakerMetaTag};
    m_connector->addBox(productLineId, meta.child(Zan::ProductLineIdTag));
    m_connector->addBox(productLineName, meta.child(Zan::ProductLineNameTag));
    m_connector->addBox(componentId, meta.child(Zan::SpeakerComponentIdTag));
    m_connector->addBox(componentName, meta.child(Zan::SpeakerComponentNameTag));
    m_connector->addBox(presetId, meta.child(Zan::PresetIdTag));
    m_connector->addBox(presetName, meta.child(Zan::PresetDisplayNameTag));
    m_connector->addBox(lfLimit, meta.child(Zan::NominalBandTag, 0));
    m_connector->addBox(hfLimit, meta.child(Zan::NominalBandTag, 1));
    m_connector->addBox(m_nominalLatency, Zan::TIAddr{Zan::OutputTag, 0, Zan::FirLatencyTag});
    m_connector->addBox(description, meta.child(Zan::DescriptionTag));
    m_connector->addBox(m_distanceM, Zan::TIAddr{Zan::MeasurementMicDistanceTag});
    m_connector->addBox(m_autoPreDelay, Zan::TIAddr{Zan::AutoPreDelayTag});
    m_connector->addBox(ZanGui::dataBox(m_samplerate), Zan::TIAddr{Zan::SampleRateTag});
    m_connector->initBoxRange(lfLimit);
    m_connector->initBoxRange(hfLimit);
    m_connector->initBoxRange(m_nominalLatency);
    m_nominalLatency->setElementsShown(true, false, false, false);
    m_nominalLatency->setOddValuesAllowed(true);
    m_connector->addChecker(m_metadata, shownWhenDescribed(Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag}));
    // The distance boxes get their limits here instead of from initBoxRange(), because the ft and
    // ms boxes are bound to no address of their own.
    setDistanceRanges();
    return general;
}

// The ft and ms boxes cover the m box's range, so no distance the preset accepts is cut off in them
// and fed back clamped.
void BasicConfigurationWidget::setDistanceRanges()
{
    // Without an item or its description there are no limits to take, and the boxes keep the
    // ranges they have. The limits are in metres: with a SpeedOfSound of 340, say, a maximum of 34
    // m would give the ms box 34 / 340 * 1000 = 100.
    const Zan::TreeItem *item = preset()->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::MeasurementMicDistanceTag});
    if (!item || !item->description())
        return;
    const double minM = item->description()->min();
    const double maxM = item->description()->max();
    m_distanceM->setRange(minM, maxM);
    m_distanceFt->setRange(minM / MetresPerFoot, maxM / MetresPerFoot);
    m_distanceMs->setRange(minM / SpeedOfSound * 1000.0, maxM / SpeedOfSound * 1000.0);
}

// Runs for outputs 0 to 5, including those the preset does not have. The signals are connected
// near the end, so that the row a box selects by itself in setModel() is not taken for a pick; the
// info display is given that row by hand.
void BasicConfigurationWidget::fillOutputGroupWidget(QWidget *container, int output)
{
    const Zan::TIAddr address{Zan::OutputTag, output};
    auto *grid = new QGridLayout(container);
    auto *measurement = new ZanGui::CautiousComboBox(container);
    measurement->setModel(m_measurements);
    // Column 1 is what the box shows; the measurement id is in column 0, where
    // onMeasurementPicked() reads it.
    measurement->setModelColumn(1);
    measurement->setProperty(OutputNoProp, output);
    QPushButton *cleanUp =
        iconButton(container, QStringLiteral("cleanup"), tr("Remove unused measurements from project"), output);
    QPushButton *add = iconButton(container, QStringLiteral("plus32"), tr("Add new measurement from file..."), output);
    grid->addWidget(measurement, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->addWidget(cleanUp, 0, 1);
    grid->addWidget(add, 0, 2);

    auto *info = new MeasurementInfoDisplay(m_measurements, preset(), container);
    info->setMeasurementRow(measurement->currentIndex());
    grid->addWidget(info, 1, 0, 1, 3);

    auto *delayForm = new QFormLayout;
    auto *preFirDelay = new ZanGui::DelayEditor(container);
    preFirDelay->setAltElementsReadOnly(true);
    delayForm->addRow(tr("Pre-FIR Delay"), preFirDelay);
    grid->addLayout(delayForm, 2, 0, 1, 3);

    auto *channelMeta = new QGroupBox(tr("Channel Metadata"), container);
    auto *categoryForm = new QFormLayout(channelMeta);
    auto *category = new ZanGui::CautiousComboBox(channelMeta);
    for (const Category &c : Categories)
        category->addItem(tr(c.text), c.value);
    ZanGui::dataBox(category);
    categoryForm->addRow(tr("Channel Category"), category);
    grid->addWidget(channelMeta, 3, 0, 1, 3);

    auto *eqGroup = new QGroupBox(container);
    auto *eqColumn = new QVBoxLayout(eqGroup);
    eqColumn->setContentsMargins(0, 0, 0, 0);
    auto *preFir = new QCheckBox(tr("Pre-FIR"), eqGroup);
    auto *model = new DeveloperEqTableModel(this);
    auto *eq = new EqEditor(eqGroup);
    eq->init(preset(), model, tr("EQ"), Zan::outputItemAddress(output), true);
    eq->setColumnWidths(eqColumnWidths());
    eqColumn->addWidget(preFir);
    eqColumn->addWidget(eq);
    grid->addWidget(eqGroup, 4, 0, 1, 3);

    const Zan::TIAddr fullOutput{Zan::DeviceTag, Zan::OutputTag, output};
    // The delay can be edited only while the output's FIR crossover is active and the automatic
    // pre-delay is off. Either condition failing gives Disabled, so the value stays visible.
    m_connector->addBoxWithChecker(preFirDelay, address.child(Zan::PreFirDelayTag),
                                   [fullOutput](Connector::PresetProxy proxy) {
                                       const bool firActive = proxy.read(fullOutput.child(Zan::CrossoverFirTag)
                                                                             .child(Zan::ActiveTag))
                                                                  .toBool();
                                       const bool automatic = proxy.read(Zan::TIAddr{Zan::DeviceTag, Zan::AutoPreDelayTag}).toBool();
                                       return firActive && !automatic ? Connector::Enabled : Connector::Disabled;
                                   });
    m_connector->initBoxRange(preFirDelay);
    m_connector->addBox(category, address.child(Zan::SpeakerChannelMetaTag)
                                      .child(Zan::SpeakerChannelCategoryTag));
    m_connector->addChecker(channelMeta, shownWhenDescribed(fullOutput.child(Zan::SpeakerChannelMetaTag)));
    m_connector->addBoxWithChecker(preFir, address.child(Zan::IsEqPreFirTag), ZanGui::hideIfInvalid);

    connect(add, &QPushButton::clicked, this, &BasicConfigurationWidget::importMeasurement);
    connect(cleanUp, &QPushButton::clicked, this, &BasicConfigurationWidget::cleanUpMeasurements);
    connect(measurement, qOverload<int>(&QComboBox::currentIndexChanged), info, &MeasurementInfoDisplay::setMeasurementRow);
    connect(measurement, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BasicConfigurationWidget::onMeasurementPicked);
    connect(m_distanceMs, qOverload<double>(&QDoubleSpinBox::valueChanged), info,
            &MeasurementInfoDisplay::setMeasurementDistance);
    connect(model, &DeveloperEqTableModel::eqEffectivelyChanged, this, [this, output] { clearAlgorithmIdOnOutput(output); });

    // init() fills the outputs in ascending order, so the position in each of these lists is the
    // output number, and the other methods index them by it.
    m_measurementBoxes.append(measurement);
    m_newButtons.append(add);
    m_cleanUpButtons.append(cleanUp);
    m_eqGroups.append(eqGroup);
    m_eqEditors.append(eq);
    m_preFirDelays.append(preFirDelay);
    m_categoryBoxes.append(category);
}

// m_updating keeps the selection set here from being written back. If the stored id has no row,
// the box drops to -1; that change reaches onMeasurementPicked(), which selects row 0. The
// rollback restores the former value, so a nested update does not lower the flag early.
void BasicConfigurationWidget::reloadOutput(int output)
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    updateMeasurementBox(output);
    updateDelayGranularity(output);
    updateDelayEditorSR();
}

// The sample rate box is refilled first, because updateUiFromPreset() can select the stored rate
// only among entries that exist. The full component id has no binding and is refreshed separately.
void BasicConfigurationWidget::updateGeneralWidgets()
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    updateSamplerateBox();
    m_connector->updateUiFromPreset();
    updateCompIdFullDisplay();
}

void BasicConfigurationWidget::afterOutputWidgetsInitialized()
{
    updateUiStructureFromDescription(preset()->presetDescription());
}

Jov::ConfigurationBlockReason BasicConfigurationWidget::blockReason() const
{
    return AlgoVersion::blockReason(preset());
}

// The base asks blockReason() again right after this, so the overlay stays away only if this call
// leaves the preset with no reason to block.
void BasicConfigurationWidget::onUserUnblock()
{
    AlgoVersion::unblockAlgorithm(preset());
}

// The target is a loaded copy that the base stores afterwards, so nothing is saved here. Its
// output count matches the working preset's, as the menu disables the entries of others.
void BasicConfigurationWidget::copyToPreset(Zan::DPreset *target)
{
    Zan::TreeItemAddressHelper::copyValuesB(preset(), target, copiedValues());
    Zan::TreeItemAddressHelper::copyItemsB(preset(), target, copiedItems());
}

// An edit in ft or ms is converted into the metre box, and this slot then refills the other two
// from the rounded metres. With 0.3048 m to the foot, 10 ft becomes 3.048, the box holds 3.05, and
// the ft box ends up at 3.05 / 0.3048 = 10.01.
void BasicConfigurationWidget::onMicrophoneDistanceChanged_m(double metres)
{
    const double seconds = metres / SpeedOfSound;
    {
        // Filled, not edited: only the user's own edit of a box writes the distance.
        const QSignalBlocker ft(m_distanceFt);
        const QSignalBlocker ms(m_distanceMs);
        m_distanceFt->setValue(SpeedOfSound * seconds / MetresPerFoot);
        m_distanceMs->setValue(seconds * 1000.0);
    }
    updateMicDistanceStyle();
}

// Sets the metre box rather than the preset, so the connector has one box to store from. If the
// rounded metres are unchanged, that box emits nothing.
void BasicConfigurationWidget::onMicrophoneDistanceChanged_ft(double feet)
{
    m_distanceM->setValue(feet * MetresPerFoot);
}

void BasicConfigurationWidget::onMicrophoneDistanceChanged_ms(double ms)
{
    m_distanceM->setValue(ms / 1000.0 * SpeedOfSound);
}

// Judges the distance against the earliest impulse start among the outputs' measurements. With
// starts of 12 and 10 ms, 10 is used: the boxes are marked below 8 ms or above 10 plus
// ImpulseStartToleranceMs. Exactly 8 ms still passes.
void BasicConfigurationWidget::updateMicDistanceStyle()
{
    const int n = qMin(Zan::TreeItemAddressHelper::nOutputs(preset()), int(MaxOutputs));
    double start = std::numeric_limits<double>::max();
    for (int i = 0; i < n && i < m_measurementBoxes.size(); ++i) {
        const int row = m_measurementBoxes.at(i)->currentIndex();
        if (row < 0) {
            qCDebug(lcApp) << "umds: No value set, returning. We'll be called again!";
            return;
        }
        // Id 0 takes no part. If no other id is found, start keeps its initial maximum, which the
        // test below reads as having nothing to compare.
        const int id = m_measurements->index(row, 0).data().toInt();
        if (id != 0)
            start = qMin(start, m_measurements->computedImpulseStartForId(id));
    }
    const QList<QWidget *> boxes{m_distanceFt, m_distanceM, m_distanceMs};
    if (n > 0 && start != std::numeric_limits<double>::max()) {
        const double ms = m_distanceMs->value();
        const bool beyondStart = ms > start + Qel::MeasurementListModel::ImpulseStartToleranceMs;
        const bool violated = ms < start - 2.0 || beyondStart;
        QString toolTip;
        if (beyondStart)
            toolTip = tr("Are you sure that this value is correct?\nIt is greater than the calculated Impulse Start.\n"
                         "The Measurement Mic Distance distance is needed\nfor latency normalisation in the FIR algorithm.");
        else if (ms < start - 2.0)
            toolTip = tr("Are you sure that this value is correct?\nIt is over 2 ms less than the calculated Impulse "
                         "Start.\nThe Measurement Mic Distance is needed\nfor latency normalisation in the FIR algorithm.");
        else
            toolTip = tr("The Measurement Mic Distance is needed\nfor latency normalisation in the FIR algorithm.");
        for (QWidget *box : boxes) {
            ZanGui::setStyleProperty(box, "isRangeViolated", violated);
            box->setToolTip(toolTip);
        }
    } else {
        // Nothing to judge against: an earlier warning goes too.
        for (QWidget *box : boxes) {
            ZanGui::setStyleProperty(box, "isRangeViolated", false);
            box->setStyleSheet(QString());
            box->setToolTip(QString());
        }
    }
}

// Reached by the user's picks and by setCurrentIndex() alike; m_updating tells them apart, and a
// selection made during a refresh is not stored. While the model resets, the call is dropped
// whole. The sender has to be the measurement box, as its property gives the output; without a
// sender the call is ignored.
void BasicConfigurationWidget::onMeasurementPicked(int row)
{
    const int output = sender() ? sender()->property(OutputNoProp).toInt() : -1;
    if (m_reloadingMeasurements || output < 0 || output >= Zan::TreeItemAddressHelper::nOutputs(preset()))
        return;
    if (row >= 0) {
        updateMicDistanceStyle();
        const int id = m_measurements->index(row, 0).data().toInt();
        qCDebug(lcApp) << "measurement picked: row" << row << "(" << id << ")" << "for output" << output;
        if (!m_updating)
            preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::MeasurementIdTag}, id, false);
    } else if (!updateMeasurementBox(output)) {
        // The stored id has no row, so the first one is shown. This emits again with row 0, and
        // the slot then runs its upper branch.
        m_measurementBoxes.at(output)->setCurrentIndex(0);
    }
}

// Ends the reset begun at modelAboutToBeReset. That flag goes down first, so new selections reach
// onMeasurementPicked() again, while m_updating keeps them from being stored.
void BasicConfigurationWidget::onMeasurementsReloaded()
{
    m_reloadingMeasurements = false;
    const QScopedValueRollback<bool> updating(m_updating, true);
    const int n = qMin(Zan::TreeItemAddressHelper::nOutputs(preset()), int(m_measurementBoxes.size()));
    for (int output = 0; output < n; ++output) {
        // A measurement that is gone shows the first row, as at loading, and stays stored as it was.
        if (!updateMeasurementBox(output))
            m_measurementBoxes.at(output)->setCurrentIndex(0);
    }
    // Called once more with the boxes settled: a box whose index did not change emitted nothing,
    // although the row may now hold another measurement.
    updateMicDistanceStyle();
}

// Selects the row of the stored id and reports whether there is one. If not, the box is left
// without a selection. Callers that must not store the outcome hold m_updating, since a changed
// index counts as a pick.
bool BasicConfigurationWidget::updateMeasurementBox(int output)
{
    const int id = preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::MeasurementIdTag}).toInt();
    const int row = m_measurements->rowById(id);
    m_measurementBoxes.at(output)->setCurrentIndex(row);
    return row >= 0;
}

// A negative row leaves the selection alone. Otherwise the row is selected outside m_updating, so
// the change passes through onMeasurementPicked() and its id is written to the preset as for a
// pick by hand.
void BasicConfigurationWidget::importMeasurement()
{
    const int output = sender() ? sender()->property(OutputNoProp).toInt() : -1;
    if (output < 0 || output >= m_measurementBoxes.size())
        return;
    const int row = MeasurementImportUI::importMeasurementFromUserFile(tr("Import Measurement"), m_measurements, this);
    if (row >= 0)
        m_measurementBoxes.at(output)->setCurrentIndex(row);
}

void BasicConfigurationWidget::cleanUpMeasurements()
{
    MeasurementCleanUpDialog dialog(manager(), this);
    dialog.exec();
}

void BasicConfigurationWidget::updateCompIdFullDisplay()
{
    const QString productLine = readString(preset(), Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag, Zan::ProductLineIdTag});
    const QString component = readString(preset(), Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag, Zan::SpeakerComponentIdTag});
    m_fullComponentId->setText(productLine + QLatin1Char('.') + component);
}

// Fills the box but does not select the stored rate; updateGeneralWidgets() does that next through
// the connector. Signals are blocked because the first entry added becomes current, and 48000
// would otherwise pass for the user's choice.
void BasicConfigurationWidget::updateSamplerateBox()
{
    const bool shown = preset()->presetTypeId() == CrossoverPresetTypeId;
    m_samplerate->setVisible(shown);
    m_samplerateLabel->setVisible(shown);
    if (!shown)
        return;
    const QSignalBlocker blocker(m_samplerate);
    m_samplerate->clear();
    m_samplerate->addItem(samplerateDisplayName(Zan::Samplerate48000), 48000.0);
    m_samplerate->addItem(samplerateDisplayName(Zan::Samplerate96000), 96000.0);
}

// The component id is refreshed even during an update, as it is display only. The rest is skipped
// then: reloadOutput() sets the sample rate itself, and verifyUnblocked() could start a second
// reload() inside the first.
void BasicConfigurationWidget::onValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    if (tag == Zan::SpeakerComponentIdTag || tag == Zan::ProductLineIdTag)
        updateCompIdFullDisplay();
    if (m_updating)
        return;
    if (tag == Zan::AlgorithmIdTag)
        verifyUnblocked();
    else if (tag == Zan::SampleRateTag)
        updateDelayEditorSR();
}

void BasicConfigurationWidget::onPresetChanged()
{
    updateUiStructureFromDescription(preset()->presetDescription());
}

// The title comes from the description passed in, where null gives the plain one; the distance
// ranges are read from the preset's own item.
void BasicConfigurationWidget::updateUiStructureFromDescription(const Zan::PresetDescription *description)
{
    const QString title = description && description->name() == QLatin1String("kt5") ? tr("Channel EQ (NOT EXPORTED)")
                                                                                     : tr("Channel EQ");
    for (QGroupBox *group : qAsConst(m_eqGroups))
        group->setTitle(title);
    setDistanceRanges();
}

// Resets the output's algorithm id to 0 after an effective EQ change. An id of 254 is left as it
// is, and an output without the item is passed over. A change during a refresh is not an edit,
// hence the m_updating test.
void BasicConfigurationWidget::clearAlgorithmIdOnOutput(int output)
{
    if (m_updating)
        return;
    Zan::TreeItem *item =
        preset()->itemForAddressOrNull(Zan::TIAddr{Zan::outputFirAddress(output), Zan::AlgorithmIdTag});
    if (item && item->data().toInt() != 254)
        item->setData(0);
}

void BasicConfigurationWidget::updateDelayGranularity(int output)
{
    m_preFirDelays.at(output)->setOddValuesAllowed(preset()->presetTypeId() == CrossoverPresetTypeId);
}

// Reaches the editors of outputs not in use as well, so a tab added later already has the current
// rate.
void BasicConfigurationWidget::updateDelayEditorSR()
{
    const double sampleRateHz = Qel::readSamplerate(preset());
    for (ZanGui::DelayEditor *editor : qAsConst(m_preFirDelays))
        editor->setSamplerate(sampleRateHz);
    m_nominalLatency->setSamplerate(sampleRateHz);
}
