/*
 * Lets the user choose one measurement and computes the response to lay over the plots. Every
 * control, and every relevant preset change, ends in the curveChanged signal, which carries no
 * data: the receiver calls currentCurve, which reads the controls, the measurement and the preset
 * at that moment. The check box is the master switch, and it enables the gain and EQ settings and
 * makes currentCurve return something.
 */
#include "app/designer/plots/extracurvepicker.h"

#include "app/designer/document/curvesource.h"
#include "app/designer/measurement/measurementimportui.h"
#include "app/logging.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/crossovertargets.h"
#include "zan/common/exception.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

const Qel::FullCurveId ExtraCurvePicker::curveId(Qel::Overlay, Qel::InputSide, 0);

namespace {

// An EQ without the flag counts as a master EQ. The child is looked up only after hasChild has
// confirmed it.
bool isRoomEq(const Zan::TreeItem *eq)
{
    return eq->hasChild(Zan::IsSpecialTag) && eq->child(Zan::IsSpecialTag, 0)->data().toBool();
}

} // namespace

ExtraCurvePicker::ExtraCurvePicker(Qel::MeasurementListModel *measurements, CurveSource *curves, QWidget *parent)
    : QGroupBox(parent)
    , m_measurements(measurements)
    , m_curves(curves)
    , m_check(new QCheckBox(this))
    , m_selector(new QComboBox(this))
    , m_new(new QPushButton(this))
    , m_offsetGain(new QDoubleSpinBox(this))
    , m_masterEq(new QCheckBox(this))
    , m_roomEq(new QCheckBox(this))
{
    Q_ASSERT(measurements && curves);
    setObjectName(QStringLiteral("ExtraCurvePicker"));
    resize(184, 123);
    setTitle(tr("Extra Curve"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_check->setEnabled(false);
    grid->addWidget(m_check, 0, 0);
    m_selector->setObjectName(QStringLiteral("curveSelector"));
    // A filled model selects its first row here, before the signals are connected, so
    // onCurvePicked does not run and the curve starts switched off.
    m_selector->setModel(measurements);
    // Column 1 is the displayed text; currentCurve reads the id from column 0.
    m_selector->setModelColumn(1);
    // A long measurement name must not widen the plot column: the closed box elides it, the list shows it.
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_selector->setMinimumContentsLength(4);
    grid->addWidget(m_selector, 0, 1);
    m_new->setObjectName(QStringLiteral("newButton"));
    m_new->setIcon(QIcon(QStringLiteral(":/resources/mono/plus32.png")));
    m_new->setToolTip(tr("Add new Curve from file..."));
    m_new->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_new, 0, 2);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    // In a narrow column a field goes below its label rather than widening the column.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto addRow = [&](const char *labelName, const QString &text, QWidget *field, const char *fieldName) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        field->setObjectName(QLatin1String(fieldName));
        // Starts disabled to match the unchecked box; its toggled signal takes over from there.
        field->setEnabled(false);
        form->addRow(label, field);
    };
    m_offsetGain->setDecimals(1);
    m_offsetGain->setRange(-99.9, 99.9);
    m_offsetGain->setSuffix(QStringLiteral(" dB"));
    m_offsetGain->setValue(0);
    addRow("offsetGainLabel", tr("Offset Gain"), m_offsetGain, "offsetGainBox");
    addRow("applyMasterEQLabel", tr("Apply Master EQ"), m_masterEq, "applyMasterEqBox");
    addRow("applyRoomEQLabel", tr("Apply Room EQ"), m_roomEq, "applyRoomEqBox");
    // Row 1 holds the add button in the narrow form.
    grid->addLayout(form, 2, 0, 1, 3);

    // The casts give the list one element type, as the three pointers have different classes.
    for (QWidget *setting : {static_cast<QWidget *>(m_offsetGain), static_cast<QWidget *>(m_masterEq),
                             static_cast<QWidget *>(m_roomEq)})
        connect(m_check, &QCheckBox::toggled, setting, &QWidget::setEnabled);

    connect(m_new, &QPushButton::clicked, this, &ExtraCurvePicker::importCurve);
    connect(m_selector, qOverload<int>(&QComboBox::currentIndexChanged), this, &ExtraCurvePicker::onCurvePicked);
    // Signals are joined to a signal here, and the new value is dropped because receivers read the
    // controls themselves.
    connect(m_check, &QCheckBox::stateChanged, this, &ExtraCurvePicker::curveChanged);
    connect(m_offsetGain, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ExtraCurvePicker::curveChanged);
    connect(m_masterEq, &QCheckBox::stateChanged, this, &ExtraCurvePicker::curveChanged);
    connect(m_roomEq, &QCheckBox::stateChanged, this, &ExtraCurvePicker::curveChanged);
    connect(curves->preset(), &Zan::DPreset::valueChanged, this, &ExtraCurvePicker::onPresetValueChanged);
    // Makes up for the selection made by setModel before the connections existed.
    m_check->setEnabled(m_selector->currentIndex() >= 0);
}

void ExtraCurvePicker::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // The cast relies on the constructor having installed a grid layout.
    auto *grid = static_cast<QGridLayout *>(layout());
    // Taking a widget out of a layout neither deletes nor hides it, so both can be placed again at
    // once.
    grid->removeWidget(m_selector);
    grid->removeWidget(m_new);
    // In the narrow form the selector spans columns 1 and 2 and the button drops to row 1, column
    // 2; otherwise they share row 0.
    grid->addWidget(m_selector, 0, 1, 1, narrow ? 2 : 1);
    grid->addWidget(m_new, narrow ? 1 : 0, 2);
    // The layouts up to the window learn the new width now, not only once the event loop lays them out:
    // the window's size rules ask at once.
    for (QWidget *widget = this; widget && !widget->isWindow(); widget = widget->parentWidget())
        widget->updateGeometry();
}

bool ExtraCurvePicker::isExtraCurveChecked() const { return m_check->isChecked(); }

// Emits even if the input is the same or the curve is off.
void ExtraCurvePicker::setCurrentInput(int input)
{
    m_currentInput = input;
    emit curveChanged();
}

void ExtraCurvePicker::onCurvePicked(int index)
{
    const bool valid = index >= 0;
    // When the box already has the right state, setChecked would emit nothing, so the change is
    // announced by hand, as when switching from one curve to another. Otherwise setChecked below
    // triggers the signal, and each pick is announced once. Picking a curve while the box is off
    // therefore switches it on.
    if (valid == m_check->isChecked()) {
        emit curveChanged();
        return;
    }
    m_check->setEnabled(valid);
    m_check->setChecked(valid);
}

void ExtraCurvePicker::importCurve()
{
    const int row = MeasurementImportUI::importMeasurementFromUserFile(tr("Import Extra Curve"), m_measurements, this);
    // A negative row means nothing was imported, and the selection stays. A changed selection goes
    // on through onCurvePicked.
    if (row >= 0)
        m_selector->setCurrentIndex(row);
}

void ExtraCurvePicker::onPresetValueChanged(const Zan::TIAddr &address)
{
    // Without an EQ applied, the result does not depend on the preset, so its changes are skipped.
    if (!m_check->isChecked() || !(m_masterEq->isChecked() || m_roomEq->isChecked()))
        return;
    // Both tags are confirmed before the position is looked up. With input 1 current, a change to
    // an EQ of input 0 is ignored.
    if (address.contains(Zan::InputTag) && address.contains(Zan::EqTag)
        && address.at(address.positionOf(Zan::InputTag)).second == m_currentInput)
        emit curveChanged();
}

QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> ExtraCurvePicker::currentCurve() const
{
    if (!m_check->isChecked())
        return Qel::emptyMeasurementCurve();
    // A checked box implies a valid row, because onCurvePicked unchecks it when the selection is
    // lost.
    const int row = m_selector->currentIndex();
    const int id = m_measurements->data(m_measurements->index(row, 0)).toInt();
    // A copy of its own, as the gain and the filters below change the samples in place.
    Qel::MeasurementCurve curve = m_measurements->curveForId(id);

    // Turns dB into a linear factor: 20 dB gives e^2.3026 = 10, and -6 dB gives about 0.5. Phase
    // is unaffected.
    const float factor = std::exp(float(m_offsetGain->value()) * 0.1151292546497023f);
    for (std::complex<float> &value : curve.first)
        value *= factor;
    // Returns before the preset is read, so a missing input channel does not matter to an
    // unfiltered curve.
    if (!m_masterEq->isChecked() && !m_roomEq->isChecked())
        return curve;

    const Zan::DPreset *preset = m_curves->preset();
    const double samplerateHz = Zan::readSamplerate(preset);
    const Zan::TIAddr input = Zan::inputItemAddress(m_currentInput);
    QVector<double> freqsHz(int(curve.second.nSamples()));
    // From angular step to hertz: a step of 6.283 gives 1 Hz, so entry 100 stands for 100 Hz and
    // entry 0 for 0 Hz.
    const double binHz = curve.second.omegaStep() / (2 * M_PI);
    for (int j = 0; j < freqsHz.size(); ++j)
        freqsHz[j] = j * binHz;
    if (!preset->hasAddress(input)) {
        qCCritical(lcApp) << "Missing input channel" << input.toString();
        return Qel::emptyMeasurementCurve();
    }
    QList<Zan::TreeItem *> eqs = preset->itemsForAddress(Zan::TIBAddr{input, Zan::EqTag, Zan::TIBAddr::Wildcard{}});
    const bool withRoom = m_roomEq->isChecked();
    const bool withMaster = m_masterEq->isChecked();
    // Drops the kind that is not ticked: with only the room box set, the master EQs go. Only
    // pointers are removed from this local list; the preset keeps its items.
    eqs.erase(std::remove_if(eqs.begin(), eqs.end(),
                             [&](const Zan::TreeItem *eq) { return isRoomEq(eq) ? !withRoom : !withMaster; }),
              eqs.end());
    try {
        Qel::applyActiveFilterItems(curve.first, freqsHz, eqs, samplerateHz);
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp) << "An EQ of" << input.toString() << "cannot be applied to the extra curve:" << e.message();
        // The samples may already be partly filtered at this point, so an empty curve is returned
        // rather than a misleading one.
        return Qel::emptyMeasurementCurve();
    }
    return curve;
}
